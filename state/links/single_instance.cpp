#include "links/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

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

SingleInstance::HandOff SingleInstance::handToRunning(const QString &socketPath,
                                                      const QString &link, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(left())) {
        // A refused connection or a missing file means nobody listens. A program that listens
        // but is too busy to take the connection is still running: starting a second one
        // beside it would take over its socket and its data.
        const bool stillTrying = socket.state() == QLocalSocket::ConnectingState ||
                                 socket.error() == QLocalSocket::SocketTimeoutError;
        socket.abort();
        return stillTrying ? HandOff::NoAnswer : HandOff::NoneRunning;
    }
    socket.write(link.toUtf8() + '\n');
    // The running program answers once it has read the line, so nothing is lost on exit.
    QByteArray answer;
    while (!answer.contains('\n') && socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(left());
        else if (socket.waitForReadyRead(left()))
            answer += socket.readAll();
        if (deadline.hasExpired())
            break;
    }
    answer += socket.readAll();
    return answer.startsWith("ok") ? HandOff::Taken : HandOff::NoAnswer;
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
