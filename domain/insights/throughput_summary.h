#pragma once

#include "insights/throughput_week.h"

#include <QList>

#include <optional>

// How much of the free time on past working days turned into finished, estimated work, over the
// last twelve weeks, and the realism factor derived from it. The factor comes from at most the
// four newest weeks with qualifying days; it applies only once requiredDays qualifying days
// exist over all twelve weeks.
struct ThroughputSummary
{
    static constexpr double minFactor = 0.25;
    static constexpr double maxFactor = 1.25;

    QList<ThroughputWeek> weeks = {}; // 12 weeks, the current week first
    int qualifyingDays = 0;
    qint64 capacityMinutes = 0; // of the qualifying days
    int requiredDays = 5;
    // Tasks finished today: they count from tomorrow on, and the views say so rather than show
    // nothing finished.
    qint64 tasksToday = 0;

    // The newest (up to 4) weeks with qualifying days and capacity, in weeks order.
    QList<ThroughputWeek> weightedWeeks() const;
    // Weighted mean of their ratios, weights 4, 3, 2, 1 from the newest; absent without any.
    std::optional<double> rawFactor() const;
    // rawFactor clamped to 0.25 .. 1.25.
    std::optional<double> previewFactor() const;
    // previewFactor once enough history exists, else 1.0.
    double appliedFactor() const;
    // Enough history exists and the raw factor had to be clamped.
    bool isBounded() const;
    // Ratio of the newest weighted week minus that of the second; absent with fewer than two.
    std::optional<double> trend() const;

    // minutes × appliedFactor, rounded half away from zero.
    qint64 realisticMinutes(qint64 minutes) const;

private:
    bool hasEnoughHistory() const;
};
