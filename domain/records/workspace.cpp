/*
 * Reads workspaces from JSON rows, writes a short form of them and makes changed copies. Reading
 * is lenient: blank names and colours get defaults, and hours are repaired and limited instead of
 * rejected. The written form leaves out the hours, work days and creation time, so reading it back
 * does not restore them.
 */
#include "records/workspace.h"

#include "time/instants.h"
#include "json/json_read.h"
#include "json/json_write.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// A whole JSON number as it is; anything else through its decimal text; else the fallback.
// Then limited to [low, high].
int readHour(const QJsonObject &row, QLatin1String key, int fallback, int low, int high)
{
    const QJsonValue value = row.value(key);
    double hour = fallback;
    // A fraction such as 8.5 fails this test and goes on to the text path, where only whole
    // numbers parse, so it ends as the fallback.
    if (value.isDouble() && std::trunc(value.toDouble()) == value.toDouble()) {
        hour = value.toDouble();
    } else {
        bool ok = false;
        const qint64 parsed = json_read::textOf(value).trimmed().toLongLong(&ok, 10);
        if (ok)
            hour = double(parsed);
    }
    // Limits while still a double, because converting a huge number to int first would be
    // undefined. With a range of 1 to 24, 30 becomes 24.
    return int(std::clamp(hour, double(low), double(high)));
}

QString trimmedOr(const std::optional<QString> &value, const QString &fallback)
{
    // Text of spaces only counts as missing, like an absent value.
    const QString trimmed = value.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

Workspace::Workspace(const QString &id, const QString &name, const QString &color)
    : id(id)
    , name(name)
    , color(color)
{}

Workspace Workspace::fromJson(const QJsonObject &row)
{
    using json_read::text;
    Workspace workspace(json_read::textOf(row.value(QLatin1String("id"))),
                        trimmedOr(text(row, QLatin1String("name")), defaultName),
                        trimmedOr(text(row, QLatin1String("color")), defaultColor));
    workspace.icon = text(row, QLatin1String("icon"));
    const QJsonValue created = row.value(QLatin1String("created_at"));
    // Without a value, createdAt keeps its initial state and nothing is parsed.
    if (!created.isNull() && !created.isUndefined())
        workspace.createdAt = instants::parse(json_read::textOf(created));
    workspace.workStartHour = readHour(row, QLatin1String("work_start_hour"), 8, 0, 23);
    workspace.workEndHour = readHour(row, QLatin1String("work_end_hour"), 18, 1, 24);
    workspace.railStartHour = readHour(row, QLatin1String("rail_start_hour"), 0, 0, 23);
    workspace.railEndHour = readHour(row, QLatin1String("rail_end_hour"), 24, 1, 24);
    return workspace;
}

QJsonObject Workspace::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("color"), color},
            {QStringLiteral("icon"), json_write::textOrNull(icon)}};
}

Workspace Workspace::copyWith(const Changes &changes) const
{
    // Starts from a full copy, so id, icon and createdAt carry over. New hours are taken as given;
    // readHour's limits apply only to rows.
    Workspace copy = *this;
    copy.color = changes.color.value_or(color);
    copy.name = changes.name.value_or(name);
    copy.railEndHour = changes.railEndHour.value_or(railEndHour);
    copy.railStartHour = changes.railStartHour.value_or(railStartHour);
    copy.workDays = changes.workDays.value_or(workDays);
    copy.workEndHour = changes.workEndHour.value_or(workEndHour);
    copy.workStartHour = changes.workStartHour.value_or(workStartHour);
    return copy;
}
