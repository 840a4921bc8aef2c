/*
 * Turns a node's dates, stars, deferrals and idle time into one urgency score, and answers
 * yes-or-no questions from the same facts. The score is the larger of a deadline side and a due
 * side; stars count in both, and a held node keeps a twentieth of it. Dates are compared as local
 * calendar days, while idle time and the minutes left to a deadline come from elapsed
 * milliseconds. The overloads without a time read the domain clock once and pass it on, and the
 * Node members forward to those.
 */
#include "urgency/attention_score.h"

#include "records/node.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "time/local_calendar.h"
#include "urgency/scoring.h"

#include <algorithm>
#include <cmath>

namespace attention_score {

namespace {

constexpr qint64 scoreMsecsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 criticalMinutes = 120;
constexpr qint64 overripeDays = 7;
constexpr qint64 overripeDeferrals = 3;

bool isOpenForScore(const Node &node)
{
    return node.status == QLatin1String("open");
}

// Signed calendar days from today to the instant's local day.
qint64 daysFromToday(const QDate &today, const QDateTime &when)
{
    return local_calendar::daysBetween(today, local_calendar::dateOf(when));
}

// Looks at the node's own due date only, so an inherited one never blocks the start. On the due
// day itself the node can start.
bool notStartable(const Node &node, const QDate &today)
{
    return node.hardStart && isOpenForScore(node) && node.dueDate &&
           daysFromToday(today, *node.dueDate) > 0;
}

double deadlinePointsFor(qint64 days)
{
    // Each day late adds 5 up to a cap of 150, reached at ten days; one day late gives 105. Ahead
    // of the day the points shrink by 15% a day: 100 today, 85 tomorrow, 72.25 the day after.
    if (days < 0)
        return std::min(150.0, 100.0 + 5.0 * double(-days));
    return 100.0 * std::pow(0.85, double(days));
}

// Passing the due day is a step up (55), not a continuation of the curve ahead of it (27).
double duePointsFor(qint64 days)
{
    // Beyond two weeks the value is a flat 2; at 14 days ahead the curve still gives about 6.9.
    // Late days add 3 each, so 13 days late gives 94 and from 14 on the cap of 95 holds.
    if (days > 14)
        return 2.0;
    if (days > 0)
        return 30.0 * std::pow(0.9, double(days));
    return std::min(95.0, 55.0 + 3.0 * double(-days));
}

// The deadline's time of day as "H:MM"; absent unless it splits into exactly two integers.
std::optional<qint64> minutesOfDay(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto parts = text->split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const qint64 hours = parts[0].toLongLong(&hoursOk, 10);
    const qint64 minutes = parts[1].toLongLong(&minutesOk, 10);
    if (!hoursOk || !minutesOk)
        return std::nullopt;
    // Out-of-range values roll over onto the neighbouring wall-clock days, as a date does.
    // Compared without abs(): the most negative 64-bit value has no positive counterpart.
    constexpr qint64 limit = 1'000'000'000LL;
    const auto readable = [](qint64 value) { return value >= -limit && value <= limit; };
    if (!readable(hours) || !readable(minutes))
        return std::nullopt;
    // The result may be negative or exceed a day: "-1:30" gives -30 and "26:30" gives 1590. The
    // limit above keeps this product far from overflow.
    return hours * 60 + minutes;
}

QDateTime wallClock(const QDate &day, qint64 minutes)
{
    // Rounds the day down, also for negative minutes, so that the rest stays within 0 to 1439 and
    // makes a valid QTime. 1590 becomes the next day at 2:30; -30 becomes the previous day at
    // 23:30.
    const qint64 dayShift = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const qint64 rest = minutes - dayShift * 1440;
    return instants::fromLocal(day.addDays(dayShift), QTime(int(rest / 60), int(rest % 60)));
}

} // namespace

AttentionScoreBreakdown computeAttentionBreakdown(const Node &node,
                                                  const AttentionParentFacts &parent)
{
    return computeAttentionBreakdown(node, parent, DomainClock::now());
}

AttentionScoreBreakdown computeAttentionBreakdown(const Node &node,
                                                  const AttentionParentFacts &parent,
                                                  const QDateTime &now)
{
    // Only the stored kind counts here, not the facets; a goal is scored like a task.
    if (node.status == QLatin1String("done") || node.status == QLatin1String("dropped") ||
        node.kind == QLatin1String("note") || node.kind == QLatin1String("link") ||
        node.kind == QLatin1String("file"))
        return AttentionScoreBreakdown::inactiveBreakdown();

    // One conversion of "now" into a local day serves every part.
    const QDate today = local_calendar::dateOf(now);
    AttentionScoreBreakdown b;
    // An own date replaces the parent's even when it is the later one. Stars instead take the
    // larger value, and a hold on either side is enough.
    const auto &deadline = node.deadline ? node.deadline : parent.parentEffectiveDeadline;
    const auto &dueDate = node.dueDate ? node.dueDate : parent.parentEffectiveDueDate;
    b.effectiveStars = std::max(node.stars, parent.parentEffectiveStars);
    b.held = node.hold || parent.parentEffectiveHold || notStartable(node, today);
    b.deferCount = node.deferCount;

    if (deadline) {
        const qint64 days = daysFromToday(today, *deadline);
        b.daysToDeadline = days;
        b.deadlinePoints = deadlinePointsFor(days);
    }
    if (dueDate) {
        const qint64 days = daysFromToday(today, *dueDate);
        b.daysToDue = days;
        b.duePoints = duePointsFor(days);
    }
    // The cap is reached at five deferrals.
    b.deferPoints = std::min(20.0, 4.0 * double(node.deferCount));
    // Real 24-hour days, truncated toward zero: a touch in the future gives a negative part.
    const qint64 daysUntouched = node.touchedAt.msecsTo(now) / scoreMsecsPerDay;
    b.weeksUntouched = double(daysUntouched) / 7.0;
    // Capped from five weeks on, with no lower bound.
    b.stalePoints = std::min(10.0, 2.0 * b.weeksUntouched);
    b.starPoints = 12.0 * double(b.effectiveStars);

    // The factor applies to both sides alike, so holding a node does not change which side wins.
    // The single parts in the breakdown stay undamped. A deadline tomorrow with one star gives 85
    // + 12 = 97 on the deadline side, or 4.85 when held.
    const double multiplier = b.held ? 0.05 : 1.0;
    const double deadlineSide = (b.deadlinePoints + b.starPoints) * multiplier;
    const double dueSide =
        (b.duePoints + b.starPoints + b.stalePoints + b.deferPoints) * multiplier;
    // On a tie the due side is reported.
    b.deadlineDominates = deadlineSide > dueSide;
    b.score = b.deadlineDominates ? deadlineSide : dueSide;
    return b;
}

double computeAttentionScore(const Node &node, const AttentionParentFacts &parent)
{
    return computeAttentionBreakdown(node, parent).score;
}

bool isCriticalDeadline(const Node &node)
{
    return isCriticalDeadline(node, DomainClock::now());
}

bool isCriticalDeadline(const Node &node, const QDateTime &now)
{
    // Only the node's own deadline counts; a parent's never makes it critical here.
    if (!isOpenForScore(node) || !node.deadline)
        return false;
    const QDate day = local_calendar::dateOf(*node.deadline);
    if (day <= local_calendar::dateOf(now))
        return true;
    // A later day counts only through the deadline's own time of day.
    const auto minutes = minutesOfDay(node.deadlineTime);
    if (!minutes)
        return false;
    // The division drops started minutes, so 120 minutes and 59 seconds still count as 120. At
    // 23:00 a deadline tomorrow at "0:30" leaves 90 minutes and is critical, while "1:30" leaves
    // 150 and is not.
    const qint64 minutesLeft = now.msecsTo(wallClock(day, *minutes)) / (60 * 1000);
    return minutesLeft <= criticalMinutes;
}

bool isAttentionOverripe(const Node &node)
{
    return isAttentionOverripe(node, DomainClock::now());
}

bool isAttentionOverripe(const Node &node, const QDateTime &now)
{
    // Critical wins: for one value of now a node is never both critical and overripe.
    if (!isOpenForScore(node) || isCriticalDeadline(node, now))
        return false;
    if (node.dueDate) {
        const qint64 days = daysFromToday(local_calendar::dateOf(now), *node.dueDate);
        // A due day ahead rules the node out however often it was deferred. Seven days late is
        // enough alone; from today to six days late, or without a due date, the deferral count
        // decides.
        if (days > 0)
            return false;
        if (days <= -overripeDays)
            return true;
    }
    return node.deferCount >= overripeDeferrals;
}

bool isNotStartable(const Node &node)
{
    return isNotStartable(node, DomainClock::now());
}

bool isNotStartable(const Node &node, const QDateTime &now)
{
    return notStartable(node, local_calendar::dateOf(now));
}

QString computeLane(const Node &node)
{
    // Chosen by presence, not size: an own estimate of 0 still goes before the next-step estimate.
    return scoring::laneForEstimate(node.estimateMin ? node.estimateMin : node.nextStepEstimate,
                                    node.laneOverride);
}

} // namespace attention_score

AttentionScoreBreakdown Node::computeAttentionBreakdown(const AttentionParentFacts &parent) const
{
    return attention_score::computeAttentionBreakdown(*this, parent);
}

double Node::computeAttentionScore(const AttentionParentFacts &parent) const
{
    return attention_score::computeAttentionScore(*this, parent);
}

bool Node::isCriticalDeadline() const
{
    return attention_score::isCriticalDeadline(*this);
}

bool Node::isAttentionOverripe() const
{
    return attention_score::isAttentionOverripe(*this);
}

bool Node::isNotStartable() const
{
    return attention_score::isNotStartable(*this);
}

QString Node::computeLane() const
{
    return attention_score::computeLane(*this);
}
