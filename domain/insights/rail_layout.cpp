/*
 * Turns meetings into blocks on a day's rail in three steps: convert times to rail minutes and
 * drop what lies outside, sort by start, then assign columns. ColumnAssigner walks the sorted
 * blocks once, writes each column straight into the shared list, and fills in the column count
 * when an overlap cluster ends. It relies on the sort order, so sorting must come first.
 */
#include "insights/rail_layout.h"

#include "time/instants.h"

#include <algorithm>

namespace rail_layout {
namespace {

constexpr int maxColumns = 3;
constexpr int zeroLengthMinutes = 15;

// The local clock minute of the instant counted from midnight of `day` (negative before it,
// past 1440 after it). Clock minutes, not elapsed ones: on the days the clocks change a 10:00
// meeting still lies between the 10 and 11 hour lines, as the capacity counts it too.
int railClockMinute(const QDate &day, const QDateTime &instant)
{
    const QDateTime local = instants::toLocal(instant);
    const QTime time = local.time();
    // 23:30 on the day before gives -1440 + 1410 = -30; seconds are dropped.
    return static_cast<int>(day.daysTo(local.date()) * 24 * 60) + time.hour() * 60 + time.minute();
}

// Keeps indexes into the caller's list, so that list must not be reordered or shrunk until the
// last cluster is closed.
class ColumnAssigner
{
public:
    explicit ColumnAssigner(QList<RailBlock> &blocks)
        : _blocks(blocks)
    {}

    void place(qsizetype index)
    {
        RailBlock &block = _blocks[index];
        // Starts ascend, so a block starting at or after the latest end so far overlaps nothing
        // placed before it.
        if (!_members.isEmpty() && block.startMinute >= _clusterEnd)
            closeCluster();

        // Takes the leftmost column whose last block has ended; back-to-back blocks may share one.
        // With 0–60, 30–90 and 60–120 the columns are 0, 1, 0, and all three get a count of 2.
        const auto freeColumn = std::find_if(_columnEnds.begin(), _columnEnds.end(),
                                             [&](int end) { return end <= block.startMinute; });
        if (freeColumn != _columnEnds.end()) {
            block.column = static_cast<int>(freeColumn - _columnEnds.begin());
            *freeColumn = block.endMinute;
        } else if (_columnEnds.size() < maxColumns) {
            block.column = static_cast<int>(_columnEnds.size());
            _columnEnds.append(block.endMinute);
        } else {
            block.column = -1;
            block.columnCount = maxColumns;
        }
        _members.append(index);
        // Blocks without a column extend the cluster too.
        _clusterEnd = std::max(_clusterEnd, block.endMinute);
    }

    void closeCluster()
    {
        for (qsizetype member : std::as_const(_members))
            _blocks[member].columnCount = static_cast<int>(_columnEnds.size());
        _members.clear();
        _columnEnds.clear();
        _clusterEnd = -1;
    }

private:
    QList<RailBlock> &_blocks;
    QList<qsizetype> _members;
    QList<int> _columnEnds; // per column, the end minute of the last block placed in it
    int _clusterEnd = -1;
};

} // namespace

QList<RailBlock> buildRailBlocks(const QList<Meeting> &meetings, const QDate &day,
                                 int railStartHour, int spanMinutes)
{
    const int railStart = railStartHour * 60;
    QList<RailBlock> blocks;
    for (const Meeting &meeting : meetings) {
        int start = 0;
        int end = spanMinutes;
        if (!meeting.isAllDay) {
            start = railClockMinute(day, meeting.startTime) - railStart;
            end = railClockMinute(day, meeting.endTime) - railStart;
            // Widening before the range check keeps an empty meeting at -10: it becomes -10..5 and
            // is drawn as 0..5.
            if (end <= start)
                end = start + zeroLengthMinutes;
        }
        // Must run before the clamping, which would turn an outside meeting into an empty block at
        // the rail's edge.
        if (end <= 0 || start >= spanMinutes)
            continue;
        blocks.append(RailBlock{.meeting = meeting,
                                .startMinute = std::clamp(start, 0, spanMinutes),
                                .endMinute = std::clamp(end, 0, spanMinutes)});
    }

    std::stable_sort(blocks.begin(), blocks.end(), [](const RailBlock &a, const RailBlock &b) {
        if (a.startMinute != b.startMinute)
            return a.startMinute < b.startMinute;
        return a.endMinute > b.endMinute;
    });

    ColumnAssigner assigner(blocks);
    for (qsizetype i = 0; i < blocks.size(); ++i)
        assigner.place(i);
    // No later block closes the last cluster; without this its blocks would keep a columnCount of
    // 1.
    assigner.closeCluster();
    return blocks;
}

} // namespace rail_layout
