#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// Raw HTTP over a socket, for what a hostile, broken or slow client sends.
namespace raw_client {

struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

class RawClient
{
public:
    // from: the local address to send from, another of the machine's loopback addresses.
    explicit RawClient(const QUrl &url, const QHostAddress &from = {})
    {
        if (!from.isNull() && !_socket.bind(from))
            qFatal("cannot bind to %s", qPrintable(from.toString()));
        _socket.connectToHost(url.host(), quint16(url.port()));
        if (!_socket.waitForConnected(5000))
            qFatal("cannot connect to the test server");
    }

    QTcpSocket &socket() { return _socket; }

    void send(const QByteArray &bytes)
    {
        _socket.write(bytes);
        _socket.waitForBytesWritten(5000);
    }

    // The next whole answer, or none when the connection closes (or stays silent) first.
    std::optional<Answer> next(int waitMs = 5000)
    {
        for (;;) {
            const qsizetype end = _buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                Answer answer;
                answer.head = _buffer.left(end);
                answer.status = answer.head.mid(9, 3).toInt();
                qsizetype length = 0;
                for (const QByteArray &line : answer.head.split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                if (_buffer.size() >= end + 4 + length) {
                    answer.body = _buffer.mid(end + 4, length);
                    _buffer.remove(0, end + 4 + length);
                    return answer;
                }
            }
            if (!read(waitMs))
                return std::nullopt;
        }
    }

    // True when the server closes the connection with nothing more to say.
    bool closes(int waitMs = 5000)
    {
        while (read(waitMs)) {
        }
        return _socket.state() == QAbstractSocket::UnconnectedState && _buffer.isEmpty();
    }

private:
    bool read(int waitMs)
    {
        if (_socket.bytesAvailable() == 0 && (_socket.state() != QAbstractSocket::ConnectedState ||
                                              !_socket.waitForReadyRead(waitMs)))
            return false;
        _buffer += _socket.readAll();
        return true;
    }

    QTcpSocket _socket;
    QByteArray _buffer;
};

} // namespace raw_client
