/*
 * Issues, rotates, ends and checks sign-in sessions, whose state lives in the database tables for
 * sessions and refresh tokens. Starting a session stores its row and then issues a token pair; a
 * refresh revokes the presented token and issues a new pair for the same session. Access tokens
 * are signed and self-contained, yet the full check also looks up the session row, so deleting
 * that row is what ends access before the token expires. The static check stops at the signature,
 * expiry and role.
 */
#include "users/session_issuer.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "users/user_record.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUuid>

#include <sodium.h>

namespace wexo::server {

SessionIssuer::SessionIssuer(Database &db, const JwtSigner &signer, const ServerOptions &options)
    : _db(db)
    , _signer(signer)
    , _options(options)
{}

// A plain fast hash is enough for random tokens, which cannot be guessed like passwords. Being
// unsalted, it gives the same text each time, so a token can be found by its hash.
QString SessionIssuer::hashToken(const QString &token)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The default 32 bytes become 43 base64url characters without padding.
QString SessionIssuer::randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The claims hold no "exp", so verify() does not report this key as expired; it stops working when
// the signing key changes.
QString SessionIssuer::anonKey() const
{
    // Fixed claims, so the key stays the same across restarts for the same signing key.
    return _signer.sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("wexo-server")},
                                    {QStringLiteral("ref"), QStringLiteral("local")},
                                    {QStringLiteral("role"), QStringLiteral("anon")}});
}

QJsonObject SessionIssuer::start(UserRecord &user, const QString &method)
{
    const QDateTime now = _options.now();
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString stamp = value_codec::timestampText(now);
    _db.exec(QStringLiteral("INSERT INTO auth_sessions (id, user_id, created_at, refreshed_at) "
                            "VALUES (?, ?, ?, ?)"),
             {sessionId, user.id, stamp, stamp});
    // Set and saved before issue(), which builds the claims and the returned user from this same
    // record.
    user.lastSignInAt = stamp;
    user.updatedAt = stamp;
    user.save(_db);
    return issue(user, sessionId, method);
}

// Shared by start() and refresh(). The session row must already exist, or check() will refuse the
// access token made here. The refresh token leaves in clear only in the returned object; the table
// gets its hash.
QJsonObject SessionIssuer::issue(UserRecord &user, const QString &sessionId, const QString &method)
{
    const QDateTime now = _options.now();
    const QString refreshToken = randomToken();
    _db.exec(QStringLiteral("INSERT INTO auth_refresh_tokens (token_hash, session_id, user_id, "
                            "revoked, created_at) VALUES (?, ?, ?, ?, ?)"),
             {hashToken(refreshToken), sessionId, user.id, false, value_codec::timestampText(now)});
    const qint64 iat = now.toSecsSinceEpoch();
    // With iat 1000 and a lifetime of 3600 seconds, exp is 4600, and the token is refused from
    // second 4600 on.
    const qint64 exp = iat + _options.accessTokenSeconds;
    const QJsonObject claims{
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("iss"), QStringLiteral("wexo-server")},
        {QStringLiteral("iat"), iat},
        {QStringLiteral("exp"), exp},
        {QStringLiteral("sub"), user.id},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("aal"), QStringLiteral("aal1")},
        {QStringLiteral("amr"), QJsonArray{QJsonObject{{QStringLiteral("method"), method},
                                                       {QStringLiteral("timestamp"), iat}}}},
        {QStringLiteral("session_id"), sessionId},
        {QStringLiteral("is_anonymous"), user.isAnonymous},
        {QStringLiteral("app_metadata"), user.appMetadata},
        {QStringLiteral("user_metadata"), user.userMetadata},
    };
    return QJsonObject{{QStringLiteral("access_token"), _signer.sign(claims)},
                       {QStringLiteral("token_type"), QStringLiteral("bearer")},
                       {QStringLiteral("expires_in"), _options.accessTokenSeconds},
                       {QStringLiteral("expires_at"), exp},
                       {QStringLiteral("refresh_token"), refreshToken},
                       {QStringLiteral("user"), user.toJson()}};
}

// The used token's row is marked revoked and kept, which is how a second use is told from an
// unknown token. If A was exchanged for B and A comes back, the session row is deleted, and access
// tokens of that session then fail check() with SessionEnded.
QJsonObject SessionIssuer::refresh(const QString &refreshToken)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT session_id, user_id, revoked FROM "
                                          "auth_refresh_tokens WHERE token_hash = ?"),
                           {hashToken(refreshToken)});
    if (!q.next())
        throw ApiError::auth(400, QStringLiteral("refresh_token_not_found"),
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    const QString sessionId = q.value(0).toString();
    const QString userId = q.value(1).toString();
    if (q.value(2).toLongLong() != 0) {
        // A used token coming back means it leaked or was copied: end the whole session.
        _db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE id = ?"), {sessionId});
        throw ApiError::auth(400, QStringLiteral("refresh_token_already_used"),
                             QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    // Read afresh, so the new access token carries the user's current address and metadata, not
    // those of the previous token.
    auto user = UserRecord::find(_db, "id", userId);
    if (!user)
        throw ApiError::auth(400, QStringLiteral("refresh_token_not_found"),
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    _db.exec(QStringLiteral("UPDATE auth_refresh_tokens SET revoked = ? WHERE token_hash = ?"),
             {true, hashToken(refreshToken)});
    _db.exec(QStringLiteral("UPDATE auth_sessions SET refreshed_at = ? WHERE id = ?"),
             {value_codec::timestampText(_options.now()), sessionId});
    // The new token's "amr" names the refresh, not the method of the original sign-in.
    return issue(*user, sessionId, QStringLiteral("token_refresh"));
}

// Any scope other than "local" or "others", an empty one included, ends all of the user's
// sessions.
void SessionIssuer::end(const QString &userId, const QString &sessionId, const QString &scope)
{
    if (scope == QLatin1String("local"))
        _db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE id = ?"), {sessionId});
    else if (scope == QLatin1String("others"))
        _db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?"),
                 {userId, sessionId});
    else
        _db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ?"), {userId});
}

SessionIssuer::BearerState SessionIssuer::checkSigned(const JwtSigner &signer, const QString &token,
                                                      const QDateTime &now, Caller *caller)
{
    JwtSigner::Failure failure = JwtSigner::Failure::None;
    const auto claims = signer.verify(token, now, &failure);
    if (!claims) {
        if (failure == JwtSigner::Failure::Expired)
            return BearerState::Expired;
        return failure == JwtSigner::Failure::BadSignature ? BearerState::BadSignature
                                                           : BearerState::Malformed;
    }
    // A missing role reads as an empty string and ends up as Malformed, even though the signature
    // is good.
    const QString role = claims->value(QStringLiteral("role")).toString();
    if (role == QLatin1String("anon")) {
        *caller = Caller{};
        return BearerState::AnonKey;
    }
    if (role != QLatin1String("authenticated"))
        return BearerState::Malformed;
    caller->userId = claims->value(QStringLiteral("sub")).toString();
    caller->sessionId = claims->value(QStringLiteral("session_id")).toString();
    // As signed when the token was made; check() reads the stored user over it.
    caller->isAnonymousUser = claims->value(QStringLiteral("is_anonymous")).toBool();
    return BearerState::User;
}

SessionIssuer::BearerState SessionIssuer::check(const QString &token, Caller *caller)
{
    // The claims go into a local Caller first, so the caller's object stays untouched when the
    // token is refused or its session is gone.
    Caller claimed;
    const BearerState state = checkSigned(_signer, token, _options.now(), &claimed);
    if (state != BearerState::User) {
        if (state == BearerState::AnonKey)
            *caller = Caller{};
        return state;
    }
    // The session must still exist: signing out or a reused refresh token ends its tokens too.
    QSqlQuery q = _db.exec(QStringLiteral("SELECT u.id, u.email, u.is_anonymous, "
                                          "u.email_confirmed_at FROM auth_sessions s JOIN "
                                          "auth_users u ON u.id = s.user_id WHERE s.id = ? AND "
                                          "u.id = ?"),
                           {claimed.sessionId, claimed.userId});
    if (!q.next())
        return BearerState::SessionEnded;
    // Identity comes from the stored row, so a changed address or a guest turned full user counts
    // at once, without waiting for a new token.
    caller->userId = q.value(0).toString();
    caller->email = q.value(1).toString();
    caller->isAnonymousUser = q.value(2).toLongLong() != 0;
    caller->sessionId = claimed.sessionId;
    caller->isAdmin = !_options.adminEmail.isEmpty() && !caller->isAnonymousUser &&
                      !q.value(3).isNull() &&
                      caller->email == _options.adminEmail.trimmed().toLower();
    return BearerState::User;
}

} // namespace wexo::server
