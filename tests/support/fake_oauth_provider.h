/*
 * Speaks just enough HTTP to play both providers: read() collects a request, answer() routes it by
 * path, and read() writes the reply and closes the connection. A sign-in begins in authorize(),
 * which keeps a Grant under a fresh code; token() trades that code for an access and a refresh
 * token, and the account, calendar and mail paths then ask for a bearer token found in _access.
 * The public fields steer the answers and may change between requests, while others record what
 * was asked. Sockets are served by the event loop, so a test must let it run while it waits.
 */
#pragma once

#include <QCryptographicHash>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace test_support {

// Google and Microsoft on one loopback port, as much of them as the server's connection
// functions use: the browser's authorisation page (answering at once with a redirect), the
// token endpoint checking the client secret and the PKCE verifier, the account, calendar,
// calendar-view and inbox reads with bearer tokens, and Google's revocation. Paths start with
// "/google" or "/m365". The test sets what the user consents to and what the APIs hold.
class FakeOAuthProvider : public QObject
{
public:
    // Deny and AdminRefusal send the browser back with an error and no code, AdminRefusal with a
    // different error for each provider. NoCalendar still yields a code, but its scope lacks the
    // calendar.
    enum class Consent { Grant, Deny, NoCalendar, AdminRefusal };

    QString clientId = QStringLiteral("wexo-test-client");
    QString clientSecret = QStringLiteral("test-client-secret");
    Consent consent = Consent::Grant;
    // Counts for Microsoft alone, and twice: authorize() adds Mail.Read to the scope, and the
    // inbox path answers 403 while this is false, even for a token whose scope lists Mail.Read.
    bool grantMail = true;
    // Answers a refresh with invalid_grant even when the token is known; trading a code still
    // works.
    bool refuseRefresh = false;
    // Makes both event lists answer 503; the calendar list and the inbox keep working.
    bool failEvents = false;
    // Only reported as expires_in. Tokens do not lapse here with time; dropAccessTokens() is what
    // makes them fail.
    int tokenSeconds = 3600;
    QString googleSub = QStringLiteral("g-sub-1");
    QString googleEmail = QStringLiteral("ada@example.org");
    QHash<QString, QJsonArray> googleEvents; // by calendar id
    QJsonArray googleCalendars;
    QJsonArray graphEvents;
    QJsonArray graphMessages;
    // Small, so that three events already need a second page. The calendar list and the inbox come
    // whole.
    static constexpr int pageSize = 2;

    // What the server did.
    int refreshes = 0;
    // Tokens sent to Google's revocation, in order of arrival; the token tables are left as they
    // are.
    QStringList revoked;
    // One entry for each event request with a known token, from either provider, including later
    // pages and those that failEvents turns into a 503.
    QList<QUrlQuery> eventQueries;
    QByteArray lastPrefer;

    FakeOAuthProvider()
    {
        // Port 0 lets the system pick a free one, which url() then reports.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // Each connection has its own buffer, as a request may arrive in pieces. The
                // readyRead handler holds it, so it goes away with the socket.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket, buffer] { read(socket, *buffer); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }
    // Access tokens lapse at the provider before their time (the API answers 401).
    void dropAccessTokens() { _access.clear(); }
    // False after dropAccessTokens() until token() issues another one. Refresh tokens are kept
    // apart and survive, so a client can recover by refreshing.
    bool knowsAccessToken() const { return !_access.isEmpty(); }

private:
    struct Request
    {
        QByteArray method;
        QUrl url;
        QHash<QByteArray, QByteArray> headers;
        QUrlQuery form;
    };
    // What authorize() remembers about a code, so that token() can check the verifier and the
    // redirect address against the sign-in that began it.
    struct Grant
    {
        QString provider;
        QString challenge;
        QString redirectUri;
        QString scope;
    };
    // An empty location leaves out the Location header; an empty body is sent as {}.
    struct Reply
    {
        int status = 200;
        QJsonObject body;
        QByteArray location;
    };

    void read(QTcpSocket *socket, QByteArray &buffer)
    {
        // Runs again for each piece that arrives and parses from the start, answering only once
        // the request is complete. With the header's end at byte 200 and a Content-Length of 120,
        // it waits for 324 bytes, the blank line's 4 included.
        const qsizetype end = buffer.append(socket->readAll()).indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.url = QUrl(url() + QString::fromLatin1(first.value(1)));
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(),
                                       line.mid(colon + 1).trimmed());
        }
        // A missing header reads as 0, so a GET is complete at its blank line.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.form = QUrlQuery(QString::fromUtf8(buffer.mid(end + 4, length)));
        buffer.clear();
        const Reply reply = answer(request);
        const QByteArray body = QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        socket->write(head + "Content-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Qt sends what is still waiting to be written before it closes, so the reply is not cut
        // off. Each connection thus serves one request.
        socket->disconnectFromHost();
    }

    // The OAuth form of an error, with a plain string under "error"; the API errors in answer()
    // and page() put an object there.
    static Reply oauthError(int status, const QString &code)
    {
        return Reply{status, QJsonObject{{QStringLiteral("error"), code}}, {}};
    }

    // Returns an empty string without a Bearer header. No issued token is empty, so such a request
    // fails the check in answer().
    QString bearer(const Request &request) const
    {
        const QByteArray header = request.headers.value("authorization");
        return header.startsWith("Bearer ") ? QString::fromLatin1(header.mid(7)) : QString();
    }

    Reply answer(const Request &request)
    {
        const QString path = request.url.path();
        const QUrlQuery query(request.url);
        if (path == QLatin1String("/google/auth") || path == QLatin1String("/m365/authorize"))
            return authorize(path.startsWith(QLatin1String("/google")) ? QStringLiteral("google")
                                                                       : QStringLiteral("m365"),
                             query);
        if (path == QLatin1String("/google/token") || path == QLatin1String("/m365/token"))
            return token(path.startsWith(QLatin1String("/google")), request.form);
        if (path == QLatin1String("/google/revoke")) {
            revoked.append(request.form.queryItemValue(QStringLiteral("token")));
            return Reply{200, {}, {}};
        }
        // The paths above are used without an access token, so they must come before this check.
        // An unknown path gets 401 without a valid token and 404 with one.
        if (!_access.contains(bearer(request)))
            return Reply{401,
                         QJsonObject{{QStringLiteral("error"),
                                      QJsonObject{{QStringLiteral("code"), 401},
                                                  {QStringLiteral("status"),
                                                   QStringLiteral("UNAUTHENTICATED")}}}},
                         {}};
        if (path == QLatin1String("/google/userinfo"))
            return Reply{200,
                         QJsonObject{{QStringLiteral("sub"), googleSub},
                                     {QStringLiteral("email"), googleEmail},
                                     {QStringLiteral("hd"), QStringLiteral("example.org")}},
                         {}};
        if (path == QLatin1String("/google/calendar/users/me/calendarList"))
            return Reply{200, QJsonObject{{QStringLiteral("items"), googleCalendars}}, {}};
        const QString events = QStringLiteral("/google/calendar/calendars/");
        if (path.startsWith(events) && path.endsWith(QLatin1String("/events"))) {
            eventQueries.append(query);
            // Cuts off the 7 characters of "/events": /google/calendar/calendars/primary/events
            // gives "primary". An id missing from googleEvents gives an empty list.
            const QString calendar = path.mid(events.size()).chopped(7);
            return page(googleEvents.value(calendar), query, QStringLiteral("items"),
                        QStringLiteral("pageToken"), QStringLiteral("nextPageToken"), {});
        }
        if (path == QLatin1String("/m365/graph/me"))
            return Reply{200,
                         QJsonObject{{QStringLiteral("userPrincipalName"),
                                      QStringLiteral("grace@contoso.example")}},
                         {}};
        if (path == QLatin1String("/m365/graph/me/calendarView")) {
            eventQueries.append(query);
            lastPrefer = request.headers.value("prefer");
            return page(graphEvents, query, QStringLiteral("value"), QStringLiteral("$skip"),
                        QStringLiteral("@odata.nextLink"), request.url);
        }
        if (path == QLatin1String("/m365/graph/me/mailFolders/inbox/messages")) {
            if (!grantMail)
                return Reply{403,
                             QJsonObject{{QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("code"),
                                                       QStringLiteral("ErrorAccessDenied")}}}},
                             {}};
            return Reply{200, QJsonObject{{QStringLiteral("value"), graphMessages}}, {}};
        }
        return oauthError(404, QStringLiteral("not_found"));
    }

    // Lists come in pages; Google names the next by a token, Graph by a whole address.
    Reply page(const QJsonArray &all, const QUrlQuery &query, const QString &key,
               const QString &cursor, const QString &nextKey, QUrl self)
    {
        if (failEvents)
            return Reply{503,
                         QJsonObject{{QStringLiteral("error"),
                                      QJsonObject{{QStringLiteral("code"),
                                                   QStringLiteral("ServiceUnavailable")}}}},
                         {}};
        // Without a cursor this is 0, the first page. Five events come as 0-1, 2-3 and 4: the
        // first two replies point to 2 and 4, and the last has no next key, which ends the list.
        const int from = query.queryItemValue(cursor).toInt();
        QJsonObject body{
            {key, QJsonArray::fromVariantList(all.toVariantList().mid(from, pageSize))}};
        if (from + pageSize < all.size()) {
            // Keeps the other parameters, such as a time range, for the next page. The old cursor
            // has to go first, or the lookup above could find it again and repeat the page.
            QUrlQuery next = query;
            next.removeAllQueryItems(cursor);
            next.addQueryItem(cursor, QString::number(from + pageSize));
            // Must be read before setQuery(), after which self is no longer empty and Google's
            // callers would get an address instead of a token.
            const bool token = self.isEmpty();
            self.setQuery(next);
            body.insert(nextKey, token ? QString::number(from + pageSize)
                                       : self.toString(QUrl::FullyEncoded));
        }
        return Reply{200, body, {}};
    }

    Reply authorize(const QString &provider, const QUrlQuery &query)
    {
        // A wrong client or a challenge method other than S256 gets a bare 400 instead of a
        // redirect.
        if (query.queryItemValue(QStringLiteral("client_id")) != clientId ||
            query.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256"))
            return oauthError(400, QStringLiteral("invalid_request"));
        QUrl back(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery answer;
        const bool google = provider == QLatin1String("google");
        if (consent == Consent::Deny)
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        if (consent == Consent::AdminRefusal && google)
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("admin_policy_enforced"));
        if (consent == Consent::AdminRefusal && !google) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("consent_required"));
            answer.addQueryItem(QStringLiteral("error_description"),
                                QStringLiteral("AADSTS65001: The user or administrator has not "
                                               "consented to use the application."));
        }
        // No error was added above, so the user agreed at least in part. The scope follows the
        // test's settings; the one the query asks for is not read.
        if (answer.isEmpty()) {
            QString scope = google ? QStringLiteral("openid email")
                                   : QStringLiteral("openid email "
                                                    "offline_access "
                                                    "User.Read");
            if (consent != Consent::NoCalendar)
                scope += google
                             ? QStringLiteral(" https://www.googleapis.com/auth/calendar.readonly")
                             : QStringLiteral(" Calendars.Read");
            if (!google && grantMail)
                scope += QStringLiteral(" Mail.Read");
            const QString code = QStringLiteral("code-%1").arg(++_counter);
            // The redirect address is saved before setQuery() below adds code and state, as
            // token() compares it with the bare address the client repeats.
            _grants.insert(code,
                           Grant{provider, query.queryItemValue(QStringLiteral("code_challenge")),
                                 back.toString(), scope});
            answer.addQueryItem(QStringLiteral("code"), code);
        }
        // Sent back with errors as well, so the caller can match a refusal to its request.
        answer.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state")));
        back.setQuery(answer);
        return Reply{302, {}, back.toString(QUrl::FullyEncoded).toUtf8()};
    }

    Reply token(bool google, const QUrlQuery &form)
    {
        if (form.queryItemValue(QStringLiteral("client_id")) != clientId ||
            form.queryItemValue(QStringLiteral("client_secret")) != clientSecret)
            return oauthError(401, QStringLiteral("invalid_client"));
        const QString grant = form.queryItemValue(QStringLiteral("grant_type"));
        QString scope;
        QString refresh;
        if (grant == QLatin1String("authorization_code")) {
            // take() removes the code even if a check below fails. A second try finds an empty
            // Grant, whose missing challenge leads to invalid_grant.
            const Grant found = _grants.take(form.queryItemValue(QStringLiteral("code")));
            const QString verifier =
                form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
            // The S256 rule of PKCE: the verifier's SHA-256 in URL-safe base64 without padding, 43
            // characters for 32 bytes, must equal the challenge from the sign-in.
            const QString challenge = QString::fromLatin1(
                QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            if (found.challenge.isEmpty() || found.challenge != challenge ||
                found.redirectUri !=
                    form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))
                return oauthError(400, QStringLiteral("invalid_grant"));
            scope = found.scope;
            refresh = QStringLiteral("refresh-%1").arg(++_counter);
        } else if (grant == QLatin1String("refresh_token")) {
            const QString presented = form.queryItemValue(QStringLiteral("refresh_token"));
            if (refuseRefresh || !_refresh.contains(presented))
                return oauthError(400, QStringLiteral("invalid_grant"));
            // Counts successful refreshes only. The new access token takes over the scope of the
            // sign-in, whatever consent says by now.
            ++refreshes;
            scope = _refresh.value(presented);
            // Microsoft hands out a new refresh token and retires the old one; Google keeps it.
            if (!google) {
                _refresh.remove(presented);
                refresh = QStringLiteral("refresh-%1").arg(++_counter);
            }
        } else {
            return oauthError(400, QStringLiteral("unsupported_grant_type"));
        }
        // Empty only when Google refreshes: the reply then has no refresh_token and the client
        // must go on using the one it has.
        if (!refresh.isEmpty())
            _refresh.insert(refresh, scope);
        const QString access = QStringLiteral("access-%1").arg(++_counter);
        _access.insert(access, scope);
        QJsonObject body{{QStringLiteral("access_token"), access},
                         {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                         {QStringLiteral("expires_in"), tokenSeconds},
                         {QStringLiteral("scope"), scope}};
        if (!refresh.isEmpty())
            body.insert(QStringLiteral("refresh_token"), refresh);
        // Shaped like a JWT with the tenant id as its one claim. Its last part is no real
        // signature, so it serves only a reader that does not verify it.
        if (!google)
            body.insert(
                QStringLiteral("id_token"),
                QStringLiteral("e30.%1.sig")
                    .arg(QString::fromLatin1(QByteArray("{\"tid\":\"tenant-1\"}")
                                                 .toBase64(QByteArray::Base64UrlEncoding |
                                                           QByteArray::OmitTrailingEquals))));
        return Reply{200, body, {}};
    }

    QTcpServer _server;
    QHash<QString, Grant> _grants;   // by code, single use
    QHash<QString, QString> _access; // token to scope
    QHash<QString, QString> _refresh;
    // Shared by codes and both kinds of token, so no number repeats. A first sign-in gives code-1,
    // refresh-2 and access-3; a refresh then gives access-4 at Google, but refresh-4 and access-5
    // at Microsoft.
    int _counter = 0;
};

} // namespace test_support
