/*
 * Checks how meetings turn into busy and free minutes of a working day, how long a task is taken
 * to last, and which tasks fit into the minutes left. Meetings go through busySpans first, and the
 * spans feed the functions that count minutes on a day or in a window. The cases sit as rows in
 * the _data slots, and the slot of the same name runs once per row. Where the day matters, a
 * ScopedClock with a fixed Berlin time is held during the calls.
 */
#include "calendars/capacity_math.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

const QList<int> weekdays{1, 2, 3, 4, 5};
// Both clock changes below fall on a Sunday; with the shorter list their free minutes would be 0.
const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};

QDateTime capacityAt(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), berlin);
}

// The title doubles as the id, so two meetings titled "Standup" share an id, while "Standup" and "
// standUP " do not.
Meeting mathMeeting(const QDateTime &start, const QDateTime &end, const QString &title = "Sync",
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
        // Busy minutes ignore the working days, so the Saturday meeting still counts 60; only the
        // free minutes drop to 0.
        QTest::newRow("day off") << QList{mathMeeting(capacityAt(saturday, 9),
                                                      capacityAt(saturday, 10))}
                                 << true << saturday << weekdays << 60 << 0;
        QTest::newRow("no meetings") << none << true << d << weekdays << 0 << 600;
        QTest::newRow("same meeting from two calendars")
            << QList{mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "Standup"),
                     mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "Standup")}
            << true << d << weekdays << 60 << 540;
        QTest::newRow("titles differing in case and blanks")
            << QList{mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "Standup"),
                     mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "  standUP ")}
            << true << d << weekdays << 60 << 540;
        // The union 9:00–11:00 counts, 120 minutes; adding the lengths, 60 + 90, would count the
        // shared half hour twice.
        QTest::newRow("overlapping")
            << QList{mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "a"),
                     mathMeeting(capacityAt(d, 9, 30), capacityAt(d, 11), "b")}
            << true << d << weekdays << 120 << 480;
        // The later meeting comes first, so the result must not depend on the input being sorted.
        QTest::newRow("touching") << QList{mathMeeting(capacityAt(d, 10), capacityAt(d, 11), "b"),
                                           mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "a")}
                                  << true << d << weekdays << 120 << 480;
        QTest::newRow("all-day") << QList{mathMeeting(capacityAt(d, 0), capacityAt(d.addDays(1), 0),
                                                      "Off", true)}
                                 << true << d << weekdays << 600 << 0;
        QTest::newRow("tentative counted")
            << QList{mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "Maybe", false, true)} << true
            << d << weekdays << 60 << 540;
        QTest::newRow("tentative not counted")
            << QList{mathMeeting(capacityAt(d, 9), capacityAt(d, 10), "Maybe", false, true)}
            << false << d << weekdays << 0 << 600;
        // Only 8:00 to 9:30 lies in the window, so 90 minutes count; the hour before midnight
        // belongs to another day.
        QTest::newRow("from 23:00 of the day before")
            << QList{mathMeeting(capacityAt(d.addDays(-1), 23), capacityAt(d, 9, 30))} << true << d
            << weekdays << 90 << 510;
        QTest::newRow("into the next day")
            << QList{mathMeeting(capacityAt(d, 17), capacityAt(d.addDays(1), 9))} << true << d
            << weekdays << 60 << 540;
        QTest::newRow("another day")
            << QList{mathMeeting(capacityAt(d.addDays(1), 9), capacityAt(d.addDays(1), 10))} << true
            << d << weekdays << 0 << 600;
        QTest::newRow("outside the window")
            << QList{mathMeeting(capacityAt(d, 6), capacityAt(d, 7, 59))} << true << d << weekdays
            << 0 << 600;
        QTest::newRow("ending before it starts")
            << QList{mathMeeting(capacityAt(d, 10), capacityAt(d, 9))} << true << d << weekdays << 0
            << 600;
        // Clock minutes: elapsed minutes since midnight would give 0 on both.
        const QDate spring(2026, 3, 29);
        // Clocks jump from 2:00 to 3:00 on this day, so 8:00 to 9:00 is 420 to 480 elapsed
        // minutes, ending just where the window opens at 8 * 60 = 480.
        QTest::newRow("spring forward")
            << QList{mathMeeting(capacityAt(spring, 8), capacityAt(spring, 9))} << true << spring
            << everyDay << 60 << 540;
        const QDate autumn(2026, 10, 25);
        // With an hour repeated in the night, 17:00 is already 1080 elapsed minutes, the window's
        // end at 18 * 60.
        QTest::newRow("fall back")
            << QList{mathMeeting(capacityAt(autumn, 17), capacityAt(autumn, 18))} << true << autumn
            << everyDay << 60 << 540;
    }

    void busyAndFree()
    {
        QFETCH(QList<Meeting>, meetings);
        QFETCH(bool, countTentative);
        QFETCH(QDate, day);
        QFETCH(QList<int>, workDays);
        QFETCH(int, busy);
        QFETCH(int, free);
        // At noon the 9:00 meetings are over, yet the rows still expect them as busy: these counts
        // cover the whole window, not what is left of it.
        ScopedClock clock(capacityAt(wednesday, 12), berlin);
        const QList<CapacityMath::BusySpan> spans =
            CapacityMath::busySpans(meetings, countTentative);
        // Bounds are minutes since midnight here, 480 and 1080, but whole hours in
        // freeMinutesOnDay below.
        QCOMPARE(CapacityMath::busyMinutesOnDay(spans, day, 8 * 60, 18 * 60), busy);
        QCOMPARE(CapacityMath::freeMinutesOnDay(spans, day, 8, 18, workDays), free);
        QCOMPARE(CapacityMath::busyMinutesOnDay(spans, day, 18 * 60, 8 * 60), 0);
    }

    // What is left of the selected day from the effective start to the window's end.
    void remainingOfTheDay_data()
    {
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("free");

        // 17 * 60 + 30 = 1050, which leaves 30 minutes to the end at 1080.
        QTest::newRow("today at 17:30") << capacityAt(wednesday, 17, 30) << 1050 << 30;
        // For a past day the start moves to the window's end, 1080, although 17:30 lies before it.
        QTest::newRow("a past day") << capacityAt(wednesday.addDays(-1), 17, 30) << 1080 << 0;
        // 7:00 lies before the window and is raised to 480; the 600 minutes from there lose 60 to
        // the noon meeting.
        QTest::newRow("a future day") << capacityAt(wednesday.addDays(1), 7) << 480 << 540;
    }

    void remainingOfTheDay()
    {
        QFETCH(QDateTime, selected);
        QFETCH(int, start);
        QFETCH(int, free);
        const QDateTime now = capacityAt(wednesday, 17, 30);
        ScopedClock clock(now, berlin);
        // A mathMeeting capacityAt noon is over by 17:30 and takes its hour from a future day.
        QCOMPARE(CapacityMath::effectiveStartMinute(selected, now, 8, 18), start);
        const QList<CapacityMath::BusySpan> spans = CapacityMath::busySpans(
            {mathMeeting(capacityAt(selected.date(), 12), capacityAt(selected.date(), 13))}, true);
        QCOMPARE(CapacityMath::freeMinutesInWindow(spans, selected.date(), start, 18 * 60), free);
    }

    void taskMinutes_data()
    {
        QTest::addColumn<std::optional<qint64>>("nextStep");
        QTest::addColumn<std::optional<qint64>>("estimate");
        QTest::addColumn<int>("minutes");

        const std::optional<qint64> none;
        QTest::newRow("no estimate") << none << none << 30;
        // Estimates are held between 5 and 480 minutes, so 2 becomes 5 and 600 becomes 480.
        QTest::newRow("tiny estimate") << none << std::optional<qint64>(2) << 5;
        QTest::newRow("huge estimate") << none << std::optional<qint64>(600) << 480;
        // The next step's minutes replace the estimate of 90; the two are not added.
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

        // 60 of 100 leaves 40: t1 does not fit and is skipped, yet the search goes on and t2 takes
        // 30.
        QTest::newRow("a smaller one further down")
            << QList{60, 60, 30} << 100 << QSet<QString>{"t0", "t2"};
        QTest::newRow("exactly full") << QList{60, 40} << 100 << QSet<QString>{"t0", "t1"};
        QTest::newRow("nothing left") << QList{5} << 0 << QSet<QString>{};
        // One minute short is enough to be left out, while an exact fit, 60 + 40 in the "exactly
        // full" row, is taken.
        QTest::newRow("nothing fits") << QList{480} << 479 << QSet<QString>{};
    }

    void fitGreedily()
    {
        QFETCH(QList<int>, minutes);
        QFETCH(int, available);
        QFETCH(QSet<QString>, fitting);
        QList<CapacityMath::Candidate> candidates;
        for (int i = 0; i < minutes.size(); ++i)
            candidates.append({"t" + QString::number(i), minutes[i]});
        QCOMPARE(CapacityMath::fitGreedily(candidates, available), fitting);
    }
};

WEXO_TEST_GUILESS_MAIN(TestCapacityMath)
#include "tst_capacity_math.moc"
