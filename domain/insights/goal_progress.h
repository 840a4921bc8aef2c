#pragma once

#include "insights/goal_progress_options.h"

#include <QString>

#include <optional>

// Where a goal stands today: its progress and, within a window of dates, the progress expected
// by today.
struct GoalProgress
{
    double progress = 0;                 // 0 .. 1
    std::optional<double> expected = {}; // 0 .. 1; absent without a valid window
    bool behind = false;                 // expected exceeds progress by more than 0.1, not complete
    std::optional<qint64> daysLeft = {}; // signed calendar days from today to the end day
    bool overdue = false;                // the end day has passed and the goal is not complete
    bool hasWindow = false;              // start and end set, the end day not before the start day
    qint64 doneSubtasks = 0;
    qint64 totalSubtasks = 0;
};

namespace goal_progress {

// Progress by mode: "manual" takes currentValue as a percentage, "metric" divides it by a
// positive targetValue, any other mode divides the done by the total subtasks. Days are local
// calendar days.
GoalProgress computeGoalProgress(std::optional<double> currentValue, const QString &mode,
                                 std::optional<double> targetValue,
                                 const GoalProgressOptions &options = {});

} // namespace goal_progress
