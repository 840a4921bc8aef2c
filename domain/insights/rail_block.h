#pragma once

#include "records/meeting.h"

// One meeting placed on the day's time rail. Minutes count from the rail start and lie within
// 0..span. column is 0, 1 or 2, or -1 for a meeting that found no free column (drawn as a thin
// strip along the rail's edge); columnCount is the number of columns its overlap cluster uses.
struct RailBlock
{
    Meeting meeting = {};
    int startMinute = 0;
    int endMinute = 0;
    int column = 0;
    int columnCount = 1;
};
