#include "links/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , _socketPath(std::move(socketPath))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/wexo.sock");
}

bool SingleInstance::sendToRunning(const QString &socketPath, const QString &link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(link.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running program answers once it has read the line, so nothing is lost on exit.
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readAll().startsWith("ok");
}

bool SingleInstance::listen(QString *error)
{
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(_socketPath)) {
        // Nobody answered on the socket (the caller tried), so the file is a leftover.
        QLocalServer::removeServer(_socketPath);
        if (!_server->listen(_socketPath)) {
            if (error)
                *error = _server->errorString();
            return false;
        }
    }
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_accept);
    return true;
}

void SingleInstance::_accept()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < maxMessageBytes)
                return;
            const QString link = QString::fromUtf8(socket->readLine(maxMessageBytes)).trimmed();
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit activated(link);
        });
    }
}
