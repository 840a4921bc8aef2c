#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

class Node;

// The rules the classic task list applies to each node. `now` is the current local time.
namespace task_list_grouping {

// "overdue", "today", "tomorrow", "this_week", "later" or "no_date".
QString taskListGroupOf(const Node &node, const QDateTime &now);

// Open for at least 30 whole days of 24 hours since it was created.
bool taskListIsAging(const Node &node, const QDateTime &now);

// `status`: "done", "starred", "due_soon", or anything else for open nodes.
bool taskListMatchesStatus(const Node &node, const QString &status, const QDateTime &now);

// A root task or goal of the facet and projects whose title or body holds the search text.
bool taskListMatchesBase(const Node &node, const QString &facet,
                         const QSet<QString> &projectFilters, const QString &searchText);

} // namespace task_list_grouping
