#pragma once

#include <QDateTime>

// One calendar month of the revenue series.
class AdminRevenueMonth
{
public:
    // Local midnight of the month's first day.
    QDateTime month;
    qint64 grossCents = 0;
    qint64 netCents = 0;
};
