/*
 * Turns events from Google and Microsoft Graph into one row format and stores them as a user's
 * calendar. userZone supplies the zone in which all-day dates begin, fromGoogle and fromGraph
 * convert one event each and return nothing for those to leave out, and replace swaps the stored
 * rows for the new ones. Times are held in UTC. The link from an event to its task survives the
 * swap because the row id depends only on the connection, calendar and event ids.
 */
#include "connections/calendar_rows.h"

#include "catalogue/rpc_support.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

namespace wexo::server::calendar_rows {

namespace {

// Row ids are derived, so the same occurrence keeps its id (and its task) from sync to sync.
const QUuid rowNamespace(QStringLiteral("{6f1c2a52-3b8e-4d6a-9c57-0e4b1d2f7a90}"));

// A version 5 UUID is a hash of the namespace and the name, so equal input gives an equal id. The
// line breaks keep the parts apart: without them "a" and "bc" would give the same name as "ab" and
// "c". Changing the namespace or the layout changes the ids and loses the stored task links.
QString rowId(const QString &connectionId, const QString &calendarId, const QString &eventId)
{
    return QUuid::createUuidV5(rowNamespace, connectionId + QLatin1Char('\n') + calendarId +
                                                 QLatin1Char('\n') + eventId)
        .toString(QUuid::WithoutBraces);
}

// For example, 2026-03-10 in Europe/Berlin becomes 2026-03-09T23:00Z. An invalid date gives an
// invalid time, which the converters use to reject the event.
QDateTime midnight(const QDate &date, const QTimeZone &zone)
{
    return date.isValid() ? QDateTime(date, QTime(0, 0), zone).toUTC() : QDateTime();
}

// Google's {"dateTime": RFC 3339} or {"date": "yyyy-MM-dd"} for all-day events.
QDateTime googleTime(const QJsonValue &value, const QTimeZone &zone)
{
    const QString date = value[u"date"].toString();
    if (!date.isEmpty())
        return midnight(QDate::fromString(date, Qt::ISODate), zone);
    return QDateTime::fromString(value[u"dateTime"].toString(), Qt::ISODateWithMs).toUTC();
}

// Graph's {"dateTime": "2026-03-10T09:00:00.0000000", "timeZone": "UTC"}; the zone is asked
// for as UTC, but a Windows or IANA name is honoured when one comes back.
QDateTime graphTime(const QJsonValue &value)
{
    // The first 19 characters end at the seconds, which cuts off Graph's seven-digit fraction:
    // "2026-03-10T09:00:00.0000000" becomes "2026-03-10T09:00:00".
    const QString text = value[u"dateTime"].toString().left(19);
    QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    if (!local.isValid())
        return {};
    const QByteArray name = value[u"timeZone"].toString().toUtf8();
    QTimeZone zone(name);
    // The name is tried as given, then as a Windows name, so "W. Europe Standard Time" leads to
    // Europe/Berlin. If both fail, the time is read as UTC.
    if (!zone.isValid())
        zone = QTimeZone(QTimeZone::windowsIdToDefaultIanaId(name));
    if (!zone.isValid())
        zone = QTimeZone::utc();
    return QDateTime(local.date(), local.time(), zone).toUTC();
}

} // namespace

// Falls back to UTC when the user has no settings row, no zone in it, or a name that zoneNamed
// does not know.
QTimeZone userZone(Database &db, const QString &userId)
{
    const QVariant name = db.scalar(
        QStringLiteral("SELECT time_zone FROM user_preferences WHERE user_id = ?"), {userId});
    if (name.isValid() && !name.isNull())
        if (const auto zone = rpc_support::zoneNamed(name.toString()))
            return *zone;
    return QTimeZone::utc();
}

std::optional<EventRow> fromGoogle(const QJsonObject &item, const QString &connectionId,
                                   const QString &calendarId, const QTimeZone &zone)
{
    const QString eventId = item.value(u"id").toString();
    if (eventId.isEmpty() || item.value(u"status").toString() == QLatin1String("cancelled"))
        return std::nullopt;
    EventRow row;
    row.id = rowId(connectionId, calendarId, eventId);
    // The connection id in front is what replace later uses to find the rows of this one
    // connection.
    row.graphEventId = connectionId + QLatin1Char(':') + eventId;
    row.sourceUid = item.value(u"iCalUID").toString();
    row.subject = item.value(u"summary").toString();
    row.location = item.value(u"location").toString();
    row.organizerEmail = item.value(u"organizer")[u"email"].toString();
    row.webLink = item.value(u"htmlLink").toString();
    row.isAllDay = item.value(u"start")[u"date"].isString();
    row.startsAt = googleTime(item.value(u"start"), zone);
    row.endsAt = googleTime(item.value(u"end"), zone);
    // An occurrence of a series that was moved keeps its original start here, while startsAt holds
    // the new one. Other events, and those whose original start cannot be parsed, use startsAt.
    row.instanceStart = item.contains(u"originalStartTime")
                            ? googleTime(item.value(u"originalStartTime"), zone)
                            : row.startsAt;
    if (!row.instanceStart.isValid())
        row.instanceStart = row.startsAt;
    // Either sign is enough: the event itself is tentative, or the user's own attendee entry,
    // marked "self", has a tentative answer.
    bool tentative = item.value(u"status").toString() == QLatin1String("tentative");
    for (const QJsonValue &attendee : item.value(u"attendees").toArray())
        if (attendee[u"self"].toBool() &&
            attendee[u"responseStatus"].toString() == QLatin1String("tentative"))
            tentative = true;
    row.isTentative = tentative;
    if (!row.startsAt.isValid() || !row.endsAt.isValid())
        return std::nullopt;
    return row;
}

std::optional<EventRow> fromGraph(const QJsonObject &event, const QString &connectionId,
                                  const QTimeZone &zone)
{
    const QString eventId = event.value(u"id").toString();
    if (eventId.isEmpty())
        return std::nullopt;
    EventRow row;
    // No calendar id is given for Graph, so the middle part of the hashed name is empty.
    row.id = rowId(connectionId, QString(), eventId);
    row.graphEventId = eventId;
    row.sourceUid = event.value(u"iCalUId").toString();
    row.subject = event.value(u"subject").toString();
    row.location = event.value(u"location")[u"displayName"].toString();
    row.organizerEmail = event.value(u"organizer")[u"emailAddress"][u"address"].toString();
    row.webLink = event.value(u"webLink").toString();
    row.isAllDay = event.value(u"isAllDay").toBool();
    row.startsAt = graphTime(event.value(u"start"));
    row.endsAt = graphTime(event.value(u"end"));
    // The times from graphTime are overwritten here, using only the first ten characters, the
    // date. An event on 2026-03-10 given as midnight UTC then starts at 2026-03-09T23:00Z for a
    // user in Berlin, not an hour into their day.
    if (row.isAllDay) {
        // The date is what the user sees; the day begins at their own midnight.
        row.startsAt = midnight(
            QDate::fromString(event.value(u"start")[u"dateTime"].toString().left(10), Qt::ISODate),
            zone);
        row.endsAt = midnight(
            QDate::fromString(event.value(u"end")[u"dateTime"].toString().left(10), Qt::ISODate),
            zone);
        row.instanceStart = row.startsAt;
    } else {
        row.instanceStart =
            QDateTime::fromString(event.value(u"originalStart").toString(), Qt::ISODateWithMs)
                .toUTC();
        if (!row.instanceStart.isValid())
            row.instanceStart = row.startsAt;
    }
    row.isTentative = event.value(u"showAs").toString() == QLatin1String("tentative") ||
                      event.value(u"responseStatus")[u"response"].toString() ==
                          QLatin1String("tentativelyAccepted");
    if (event.value(u"isCancelled").toBool() || !row.startsAt.isValid() || !row.endsAt.isValid())
        return std::nullopt;
    return row;
}

// Reads the task links, deletes the old rows and inserts the new ones in one transaction, so that
// the delete is not committed without the inserts. An empty list just clears the rows in scope.
// The link of an event that is no longer listed goes with its row.
void replace(Database &db, const QString &userId, const QString &source,
             const QString &connectionId, const QList<EventRow> &rows, const QDateTime &now)
{
    // For Google only the rows of this connection are replaced; for another source it is all rows
    // the user has from that source.
    const bool google = source == QLatin1String("google");
    const QString scope =
        google ? QStringLiteral(" AND substr(graph_event_id, 1, ?) = ?") : QString();
    QVariantList binds{userId, source};
    // The two placeholders in scope come last, so their values are added last. A connection id
    // "ab" binds 3 and "ab:", the colon keeping "ab" from matching the rows of "abc".
    if (google)
        binds << connectionId.size() + 1 << connectionId + QLatin1Char(':');
    Transaction transaction(db);
    QHash<QString, QVariant> tasks;
    QSqlQuery kept = db.exec(QStringLiteral("SELECT id, task_id FROM calendar_events WHERE"
                                            " user_id = ? AND source = ? AND task_id IS NOT NULL") +
                                 scope,
                             binds);
    while (kept.next())
        tasks.insert(kept.value(0).toString(), kept.value(1));
    // Ends the read before the DELETE changes the same table.
    kept.finish();
    db.exec(QStringLiteral("DELETE FROM calendar_events WHERE user_id = ? AND source = ?") + scope,
            binds);
    const QString synced = value_codec::timestampText(now);
    // Stores a missing text as NULL and not as an empty string.
    const auto optional = [](const QString &text) { return text.isEmpty() ? QVariant() : text; };
    // A row id without a remembered task gets an invalid QVariant from the hash, which is bound as
    // NULL. The SQL sets is_cancelled to 0 because both converters leave out cancelled events.
    for (const EventRow &row : rows) {
        // A calendar shared twice lists the same event twice: the first one stands.
        db.exec(QStringLiteral(
                    "INSERT INTO calendar_events (id, user_id, source, source_uid,"
                    " instance_start, starts_at, ends_at, is_all_day, subject, location,"
                    " organizer_email, web_link, is_cancelled, is_tentative, task_id, synced_at,"
                    " graph_event_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"
                    " ON CONFLICT (id) DO NOTHING"),
                {row.id, userId, source, optional(row.sourceUid),
                 value_codec::timestampText(row.instanceStart),
                 value_codec::timestampText(row.startsAt), value_codec::timestampText(row.endsAt),
                 int(row.isAllDay), optional(row.subject), optional(row.location),
                 optional(row.organizerEmail), optional(row.webLink), int(row.isTentative),
                 tasks.value(row.id), synced, row.graphEventId});
    }
    transaction.commit();
}

} // namespace wexo::server::calendar_rows
