#pragma once

#include "sign_in/auth_user.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A session of the sign-in service: the tokens, when the access token expires (seconds since
// the epoch, UTC) and the user. Its JSON form is the service's own session object.
struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0;
    AuthUser user;

    // Reads a session answer; "expires_at" is taken from "expires_in" and nowSecs when missing.
    // Gives nothing when the tokens or the user's id are missing.
    static std::optional<AuthSession> fromJson(const QJsonObject &json, qint64 nowSecs);
    QJsonObject toJson() const;

    // Whether the access token expires within marginSecs of nowSecs.
    bool expiresWithin(qint64 nowSecs, qint64 marginSecs) const
    {
        return expiresAt - nowSecs <= marginSecs;
    }
};
