/*
 * Each accepted connection gets its own buffer, from which serveOne cuts whole requests and
 * answers them in order. A request passes the Digest check first, when a user is set, and is then
 * looked up in the answers table. Credentials and answers are read anew for each request, so a
 * test may change them between requests. Everything runs on signals of the thread the server lives
 * in, so the client needs that thread's event loop to be running.
 */
#pragma once

// A small CalDAV server over TLS on a loopback port that asks for HTTP Digest (MD5, qop "auth")
// and answers canned multistatus bodies by method and path, keeping connections open between
// requests. It counts connections and records each request's authorization, so tests see how a
// client authenticates and whether it reuses its connection.

#include "tls_certificate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

#include <memory>

namespace test_support {

// Is a QObject so that it can be the context of the connection handler, which ends with it.
class DavStubServer : public QObject
{
public:
    struct Answer
    {
        // 207 is Multi-Status, the usual WebDAV reply to PROPFIND and REPORT.
        int status = 207;
        QByteArray body;
    };

    // Answers by "METHOD path"; anything else is a 404.
    QHash<QByteArray, Answer> answers;
    // Empty: no authentication asked for.
    QString user;
    QString password;

    // Counts connections whose TLS handshake is complete, since QSslServer queues a socket only
    // then. Two requests with a count of 1 show that the client reused its connection.
    int connections = 0;
    // Filled before the check, so the first try that draws a 401 is listed as well.
    QList<QByteArray> authorizations; // of every request, empty when it carried none
    // Stays 0 while no user is set, because nothing is checked then.
    int accepted = 0;                 // requests that passed the Digest check

    explicit DavStubServer(const TlsCertificate &tls)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QFile cert(tls.certPath());
        QFile key(tls.keyPath());
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        config.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        // The key is read as an elliptic curve key in PEM form; a key of another algorithm would
        // load as a null key and the handshakes would fail.
        config.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
        // Clients are not asked for a certificate of their own.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(config);
        // Port 0 lets the system choose a free port, which port() reports.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                ++connections;
                // The handler holds the buffer, so it lasts as long as the connection and keeps a
                // half-received request until the next read.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // One read may bring several requests or only part of one, so this goes on
                    // until no whole request is left.
                    while (serveOne(socket, *buffer)) {
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return _server.serverPort(); }
    QString url(const QString &path) const
    {
        // The path is filled in last, so an escape such as %20 in it is not mistaken for a marker.
        return QStringLiteral("https://localhost:%1%2").arg(port()).arg(path);
    }

    // A multistatus of one calendar at `path` (as a PROPFIND of depth 0 finds it) and the
    // REPORT answer with the given calendar objects.
    void serveCalendar(const QByteArray &path, const QList<QByteArray> &objects)
    {
        // The path serves as lookup key and as href alike. Calling this again for the same path
        // replaces both answers.
        answers.insert("PROPFIND " + path,
                       {207, multistatus("<D:response><D:href>" + path +
                                         "</D:href><D:propstat><D:prop><D:resourcetype>"
                                         "<D:collection/><C:calendar/></D:resourcetype>"
                                         "<D:displayname>Team</D:displayname></D:prop>"
                                         "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
                                         "</D:response>")});
        // The objects are named e0.ics, e1.ics and so on below the path. Their text is escaped
        // because characters such as < and & would break the XML around it. An empty list gives a
        // multistatus without responses.
        QByteArray responses;
        int n = 0;
        for (const QByteArray &object : objects)
            responses += "<D:response><D:href>" + path + "e" + QByteArray::number(n++) +
                         ".ics</D:href><D:propstat><D:prop><C:calendar-data>" +
                         QString::fromUtf8(object).toHtmlEscaped().toUtf8() +
                         "</C:calendar-data></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                         "</D:propstat></D:response>";
        answers.insert("REPORT " + path, {207, multistatus(responses)});
    }

    // Declares the prefixes D and C, which the response fragments must use.
    static QByteArray multistatus(const QByteArray &responses)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\" "
               "xmlns:C=\"urn:ietf:params:xml:ns:caldav\">" +
               responses + "</D:multistatus>";
    }

private:
    // Gives lower-case hex, the form in which Digest feeds one hash into the next.
    static QByteArray md5(const QByteArray &text)
    {
        return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    }

    // Recomputes the response from the password and the fields the client sent and compares the
    // two. A missing field reads as empty and so fails the comparison.
    bool digestValid(const QByteArray &method, const QByteArray &authorization) const
    {
        if (!authorization.startsWith("Digest "))
            return false;
        QHash<QString, QByteArray> field;
        // Takes quoted and bare values: username="ann" lands in group 2, nc=00000001 in group 3.
        // Group 2 is null only when the bare form matched, so a quoted empty value stays empty.
        static const QRegularExpression pair(
            QStringLiteral(R"re((\w+)=(?:"([^"]*)"|([^,\s]*)))re"));
        for (const auto &match : pair.globalMatch(QString::fromUtf8(authorization.mid(7))))
            field.insert(
                match.captured(1).toLower(),
                (match.captured(2).isNull() ? match.captured(3) : match.captured(2)).toUtf8());
        if (field.value(QStringLiteral("nonce")) != _nonce ||
            field.value(QStringLiteral("username")) != user.toUtf8())
            return false;
        // The realm in this hash must be the one announced in the 401 challenge of serveOne, or no
        // client could ever match.
        const QByteArray ha1 = md5(user.toUtf8() + ":wexo-test:" + password.toUtf8());
        const QByteArray ha2 = md5(method + ':' + field.value(QStringLiteral("uri")));
        const QByteArray expected =
            md5(ha1 + ':' + _nonce + ':' + field.value(QStringLiteral("nc")) + ':' +
                field.value(QStringLiteral("cnonce")) + ':' + field.value(QStringLiteral("qop")) +
                ':' + ha2);
        return field.value(QStringLiteral("qop")) == "auth" &&
               field.value(QStringLiteral("response")) == expected;
    }

    // Serves the first whole request in the buffer; false while none is whole.
    bool serveOne(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        qsizetype length = 0;
        QByteArray authorization;
        for (const QByteArray &line : lines) {
            // Header names are matched without regard to case, but values are cut from the
            // original line, since a user name or nonce must keep its case.
            const QByteArray lower = line.toLower();
            if (lower.startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
            if (lower.startsWith("authorization:"))
                authorization = line.mid(14).trimmed();
        }
        // The 4 is the blank line's \r\n\r\n. With 100 bytes before it and a Content-Length of 20,
        // the request is whole at 124 bytes. Until then the buffer is left untouched. Without a
        // Content-Length the body counts as empty.
        if (buffer.size() < end + 4 + length)
            return false;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Removes the body too, unread, so that the next request starts at the front of the
        // buffer.
        buffer.remove(0, end + 4 + length);
        const QByteArray method = requestLine.value(0);
        // The lookup uses the decoded path without its query, so a request for /my%20cal/ finds
        // the answer stored under "/my cal/".
        const QByteArray path = QUrl::fromEncoded(requestLine.value(1)).path().toUtf8();
        authorizations.append(authorization);
        if (!user.isEmpty() && !digestValid(method, authorization)) {
            reply(socket, 401,
                  "WWW-Authenticate: Digest realm=\"wexo-test\", qop=\"auth\", nonce=\"" + _nonce +
                      "\", algorithm=MD5\r\n",
                  "no");
            // The request is used up even though it was refused, and the connection stays open for
            // the client's second try.
            return true;
        }
        if (!user.isEmpty())
            ++accepted;
        const auto found = answers.constFind(method + ' ' + path);
        if (found == answers.constEnd())
            reply(socket, 404, {}, "not here");
        else
            reply(socket, found->status, "Content-Type: application/xml; charset=utf-8\r\n",
                  found->body);
        return true;
    }

    // Each line in headers must end with \r\n, as the Content-Length line follows directly. That
    // length tells the client where the body ends, because the connection is not closed after it.
    static void reply(QTcpSocket *socket, int status, const QByteArray &headers,
                      const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" + headers +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QSslServer _server;
    // Stays the same for the server's whole life, so a client can go on using the nonce from its
    // first challenge without being asked again.
    QByteArray _nonce =
        QCryptographicHash::hash(QByteArray::number(quintptr(this)), QCryptographicHash::Sha1)
            .toHex();
};

} // namespace test_support
