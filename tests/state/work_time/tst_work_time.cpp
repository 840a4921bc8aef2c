/*
 * Checks the arithmetic of working hours, the lists of working days, the keys for per-workspace
 * values and the stepping from one day to the next. Hours and days are tested with bad input as
 * well, since the functions repair or drop it and do not report an error. Day steps run in the
 * Berlin time zone, where a calendar day can last 23 or 25 hours.
 */
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "work_time/work_time.h"

#include <QTest>
#include <QTimeZone>

using work_time::HourRange;

class TestWorkTime : public QObject
{
    Q_OBJECT

private slots:
    // The start is limited to 0 to 23 first, then the end to between start + 1 and 24, so a range
    // lasts at least one hour. For 24 and 0 the start becomes 23, the end is raised to 24, and 60
    // minutes remain.
    void hourPairs_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("clampedStart");
        QTest::addColumn<int>("clampedEnd");
        QTest::addColumn<int>("minutes");
        QTest::newRow("usual day") << 8 << 18 << 8 << 18 << 600;
        QTest::newRow("equal: end one hour later") << 23 << 23 << 23 << 24 << 60;
        QTest::newRow("end before start") << 5 << 3 << 5 << 6 << 60;
        QTest::newRow("both out of range") << -3 << 30 << 0 << 24 << 1440;
        QTest::newRow("whole day") << 0 << 24 << 0 << 24 << 1440;
        QTest::newRow("start 24, end 0") << 24 << 0 << 23 << 24 << 60;
        QTest::newRow("end 0 after start 0") << 0 << 0 << 0 << 1 << 60;
    }

    void hourPairs()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, clampedStart);
        QFETCH(int, clampedEnd);
        const HourRange range = work_time::clampHourPair(start, end);
        QCOMPARE(range, (HourRange{clampedStart, clampedEnd}));
        QTEST(work_time::workDayMinutes(range), "minutes");
    }

    // Days run from 1 to 7. Normalising drops other numbers and duplicates and sorts the rest, so
    // 7, 1, 1, 9 is stored as the texts "1" and "7".
    void workDays_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("doubled, unordered, out of range")
            << QList<int>{7, 1, 1, 9} << QStringList{"1", "7"};
        QTest::newRow("week") << QList<int>{5, 4, 3, 2, 1} << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("nothing valid") << QList<int>{0, -1, 8} << QStringList{};
    }

    void workDays()
    {
        QFETCH(QList<int>, days);
        QTEST(work_time::storedWorkDays(work_time::normaliseWorkDays(days)), "stored");
    }

    // Toggling removes a day that is in the list and otherwise inserts it in order. The last
    // remaining day can be removed too, and a number that is no weekday, such as 9, changes
    // nothing.
    void togglingAWorkDay()
    {
        QCOMPARE(work_time::toggledWorkDay({1, 2, 3}, 2), (QList<int>{1, 3}));
        QCOMPARE(work_time::toggledWorkDay({1, 7}, 3), (QList<int>{1, 3, 7}));
        QCOMPARE(work_time::toggledWorkDay({4}, 4), QList<int>{});
        QCOMPARE(work_time::toggledWorkDay({4}, 9), QList<int>{4});
    }

    void isWorkDay()
    {
        const QList<int> weekdays{1, 2, 3, 4, 5};
        QVERIFY(work_time::isWorkDay(QDate(2026, 12, 14), weekdays));  // Monday
        QVERIFY(!work_time::isWorkDay(QDate(2026, 12, 19), weekdays)); // Saturday
        // Sunday is 7, as in QDate::dayOfWeek, and not 0.
        QVERIFY(work_time::isWorkDay(QDate(2026, 12, 20), {7}));       // Sunday
        // An invalid date is never a work day; its dayOfWeek is 0, which is no valid day number.
        QVERIFY(!work_time::isWorkDay(QDate(), weekdays));
    }

    void deviceKeys()
    {
        QCOMPARE(work_time::workspaceKey("ws-1", work_time::workDaysSuffix),
                 QStringLiteral("workspace_ws-1_work_days"));
        QCOMPARE(work_time::workspaceKey("ws-1", work_time::railEndHourSuffix),
                 QStringLiteral("workspace_ws-1_rail_end_hour"));
    }

    // Berlin leaves winter time on 29 March 2026 and returns on 25 October 2026. A step of 24
    // hours from 23:30 would skip 29 March, and one from 00:30 would show 25 October twice.
    void dayStepsAcrossDaylightSaving_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("hours"); // in the three steps
        // Three calendar days are normally 72 hours. The spring change takes one away, leaving 71,
        // and the autumn change adds one, giving 73.
        QTest::newRow("spring, 00:30") << QDate(2026, 3, 28) << QTime(0, 30) << 71;
        QTest::newRow("spring, 23:30") << QDate(2026, 3, 28) << QTime(23, 30) << 71;
        QTest::newRow("autumn, 00:30") << QDate(2026, 10, 24) << QTime(0, 30) << 73;
        QTest::newRow("autumn, 23:30") << QDate(2026, 10, 24) << QTime(23, 30) << 73;
        QTest::newRow("ordinary day") << QDate(2026, 12, 14) << QTime(9, 15) << 72;
    }

    void dayStepsAcrossDaylightSaving()
    {
        QFETCH(QDate, from);
        QFETCH(QTime, time);
        QFETCH(int, hours);
        const QTimeZone berlin("Europe/Berlin");
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before the steps below run.
        const ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0), berlin), berlin);

        const QDateTime start(from, time, berlin);
        QDateTime day = start;
        for (int step = 1; step <= 3; ++step) {
            const QDateTime next = work_time::nextDay(day);
            // Each step must move the local date by exactly one day and keep the wall clock time,
            // however many hours have passed.
            QCOMPARE(next.date(), from.addDays(step));
            QCOMPARE(next.time(), time);
            day = next;
        }
        // secsTo counts elapsed time and not wall clock time, so the changed hour shows up here:
        // 71 hours are 255600 seconds. The LL suffix makes the product 64 bits wide like the
        // result of secsTo.
        QCOMPARE(start.secsTo(day), hours * 3600LL);
        // Going back crosses the same clock change from the other side and must end at exactly the
        // starting moment.
        for (int step = 3; step >= 1; --step)
            day = work_time::prevDay(day);
        QCOMPARE(day, start);
        QCOMPARE(day.date(), from);
        QCOMPARE(day.time(), time);
    }
};

WEXO_TEST_GUILESS_MAIN(TestWorkTime)
#include "tst_work_time.moc"
