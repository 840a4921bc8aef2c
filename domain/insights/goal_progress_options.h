#pragma once

#include <QDateTime>

#include <optional>

// The named inputs of goal_progress::computeGoalProgress; designated initializers read like
// the call's named arguments:
//
//   goal_progress::computeGoalProgress(current, mode, target, {.start = s, .end = e});
struct GoalProgressOptions
{
    std::optional<QDateTime> start = {};
    std::optional<QDateTime> end = {};
    qint64 doneSubtasks = 0;
    qint64 totalSubtasks = 0;
    std::optional<QDateTime> now = {}; // the domain clock's now when absent
};
