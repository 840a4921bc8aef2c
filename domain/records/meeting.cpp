/*
 * Converts calendar entries between JSON rows and Meeting values. Reading fills a missing title,
 * time or flag with a default, while an absent optional text stays unset. Writing leaves unset
 * texts out, so they come back unset when the object is read again.
 */
#include "records/meeting.h"

#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"

namespace {

// An unset text gets no key at all, not a null; a text that is set but empty is still written.
void putWhenSet(QJsonObject &json, const QString &key, const std::optional<QString> &value)
{
    if (value)
        json.insert(key, *value);
}

} // namespace

Meeting Meeting::fromJson(const QJsonObject &row)
{
    // One clock reading serves both fallbacks, so a row with neither time gives a meeting of
    // exactly 30 minutes. Two readings could differ by some milliseconds.
    const QDateTime readAt = DomainClock::now();
    Meeting meeting;
    meeting.id = json_read::requiredText(row, QLatin1String("id"));
    // The fallback is the member's own initial value, so the default title is kept in the class
    // alone.
    meeting.title = json_read::text(row, QLatin1String("title")).value_or(meeting.title);
    meeting.startTime = instants::fromJson(row.value(QLatin1String("start_time"))).value_or(readAt);
    meeting.endTime =
        instants::fromJson(row.value(QLatin1String("end_time"))).value_or(readAt.addSecs(30 * 60));
    meeting.workspaceId = json_read::text(row, QLatin1String("workspace_id"));
    meeting.calendarAccountId = json_read::text(row, QLatin1String("calendar_account_id"));
    meeting.description = json_read::text(row, QLatin1String("description"));
    meeting.location = json_read::text(row, QLatin1String("location"));
    meeting.isAllDay = json_read::flag(row, QLatin1String("is_all_day")).value_or(false);
    meeting.uid = json_read::text(row, QLatin1String("uid"));
    meeting.color = json_read::text(row, QLatin1String("color"));
    meeting.isTentative = json_read::flag(row, QLatin1String("is_tentative")).value_or(false);
    return meeting;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("start_time"), instants::toUtcIso(startTime)},
        {QStringLiteral("end_time"), instants::toUtcIso(endTime)},
        {QStringLiteral("is_all_day"), isAllDay},
        {QStringLiteral("is_tentative"), isTentative},
    };
    putWhenSet(json, QStringLiteral("workspace_id"), workspaceId);
    putWhenSet(json, QStringLiteral("calendar_account_id"), calendarAccountId);
    putWhenSet(json, QStringLiteral("description"), description);
    putWhenSet(json, QStringLiteral("location"), location);
    putWhenSet(json, QStringLiteral("uid"), uid);
    putWhenSet(json, QStringLiteral("color"), color);
    return json;
}
