/*
 * Derives the realism factor from the collected weeks: pick the weighted weeks, average their
 * ratios, clamp the result, and apply it only with enough history. Each step builds on the one
 * before and is recomputed on every call, so changed fields take effect at once.
 */
#include "insights/throughput_summary.h"

#include <algorithm>
#include <cmath>

namespace {

// Also the weight of the newest week: the weights count down from it and stay at 1 or more.
constexpr int weightedWeekLimit = 4;

} // namespace

QList<ThroughputWeek> ThroughputSummary::weightedWeeks() const
{
    QList<ThroughputWeek> weighted;
    for (const ThroughputWeek &week : weeks) {
        if (weighted.size() == weightedWeekLimit)
            break;
        // Weeks without a ratio are passed over, not counted as zero, so the chosen ones may reach
        // further back.
        if (week.isWeighted())
            weighted.append(week);
    }
    return weighted;
}

std::optional<double> ThroughputSummary::rawFactor() const
{
    const QList<ThroughputWeek> weighted = weightedWeeks();
    if (weighted.isEmpty())
        return std::nullopt;
    double sum = 0;
    double weights = 0;
    for (qsizetype i = 0; i < weighted.size(); ++i) {
        const double weight = double(weightedWeekLimit - i);
        sum += weight * weighted[i].ratio().value_or(0);
        weights += weight;
    }
    // Dividing by the weights in use keeps short histories fair: ratios 1.0 and 0.5 give (4 + 1.5)
    // / 7, about 0.79.
    return sum / weights;
}

std::optional<double> ThroughputSummary::previewFactor() const
{
    const std::optional<double> raw = rawFactor();
    if (!raw)
        return std::nullopt;
    return std::clamp(*raw, minFactor, maxFactor);
}

bool ThroughputSummary::hasEnoughHistory() const
{
    return qualifyingDays >= requiredDays && capacityMinutes >= 1;
}

double ThroughputSummary::appliedFactor() const
{
    const std::optional<double> preview = previewFactor();
    return hasEnoughHistory() && preview ? *preview : 1.0;
}

bool ThroughputSummary::isBounded() const
{
    const std::optional<double> raw = rawFactor();
    // A raw factor exactly on a limit is not bounded, since clamping leaves it unchanged.
    return hasEnoughHistory() && raw && (*raw < minFactor || *raw > maxFactor);
}

std::optional<double> ThroughputSummary::trend() const
{
    const QList<ThroughputWeek> weighted = weightedWeeks();
    if (weighted.size() < 2)
        return std::nullopt;
    // Positive when the newer week did better: 0.8 after 0.6 gives 0.2.
    return weighted[0].ratio().value_or(0) - weighted[1].ratio().value_or(0);
}

qint64 ThroughputSummary::realisticMinutes(qint64 minutes) const
{
    // 50 minutes at 1.25 are 62.5 and become 63.
    return std::llround(double(minutes) * appliedFactor());
}
