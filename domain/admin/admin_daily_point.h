#pragma once

#include <QDateTime>
#include <QJsonObject>

// One day of the overview series.
class AdminDailyPoint
{
public:
    // As the server wrote it: a plain date at local midnight, a zoned time in UTC; 1 January
    // 2000 when it does not read.
    QDateTime day;
    qint64 registered = 0;
    qint64 activeUsers = 0;
    qint64 itemsCreated = 0;
    qint64 itemsChanged = 0;

    // Throws JsonTypeError when a count holds neither a number nor null.
    static AdminDailyPoint fromJson(const QJsonObject &map);
};
