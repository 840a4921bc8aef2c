/*
 * Fills the overview counters and the daily series from two separate parts of a reply, then
 * answers questions about a period by picking one of three stored counters. The counters are read
 * leniently, so a malformed one becomes 0, but a malformed count inside a daily point throws and
 * no metrics are returned. Nothing is summed from the series; the period figures are the server's
 * own.
 */
#include "admin/admin_dashboard_metrics.h"

#include "admin/admin_json.h"

#include "rules/money_utils.h"

namespace {

// The shared choice behind the three period getters; an unknown or empty period falls through to
// the month.
qint64 forPeriod(const QString &period, qint64 day, qint64 week, qint64 month)
{
    if (period == QLatin1String("24h"))
        return day;
    if (period == QLatin1String("7d"))
        return week;
    return month;
}

} // namespace

AdminDashboardMetrics AdminDashboardMetrics::fromJson(const QJsonObject &metrics,
                                                      const QJsonArray &series)
{
    using admin_json::lenientCount;
    AdminDashboardMetrics m;
    m.totalUsers = lenientCount(metrics, QLatin1String("total_users"));
    m.activeUsers24h = lenientCount(metrics, QLatin1String("active_users_24h"));
    m.activeUsers7d = lenientCount(metrics, QLatin1String("active_users_7d"));
    m.activeUsers30d = lenientCount(metrics, QLatin1String("active_users_30d"));
    m.totalNodes = lenientCount(metrics, QLatin1String("total_nodes"));
    m.nodesAdded24h = lenientCount(metrics, QLatin1String("nodes_added_24h"));
    m.nodesAdded7d = lenientCount(metrics, QLatin1String("nodes_added_7d"));
    m.nodesAdded30d = lenientCount(metrics, QLatin1String("nodes_added_30d"));
    m.nodesChanged24h = lenientCount(metrics, QLatin1String("nodes_changed_24h"));
    m.nodesChanged7d = lenientCount(metrics, QLatin1String("nodes_changed_7d"));
    m.nodesChanged30d = lenientCount(metrics, QLatin1String("nodes_changed_30d"));
    // The order of the reply is kept without sorting, so the last entry is the newest day only if
    // the server sends it so.
    for (const QJsonValue entry : series) {
        if (entry.isObject())
            m.daily.append(AdminDailyPoint::fromJson(entry.toObject()));
    }
    return m;
}

qint64 AdminDashboardMetrics::activeUsersFor(const QString &period) const
{
    return forPeriod(period, activeUsers24h, activeUsers7d, activeUsers30d);
}

qint64 AdminDashboardMetrics::nodesAddedFor(const QString &period) const
{
    return forPeriod(period, nodesAdded24h, nodesAdded7d, nodesAdded30d);
}

qint64 AdminDashboardMetrics::nodesChangedFor(const QString &period) const
{
    return forPeriod(period, nodesChanged24h, nodesChanged7d, nodesChanged30d);
}

qint64 AdminDashboardMetrics::activeUsersPercent(const QString &period) const
{
    // Guards the division, also against a negative total.
    if (totalUsers <= 0)
        return 0;
    // Divided as doubles, since whole-number division would give 0 for any share below one. With 1
    // active user of 8 the result is 12.5, rounded to 13.
    return money_utils::roundHalfAwayFromZero(double(activeUsersFor(period)) / double(totalUsers) *
                                              100.0);
}
