#pragma once

#include "insights/goal_burnup.h"
#include "insights/goal_progress.h"
#include "look/kit_look.h"
#include "records/node.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One key figure of a goal.
struct ZoomGoalStatTileParts
{
    QString label;
    QString value;
    QString caption;
    std::optional<QColor> valueColor; // none: the on-surface colour

    bool operator==(const ZoomGoalStatTileParts &) const = default;
};

struct ZoomGoalLegendParts
{
    QString label;
    QColor color;
    bool dashed = false;

    bool operator==(const ZoomGoalLegendParts &) const = default;
};

struct ZoomGoalRecentRow
{
    QString title;
    QString date;
};

// What the goal statistics show, worked out from the goal, its progress and its burn-up.
struct ZoomGoalStats
{
    bool reached = false;
    QString percent; // the big number
    QString status;
    QColor statusColor;
    QList<ZoomGoalStatTileParts> tiles; // Done, Time, Pace, Needed, Forecast, At end
    QList<ZoomGoalLegendParts> legend;
    bool noHistoryNote = false;
    QList<ZoomGoalRecentRow> recent;
};

namespace zoom_goal_stats {

// `descendants` is the number of the goal's subtask descendants (the scale of mode "subtasks").
ZoomGoalStats statsOf(const Node &goal, const GoalProgress &progress, const GoalBurnup &burnup,
                      qsizetype descendants, const KitLook &look);

// A figure to one decimal, without one when whole, halves away from zero; German writes a comma.
QString num(double value, const Translator &texts);

} // namespace zoom_goal_stats
