#pragma once

#include <QtGlobal>

#include <optional>

// How well deadlines were kept: done tasks with a deadline completed in the window.
struct DeadlineAdherence
{
    qint64 total = 0;
    qint64 onTime = 0;      // completed on or before the deadline's day
    qint64 lateDaysSum = 0; // calendar days late, summed over the others

    // Mean days late of the late tasks; absent when none was late.
    std::optional<double> averageLateDays() const
    {
        if (total == onTime)
            return std::nullopt;
        return double(lateDaysSum) / double(total - onTime);
    }
};
