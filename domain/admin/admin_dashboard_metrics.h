#pragma once

#include "admin/admin_daily_point.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The overview counters of the admin console with their per-day series. The counters are read
// leniently (a number in a text counts); the series' counts strictly.
class AdminDashboardMetrics
{
public:
    qint64 totalUsers = 0;
    qint64 activeUsers24h = 0;
    qint64 activeUsers7d = 0;
    qint64 activeUsers30d = 0;
    qint64 totalNodes = 0;
    qint64 nodesAdded24h = 0;
    qint64 nodesAdded7d = 0;
    qint64 nodesAdded30d = 0;
    qint64 nodesChanged24h = 0;
    qint64 nodesChanged7d = 0;
    qint64 nodesChanged30d = 0;
    // In the server's order; the last entry is the most recent day.
    QList<AdminDailyPoint> daily;

    // Entries of the series that are no object are skipped. Throws JsonTypeError from a point.
    static AdminDashboardMetrics fromJson(const QJsonObject &metrics, const QJsonArray &series);

    // "24h" and "7d" name their counters; every other period the 30-day one.
    qint64 activeUsersFor(const QString &period) const;
    qint64 nodesAddedFor(const QString &period) const;
    qint64 nodesChangedFor(const QString &period) const;
    // Active users of the period in whole percent of all users (halves away from zero); 0
    // without users.
    qint64 activeUsersPercent(const QString &period) const;
};
