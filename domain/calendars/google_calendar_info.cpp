/*
 * Reads one calendar entry from JSON, turning id and name into text but taking colour and the
 * primary flag only in their proper JSON type.
 */
#include "calendars/google_calendar_info.h"

#include "json/json_read.h"

namespace {

// Absence is tested first, so textOf is not asked for the text of a missing value.
QString textOrEmpty(const QJsonValue &value)
{
    return json_read::isAbsent(value) ? QString() : json_read::textOf(value);
}

} // namespace

GoogleCalendarInfo GoogleCalendarInfo::fromJson(const QJsonObject &entry)
{
    GoogleCalendarInfo info;
    info.id = textOrEmpty(entry.value(QLatin1String("id")));
    info.name = textOrEmpty(entry.value(QLatin1String("name")));
    const QJsonValue color = entry.value(QLatin1String("color"));
    if (color.isString())
        info.color = color.toString();
    const QJsonValue primary = entry.value(QLatin1String("primary"));
    info.primary = primary.isBool() && primary.toBool();
    return info;
}
