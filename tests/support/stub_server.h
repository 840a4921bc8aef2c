/*
 * Speaks just enough HTTP for a client under test to complete an exchange. Data gathers per
 * connection until the head and the announced body are in; then the request is stored and the
 * answer goes out. The answer is read at that moment, so it must be set before the request is
 * sent, and a later request overwrites the stored one.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace test_support {

// A one-answer HTTP server on a loopback port: it records each request and sends the canned
// answer, so the tests see exactly what went over the wire.
class StubServer : public QObject
{
public:
    QByteArray answer;
    QByteArray requestHead;
    QByteArray requestBody;

    StubServer()
    {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = _server.nextPendingConnection();
            // Each connection has its own buffer, since TCP may deliver a request in several
            // pieces.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                for (const QByteArray &line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // The 4 is the blank line: a head of 100 bytes announcing 20 more needs 124 bytes
                // before it is answered.
                if (buffer->size() < end + 4 + length)
                    return;
                requestHead = head;
                requestBody = buffer->mid(end + 4, length);
                socket->write(answer);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
    }

    // Names match in any case and the first match wins; an absent header gives an empty array.
    QByteArray requestHeader(const QByteArray &name) const
    {
        for (const QByteArray &line : requestHead.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    // Each line in headers must bring its own line end, as Content-Length follows directly.
    static QByteArray http(const QByteArray &statusLine, const QByteArray &headers,
                           const QByteArray &body)
    {
        return "HTTP/1.1 " + statusLine + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer _server;
};

} // namespace test_support
