#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The user's one Microsoft 365 connection, the row of "m365_connections". The refresh token
// stays in the backend; the row only names its secret.
class M365Connection
{
public:
    QString id;
    QString userId;
    std::optional<QString> tenantId;
    std::optional<QString> accountEmail;
    std::optional<QString> refreshTokenSecretId;
    std::optional<QString> scopeGranted;
    // The backend's position for incremental synchronisation.
    std::optional<QString> deltaLink;
    std::optional<QDateTime> lastSyncAt;
    std::optional<QString> lastSyncError;
    std::optional<QDateTime> createdAt;
    // The account's meetings count as busy time in the day's capacity.
    bool useForAvailability = true;

    // Throws JsonTypeError when "id" or "user_id" is not a text, or a text or flag key holds
    // another JSON type; unreadable instants are absent.
    static M365Connection fromMap(const QJsonObject &row);

    M365Connection withAvailability(bool useForAvailability) const;
    // The granted scopes allow reading the mailbox.
    bool hasMailScope() const;
};
