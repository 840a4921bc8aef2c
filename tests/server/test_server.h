#pragma once

#include "front/wexo_server.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A real server on a free loopback port, answering on threads of its own, with a temporary
// data folder, cheap password hashing and a clock the test moves by hand; plus a small
// blocking HTTP client.
class TestServer
{
public:
    struct Reply
    {
        int status = 0;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QJsonObject object() const;
        QJsonArray array() const;
        QByteArray header(const QByteArray &name) const { return headers.value(name); }
    };

    // outbound: how it reaches users' calendar and mail servers; connections: the provider
    // apps it may use; configure: changes the remaining options last (no administrator, a
    // billing file).
    explicit TestServer(bool autoConfirm = true, int idleTimeoutSeconds = 30,
                        const wexo::server::OutboundOptions &outbound = {},
                        const wexo::server::ConnectionOptions &connections = {},
                        const std::function<void(wexo::server::ServerOptions &)> &configure = {});

    QString anonKey() const { return _server->anonKey(); }
    QString url() const { return _server->url().toString(); }
    QString dataDir() const { return _dir.path(); }
    void advance(qint64 seconds) { *_now = _now->addSecs(seconds); }
    void setNow(const QDateTime &now) { *_now = now; }
    QDateTime now() const { return *_now; }
    // Runs the guest sweep the server otherwise runs hourly.
    int sweepGuests() { return _server->sweepGuests(); }
    // Runs the reminders the server otherwise runs every minute.
    int runReminders() { return _server->runReminders(); }

    // token: the bearer; empty sends the anonymous key. headers: extra "Name: value" lines.
    Reply send(const QByteArray &method, const QString &path, const QByteArray &body = {},
               const QString &token = {}, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Reply get(const QString &path, const QString &token = {},
              const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return send("GET", path, {}, token, headers);
    }
    Reply post(const QString &path, const QJsonValue &body, const QString &token = {},
               const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // Follows nothing: answers the Location a link redirects to.
    QString open(const QString &link);

    // Signs a new user up and answers the session; an address the server does not confirm at
    // once (the administrator's, or any without auto-confirm) is confirmed through its mailed link.
    QJsonObject signUp(const QString &email, const QString &password = QStringLiteral("secret-pw"));
    // The newest mail in the outbox sent to the address, or an empty object.
    QJsonObject lastMail(const QString &to) const;
    int mailCount(const QString &to) const;

private:
    QTemporaryDir _dir;
    std::shared_ptr<QDateTime> _now;
    std::unique_ptr<wexo::server::WexoServer> _server;
    QNetworkAccessManager _network;
};

// The verifier and its S256 challenge, as a client makes them.
QString pkceChallenge(const QString &verifier);
