/*
 * Converts a session to and from JSON, refusing one that lacks a token or user id.
 */
#include "sign_in/auth_session.h"

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &json, qint64 nowSecs)
{
    AuthSession session;
    session.accessToken = json.value(u"access_token").toString();
    session.refreshToken = json.value(u"refresh_token").toString();
    session.tokenType = json.value(u"token_type").toString(QStringLiteral("bearer"));
    session.expiresIn = json.value(u"expires_in").toInteger();
    session.expiresAt = json.value(u"expires_at").toInteger();
    // A missing expiry is counted from nowSecs: 1000 with expires_in 3600 gives 4600.
    if (session.expiresAt <= 0)
        session.expiresAt = nowSecs + session.expiresIn;
    session.user = AuthUser::fromJson(json.value(u"user").toObject());
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty() ||
        session.user.id.isEmpty())
        return std::nullopt;
    return session;
}

QJsonObject AuthSession::toJson() const
{
    // The user is written from its stored JSON, not rebuilt from its fields.
    return QJsonObject{{"access_token", accessToken},   {"token_type", tokenType},
                       {"expires_in", expiresIn},       {"expires_at", expiresAt},
                       {"refresh_token", refreshToken}, {"user", user.json}};
}
