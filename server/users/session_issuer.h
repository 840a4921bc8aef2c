#pragma once

#include "api/caller.h"
#include "users/jwt_signer.h"

#include <QJsonObject>

namespace wexo::server {

class Database;
struct ServerOptions;
struct UserRecord;

// Sessions of the sign-in service: signed one-hour access tokens, rotating refresh tokens kept
// only as hashes, and the check of a bearer token on every request.
class SessionIssuer
{
public:
    enum class BearerState { User, AnonKey, Malformed, BadSignature, Expired, SessionEnded };

    SessionIssuer(Database &db, const JwtSigner &signer, const ServerOptions &options);

    // A new session for the user: {access_token, token_type, expires_in, expires_at,
    // refresh_token, user}. method names how the user proved themself ("password", "otp", ...).
    QJsonObject start(UserRecord &user, const QString &method);
    // Rotates a refresh token; a token used twice ends its whole session. Throws ApiError.
    QJsonObject refresh(const QString &refreshToken);
    // scope: "local" (this session), "others" or "global".
    void end(const QString &userId, const QString &sessionId, const QString &scope);

    BearerState check(const QString &token, Caller *caller);
    // The token's signature, expiry and role alone, without asking the store whether its session
    // still lasts: User then names the user and session the token claims.
    static BearerState checkSigned(const JwtSigner &signer, const QString &token,
                                   const QDateTime &now, Caller *caller);
    QString anonKey() const;

    static QString hashToken(const QString &token);
    static QString randomToken(int bytes = 32);

private:
    QJsonObject issue(UserRecord &user, const QString &sessionId, const QString &method);

    Database &_db;
    const JwtSigner &_signer;
    const ServerOptions &_options;
};

} // namespace wexo::server
