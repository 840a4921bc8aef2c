#pragma once

#include "insights/deadline_adherence.h"
#include "insights/flow_week.h"
#include "insights/outlook.h"
#include "insights/outlook_item.h"
#include "insights/project_time.h"
#include "records/node.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

// The computations behind the statistics cards. Tasks are nodes whose kind is "task" or whose
// facets hold "task"; planned minutes are throughput::throughputTaskFor's minutes. All days are
// local calendar days; `now` comes from the caller.
namespace insights {

// Done tasks with a deadline completed within the last 85 days, today included.
DeadlineAdherence computeDeadlineAdherence(const QList<Node> &nodes, const QDateTime &now);

// Eight weeks of created and completed tasks, this week first.
QList<FlowWeek> computeTaskFlow(const QList<Node> &nodes, const QDateTime &now);

// The open tasks' planned minutes and their number (tasks planned at 0 minutes count too).
std::pair<qint64, qint64> openWorkOf(const QList<Node> &nodes);

// Capacity in minutes of a local date (0 on days off).
using DayCapacity = std::function<qint64(const QDate &day)>;

// Today and the following 180 days against the open minutes and the items' deadlines. The
// capacity is asked for every one of the 181 days.
Outlook computeOutlook(const QList<OutlookItem> &items, const DayCapacity &capacityOf,
                       qint64 openMinutes, qint64 openTasks, const QDateTime &now);

// The open tasks postponed most often: at most five, highest count first, then by title.
QList<Node> mostPostponed(const QList<Node> &nodes);

// A node's project key; absent or empty means no project.
using ProjectKeyOf = std::function<std::optional<QString>(const Node &node)>;

// Planned minutes of tasks completed within the last 29 days, today included, per project key,
// largest first.
QList<ProjectTime> computeProjectTime(const QList<Node> &nodes, const ProjectKeyOf &projectKeyOf,
                                      const QDateTime &now);

// Whole calendar days from the local date of `from` to that of `to`, negative when earlier.
qint64 calendarDaysBetween(const QDateTime &from, const QDateTime &to);

} // namespace insights
