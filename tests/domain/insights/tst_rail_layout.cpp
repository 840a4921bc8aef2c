/*
 * Checks rail_layout::buildRailBlocks, which turns the meetings of a day into blocks on a vertical
 * time rail. A block carries start and end minutes counted from the rail's first hour, and a
 * column within its cluster of overlapping meetings. The tests build meetings from Berlin wall
 * times, run the layout and compare one text line per block, so the order of the blocks is checked
 * along with their numbers. Further cases cover the days the clocks change and a meeting stored in
 * UTC.
 */
#include "insights/rail_layout.h"
#include "records/meeting.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

const QDate railDay(2025, 3, 5);

// A railMeeting from one local wall time to another; days are relative to `on`.
Meeting railMeeting(const QString &id, QTime start, QTime end, int endDayOffset = 0,
                    int startDayOffset = 0, QDate on = railDay)
{
    Meeting m;
    m.id = id;
    m.startTime = QDateTime(on.addDays(startDayOffset), start, berlin);
    m.endTime = QDateTime(on.addDays(endDayOffset), end, berlin);
    return m;
}

// Runs from midnight to the next midnight, hence the end offset of 1; with 0 it would have no
// length.
Meeting allDay(const QString &id)
{
    Meeting m = railMeeting(id, QTime(0, 0), QTime(0, 0), 1);
    m.isAllDay = true;
    return m;
}

// "id start end column columnCount" per block, in the returned order.
QStringList describe(const QList<RailBlock> &blocks)
{
    QStringList lines;
    for (const RailBlock &b : blocks)
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(b.meeting.id)
                         .arg(b.startMinute)
                         .arg(b.endMinute)
                         .arg(b.column)
                         .arg(b.columnCount));
    return lines;
}

} // namespace

// The tests install their own clock instead of sharing a fixture, since the day on display differs
// between them and between rows.
class TestRailLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QList<Meeting>>("meetings");
        QTest::addColumn<QStringList>("expected");
        const auto at = [](int h, int m = 0) { return QTime(h, m); };

        QTest::newRow("no meetings") << QList<Meeting>{} << QStringList{};
        // The rail runs from 08:00 for 600 minutes, to 18:00, so 09:00 is minute 60. A block lasts
        // at least 15 minutes, also when the end lies before the start.
        QTest::newRow("zero length gets a quarter hour")
            << QList<Meeting>{railMeeting("z", at(9), at(9))} << QStringList{"z 60 75 0 1"};
        QTest::newRow("end before start gets a quarter hour")
            << QList<Meeting>{railMeeting("z", at(9), at(8, 30))} << QStringList{"z 60 75 0 1"};
        // With equal starts the longer block comes first and takes column 0, whatever the input
        // order.
        QTest::newRow("zero length beside a longer one")
            << QList<Meeting>{railMeeting("z", at(9), at(9)), railMeeting("a", at(9), at(10))}
            << QStringList{"a 60 120 0 2", "z 60 75 1 2"};
        // 07:30 would be minute -30 and is cut to 0. A meeting that ends exactly at 08:00 has
        // nothing left on the rail and is dropped.
        QTest::newRow("before the rail start is cut, ending at it is dropped")
            << QList<Meeting>{railMeeting("cut", at(7, 30), at(8, 30)),
                              railMeeting("gone", at(7), at(8))}
            << QStringList{"cut 0 30 0 1"};
        QTest::newRow("starting at the rail end is dropped, running past it is cut")
            << QList<Meeting>{railMeeting("gone", at(18), at(19)),
                              railMeeting("cut", at(17), at(20))}
            << QStringList{"cut 540 600 0 1"};
        // The quarter hour added to an empty meeting would lie at 600 to 615, past the end, so it
        // does not bring the meeting back.
        QTest::newRow("zero length at the rail end is dropped")
            << QList<Meeting>{railMeeting("z", at(18), at(18))} << QStringList{};
        // The meeting starts on the day before, and just the part inside the rail remains, 08:00
        // to 09:00.
        QTest::newRow("crossing midnight into the day")
            << QList<Meeting>{railMeeting("night", at(22), at(9), 0, -1)}
            << QStringList{"night 0 60 0 1"};
        QTest::newRow("crossing midnight out of the day")
            << QList<Meeting>{railMeeting("late", at(17), at(2), 1)}
            << QStringList{"late 540 600 0 1"};
        QTest::newRow("overnight before the rail is dropped")
            << QList<Meeting>{railMeeting("night", at(22), at(7), 0, -1)} << QStringList{};
        // The all-day block overlaps both others and ties them into one cluster, so the three
        // share a column count of 3.
        QTest::newRow("all day spans the rail and shares columns")
            << QList<Meeting>{railMeeting("b", at(9), at(10)), allDay("all"),
                              railMeeting("c", at(9, 30), at(11))}
            << QStringList{"all 0 600 0 3", "b 60 120 1 3", "c 90 180 2 3"};
        // An end equal to the next start is no overlap, so both get the full width. The input is
        // in reverse, which shows the result is ordered by start.
        QTest::newRow("back to back are separate clusters")
            << QList<Meeting>{railMeeting("b", at(10), at(11)), railMeeting("a", at(9), at(10))}
            << QStringList{"a 60 120 0 1", "b 120 180 0 1"};
        // At minute 105 the blocks b, a and c still run and three columns are the limit. Block d
        // gets column -1, and the cluster's count stays 3.
        QTest::newRow("four overlapping: the fourth has no column")
            << QList<Meeting>{railMeeting("d", at(9, 45), at(10, 15)),
                              railMeeting("c", at(9, 30), at(11)), railMeeting("a", at(9), at(10)),
                              railMeeting("b", at(9), at(12))}
            << QStringList{"b 60 240 0 3", "a 60 120 1 3", "c 90 180 2 3", "d 105 135 -1 3"};
        // Block a ends at 120 just as c starts, so c takes column 0 again. Since b runs on to 180,
        // c still belongs to the same cluster and shares its count of 2.
        QTest::newRow("a freed column is reused in the cluster")
            << QList<Meeting>{railMeeting("a", at(9), at(10)), railMeeting("b", at(9, 30), at(11)),
                              railMeeting("c", at(10), at(10, 30))}
            << QStringList{"a 60 120 0 2", "b 90 180 1 2", "c 120 150 0 2"};
        // Block e starts when the four others have ended, so neither the overflow nor the count of
        // 3 carries over to it.
        QTest::newRow("the cluster after an overflow starts afresh")
            << QList<Meeting>{railMeeting("a", at(9), at(10)), railMeeting("b", at(9), at(10)),
                              railMeeting("c", at(9), at(10)), railMeeting("d", at(9), at(10)),
                              railMeeting("e", at(10), at(11))}
            << QStringList{"a 60 120 0 3", "b 60 120 1 3", "c 60 120 2 3", "d 60 120 -1 3",
                           "e 120 180 0 1"};
    }

    void layout()
    {
        QFETCH(QList<Meeting>, meetings);
        QFETCH(QStringList, expected);
        ScopedClock clock(QDateTime(railDay, QTime(12, 0), berlin), berlin);
        QCOMPARE(describe(rail_layout::buildRailBlocks(meetings, railDay, 8, 600)), expected);
    }

    // The rail counts local clock minutes from its start, also on the days the clocks change:
    // a meeting lies between the hour lines its clock times name.
    void daylightSavingDays_data()
    {
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spring forward") << QDate(2025, 3, 30) << 8 << QTime(9, 0) << "m 60 90 0 1";
        QTest::newRow("fall back") << QDate(2025, 10, 26) << 8 << QTime(9, 0) << "m 60 90 0 1";
        // 02:00 does not exist that night; 09:00 is still seven hours of clock past it.
        QTest::newRow("rail starting in the skipped hour")
            << QDate(2025, 3, 30) << 2 << QTime(9, 0) << "m 420 450 0 1";
        // 10:00 comes nine real hours after midnight here and eleven on the autumn day below.
        // Elapsed time would give 540 and 660, while the clock gives 600 for both.
        QTest::newRow("spring forward, rail from midnight")
            << QDate(2026, 3, 29) << 0 << QTime(10, 0) << "m 600 630 0 1";
        QTest::newRow("fall back, rail from midnight")
            << QDate(2026, 10, 25) << 0 << QTime(10, 0) << "m 600 630 0 1";
    }

    void daylightSavingDays()
    {
        QFETCH(QDate, on);
        QFETCH(int, startHour);
        QFETCH(QTime, start);
        QFETCH(QString, expected);
        ScopedClock clock(QDateTime(on, QTime(12, 0), berlin), berlin);
        const QList<Meeting> meetings{railMeeting("m", start, start.addSecs(30 * 60), 0, 0, on)};
        // A rail of 24 hours leaves room for blocks that end at minute 630; the 600 minutes used
        // elsewhere would cut them.
        QCOMPARE(describe(rail_layout::buildRailBlocks(meetings, on, startHour, 24 * 60)),
                 QStringList{expected});
    }

    // Meetings read in another zone are placed by their instant, not their wall time.
    void meetingsInAnotherZone()
    {
        ScopedClock clock(QDateTime(railDay, QTime(12, 0), berlin), berlin);
        Meeting m;
        m.id = QStringLiteral("utc");
        m.startTime = QDateTime(railDay, QTime(8, 0), Qt::UTC); // 09:00 in Berlin
        m.endTime = m.startTime.addSecs(3600);
        // Taking the stored 08:00 at face value would put the block at 0 to 60, an hour too early.
        QCOMPARE(describe(rail_layout::buildRailBlocks({m}, railDay, 8, 600)),
                 QStringList{"utc 60 120 0 1"});
    }
};

WEXO_TEST_GUILESS_MAIN(TestRailLayout)
#include "tst_rail_layout.moc"
