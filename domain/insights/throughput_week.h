#pragma once

#include "insights/throughput_day.h"

#include <QDateTime>
#include <QList>

#include <optional>

// One week from Monday. The minute sums cover only the qualifying days; taskCount counts the
// tasks of every listed day.
struct ThroughputWeek
{
    QDateTime weekStart = {};       // local midnight of the Monday
    QList<ThroughputDay> days = {}; // latest day first
    qint64 capacityMinutes = 0;
    qint64 doneMinutes = 0;
    qint64 taskCount = 0;
    int qualifyingDays = 0;

    // Done over capacity when the week has qualifying days and capacity.
    std::optional<double> ratio() const;
    // The week can weigh in on the factor.
    bool isWeighted() const { return qualifyingDays > 0 && capacityMinutes > 0; }
};
