/*
 * Computes the figures behind the statistics cards from a node list and a given moment. Instants
 * are first reduced to local dates, so the hour of a completion or deadline does not change a
 * result. Each function filters the tasks it needs and then counts, sums or sorts them; planned
 * minutes come from one shared helper, so open work and project time measure tasks alike. The
 * outlook takes its open totals as arguments, in the form openWorkOf returns them. No state is
 * kept between calls.
 */
#include "insights/insights.h"

#include "insights/throughput.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <vector>

namespace insights {
namespace {

// Windows count today as day 0 and exclude the limit itself: 85 accepts completions from 0 to 84
// days ago.
constexpr qint64 adherenceWindowDays = 85;
constexpr qint64 flowWeeks = 8;
constexpr qint64 outlookDays = 181;
constexpr qsizetype postponedLimit = 5;
constexpr qint64 projectTimeWindowDays = 29;

bool isDone(const Node &node)
{
    return node.status == QLatin1String("done");
}

bool isOpenForInsights(const Node &node)
{
    return node.status == QLatin1String("open");
}

qint64 plannedMinutes(const Node &node, const QSet<QString> &parentIds)
{
    return throughput::throughputTaskFor(node, parentIds).minutes;
}

// Index of the week (0 = this week) that holds the instant's local date.
qint64 weekIndexOf(const QDateTime &instant, const QDate &thisMonday)
{
    // Both dates are Mondays, so the division by 7 is exact. An instant next week gives -1;
    // dividing plain day differences would round the nearest future days to 0 and count them as
    // this week.
    const QDate monday = throughput::mondayOf(local_calendar::dateOf(instant));
    return local_calendar::daysBetween(monday, thisMonday) / 7;
}

} // namespace

DeadlineAdherence computeDeadlineAdherence(const QList<Node> &nodes, const QDateTime &now)
{
    const QDate today = local_calendar::dateOf(now);
    DeadlineAdherence adherence;
    for (const Node &node : nodes) {
        if (!throughput::isTask(node) || !isDone(node) || !node.completedAt || !node.deadline)
            continue;
        const QDate completed = local_calendar::dateOf(*node.completedAt);
        const qint64 ago = local_calendar::daysBetween(completed, today);
        // A completion dated after today is left out as well.
        if (ago < 0 || ago >= adherenceWindowDays)
            continue;
        // Positive means late: due on Monday and completed on Wednesday gives 2. Completion later
        // on the deadline's own day gives 0 and counts as on time.
        const qint64 daysLate =
            local_calendar::daysBetween(local_calendar::dateOf(*node.deadline), completed);
        ++adherence.total;
        if (daysLate <= 0)
            ++adherence.onTime;
        else
            adherence.lateDaysSum += daysLate;
    }
    return adherence;
}

QList<FlowWeek> computeTaskFlow(const QList<Node> &nodes, const QDateTime &now)
{
    const QDate thisMonday = throughput::mondayOf(local_calendar::dateOf(now));
    QList<FlowWeek> weeks;
    // The position in the list equals the week index, newest first, which lets the counting below
    // index it directly.
    for (qint64 index = 0; index < flowWeeks; ++index)
        weeks.append(FlowWeek{.weekStart = thisMonday.addDays(-7 * index)});

    const auto inRange = [](qint64 index) { return index >= 0 && index < flowWeeks; };
    for (const Node &node : nodes) {
        if (!throughput::isTask(node))
            continue;
        // Creation counts whatever the status is now, so one task can add to both numbers, in the
        // same week or in different ones.
        const qint64 created = weekIndexOf(node.createdAt, thisMonday);
        if (inRange(created))
            ++weeks[created].created;
        if (isDone(node) && node.completedAt) {
            const qint64 completed = weekIndexOf(*node.completedAt, thisMonday);
            if (inRange(completed))
                ++weeks[completed].completed;
        }
    }
    return weeks;
}

std::pair<qint64, qint64> openWorkOf(const QList<Node> &nodes)
{
    // Collected from the whole list before any filtering, so parents are recognised also through
    // children that are not open tasks.
    const QSet<QString> parentIds = throughput::parentIdsOf(nodes);
    qint64 minutes = 0;
    qint64 count = 0;
    for (const Node &node : nodes) {
        if (!throughput::isTask(node) || !isOpenForInsights(node))
            continue;
        minutes += plannedMinutes(node, parentIds);
        ++count;
    }
    return {minutes, count};
}

Outlook computeOutlook(const QList<OutlookItem> &items, const DayCapacity &capacityOf,
                       qint64 openMinutes, qint64 openTasks, const QDateTime &now)
{
    const QDate today = local_calendar::dateOf(now);
    Outlook outlook{.openMinutes = openMinutes, .openTasks = openTasks};
    // With nothing open the answer is set before the loop. Otherwise the first day would meet the
    // target of 0 and, if it has capacity, count as one day needed.
    if (openMinutes <= 0) {
        outlook.daysNeeded = 0;
        outlook.coveredOn = today;
    }

    // Running capacity from today up to and including each day.
    QList<qint64> capacityUpTo;
    capacityUpTo.reserve(outlookDays);
    qint64 sum = 0;
    qint64 workingDays = 0;
    for (qint64 j = 0; j < outlookDays; ++j) {
        const QDate day = today.addDays(j);
        const qint64 minutes = capacityOf(day);
        // A day without positive capacity is not a working day and cannot lower the sum, so the
        // running capacity never falls. For 300 open minutes and days of 240, 0 and 240, the sums
        // are 240, 240 and 480: two working days needed, covered on the third date.
        if (minutes > 0) {
            ++workingDays;
            sum += minutes;
        }
        capacityUpTo.append(sum);
        if (!outlook.daysNeeded && sum >= openMinutes) {
            outlook.daysNeeded = workingDays;
            outlook.coveredOn = day;
        }
    }

    QList<OutlookItem> byDeadline = items;
    // Earlier deadlines claim capacity first; items with equal deadlines keep their given order.
    std::stable_sort(
        byDeadline.begin(), byDeadline.end(),
        [](const OutlookItem &a, const OutlookItem &b) { return a.deadline < b.deadline; });
    qint64 taken = 0;
    for (const OutlookItem &item : std::as_const(byDeadline)) {
        const qint64 horizon =
            local_calendar::daysBetween(today, local_calendar::dateOf(item.deadline));
        // Overdue items are only listed. They take no capacity from the items still ahead.
        if (horizon < 0) {
            outlook.overdue.append(item);
            continue;
        }
        // The upper bound also keeps the index into capacityUpTo valid, since that list has one
        // entry per outlook day.
        if (item.minutes <= 0 || horizon >= outlookDays)
            continue;
        // What is left up to the deadline after the earlier items. With 240 minutes up to a shared
        // deadline, a first item of 180 fits, and a second of 120 finds only 60 and becomes a
        // risk. An earlier shortfall can push the difference below zero, hence the floor.
        const qint64 available = std::max<qint64>(0, capacityUpTo[horizon] - taken);
        if (available < item.minutes)
            outlook.risks.append(OutlookRisk{
                .item = item, .minutesNeeded = item.minutes, .minutesAvailable = available});
        // An item at risk still claims its full minutes, so its shortfall carries over to later
        // deadlines.
        taken += item.minutes;
    }
    return outlook;
}

QList<Node> mostPostponed(const QList<Node> &nodes)
{
    // Sorted by address: a board can hold thousands of postponed tasks and only a few are shown.
    std::vector<const Node *> postponed;
    for (const Node &node : nodes) {
        if (throughput::isTask(node) && isOpenForInsights(node) && node.deferCount > 0)
            postponed.push_back(&node);
    }
    // Stable, so tasks equal in both count and title keep the order of the list.
    std::stable_sort(postponed.begin(), postponed.end(), [](const Node *a, const Node *b) {
        if (a->deferCount != b->deferCount)
            return a->deferCount > b->deferCount;
        return a->title < b->title; // UTF-16 code units: case-sensitive, by character codes
    });
    QList<Node> shown;
    for (const Node *node : postponed) {
        if (shown.size() == postponedLimit)
            break;
        shown.append(*node);
    }
    return shown;
}

QList<ProjectTime> computeProjectTime(const QList<Node> &nodes, const ProjectKeyOf &projectKeyOf,
                                      const QDateTime &now)
{
    const QDate today = local_calendar::dateOf(now);
    const QSet<QString> parentIds = throughput::parentIdsOf(nodes);
    QList<ProjectTime> times; // in the order the keys first appear
    for (const Node &node : nodes) {
        if (!throughput::isTask(node) || !isDone(node) || !node.completedAt)
            continue;
        const qint64 ago =
            local_calendar::daysBetween(local_calendar::dateOf(*node.completedAt), today);
        if (ago < 0 || ago >= projectTimeWindowDays)
            continue;
        const qint64 minutes = plannedMinutes(node, parentIds);
        // Skipped so that a project whose tasks are all planned at 0 gets no entry.
        if (minutes == 0)
            continue;
        // An empty key is folded into the absent one. Two absent keys compare equal in the search
        // below, so all tasks without a project share one entry.
        std::optional<QString> key = projectKeyOf(node);
        if (key && key->isEmpty())
            key.reset();
        const auto found = std::find_if(times.begin(), times.end(),
                                        [&](const ProjectTime &t) { return t.projectKey == key; });
        if (found != times.end())
            found->minutes += minutes;
        else
            times.append(ProjectTime{.projectKey = key, .minutes = minutes});
    }
    // Projects with equal minutes stay in the order in which they first appeared.
    std::stable_sort(times.begin(), times.end(), [](const ProjectTime &a, const ProjectTime &b) {
        return a.minutes > b.minutes;
    });
    return times;
}

qint64 calendarDaysBetween(const QDateTime &from, const QDateTime &to)
{
    return local_calendar::daysBetween(from, to);
}

} // namespace insights
