/*
 * Sorts task list nodes into date groups and answers the list's filters. Groups go by local
 * calendar days, while aging counts fixed spans of 24 hours. The "due_soon" status is built on the
 * groups, so changing their bounds changes that filter as well.
 */
#include "urgency/task_list_grouping.h"

#include "records/node.h"
#include "time/local_calendar.h"
#include "urgency/node_match.h"
#include "urgency/scoring.h"

#include <algorithm>
#include <optional>

namespace task_list_grouping {

namespace {

constexpr qint64 listMsecsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 agingDays = 30;

bool isOpenForList(const Node &node)
{
    return node.status == QLatin1String("open");
}

} // namespace

QString taskListGroupOf(const Node &node, const QDateTime &now)
{
    const QDate today = local_calendar::dateOf(now);
    // Only the day counts: a deadline at 9:00 today is still "today" at 18:00.
    std::optional<QDate> deadlineDay;
    std::optional<QDate> dueDay;
    if (node.deadline)
        deadlineDay = local_calendar::dateOf(*node.deadline);
    if (node.dueDate)
        dueDay = local_calendar::dateOf(*node.dueDate);

    // Only a deadline makes a node overdue; a past due date lands in "today".
    if (deadlineDay && *deadlineDay < today)
        return QStringLiteral("overdue");
    if (!deadlineDay && !dueDay)
        return QStringLiteral("no_date");
    const QDate earliest = deadlineDay && dueDay ? std::min(*deadlineDay, *dueDay)
                                                 : (deadlineDay ? *deadlineDay : *dueDay);
    // Can be negative only through a past due date, as past deadlines have already returned.
    const qint64 days = local_calendar::daysBetween(today, earliest);
    if (days <= 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("tomorrow");
    // The week ends on Sunday: on a Wednesday (3) up to 4 days ahead still fit, on a Saturday or
    // Sunday nothing beyond tomorrow does.
    if (days <= 7 - local_calendar::isoWeekday(today))
        return QStringLiteral("this_week");
    return QStringLiteral("later");
}

bool taskListIsAging(const Node &node, const QDateTime &now)
{
    // The division drops the started day, so 29 days and 23 hours is not aging yet.
    return isOpenForList(node) && node.createdAt.msecsTo(now) / listMsecsPerDay >= agingDays;
}

bool taskListMatchesStatus(const Node &node, const QString &status, const QDateTime &now)
{
    // Must come before the open check, which would turn every done node away.
    if (status == QLatin1String("done"))
        return node.status == QLatin1String("done");
    if (!isOpenForList(node))
        return false;
    if (status == QLatin1String("starred"))
        return node.stars >= 1;
    if (status == QLatin1String("due_soon")) {
        const QString group = taskListGroupOf(node, now);
        return group == QLatin1String("overdue") || group == QLatin1String("today");
    }
    return true;
}

bool taskListMatchesBase(const Node &node, const QString &facet,
                         const QSet<QString> &projectFilters, const QString &searchText)
{
    if (node.parentId || !node.isTaskOrGoal())
        return false;
    if (facet != QLatin1String("all") && !node_match::hasFacet(node, facet))
        return false;
    if (!scoring::nodeMatchesProjectFilters(node, projectFilters))
        return false;
    // Blanks around the search text are dropped, unlike in scoring::rootPassesFilters; a search of
    // blanks alone matches everything.
    const QString needle = searchText.trimmed().toLower();
    return needle.isEmpty() || node_match::titleOrBodyContains(node, needle);
}

} // namespace task_list_grouping
