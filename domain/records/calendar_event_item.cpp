/*
 * Turns a JSON row of a synchronised calendar event into an object. fromMap passes the row's four
 * times through eventTime, which decides whether a text already names its zone before handing it
 * to the instant parser. Required times fall back on the moment of reading, while the sync time
 * stays absent when it can't be read.
 */
#include "records/calendar_event_item.h"

#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"

std::optional<QDateTime> CalendarEventItem::eventTime(const QJsonValue &value)
{
    if (json_read::isAbsent(value))
        return std::nullopt;
    const QString trimmed = json_read::textOf(value).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // "2024-05-01 09:30:00" has its last hyphen at position 7, so it counts as zoneless and
    // becomes "2024-05-01T09:30:00Z". "2024-05-01T09:30:00-05:00" has one at 19 and is kept as
    // written.
    QString chosen = trimmed;
    // A hyphen past the date (position 10) can only be a negative offset.
    const bool zoned = trimmed.endsWith(QLatin1Char('Z')) || trimmed.contains(QLatin1Char('+')) ||
                       trimmed.lastIndexOf(QLatin1Char('-')) > 10;
    if (!zoned)
        chosen = QString(trimmed).replace(QLatin1Char(' '), QLatin1Char('T')) + QLatin1Char('Z');
    if (std::optional<QDateTime> parsed = instants::parse(chosen))
        return parsed;
    return instants::parse(trimmed);
}

CalendarEventItem CalendarEventItem::fromMap(const QJsonObject &row)
{
    using json_read::flag;
    using json_read::text;
    // Read once, so that a row lacking both start and end gets two equal times rather than an end
    // some milliseconds after the start.
    const QDateTime readAt = DomainClock::now();
    CalendarEventItem event;
    event.id = json_read::requiredText(row, QLatin1String("id"));
    // Checked only: a row without an owner is refused, but the value isn't kept.
    json_read::requiredText(row, QLatin1String("user_id"));
    event.source = text(row, QLatin1String("source")).value_or(event.source);
    event.sourceUid = text(row, QLatin1String("source_uid")).value_or(QString());
    event.instanceStart = eventTime(row.value(QLatin1String("instance_start"))).value_or(readAt);
    event.startsAt = eventTime(row.value(QLatin1String("starts_at"))).value_or(readAt);
    event.endsAt = eventTime(row.value(QLatin1String("ends_at"))).value_or(readAt);
    event.isAllDay = flag(row, QLatin1String("is_all_day")).value_or(false);
    event.subject = text(row, QLatin1String("subject"));
    event.location = text(row, QLatin1String("location"));
    event.organizerEmail = text(row, QLatin1String("organizer_email"));
    event.webLink = text(row, QLatin1String("web_link"));
    event.isCancelled = flag(row, QLatin1String("is_cancelled")).value_or(false);
    event.isTentative = flag(row, QLatin1String("is_tentative")).value_or(false);
    event.taskId = text(row, QLatin1String("task_id"));
    event.syncedAt = eventTime(row.value(QLatin1String("synced_at")));
    event.graphEventId = text(row, QLatin1String("graph_event_id"));
    return event;
}
