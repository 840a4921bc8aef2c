/*
 * Reads one day of the overview series from JSON; an unreadable day falls back to a fixed date,
 * whereas a count of the wrong type throws, which also ends the reading of the series around it.
 */
#include "admin/admin_daily_point.h"

#include "admin/admin_json.h"

AdminDailyPoint AdminDailyPoint::fromJson(const QJsonObject &map)
{
    using namespace admin_json;
    AdminDailyPoint point;
    point.day = writtenDateTime(map, QLatin1String("day")).value_or(fallbackDay());
    point.registered = strictCount(map, QLatin1String("registered"));
    point.activeUsers = strictCount(map, QLatin1String("active_users"));
    point.itemsCreated = strictCount(map, QLatin1String("items_created"));
    point.itemsChanged = strictCount(map, QLatin1String("items_changed"));
    return point;
}
