/*
 * Sorts finished tasks into buckets by local completion day, then walks back week by week from the
 * current Monday and sums minutes into days, weeks and the summary. Only qualifying days feed the
 * minute sums, while the other days with tasks are still listed. Today's bucket is left out of the
 * weeks and reported as a bare count.
 */
#include "insights/throughput.h"

#include "time/local_calendar.h"

#include <QHash>

#include <algorithm>

namespace throughput {
namespace {

// Includes the current, unfinished week, so eleven full weeks precede it.
constexpr int weekCount = 12;
constexpr qint64 defaultedMinutes = 30;

} // namespace

ThroughputSummary computeThroughput(const FreeMinutesOn &freeMinutesOn, const QList<Node> &nodes,
                                    const QDateTime &now)
{
    return computeThroughput(freeMinutesOn, node::addressesOf(nodes), now);
}

ThroughputSummary computeThroughput(const FreeMinutesOn &freeMinutesOn,
                                    const QList<const Node *> &nodes, const QDateTime &now)
{
    // Collected from all nodes before the filter below, so an open child also marks its parent as
    // having children.
    const QSet<QString> parentIds = parentIdsOf(nodes);
    QHash<QDate, QList<ThroughputTask>> tasksByDay;
    for (const Node *node : nodes) {
        // A done node without a completion time cannot be given a day and is left out.
        if (node->status == QLatin1String("done") && node->completedAt && isTask(*node))
            tasksByDay[local_calendar::dateOf(*node->completedAt)].append(
                throughputTaskFor(*node, parentIds));
    }

    const QDate today = local_calendar::dateOf(now);
    const QDate firstMonday = mondayOf(today);

    ThroughputSummary summary;
    for (int j = 0; j < weekCount; ++j) {
        // Stepping whole calendar days keeps weeks aligned across daylight-saving changes.
        const QDate monday = firstMonday.addDays(-7 * j);
        ThroughputWeek week{.weekStart = local_calendar::startOfDay(monday)};
        // Sunday down to Monday, which gives the latest-first order of the week's days.
        for (int n = 6; n >= 0; --n) {
            const QDate date = monday.addDays(n);
            // Also drops completion days that lie in the future.
            if (date >= today)
                continue;
            // Days without a finished task are skipped before freeMinutesOn is asked.
            const auto found = tasksByDay.constFind(date);
            if (found == tasksByDay.constEnd())
                continue;
            ThroughputDay day{.day = local_calendar::startOfDay(date),
                              .capacityMinutes = std::max<qint64>(0, freeMinutesOn(date)),
                              .tasks = *found};
            // The sum must be complete before qualifies() below, which reads doneMinutes.
            for (const ThroughputTask &task : day.tasks)
                day.doneMinutes += task.minutes;
            week.taskCount += day.tasks.size();
            // A day off with 60 done minutes stays out of both sums; otherwise its work would
            // raise the week's ratio with no capacity to set against it.
            if (day.qualifies()) {
                ++week.qualifyingDays;
                week.capacityMinutes += day.capacityMinutes;
                week.doneMinutes += day.doneMinutes;
            }
            week.days.append(day);
        }
        summary.qualifyingDays += week.qualifyingDays;
        summary.capacityMinutes += week.capacityMinutes;
        summary.weeks.append(week);
    }
    summary.tasksToday = tasksByDay.value(today).size();
    return summary;
}

QDate mondayOf(const QDate &day)
{
    // For a Thursday (4) this steps back 3 days, for a Sunday (7) 6 days, and a Monday stays put.
    return day.addDays(1 - local_calendar::isoWeekday(day));
}

QDateTime mondayOf(const QDateTime &day)
{
    return local_calendar::startOfDay(mondayOf(local_calendar::dateOf(day)));
}

ThroughputTask throughputTaskFor(const Node &node, const QSet<QString> &parentIds)
{
    // An estimate of zero or less is treated like a missing one.
    if (node.estimateMin && *node.estimateMin > 0)
        return ThroughputTask{.title = node.title, .minutes = *node.estimateMin};
    const bool defaulted = !node.parentId && !parentIds.contains(node.id);
    // A task credited 0 minutes still counts in taskCount, but a day holding only such tasks does
    // not qualify.
    return ThroughputTask{
        .title = node.title, .minutes = defaulted ? defaultedMinutes : 0, .defaulted = defaulted};
}

QSet<QString> parentIdsOf(const QList<Node> &nodes)
{
    return parentIdsOf(node::addressesOf(nodes));
}

QSet<QString> parentIdsOf(const QList<const Node *> &nodes)
{
    QSet<QString> ids;
    for (const Node *node : nodes) {
        if (node->parentId)
            ids.insert(*node->parentId);
    }
    return ids;
}

bool isTask(const Node &node)
{
    const QString task = QStringLiteral("task");
    return node.kind == task || node.facets.contains(task);
}

} // namespace throughput
