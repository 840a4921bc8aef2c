#pragma once

#include "insights/throughput_summary.h"
#include "insights/throughput_task.h"
#include "records/node.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace throughput {

// Free minutes of a local date (0 on days off); negative answers count as 0.
using FreeMinutesOn = std::function<qint64(const QDate &day)>;

// The twelve weeks up to today (today itself never counts) of tasks completed, by local
// completion day, against each day's free minutes. Only the calendar date of `now` is used;
// freeMinutesOn is asked once for each day with a completed task.
ThroughputSummary computeThroughput(const FreeMinutesOn &freeMinutesOn, const QList<Node> &nodes,
                                    const QDateTime &now);
// The same over records held elsewhere, read in place.
ThroughputSummary computeThroughput(const FreeMinutesOn &freeMinutesOn,
                                    const QList<const Node *> &nodes, const QDateTime &now);

// Local midnight of the Monday of the instant's local week.
QDateTime mondayOf(const QDateTime &day);
// The Monday of the date's week.
QDate mondayOf(const QDate &day);

// The minutes a completed task is credited: its positive estimate; else 30, marked defaulted,
// for a root task that parents nothing in the list; else 0.
ThroughputTask throughputTaskFor(const Node &node, const QSet<QString> &parentIds);

// Every parentId that occurs in the list, whatever the node's status.
QSet<QString> parentIdsOf(const QList<Node> &nodes);
QSet<QString> parentIdsOf(const QList<const Node *> &nodes);

// The statistics' notion of a task: the kind is "task" or the facets hold "task" (exact texts).
bool isTask(const Node &node);

} // namespace throughput
