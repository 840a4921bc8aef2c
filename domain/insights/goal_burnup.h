#pragma once

#include "insights/goal_burnup_point.h"
#include "records/node.h"

#include <QDateTime>
#include <QList>

#include <optional>

// A goal's cumulative burn-up over its window, with its pace. Days are local midnights; rates
// are progress fractions per 7 calendar days.
struct GoalBurnup
{
    QDateTime windowStart = {};
    QDateTime windowEnd = {}; // never before today
    std::optional<QDateTime> goalStartDay = {};
    std::optional<QDateTime> goalEndDay = {}; // absent also when it lies before goalStartDay
    QDateTime today = {};
    QList<GoalBurnupPoint> points = {}; // ascending by day
    bool subtaskMode = false;
    double progress = 0;
    std::optional<double> velocityPerWeek = {};
    std::optional<double> requiredPerWeek = {};
    std::optional<QDateTime> eta = {};
    std::optional<double> projectedAtEnd = {}; // at most 1
    qint64 elapsedDays = 0;                    // window start to today, at least 0
    std::optional<qint64> windowDays = {};     // goalStartDay to goalEndDay
    QList<Node> recentDone = {};               // up to five finished subtasks, latest first
};

namespace goal_burnup {

// The burn-up of `goal` as of the domain clock's today. `subtasks` are the goal's subtasks as
// the caller collected them (each once); in mode "subtasks" the line counts the finished ones
// by their local completion day (or their last update when no completion time is kept).
GoalBurnup computeGoalBurnup(const Node &goal, const QList<Node> &subtasks);

} // namespace goal_burnup
