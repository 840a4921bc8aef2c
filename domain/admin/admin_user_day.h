#pragma once

#include <QDateTime>

// One day of one user's activity in the user detail.
class AdminUserDay
{
public:
    // As the server wrote it (see AdminDailyPoint::day); there is no default: a day that does
    // not read drops its entry.
    QDateTime day;
    qint64 created = 0;
    qint64 changed = 0;
    qint64 completed = 0;
};
