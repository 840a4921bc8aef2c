#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wexo::server {

class Database;

// One occurrence of a provider's event as a "calendar_events" row.
struct EventRow
{
    QString id;
    QString sourceUid;
    QString graphEventId;
    QString subject;
    QString location;
    QString organizerEmail;
    QString webLink;
    QDateTime instanceStart;
    QDateTime startsAt;
    QDateTime endsAt;
    bool isAllDay = false;
    bool isTentative = false;
};

// Reading the providers' events (already expanded into occurrences) and storing them.
// All-day events start at midnight of the user's zone.
namespace calendar_rows {

// The zone named in the user's preferences, UTC without one.
QTimeZone userZone(Database &db, const QString &userId);

// An item of Google Calendar's events list; nothing for a cancelled or unreadable one.
std::optional<EventRow> fromGoogle(const QJsonObject &item, const QString &connectionId,
                                   const QString &calendarId, const QTimeZone &zone);
// An event of Graph's calendar view (asked for in UTC); nothing for an unreadable one.
std::optional<EventRow> fromGraph(const QJsonObject &event, const QString &connectionId,
                                  const QTimeZone &zone);

// Replaces the user's events of one source in one transaction: Google's of one connection
// (those whose "graph_event_id" starts with its id and a colon), or all of Microsoft 365. An
// event that comes back under its id keeps the task made from it.
void replace(Database &db, const QString &userId, const QString &source,
             const QString &connectionId, const QList<EventRow> &rows, const QDateTime &now);

} // namespace calendar_rows

} // namespace wexo::server
