/*
 * Gives a day's done share, 90 of 120 minutes being 0.75; the qualifying check also keeps zero out
 * of the divisor.
 */
#include "insights/throughput_day.h"

std::optional<double> ThroughputDay::ratio() const
{
    if (!qualifies())
        return std::nullopt;
    return double(doneMinutes) / double(capacityMinutes);
}
