#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One connected Google account as read from "google_connections", with the calendars chosen for
// it and its availability flag. No writer: changes go through the service's update.
class GoogleConnection
{
public:
    QString id;
    QString userId;
    QString googleSub; // the Google account's subject id
    std::optional<QString> accountEmail;
    std::optional<QString> hostedDomain; // the Google Workspace domain
    std::optional<QString> scopeGranted;
    // The Google calendars that are synchronised.
    QStringList calendarIds{QStringLiteral("primary")};
    // The account's meetings count as busy time in the day's capacity.
    bool useForAvailability = true;
    std::optional<QDateTime> lastSyncAt;
    std::optional<QString> lastSyncError;
    std::optional<QDateTime> createdAt;

    // Throws JsonTypeError when "id" is not a text, or a text or flag key holds another JSON
    // type. "calendar_ids" that is no list reads as "primary"; unreadable instants are absent.
    static GoogleConnection fromMap(const QJsonObject &row);

    GoogleConnection copyWith(std::optional<QStringList> calendarIds = std::nullopt,
                              std::optional<bool> useForAvailability = std::nullopt) const;

    // The e-mail, else the domain, else "Google".
    QString displayName() const;
    // The backend's synchronisation lost the grant; the user has to connect again.
    bool needsReauth() const;
};
