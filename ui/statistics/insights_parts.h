#pragma once

#include "insights/deadline_adherence.h"
#include "insights/flow_week.h"
#include "insights/outlook.h"
#include "insights/project_time.h"
#include "look/kit_look.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class BoardStore;

// A line that opens a node: the node is looked up by its id when the line is tapped.
struct InsightsLineParts
{
    QString title;
    QString subtitle;
    QString trailing;
    QColor trailingColor;
    QString nodeId;
};

struct InsightsOutlookParts
{
    bool hasOpenTasks = false;
    QString figure;
    QString below; // empty without open tasks
    QList<InsightsLineParts> risks;
    QList<InsightsLineParts> overdue; // deadlines already passed, the first maxRisks of them
};

struct InsightsGoalEntry
{
    QString nodeId;
    QString title;
    QString percent;
    QColor color;
    double progress = 0;
    std::optional<double> expected;
    QString status; // the parts joined; empty for none
};

struct InsightsGoalsParts
{
    QList<InsightsGoalEntry> open;
    QList<InsightsLineParts> reached;
};

struct InsightsFlowBar
{
    QString weekNumber;
    qreal createdHeight = 0;
    qreal completedHeight = 0;
    QString tooltip;
};

struct InsightsFlowParts
{
    QList<InsightsFlowBar> bars; // oldest week first
    qint64 net = 0;
    QString subtitle;
};

struct InsightsAdherenceParts
{
    std::optional<int> percent; // none without finished tasks with a deadline
    QString percentText;
    QColor color;
    QString line;
    QString late; // empty when none was late
};

struct InsightsProjectEntry
{
    QString name;
    QString minutes;
    QColor color;
    qreal fraction = 0; // of the largest entry
};

// What the insights cards show, from the domain's results as the state gives them. Texts are
// in the look's language; colours are the look's.
namespace insights_parts {

inline constexpr qsizetype maxRisks = 6;
inline constexpr qsizetype maxReached = 3;
inline constexpr qsizetype maxProjects = 8;

InsightsOutlookParts outlookValues(const Outlook &outlook, const KitLook &look);
InsightsGoalsParts goalsValues(const BoardStore &board, const KitLook &look);
QList<InsightsLineParts> postponedValues(const BoardStore &board, const KitLook &look);
InsightsFlowParts flowValues(const QList<FlowWeek> &weeks, qreal barHeight, const KitLook &look);
InsightsAdherenceParts adherenceValues(const DeadlineAdherence &adherence, const KitLook &look);
QList<InsightsProjectEntry> projectValues(const QList<ProjectTime> &entries,
                                          const BoardStore &board, const KitLook &look);

// The history read over the nodes and the tombstones of finished tasks, as of the domain clock.
QList<FlowWeek> flowWeeksOf(const BoardStore &board);
DeadlineAdherence adherenceOf(const BoardStore &board);
QList<ProjectTime> projectTimeOf(const BoardStore &board);

// "5. Mär": the day number and the short month name of a local date.
QString dayMonth(const QDate &day, const Translator &texts);
// Times 100, halves away from zero.
int percentOf(double fraction);

} // namespace insights_parts
