#pragma once

#include <QJsonObject>
#include <QString>

// The signed-in user as the sign-in service gives it. The whole JSON object is kept, so the
// stored session writes back exactly what the service sent.
struct AuthUser
{
    QString id;
    QString email; // empty for a guest
    bool isAnonymous = false;
    QJsonObject userMetadata;
    QJsonObject json;

    static AuthUser fromJson(const QJsonObject &json);
};
