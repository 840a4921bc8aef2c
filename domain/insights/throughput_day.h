#pragma once

#include "insights/throughput_task.h"

#include <QDateTime>
#include <QList>

#include <optional>

// One past day on which at least one task was completed.
struct ThroughputDay
{
    QDateTime day = {};               // local midnight
    qint64 capacityMinutes = 0;       // free minutes of the day, never negative
    qint64 doneMinutes = 0;           // sum of the tasks' minutes
    QList<ThroughputTask> tasks = {}; // in node-list order

    // Done over capacity when both are positive.
    std::optional<double> ratio() const;
    // Both minute values are positive: the day takes part in the ratio.
    bool qualifies() const { return doneMinutes > 0 && capacityMinutes > 0; }
};
