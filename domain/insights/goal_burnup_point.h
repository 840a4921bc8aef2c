#pragma once

#include <QDateTime>

// One point of a goal's burn-up line: the share of the goal done by the end of the day.
struct GoalBurnupPoint
{
    QDateTime day = {};  // local midnight
    double fraction = 0; // 0 .. 1
};
