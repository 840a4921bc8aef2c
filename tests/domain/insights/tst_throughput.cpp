/*
 * Pins down how finished tasks become weekly throughput, and how that becomes a factor for scaling
 * planned minutes. Nodes and a callback that gives a day's free minutes go into computeThroughput,
 * together with the moment that counts as now. The summary that comes back is checked week by week
 * first, then through its factors. Small builders make the nodes, and summaryOf derives both
 * inputs from compact text rows. The moment is a fixed Wednesday in Berlin time, so the expected
 * dates and sums can be worked out by hand.
 */
#include "insights/throughput.h"
#include "optional_reals.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

// A Wednesday; the current week began on Monday 7 April, the clocks went forward on 30 March.
const QDateTime throughputNow(QDate(2025, 4, 9), QTime(12, 0), berlin);

QDateTime local(int month, int day, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), berlin);
}

// The id doubles as the title, so tasksOf prints a name the test can recognise. Leaving out the
// estimate makes an unestimated node, whose credit then depends on its place in the tree.
Node done(const QString &id, const QDateTime &completedAt, std::optional<qint64> estimate = {},
          const QString &kind = QStringLiteral("task"))
{
    Node node(id, id, kind);
    node.status = QStringLiteral("done");
    node.completedAt = completedAt;
    node.estimateMin = estimate;
    return node;
}

// "title minutes" of the day's tasks, with a star for defaulted ones.
QStringList tasksOf(const ThroughputDay &day)
{
    QStringList lines;
    for (const ThroughputTask &t : day.tasks)
        lines.append(
            QStringLiteral("%1 %2%3").arg(t.title).arg(t.minutes).arg(t.defaulted ? "*" : ""));
    return lines;
}

// Builds a summary from rows "yyyy-MM-dd done free": one task of `done` minutes completed that
// day, whose free minutes are `free`.
ThroughputSummary summaryOf(const QStringList &rows)
{
    QList<Node> nodes;
    QHash<QDate, qint64> free;
    for (const QString &row : rows) {
        // A row needs three parts separated by single blanks, as they are read by index. A
        // repeated date would add a second task but replace the day's free minutes.
        const QStringList parts = row.split(' ');
        const QDate date = QDate::fromString(parts[0], Qt::ISODate);
        nodes.append(done(parts[0], QDateTime(date, QTime(15, 0), berlin), parts[1].toLongLong()));
        free.insert(date, parts[2].toLongLong());
    }
    // A date without a row yields 0 free minutes, the default value of a missing hash entry.
    return throughput::computeThroughput([&](const QDate &d) { return free.value(d); }, nodes,
                                         throughputNow);
}

} // namespace

class TestThroughput : public QObject
{
    Q_OBJECT

private slots:
    void weeksAndDays()
    {
        ScopedClock clock(throughputNow, berlin);
        // Unestimated like "lone", but with a parent: it is expected to be listed with 0 minutes
        // and no star, where "lone" gets the default of 30.
        Node child = done("child", local(4, 3, 11));
        child.parentId = QStringLiteral("parent");
        Node noteTask = done("noteTask", local(4, 3, 12), 15, "note");
        // The "task" facet makes a node count, whatever its kind. The plain "note" and "goal"
        // nodes further down carry 50 minutes each, which would show in the sums if they were
        // counted.
        noteTask.facets = QStringList{"note", "task"};
        Node goalTask = done("goalTask", local(4, 3, 13), 5, "goal");
        goalTask.facets = QStringList{"goal", "task"};
        const QList<Node> nodes{
            done("monday", local(4, 7), 60),
            done("today", local(4, 9, 8), 60),
            done("thu", local(4, 3, 9), 45),
            done("lone", local(4, 3, 23, 30)), // unestimated root without children
            child,
            Node("parent", "parent"), // open, unestimated, has a child: credited nothing
            noteTask,
            goalTask,
            done("note", local(4, 3), 50, "note"),
            done("goal", local(4, 3), 50, "goal"),
            done("saturday", local(4, 5), 120),
            done("negativeFree", local(4, 1), 30),
            // 22:30 UTC is already the next day in Berlin.
            done("lateUtc", QDateTime(QDate(2025, 4, 1), QTime(22, 30), Qt::UTC), 20),
            done("oldest", local(1, 20, 0, 5), 10),
            done("tooOld", local(1, 19, 23, 55), 10),
        };
        // Records the days the callback is asked about, so the end of the test can check that no
        // other day was asked for and none twice.
        QList<QDate> asked;
        const auto freeMinutesOn = [&](const QDate &day) -> qint64 {
            asked.append(day);
            if (day == QDate(2025, 4, 1))
                return -50;
            return day.dayOfWeek() >= 6 ? 0 : 480;
        };

        const ThroughputSummary summary =
            throughput::computeThroughput(freeMinutesOn, nodes, throughputNow);

        QCOMPARE(summary.weeks.size(), 12);
        for (int j = 0; j < 12; ++j) {
            const QDateTime start = summary.weeks[j].weekStart;
            // Stepping back by calendar days keeps each start at local midnight. Stepping back 14
            // times 24 hours from 7 April would cross the clock change and land on 23 March at
            // 23:00.
            QCOMPARE(start, QDateTime(QDate(2025, 4, 7).addDays(-7 * j), QTime(0, 0), berlin));
            QCOMPARE(start.time(), QTime(0, 0));
        }

        const ThroughputWeek &current = summary.weeks[0];
        // "today" was finished on 9 April, the current day, so it is missing here and Monday is
        // the week's one listed day.
        QCOMPARE(current.days.size(), 1);
        QCOMPARE(current.days[0].day, local(4, 7, 0));
        QCOMPARE(tasksOf(current.days[0]), QStringList{"monday 60"});
        QCOMPARE(current.qualifyingDays, 1);

        const ThroughputWeek &last = summary.weeks[1];
        QList<QDate> listed;
        for (const ThroughputDay &d : last.days)
            listed.append(d.day.date());
        // Days run from newest to oldest. "lateUtc" was finished at 22:30 UTC on 1 April, which is
        // 00:30 on 2 April in Berlin, so it gets a day of its own.
        QCOMPARE(listed, (QList<QDate>{QDate(2025, 4, 5), QDate(2025, 4, 3), QDate(2025, 4, 2),
                                       QDate(2025, 4, 1)}));
        // Tasks keep the order of the input, not of their completion: "lone" at 23:30 stands
        // before "child" at 11:00.
        QCOMPARE(tasksOf(last.days[1]),
                 (QStringList{"thu 45", "lone 30*", "child 0", "noteTask 15", "goalTask 5"}));
        QCOMPARE(last.days[1].doneMinutes, 95);
        QCOMPARE(last.days[0].capacityMinutes, 0); // a day off: listed, not qualifying
        QCOMPARE(last.days[3].capacityMinutes, 0); // a negative answer counts as 0
        QVERIFY(!last.days[3].ratio());
        // Listed tasks count even on days that do not qualify: 1 on Saturday, 5 on Thursday, 1 on
        // Wednesday and 1 on Tuesday.
        QCOMPARE(last.taskCount, 8);
        QCOMPARE(last.qualifyingDays, 2);
        // Both sums cover qualifying days alone: 2 × 480 free minutes, and 95 + 20 done.
        // Saturday's 120 and Tuesday's 30 minutes stay out, as work on a day without capacity
        // would inflate the ratio.
        QCOMPARE(last.capacityMinutes, 960);
        QCOMPARE(last.doneMinutes, 115);
        QVERIFY(same(*last.ratio(), 115.0 / 960.0));

        for (int j = 2; j < 11; ++j)
            QVERIFY(summary.weeks[j].days.isEmpty());
        // The window opens at midnight on Monday 20 January, 77 days before 7 April. "oldest" at
        // 00:05 is inside, "tooOld" ten minutes earlier is not.
        QCOMPARE(summary.weeks[11].days.size(), 1);
        QCOMPARE(tasksOf(summary.weeks[11].days[0]), QStringList{"oldest 10"});

        // 7, 3 and 2 April and 20 January qualify, each with 480 free minutes, hence 1920.
        QCOMPARE(summary.qualifyingDays, 4);
        QCOMPARE(summary.capacityMinutes, 1920);
        QCOMPARE(summary.requiredDays, 5);
        // Sorted first because the order of the calls is not part of what is checked. Neither
        // today nor the day of "tooOld" may appear.
        std::sort(asked.begin(), asked.end());
        QCOMPARE(asked, (QList<QDate>{QDate(2025, 1, 20), QDate(2025, 4, 1), QDate(2025, 4, 2),
                                      QDate(2025, 4, 3), QDate(2025, 4, 5), QDate(2025, 4, 7)}));
    }

    void todayCountsFromTomorrow()
    {
        ScopedClock clock(throughputNow, berlin);
        const QList<Node> nodes{done("monday", local(4, 7, 9), 60)};
        const auto freeMinutesOn = [](const QDate &) -> qint64 { return 480; };
        // The moment passed in differs from the scoped clock's 9 April, so the results show that
        // the argument decides which day is today.
        const auto countOn = [&](const QDateTime &at) {
            return throughput::computeThroughput(freeMinutesOn, nodes, at).weeks[0].taskCount;
        };
        const auto todayOn = [&](const QDateTime &at) {
            return throughput::computeThroughput(freeMinutesOn, nodes, at).tasksToday;
        };
        QCOMPARE(countOn(local(4, 7, 23, 59)), 0);
        QCOMPARE(todayOn(local(4, 7, 23, 59)), 1); // kept apart, so the views can say so
        QCOMPARE(countOn(local(4, 8, 0, 1)), 1);
        QCOMPARE(todayOn(local(4, 8, 0, 1)), 0);
    }

    // Each row gives the days and what the factors must be. Raw is the weighted mean of weekly
    // ratios, preview is raw clamped to 0.25 to 1.25, and applied is the preview once five days
    // qualify and 1.0 until then.
    void factor_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<int>("qualifying");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("preview");
        QTest::addColumn<double>("applied");
        QTest::addColumn<bool>("bounded");
        QTest::addColumn<double>("trend");

        QTest::newRow("nothing finished")
            << QStringList{} << 0 << none << none << 1.0 << false << none;
        QTest::newRow("one week at half")
            << QStringList{"2025-04-08 50 100"} << 1 << 0.5 << 0.5 << 1.0 << false << none;
        // The two newest weeks weigh 4 and 3: (4 × 1.0 + 3 × 0.3) / 7 = 0.7. The trend is the
        // newest ratio minus the one before it, 1.0 − 0.3.
        QTest::newRow("two weeks, the newer weighs more")
            << QStringList{"2025-04-08 100 100", "2025-04-01 30 100"} << 2 << 0.7 << 0.7 << 1.0
            << false << 0.7;
        // Same numbers as above with empty weeks in front and between: weights go to the weeks
        // that have qualifying days, not to calendar positions.
        QTest::newRow("weeks without qualifying days are skipped")
            << QStringList{"2025-03-25 100 100", "2025-03-04 30 100"} << 2 << 0.7 << 0.7 << 1.0
            << false << 0.7;
        QTest::newRow("a day off does not qualify")
            << QStringList{"2025-04-05 60 0"} << 0 << none << none << 1.0 << false << none;
        // The fifth week, at 0.1, would pull the mean below 1.0 if it had any weight.
        QTest::newRow("only the four newest weeks weigh")
            << QStringList{"2025-04-08 100 100", "2025-04-01 100 100", "2025-03-25 100 100",
                           "2025-03-18 100 100", "2025-03-11 10 100"}
            << 5 << 1.0 << 1.0 << 1.0 << false << 0.0;
        // The February day is too old to weigh, so raw stays at 0.5, yet it is the fifth
        // qualifying day and lets the factor apply.
        QTest::newRow("the gate counts all twelve weeks")
            << QStringList{"2025-04-08 50 100", "2025-04-01 50 100", "2025-03-25 50 100",
                           "2025-03-18 50 100", "2025-02-11 100 100"}
            << 5 << 0.5 << 0.5 << 0.5 << false << 0.0;
        // The preview is already clamped, but bounded stays false while the factor is not applied.
        QTest::newRow("four days: the factor waits")
            << QStringList{"2025-04-07 200 100", "2025-04-08 200 100", "2025-04-01 200 100",
                           "2025-04-02 200 100"}
            << 4 << 2.0 << 1.25 << 1.0 << false << 0.0;
        QTest::newRow("five days: clamped from above")
            << QStringList{"2025-04-07 200 100", "2025-04-08 200 100", "2025-04-01 200 100",
                           "2025-04-02 200 100", "2025-04-03 200 100"}
            << 5 << 2.0 << 1.25 << 1.25 << true << 0.0;
        QTest::newRow("five days: clamped from below")
            << QStringList{"2025-04-07 10 100", "2025-04-08 10 100", "2025-04-01 10 100",
                           "2025-04-02 10 100", "2025-04-03 10 100"}
            << 5 << 0.1 << 0.25 << 0.25 << true << 0.0;
        // Weekly ratios of 0.8 and 0.4 give (4 × 0.8 + 3 × 0.4) / 7 = 4.4 / 7, about 0.63, which
        // needs no clamping.
        QTest::newRow("five days within bounds")
            << QStringList{"2025-04-07 80 100", "2025-04-08 80 100", "2025-03-31 40 100",
                           "2025-04-01 40 100", "2025-04-02 40 100"}
            << 5 << 4.4 / 7 << 4.4 / 7 << 4.4 / 7 << false << 0.4;
    }

    void factor()
    {
        QFETCH(QStringList, days);
        QFETCH(int, qualifying);
        QFETCH(double, raw);
        QFETCH(double, preview);
        QFETCH(double, applied);
        QFETCH(bool, bounded);
        QFETCH(double, trend);
        ScopedClock clock(throughputNow, berlin);
        const ThroughputSummary summary = summaryOf(days);
        QCOMPARE(summary.qualifyingDays, qualifying);
        QVERIFY(same(summary.rawFactor(), raw));
        QVERIFY(same(summary.previewFactor(), preview));
        QVERIFY(same(summary.appliedFactor(), applied));
        QCOMPARE(summary.isBounded(), bounded);
        QVERIFY(same(summary.trend(), trend));
    }

    void realisticMinutes()
    {
        ScopedClock clock(throughputNow, berlin);
        // Five rows are needed here: with four, the applied factor would still be 1.0 and 90
        // minutes would stay 90.
        const ThroughputSummary summary =
            summaryOf({"2025-04-07 75 100", "2025-04-08 75 100", "2025-04-01 75 100",
                       "2025-04-02 75 100", "2025-04-03 75 100"});
        QVERIFY(same(summary.appliedFactor(), 0.75));
        QCOMPARE(summary.realisticMinutes(90), 68); // 67.5, half away from zero
        QCOMPARE(summary.realisticMinutes(-90), -68);
        QCOMPARE(summary.realisticMinutes(0), 0);
        // An empty summary has no qualifying days, so its factor of 1.0 leaves the minutes
        // unchanged.
        QCOMPARE(ThroughputSummary{}.realisticMinutes(90), 90);
    }

    void mondayOf_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<QDate>("monday");
        QTest::newRow("a Monday") << local(4, 7, 15) << QDate(2025, 4, 7);
        QTest::newRow("a Sunday") << local(4, 6, 23, 59) << QDate(2025, 3, 31);
        // The Monday lies before the clock change and the given day at noon after it, so the two
        // have different UTC offsets and midnight must be found by date.
        QTest::newRow("the Sunday the clocks change") << local(3, 30, 12) << QDate(2025, 3, 24);
        QTest::newRow("into the previous month") << local(3, 1) << QDate(2025, 2, 24);
        QTest::newRow("into the previous year") << local(1, 1) << QDate(2024, 12, 30);
        // 22:30 UTC on Sunday is 00:30 on Monday in Berlin. The argument carries no Berlin zone,
        // unlike the other rows.
        QTest::newRow("by the local date, not UTC")
            << QDateTime(QDate(2025, 4, 6), QTime(22, 30), Qt::UTC) << QDate(2025, 4, 7);
    }

    void mondayOf()
    {
        QFETCH(QDateTime, day);
        QFETCH(QDate, monday);
        ScopedClock clock(throughputNow, berlin);
        QCOMPARE(throughput::mondayOf(day), QDateTime(monday, QTime(0, 0), berlin));
    }
};

WEXO_TEST_GUILESS_MAIN(TestThroughput)
#include "tst_throughput.moc"
