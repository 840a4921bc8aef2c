#pragma once

#include "api/api_reply.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class AuthService;
class FunctionStore;
class HostedConsole;
class MailOutbox;

// "admin-dashboard": the operator's console. Every action answers only the administrator, as
// the verified token and the store prove them (`Caller::isAdmin`); nothing in the body counts
// for that. Refusals throw ApiError, answered as {"code","message",...}. Request bodies are
// never logged: "create_user" carries a password. Beside a hosted project, where there are no
// accounts or files of this server's own, accounts, confirmations and pictures go through the
// platform's own services, figures and recipients come from the project's records, and the
// bulk mail leaves through this server's mail queue; what is not configured answers 501.
class AdminDashboard
{
public:
    // Announcement images arrive in the body as Base64, so this function takes more than others.
    static constexpr qint64 maxImageBytes = 3 * 1024 * 1024;
    static constexpr qint64 maxRequestBytes = 4608 * 1024;
    static constexpr int maxRecipients = 100;
    static constexpr int maxSubjectLength = 200;
    static constexpr int maxMailLength = 50000;
    static constexpr int maxVersionLength = 40;
    // How long a mail sent from the console is waited for to leave before it is reported queued.
    static constexpr int mailWaitMs = 4000;

    // baseUrl: where this server answers, for the images' public addresses and the callback
    // a confirmation may name (a configured public address counts too). Beside a hosted
    // project there is no auth but the hosted console, and an outbox only with a data folder.
    AdminDashboard(FunctionStore &store, const ServerOptions &options, AuthService *auth,
                   MailOutbox *outbox, QString baseUrl, HostedConsole *hosted = nullptr);

    ApiReply handle(const Caller &caller, const QByteArray &body);

private:
    ApiReply setVersion(const Caller &caller, const QJsonObject &body);
    ApiReply saveAnnouncement(const Caller &caller, const QJsonObject &body);
    ApiReply deleteAnnouncement(const Caller &caller, const QJsonObject &body);
    ApiReply uploadImage(const Caller &caller, const QJsonObject &body);
    ApiReply createUser(const QJsonObject &body);
    ApiReply deleteUser(const Caller &caller, const QJsonObject &body);
    ApiReply resendConfirmation(const Caller &caller, const QJsonObject &body);
    ApiReply sendEmail(const Caller &caller, const QJsonObject &body);
    ApiReply userDetail(const Caller &caller, const QJsonObject &body);
    ApiReply revenue(const Caller &caller);
    ApiReply syncBilling(const Caller &caller);
    // The server's own accounts and outbox, which an action needs; 501 where there are none.
    AuthService &auth(const QString &action);
    MailOutbox &outbox(const QString &action);
    // The platform's services beside a hosted project, when configured; else 501.
    HostedConsole &platform(const QString &action);
    // Where browsers reach this server, without a trailing slash.
    QStringList ownBases() const;
    // The announcement's picture as it is kept: a reference into this server's public storage,
    // or an outside http(s) address.
    QString imageReference(const QJsonObject &body) const;

    FunctionStore &_store;
    const ServerOptions &_options;
    AuthService *_auth;
    MailOutbox *_outbox;
    QString _baseUrl;
    HostedConsole *_hosted;
};

} // namespace wexo::server
