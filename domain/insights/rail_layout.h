#pragma once

#include "insights/rail_block.h"
#include "records/meeting.h"

#include <QDate>
#include <QList>

namespace rail_layout {

// Lays the meetings out on the rail of `day` (a local date) that starts at railStartHour:00
// local wall-clock time and runs spanMinutes (positive). Minutes are local clock minutes
// (hour × 60 + minute) less the rail's start, also on the days the clocks change, so a block
// lies between the hour lines its clock times name. Meetings entirely outside the rail are
// left out; all-day meetings cover it whole; a meeting that does not end after it starts is
// given 15 minutes. Overlapping meetings share up to three columns. The blocks come sorted by
// start, longer first on equal starts: the drawing order.
QList<RailBlock> buildRailBlocks(const QList<Meeting> &meetings, const QDate &day,
                                 int railStartHour, int spanMinutes);

} // namespace rail_layout
