/*
 * Computes a goal's burn-up line, its pace and the forecasts drawn from that pace. The window is
 * settled first, because the points are clamped into it, the velocity is measured from its first
 * point, and the projection and finish date rest on the velocity. In subtask mode the line steps
 * up on completion days; in the other modes it is one straight segment from zero to the current
 * progress. The calculation works on local dates and converts them to midnights only when filling
 * the result.
 */
#include "insights/goal_burnup.h"

#include "insights/goal_progress.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <cmath>

namespace goal_burnup {
namespace {

constexpr qint64 etaLimitDays = 3650;
constexpr qsizetype recentLimit = 5;
// Rates and shares in binary fractions: a quotient of exactly 35 may come out as 35.000000001.
constexpr double burnupTolerance = 1e-9;

// The node pointer leads into the caller's subtask list and is not owned here.
struct DoneSubtask
{
    QDate day;
    const Node *node;
};

QList<DoneSubtask> doneSubtasksByDay(const QList<Node> &subtasks)
{
    QList<DoneSubtask> done;
    for (const Node &node : subtasks) {
        if (node.status == QLatin1String("done"))
            done.append({local_calendar::dateOf(node.completedAt.value_or(node.updatedAt)), &node});
    }
    // Stable, so subtasks finished on the same day keep their input order; recentDone later reads
    // this list from the back.
    std::stable_sort(done.begin(), done.end(),
                     [](const DoneSubtask &a, const DoneSubtask &b) { return a.day < b.day; });
    return done;
}

QList<std::pair<QDate, double>> subtaskPoints(const QList<DoneSubtask> &done, qsizetype total,
                                              const QDate &windowStart, const QDate &lastDay)
{
    // One point per day, holding the count reached by its end. With 4 subtasks, two done on Monday
    // and one on Wednesday, the change of day at j = 2 adds Monday at 2/4, and the step after the
    // loop adds Wednesday at 3/4.
    QList<std::pair<QDate, double>> points;
    std::optional<QDate> previous;
    for (qsizetype j = 0; j < done.size(); ++j) {
        // Work done before the window collapses onto its first day. The caller must pass
        // windowStart no later than lastDay, as std::clamp requires; clamping keeps the days in
        // ascending order.
        const QDate day = std::clamp(done[j].day, windowStart, lastDay);
        if (previous && day != *previous)
            points.append({*previous, double(j) / double(total)});
        previous = day;
    }
    if (previous)
        points.append({*previous, double(done.size()) / double(total)});
    return points;
}

} // namespace

GoalBurnup computeGoalBurnup(const Node &goal, const QList<Node> &subtasks)
{
    const QDateTime now = DomainClock::now();
    const QDate today = local_calendar::dateOf(now);
    const QString mode = goal.goalModeOrDefault();

    std::optional<QDate> startDay;
    std::optional<QDate> endDay;
    if (goal.goalStart)
        startDay = local_calendar::dateOf(*goal.goalStart);
    if (goal.goalEnd)
        endDay = local_calendar::dateOf(*goal.goalEnd);
    // An end before the start is dropped, so the goal goes on as one without an end: no required
    // pace and no projection.
    if (startDay && endDay && *endDay < *startDay)
        endDay.reset();

    const QList<DoneSubtask> done = doneSubtasksByDay(subtasks);

    QDate windowStart;
    if (startDay) {
        windowStart = *startDay;
    } else {
        // Without a set start the window opens at the earliest of the creation day, the first
        // completion and today. The list is sorted, so its first entry is the earliest completion.
        windowStart = local_calendar::dateOf(goal.createdAt);
        if (!done.isEmpty())
            windowStart = std::min(windowStart, done.first().day);
        windowStart = std::min(windowStart, today);
    }
    // The window spans at least one day: a goal created today with no end runs until tomorrow.
    QDate windowEnd = std::max(endDay.value_or(today), today);
    if (windowEnd <= windowStart)
        windowEnd = windowStart.addDays(1);
    // For a goal that starts in the future this is the start day rather than today, which keeps
    // the clamp bounds in order.
    const QDate lastDay = std::max(today, windowStart);

    GoalBurnup burnup;
    burnup.subtaskMode = mode == QLatin1String("subtasks");
    QList<std::pair<QDate, double>> points;
    if (burnup.subtaskMode) {
        const qsizetype total = subtasks.size();
        burnup.progress = total > 0 ? double(done.size()) / double(total) : 0;
        points = subtaskPoints(done, total, windowStart, lastDay);
        // This also covers a goal with nothing finished, so first() and last() below have an
        // element. When work already falls on the first day no zero point is added, and that share
        // becomes the baseline of the velocity.
        if (points.isEmpty() || points.first().first > windowStart)
            points.prepend({windowStart, 0.0});
        if (points.last().first < lastDay)
            points.append({lastDay, burnup.progress});
    } else {
        burnup.progress = goal_progress::computeGoalProgress(goal.goalCurrent, mode,
                                                             goal.goalTarget, {.now = now})
                              .progress;
        // These modes keep no past values here, so the line has just its two ends.
        points.append({windowStart, 0.0});
        if (lastDay > windowStart)
            points.append({lastDay, burnup.progress});
    }

    burnup.windowStart = local_calendar::startOfDay(windowStart);
    burnup.windowEnd = local_calendar::startOfDay(windowEnd);
    if (startDay)
        burnup.goalStartDay = local_calendar::startOfDay(*startDay);
    if (endDay)
        burnup.goalEndDay = local_calendar::startOfDay(*endDay);
    burnup.today = local_calendar::startOfDay(today);
    for (const auto &[day, fraction] : std::as_const(points))
        burnup.points.append({local_calendar::startOfDay(day), fraction});

    burnup.elapsedDays = std::max<qint64>(0, local_calendar::daysBetween(windowStart, today));
    if (startDay && endDay)
        burnup.windowDays = local_calendar::daysBetween(*startDay, *endDay);
    // At least one elapsed day is needed to divide by. Rising from 0.1 to 0.5 in 14 days gives 0.4
    // / 14 * 7 = 0.2 per week.
    if (burnup.elapsedDays >= 1)
        burnup.velocityPerWeek =
            (burnup.progress - points.first().second) / double(burnup.elapsedDays) * 7;

    const bool complete = burnup.progress >= 1;
    if (endDay && !complete) {
        const qint64 daysLeft = local_calendar::daysBetween(today, *endDay);
        if (daysLeft >= 0) {
            // Today counts as a working day, so a goal ending today divides by 1 and not by 0.
            // With 0.5 to go and 6 days left, the pace needed is 0.5 / 7 * 7 = 0.5 per week.
            burnup.requiredPerWeek = (1 - burnup.progress) / double(daysLeft + 1) * 7;
            if (burnup.velocityPerWeek)
                burnup.projectedAtEnd =
                    std::min(1.0, *burnup.velocityPerWeek / 7 * double(daysLeft) + burnup.progress);
        }
    }
    // A flat or falling line never reaches the goal and gets no finish date. With 0.5 to go at 0.2
    // per week, 17.5 days round up to 18.
    if (!complete && burnup.velocityPerWeek && *burnup.velocityPerWeek > 0) {
        const double days =
            std::ceil((1 - burnup.progress) / (*burnup.velocityPerWeek / 7) - burnupTolerance);
        // Compared as a double before the cast, because a tiny velocity can give a day count too
        // large for qint64.
        if (days <= double(etaLimitDays))
            burnup.eta = local_calendar::startOfDay(today.addDays(qint64(days)));
    }

    for (qsizetype i = done.size() - 1; i >= 0 && burnup.recentDone.size() < recentLimit; --i)
        burnup.recentDone.append(*done[i].node);
    return burnup;
}

} // namespace goal_burnup
