/*
 * Gives a week's done share from its summed minutes, so days with more capacity weigh more than in
 * a mean of daily ratios.
 */
#include "insights/throughput_week.h"

std::optional<double> ThroughputWeek::ratio() const
{
    if (!isWeighted())
        return std::nullopt;
    return double(doneMinutes) / double(capacityMinutes);
}
