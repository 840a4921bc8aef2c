#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

namespace wexo::server {

// A byte stream to a remote server, read by lines and counts before one deadline. Every
// failure (closed early, time-out, too long) throws OutboundError.
class OutboundStream
{
public:
    virtual ~OutboundStream() = default;

    void setDeadline(QDeadlineTimer deadline) { _deadline = deadline; }
    QDeadlineTimer deadline() const { return _deadline; }

    // One line with its end (LF or CRLF) removed.
    QByteArray readLine(qsizetype maxLength);
    QByteArray read(qsizetype count);
    // Everything until the peer closes.
    QByteArray readToEnd(qsizetype maxLength);
    void write(const QByteArray &bytes) { send(bytes); }
    // Turns the open plain connection into TLS checked against peerName.
    virtual void startTls(const QString &peerName);

protected:
    // Appends what arrives; false when the peer has closed and nothing more comes.
    virtual bool fill(QByteArray &buffer) = 0;
    virtual void send(const QByteArray &bytes) = 0;

    QByteArray _buffer;
    QDeadlineTimer _deadline;
};

// A stream over bytes held in memory: what a test or fuzz run plays back as a server.
class BufferStream : public OutboundStream
{
public:
    explicit BufferStream(QByteArray incoming)
        : _incoming(std::move(incoming))
    {}
    QByteArray sent() const { return _sent; }

protected:
    bool fill(QByteArray &buffer) override;
    void send(const QByteArray &bytes) override { _sent += bytes; }

private:
    QByteArray _incoming;
    QByteArray _sent;
};

} // namespace wexo::server
