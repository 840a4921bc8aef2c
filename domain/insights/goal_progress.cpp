/*
 * Derives a goal's progress from its mode and compares it with the share of its date window that
 * has passed. The raw share is clamped first, and completeness is taken from the clamped value,
 * since a complete goal is neither behind nor overdue. Days left need only an end date, while the
 * expected share needs a valid window.
 */
#include "insights/goal_progress.h"

#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <algorithm>

namespace goal_progress {
namespace {

constexpr double behindMargin = 0.1;
// Shares like 4/10 − 3/10 come out a hair above 0.1 in binary; a gap of exactly one tenth
// must not count as behind.
constexpr double progressTolerance = 1e-9;

// The result may lie outside 0 to 1, for example 1.5 for a manual value of 150;
// computeGoalProgress clamps it.
double progressOf(std::optional<double> currentValue, const QString &mode,
                  std::optional<double> targetValue, const GoalProgressOptions &options)
{
    if (mode == QLatin1String("manual"))
        return currentValue.value_or(0) / 100.0;
    // A missing, zero or negative target yields 0 instead of a division.
    if (mode == QLatin1String("metric"))
        return targetValue && *targetValue > 0 ? currentValue.value_or(0) / *targetValue : 0;
    return options.totalSubtasks >= 1 ? double(options.doneSubtasks) / double(options.totalSubtasks)
                                      : 0;
}

std::optional<QDate> dateOf(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return std::nullopt;
    return local_calendar::dateOf(*instant);
}

} // namespace

GoalProgress computeGoalProgress(std::optional<double> currentValue, const QString &mode,
                                 std::optional<double> targetValue,
                                 const GoalProgressOptions &options)
{
    const QDate today = local_calendar::dateOf(options.now.value_or(DomainClock::now()));

    GoalProgress result;
    result.doneSubtasks = options.doneSubtasks;
    result.totalSubtasks = options.totalSubtasks;
    result.progress = std::clamp(progressOf(currentValue, mode, targetValue, options), 0.0, 1.0);
    const bool complete = result.progress >= 1;

    const std::optional<QDate> startDay = dateOf(options.start);
    const std::optional<QDate> endDay = dateOf(options.end);
    if (endDay)
        result.daysLeft = local_calendar::daysBetween(today, *endDay);
    // An end before the start only removes the expected share; daysLeft and overdue still follow
    // the end day.
    result.hasWindow = startDay && endDay && *endDay >= *startDay;

    if (result.hasWindow) {
        const qint64 span = local_calendar::daysBetween(*startDay, *endDay);
        const qint64 elapsed = local_calendar::daysBetween(*startDay, today);
        // Expected progress grows evenly: 4 days into a 10-day span gives 0.4. A window of a
        // single day has no span to divide by, so it jumps from 0 before that day to 1 from that
        // day on.
        if (span > 0)
            result.expected = std::clamp(double(elapsed) / double(span), 0.0, 1.0);
        else
            result.expected = elapsed < 0 ? 0.0 : 1.0;
    }
    result.behind = result.expected && !complete &&
                    *result.expected - result.progress > behindMargin + progressTolerance;
    // On the end day itself daysLeft is 0, so the goal becomes overdue only the day after.
    result.overdue = result.daysLeft && *result.daysLeft < 0 && !complete;
    return result;
}

} // namespace goal_progress
