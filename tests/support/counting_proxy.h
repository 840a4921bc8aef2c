#pragma once

// A loopback relay in front of a test server that counts the requests passing through it whose
// request line begins with a given prefix (say "POST /storage/v1/object/sign/"), so a test can
// tell how many requests a client really sent.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <stdexcept>

namespace test_support {

class CountingProxy : public QObject
{
public:
    explicit CountingProxy(QUrl target)
        : _target(std::move(target))
    {
        if (!_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the counting proxy cannot listen");
        connect(&_server, &QTcpServer::newConnection, this, &CountingProxy::_accept);
    }

    QUrl url() const
    {
        QUrl url = _target;
        url.setPort(_server.serverPort());
        return url;
    }

    // The requests so far whose request line begins with prefix.
    int count(const QByteArray &prefix) const
    {
        int total = 0;
        for (const QByteArray &stream : _streams)
            total += int(stream.count(prefix));
        return total;
    }

private:
    void _accept()
    {
        while (QTcpSocket *client = _server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            const qsizetype index = _streams.size();
            _streams.append(QByteArray());
            upstream->connectToHost(QHostAddress::LocalHost, quint16(_target.port()));
            connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream, index] {
                const QByteArray bytes = client->readAll();
                _streams[index] += bytes;
                upstream->write(bytes);
            });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    }

    QUrl _target;
    QTcpServer _server;
    // Everything each client connection sent, in order.
    QList<QByteArray> _streams;
};

} // namespace test_support
