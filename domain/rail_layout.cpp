/*
 * Lays out a day's meetings as blocks on a rail measured in minutes from its first hour.
 * buildRailBlocks() cuts each meeting to the rail, sorts the blocks by start and feeds them in
 * that order to ColumnAssigner, which puts overlapping ones side by side. A block's column is
 * known at once, but its column count only when its cluster of overlapping blocks closes, so the
 * last cluster must be closed by hand.
 */
#include "rail_layout.h"

#include "domain_clock.h"
#include "instants.h"

#include <algorithm>

namespace rail_layout {
namespace {

constexpr int maxColumns = 3;
constexpr int zeroLengthMinutes = 15;

// Whole minutes of real time, truncated toward zero, so a rail on a daylight-saving day still
// puts a 09:00 meeting where the wall clock says.
int minutesBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<int>(from.msecsTo(to) / 60'000);
}

class ColumnAssigner
{
public:
    explicit ColumnAssigner(QList<RailBlock> &blocks)
        : m_blocks(blocks)
    {}

    // Needs blocks in order of start. Blocks at 0-60, 30-90 and 60-120 get columns 0, 1 and 0: the
    // third reuses the first column, which ends at 60. All three form one cluster with a column
    // count of 2.
    void place(qsizetype index)
    {
        RailBlock &block = m_blocks[index];
        if (!m_members.isEmpty() && block.startMinute >= m_clusterEnd)
            closeCluster();

        const auto freeColumn = std::find_if(m_columnEnds.begin(), m_columnEnds.end(),
                                             [&](int end) { return end <= block.startMinute; });
        if (freeColumn != m_columnEnds.end()) {
            block.column = static_cast<int>(freeColumn - m_columnEnds.begin());
            *freeColumn = block.endMinute;
        } else if (m_columnEnds.size() < maxColumns) {
            block.column = static_cast<int>(m_columnEnds.size());
            m_columnEnds.append(block.endMinute);
        } else {
            // All columns are taken: -1 marks a block without a column. It still joins the cluster
            // and can lengthen it.
            block.column = -1;
            block.columnCount = maxColumns;
        }
        m_members.append(index);
        m_clusterEnd = std::max(m_clusterEnd, block.endMinute);
    }

    void closeCluster()
    {
        for (qsizetype member : std::as_const(m_members))
            m_blocks[member].columnCount = static_cast<int>(m_columnEnds.size());
        m_members.clear();
        m_columnEnds.clear();
        m_clusterEnd = -1;
    }

private:
    QList<RailBlock> &m_blocks;
    QList<qsizetype> m_members;
    QList<int> m_columnEnds; // per column, the end minute of the last block placed in it
    int m_clusterEnd = -1;
};

} // namespace

QList<RailBlock> buildRailBlocks(const QList<Meeting> &meetings, const QDate &day,
                                 int railStartHour, int spanMinutes)
{
    const QDateTime railStart(day, QTime(railStartHour, 0), DomainClock::timeZone());

    QList<RailBlock> blocks;
    for (const Meeting &meeting : meetings) {
        int start = 0;
        int end = spanMinutes;
        if (!meeting.isAllDay) {
            start = minutesBetween(railStart, instants::toLocal(meeting.startTime));
            end = minutesBetween(railStart, instants::toLocal(meeting.endTime));
            // Done before the range check, so an empty meeting 5 minutes before the rail starts
            // becomes -5 to 10 and shows as 0 to 10.
            if (end <= start)
                end = start + zeroLengthMinutes;
        }
        if (end <= 0 || start >= spanMinutes)
            continue;
        blocks.append(RailBlock{.meeting = meeting,
                                .startMinute = std::clamp(start, 0, spanMinutes),
                                .endMinute = std::clamp(end, 0, spanMinutes)});
    }

    std::stable_sort(blocks.begin(), blocks.end(), [](const RailBlock &a, const RailBlock &b) {
        if (a.startMinute != b.startMinute)
            return a.startMinute < b.startMinute;
        // At equal starts the longer block goes first and so gets the earlier column.
        return a.endMinute > b.endMinute;
    });

    ColumnAssigner assigner(blocks);
    for (qsizetype i = 0; i < blocks.size(); ++i)
        assigner.place(i);
    assigner.closeCluster();
    return blocks;
}

} // namespace rail_layout
