/*
 * Reads a calendar event from JSON, accepting iCalendar as well as ISO-8601 times. fromJson()
 * hands each time to parseDateTime() with one edge of the sync window as fallback, so an event
 * always gets a start and an end. iCalendarForm() does the reading and reports failure as an empty
 * optional, which parseDateTime() turns into the fallback.
 */
#include "records/caldav_event_item.h"

#include "records/client_id.h"
#include "time/instants.h"
#include "json/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

std::optional<QDateTime> iCalendarForm(const QString &text)
{
    static const QRegularExpression dateTime(QStringLiteral("^(\\d{8})T(\\d{6})(Z?)$"));
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{8}$"));
    const QRegularExpressionMatch match = dateTime.match(text);
    if (match.hasMatch()) {
        const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
        const QTime time = QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
        // The shape fits but the numbers do not, as with month 13: reported as unreadable, without
        // trying ISO-8601.
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        // Without "Z" the digits are already local wall-clock time. With it they are UTC and get
        // converted: "20260301T093000Z" is 10:30 where local time is an hour ahead.
        if (match.captured(3).isEmpty())
            return instants::fromLocal(date, time);
        return instants::toLocal(QDateTime(date, time, QTimeZone::utc()));
    }
    if (dateOnly.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid())
            return std::nullopt;
        return instants::fromLocal(date, QTime(0, 0));
    }
    return instants::parse(text);
}

// Looks for the word anywhere in the value's text and in any case, so "tentative" counts too.
bool mentionsTentative(const QJsonValue &value)
{
    if (json_read::isAbsent(value))
        return false;
    return json_read::textOf(value).toUpper().contains(QLatin1String("TENTATIVE"));
}

} // namespace

CaldavEventItem CaldavEventItem::fromJson(const QJsonObject &event, const QDateTime &windowStart,
                                          const QDateTime &windowEnd)
{
    CaldavEventItem item;
    // The argument of value_or() is evaluated either way, so an id is drawn even when the event
    // brings its own uid.
    item.uid = json_read::text(event, QLatin1String("uid"))
                   .value_or(client_id::next(QStringLiteral("evt-")));
    // Falls back to the title the struct starts with.
    item.title = json_read::text(event, QLatin1String("title")).value_or(item.title);
    item.startTime = parseDateTime(event.value(QLatin1String("start_time")), windowStart);
    item.endTime = parseDateTime(event.value(QLatin1String("end_time")), windowEnd);
    item.description = json_read::text(event, QLatin1String("description"));
    item.location = json_read::text(event, QLatin1String("location"));
    item.isAllDay = json_read::flag(event, QLatin1String("is_all_day")).value_or(false);
    item.isTentative = parseTentative(event);
    return item;
}

QDateTime CaldavEventItem::parseDateTime(const QJsonValue &value, const QDateTime &fallback)
{
    if (json_read::isAbsent(value))
        return fallback;
    const QString text = json_read::textOf(value).trimmed();
    if (text.isEmpty())
        return fallback;
    return iCalendarForm(text).value_or(fallback);
}

bool CaldavEventItem::parseTentative(const QJsonObject &event)
{
    const QJsonValue flag = event.value(QLatin1String("is_tentative"));
    // A real flag settles it, even false: a "TENTATIVE" status is then ignored.
    if (flag.isBool())
        return flag.toBool();
    return mentionsTentative(event.value(QLatin1String("status"))) ||
           mentionsTentative(event.value(QLatin1String("partstat")));
}
