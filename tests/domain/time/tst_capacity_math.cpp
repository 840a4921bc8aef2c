/*
 * Checks the arithmetic that turns meetings into busy and free minutes, finds where the rest of a
 * day starts, clamps task lengths and picks the tasks that fit. Meetings first become spans
 * through busySpans, which takes the choice about tentative ones, and the minute counts are then
 * taken from those spans for one day and one window. The window is 8 to 18 o'clock throughout, so
 * a work day has 600 minutes to share between busy and free. Times are built in Berlin time,
 * because two rows depend on its clock changes.
 */
#include "test_registry.h"
#include "time/capacity_math.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

const QTimeZone berlin("Europe/Berlin");
// Days are numbered as in QDate::dayOfWeek, from Monday as 1 to Sunday as 7.
const QList<int> weekdays{1, 2, 3, 4, 5};
const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};

QDateTime at(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), berlin);
}

// The id is copied from the title, so meetings with equal titles share an id as well, while
// "Standup" and "  standUP " have different ones.
Meeting meeting(const QDateTime &start, const QDateTime &end, const QString &title = "Sync",
                bool allDay = false, bool tentative = false)
{
    Meeting m;
    m.id = title;
    m.title = title;
    m.startTime = start;
    m.endTime = end;
    m.isAllDay = allDay;
    m.isTentative = tentative;
    return m;
}

// The weekday matters: this date has to be in weekdays, or the rows that use it would have no free
// time.
const QDate wednesday(2026, 6, 10);

} // namespace

class TestCapacityMath : public QObject
{
    Q_OBJECT

private slots:
    // Busy and free minutes of an 8–18 window.
    void busyAndFree_data()
    {
        QTest::addColumn<QList<Meeting>>("meetings");
        QTest::addColumn<bool>("countTentative");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QList<int>>("workDays");
        QTest::addColumn<int>("busy");
        QTest::addColumn<int>("free");

        const QDate d = wednesday;
        const QList<Meeting> none;
        const QDate saturday(2026, 6, 13);
        // A day off still reports its 60 busy minutes, but free time is 0 and not 540.
        QTest::newRow("day off") << QList{meeting(at(saturday, 9), at(saturday, 10))} << true
                                 << saturday << weekdays << 60 << 0;
        QTest::newRow("no meetings") << none << true << d << weekdays << 0 << 600;
        // Both copies cover 9:00 to 10:00, so the hour counts once.
        QTest::newRow("same meeting from two calendars")
            << QList{meeting(at(d, 9), at(d, 10), "Standup"),
                     meeting(at(d, 9), at(d, 10), "Standup")}
            << true << d << weekdays << 60 << 540;
        QTest::newRow("titles differing in case and blanks")
            << QList{meeting(at(d, 9), at(d, 10), "Standup"),
                     meeting(at(d, 9), at(d, 10), "  standUP ")}
            << true << d << weekdays << 60 << 540;
        // The union counts, not the sum: 9:00 to 10:00 and 9:30 to 11:00 cover 120 minutes, where
        // adding them up would give 150.
        QTest::newRow("overlapping")
            << QList{meeting(at(d, 9), at(d, 10), "a"), meeting(at(d, 9, 30), at(d, 11), "b")}
            << true << d << weekdays << 120 << 480;
        // The later meeting comes first in the list, so the result must not depend on the input
        // being sorted.
        QTest::newRow("touching") << QList{meeting(at(d, 10), at(d, 11), "b"),
                                           meeting(at(d, 9), at(d, 10), "a")}
                                  << true << d << weekdays << 120 << 480;
        // An all-day meeting takes the whole window, 600 minutes, and not the 1440 of the day.
        QTest::newRow("all-day") << QList{meeting(at(d, 0), at(d.addDays(1), 0), "Off", true)}
                                 << true << d << weekdays << 600 << 0;
        QTest::newRow("tentative counted")
            << QList{meeting(at(d, 9), at(d, 10), "Maybe", false, true)} << true << d << weekdays
            << 60 << 540;
        QTest::newRow("tentative not counted")
            << QList{meeting(at(d, 9), at(d, 10), "Maybe", false, true)} << false << d << weekdays
            << 0 << 600;
        // Only the part inside the window counts: 8:00 to 9:30 is 90 minutes, leaving 510.
        QTest::newRow("from 23:00 of the day before")
            << QList{meeting(at(d.addDays(-1), 23), at(d, 9, 30))} << true << d << weekdays << 90
            << 510;
        // Cut at the window's end, 17:00 to 18:00 remains.
        QTest::newRow("into the next day")
            << QList{meeting(at(d, 17), at(d.addDays(1), 9))} << true << d << weekdays << 60 << 540;
        QTest::newRow("another day") << QList{meeting(at(d.addDays(1), 9), at(d.addDays(1), 10))}
                                     << true << d << weekdays << 0 << 600;
        QTest::newRow("outside the window")
            << QList{meeting(at(d, 6), at(d, 7, 59))} << true << d << weekdays << 0 << 600;
        // A reversed meeting adds nothing, and it must not give a negative count that would raise
        // free time above 600.
        QTest::newRow("ending before it starts")
            << QList{meeting(at(d, 10), at(d, 9))} << true << d << weekdays << 0 << 600;
        // Clock minutes: elapsed minutes since midnight would give 0 on both.
        const QDate spring(2026, 3, 29);
        // On this day 8:00 comes seven real hours after midnight, so elapsed minutes would place
        // the meeting at 420 to 480, just before the window. The date is a Sunday and needs
        // everyDay to have free time.
        QTest::newRow("spring forward") << QList{meeting(at(spring, 8), at(spring, 9))} << true
                                        << spring << everyDay << 60 << 540;
        const QDate autumn(2026, 10, 25);
        // Here 17:00 comes 18 real hours after midnight, so elapsed minutes would place the
        // meeting at 1080 to 1140, just past the window's end.
        QTest::newRow("fall back") << QList{meeting(at(autumn, 17), at(autumn, 18))} << true
                                   << autumn << everyDay << 60 << 540;
    }

    void busyAndFree()
    {
        QFETCH(QList<Meeting>, meetings);
        QFETCH(bool, countTentative);
        QFETCH(QDate, day);
        QFETCH(QList<int>, workDays);
        QFETCH(int, busy);
        QFETCH(int, free);
        ScopedClock clock(at(wednesday, 12), berlin);
        const QList<CapacityMath::BusySpan> spans =
            CapacityMath::busySpans(meetings, countTentative);
        // busyMinutesOnDay takes its window in minutes of the day and freeMinutesOnDay in whole
        // hours, so 8 * 60 and 8 name the same start.
        QCOMPARE(CapacityMath::busyMinutesOnDay(spans, day, 8 * 60, 18 * 60), busy);
        QCOMPARE(CapacityMath::freeMinutesOnDay(spans, day, 8, 18, workDays), free);
        // A window that ends before it starts holds 0 busy minutes, also for the rows that have
        // meetings.
        QCOMPARE(CapacityMath::busyMinutesOnDay(spans, day, 18 * 60, 8 * 60), 0);
    }

    // What is left of the selected day from the effective start to the window's end.
    void remainingOfTheDay_data()
    {
        QTest::addColumn<QDateTime>("selected");
        // The start is a minute of the day: 1050 is 17:30, 1080 is 18:00 and 480 is 8:00.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("free");

        QTest::newRow("today at 17:30") << at(wednesday, 17, 30) << 1050 << 30;
        // For a past day the start moves to the window's end, so nothing is left of it.
        QTest::newRow("a past day") << at(wednesday.addDays(-1), 17, 30) << 1080 << 0;
        // The selected 7:00 does not pull the start before the window. From 8:00 there are 600
        // minutes, less the hour at noon, which gives 540.
        QTest::newRow("a future day") << at(wednesday.addDays(1), 7) << 480 << 540;
    }

    void remainingOfTheDay()
    {
        QFETCH(QDateTime, selected);
        QFETCH(int, start);
        QFETCH(int, free);
        const QDateTime now = at(wednesday, 17, 30);
        ScopedClock clock(now, berlin);
        // A meeting at noon is over by 17:30 and takes its hour from a future day.
        QCOMPARE(CapacityMath::effectiveStartMinute(selected, now, 8, 18), start);
        const QList<CapacityMath::BusySpan> spans = CapacityMath::busySpans(
            {meeting(at(selected.date(), 12), at(selected.date(), 13))}, true);
        // QCOMPARE leaves the function when it fails, so at this point the expected start equals
        // the computed one.
        QCOMPARE(CapacityMath::freeMinutesInWindow(spans, selected.date(), start, 18 * 60), free);
    }

    void taskMinutes_data()
    {
        QTest::addColumn<std::optional<qint64>>("nextStep");
        QTest::addColumn<std::optional<qint64>>("estimate");
        QTest::addColumn<int>("minutes");

        // A typed empty optional, because a bare std::nullopt would not have the column's type.
        const std::optional<qint64> none;
        // Without a next step or an estimate a task counts as 30 minutes. Given values are held
        // between 5 and 480, so 2 becomes 5 and 600 becomes 480.
        QTest::newRow("no estimate") << none << none << 30;
        QTest::newRow("tiny estimate") << none << std::optional<qint64>(2) << 5;
        QTest::newRow("huge estimate") << none << std::optional<qint64>(600) << 480;
        QTest::newRow("the next step first")
            << std::optional<qint64>(45) << std::optional<qint64>(90) << 45;
    }

    void taskMinutes()
    {
        QFETCH(std::optional<qint64>, nextStep);
        QFETCH(std::optional<qint64>, estimate);
        QFETCH(int, minutes);
        QCOMPARE(CapacityMath::taskMinutes(nextStep, estimate), minutes);
    }

    void fitGreedily_data()
    {
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<int>("available");
        QTest::addColumn<QSet<QString>>("fitting");

        // The first 60 leaves 40, the second 60 is passed over without ending the search, and the
        // 30 still fits.
        QTest::newRow("a smaller one further down")
            << QList{60, 60, 30} << 100 << QSet<QString>{"t0", "t2"};
        // A task may use up the remainder exactly: 60 + 40 = 100.
        QTest::newRow("exactly full") << QList{60, 40} << 100 << QSet<QString>{"t0", "t1"};
        QTest::newRow("nothing left") << QList{5} << 0 << QSet<QString>{};
        QTest::newRow("nothing fits") << QList{480} << 479 << QSet<QString>{};
    }

    void fitGreedily()
    {
        QFETCH(QList<int>, minutes);
        QFETCH(int, available);
        QFETCH(QSet<QString>, fitting);
        QList<CapacityMath::Candidate> candidates;
        // The ids follow the position in the list, so "t2" in an expected set means the third
        // entry of minutes.
        for (int i = 0; i < minutes.size(); ++i)
            candidates.append({"t" + QString::number(i), minutes[i]});
        QCOMPARE(CapacityMath::fitGreedily(candidates, available), fitting);
    }
};

WEXO_TEST_GUILESS_MAIN(TestCapacityMath)
#include "tst_capacity_math.moc"
