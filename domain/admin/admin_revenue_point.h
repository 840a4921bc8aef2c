#pragma once

#include <QDateTime>

// One calendar day of the revenue series, with the running sums up to it.
class AdminRevenuePoint
{
public:
    // Local midnight.
    QDateTime day;
    qint64 grossCents = 0;
    qint64 cumulativeGrossCents = 0;
    qint64 netCents = 0;
    qint64 cumulativeNetCents = 0;
};
