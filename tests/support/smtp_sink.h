/*
 * Speaks just enough SMTP to accept whatever a client sends, without authentication or address
 * checks. Each connection gets its own session, which gathers sender, recipients and body line by
 * line. A message joins the shared list once its closing dot arrives, so one cut off earlier never
 * shows up. Everything runs in socket signals, so a test must let its event loop run before it
 * looks for mail.
 */
#pragma once

// The mail server's far side: a plain SMTP listener on a free loopback port that takes every
// message relayed to it and keeps it, for tests to read. Served on the test's own event loop.

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace test_support {

class SmtpSink
{
public:
    struct Mail
    {
        QByteArray from;
        QList<QByteArray> to;
        QByteArray data; // the message, dot-stuffing undone
    };

    SmtpSink()
    {
        // With no port given the system picks a free one, which port() reports afterwards.
        if (!_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("the SMTP sink cannot listen");
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return _server.serverPort(); }
    const QList<Mail> &mails() const { return _mails; }

private:
    void serve(QTcpSocket *socket)
    {
        // The readyRead handler's copy keeps the session alive until the socket is deleted.
        auto state = std::make_shared<Session>();
        socket->write("220 sink ESMTP\r\n");
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            // A line that has only partly arrived stays buffered until the next readyRead.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (state->inData) {
                    if (line == ".\r\n") {
                        state->inData = false;
                        _mails.append(state->mail);
                        state->mail = {};
                        socket->write("250 2.0.0 kept\r\n");
                    } else {
                        // The lone dot was ruled out above, so "..x" is stored as ".x".
                        state->mail.data += line.startsWith("..") ? line.mid(1) : line;
                    }
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "EHLO" || verb == "HELO") {
                    socket->write("250-sink\r\n250 8BITMIME\r\n");
                } else if (verb == "MAIL") {
                    // Skips the 10 characters of "MAIL FROM:"; "MAIL FROM:<a> BODY=8BITMIME"
                    // leaves "<a> BODY=8BITMIME", angle brackets and parameters included.
                    state->mail.from = line.mid(10).trimmed();
                    socket->write("250 2.1.0 ok\r\n");
                } else if (verb == "RCPT") {
                    state->mail.to.append(line.mid(8).trimmed());
                    socket->write("250 2.1.5 ok\r\n");
                } else if (verb == "DATA") {
                    state->inData = true;
                    socket->write("354 go on\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 bye\r\n");
                    socket->disconnectFromHost();
                } else {
                    socket->write("250 ok\r\n");
                }
            }
        });
    }

    struct Session
    {
        bool inData = false;
        Mail mail;
    };

    QTcpServer _server;
    QList<Mail> _mails;
};

} // namespace test_support
