#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "outbox/mail_outbox.h"
#include "users/password_hasher.h"
#include "users/sign_in_limiter.h"

#include <QJsonObject>

#include <optional>

namespace wexo::server {

class Database;
class SessionIssuer;
struct ServerOptions;
struct UserRecord;

// The sign-in service under /auth/v1: sign-up (password and anonymous), the token grants
// (password, refresh token, code with verifier), recovery, resend, the mailed verify link,
// reading and changing the user, and sign-out.
class AuthService
{
public:
    // limiter, guestSignUps and outbox are shared with the other threads' services.
    AuthService(Database &db, SessionIssuer &sessions, const ServerOptions &options,
                SignInLimiter &limiter, SignInLimiter &guestSignUps, MailOutbox &outbox);

    // path: what follows "/auth/v1/"; caller: the verified bearer (empty for the anonymous key).
    ApiReply handle(const ApiRequest &request, const Caller &caller, const QString &path);
    void setBaseUrl(const QString &baseUrl) { _baseUrl = baseUrl; }

    // For the administrator's console. An account confirmed at once, under the sign-up rules for
    // address and password; an address already taken is refused with 409. Hashes before it
    // takes the writer, so call it outside a transaction.
    UserRecord createConfirmedUser(const QJsonValue &email, const QString &password);
    // Mails a fresh confirmation link to the unconfirmed account of the address; refuses an
    // unknown (404) or already confirmed (409) one.
    void resendConfirmation(const QJsonValue &email);

private:
    ApiReply signUp(const ApiRequest &request);
    ApiReply token(const ApiRequest &request);
    ApiReply passwordGrant(const ApiRequest &request, const QJsonObject &body);
    // The hash an unknown address is checked against, so it costs what a known one does.
    const QString &_dummyHash();
    ApiReply codeGrant(const QJsonObject &body);
    ApiReply recover(const ApiRequest &request);
    ApiReply resend(const ApiRequest &request);
    // The platform's administrative account creation, for the service key alone.
    ApiReply adminCreateUser(const ApiRequest &request, const Caller &caller);
    ApiReply verify(const ApiRequest &request);
    ApiReply updateUser(const ApiRequest &request, const Caller &caller);
    ApiReply logout(const ApiRequest &request, const Caller &caller);

    // Stores a one-time link token for the user and mails the verify link. A sign-up link
    // carries the password (hash) and metadata that count once the client holding the sign-up's
    // verifier exchanges the link's code; earlier sign-up links stay valid unless dropped
    // (dropSignUpLinks), other kinds replace their earlier link.
    void sendLink(const UserRecord &user, const QString &kind, const QString &to,
                  const QJsonObject &body, const ApiRequest &request,
                  const QString &boundPasswordHash = {},
                  const std::optional<QJsonObject> &boundMetadata = {});
    QString mailLanguage(const UserRecord &user, const std::optional<QJsonObject> &boundMetadata);
    // Everything that proved itself before the address was confirmed: sessions, their refresh
    // tokens and the other pending sign-up links.
    void endEarlierAccess(const QString &userId);
    void dropSignUpLinks(const QString &userId);
    QString redirectTarget(const QString &requested) const;
    UserRecord requireUser(const Caller &caller);
    // Whether the address (already trimmed and lower-cased) is confirmed without a mailed link.
    bool confirmsAtOnce(const QString &email) const;
    void checkPassword(const QString &password) const;
    static QString checkedEmail(const QJsonValue &value);
    static QJsonObject parseBody(const QByteArray &body);

    Database &_db;
    SessionIssuer &_sessions;
    const ServerOptions &_options;
    PasswordHasher _hasher;
    SignInLimiter &_limiter;
    SignInLimiter &_guestSignUps;
    MailOutbox &_outbox;
    QString _baseUrl;
    QString _dummy;
};

} // namespace wexo::server
