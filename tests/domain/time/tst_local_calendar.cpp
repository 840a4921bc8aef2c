/*
 * Tests calendar arithmetic that depends on a time zone: moving by days, counting days, finding
 * the start of a day and the weekday. The results depend on the zone installed in DomainClock, so
 * each test creates a ScopedClock before it calls local_calendar and keeps it alive until the
 * checks are done. Most inputs are UTC instants, which makes the conversion to the domain zone
 * part of what is checked. QTest calls a slot ending in _data before the slot of the same name,
 * which then runs once per row.
 */
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

// An id missing from the system's time zone data gives an invalid QTimeZone, not an exception.
QTimeZone zone(const QByteArray &name)
{
    return QTimeZone(name);
}

} // namespace

class TestLocalCalendar : public QObject
{
    Q_OBJECT

private slots:
    void clockOverridesNestAndRestore()
    {
        const QTimeZone berlin = zone("Europe/Berlin");
        const QTimeZone newYork = zone("America/New_York");
        // The zone in force outside the test is saved, not assumed, so the last check does not
        // depend on the machine's settings.
        const QTimeZone before = DomainClock::timeZone();
        {
            ScopedClock outer(utc("2025-03-05T11:00:00Z"), berlin);
            QCOMPARE(DomainClock::now(), utc("2025-03-05T11:00:00Z"));
            // QDateTime equality compares instants and ignores the zone, so zone and wall time
            // need their own checks: 11:00 UTC is 12:00 in Berlin in winter.
            QCOMPARE(DomainClock::now().timeZone(), berlin);
            QCOMPARE(DomainClock::now().time(), QTime(12, 0));
            {
                ScopedClock inner(utc("2025-03-05T03:00:00Z"), newYork);
                // 03:00 UTC is 22:00 on 4 March in New York, five hours behind. The first added
                // hour gives 23:00, still the 4th; the second reaches midnight and the date
                // changes.
                QCOMPARE(local_calendar::today(), QDate(2025, 3, 4));
                inner.advance(3600 * 1000);
                QCOMPARE(local_calendar::today(), QDate(2025, 3, 4));
                inner.advance(3600 * 1000);
                QCOMPARE(local_calendar::today(), QDate(2025, 3, 5));
            }
            QCOMPARE(DomainClock::timeZone(), berlin);
            // The two hours added to the inner clock must not reach the outer one.
            QCOMPARE(DomainClock::now(), utc("2025-03-05T11:00:00Z"));
        }
        QCOMPARE(DomainClock::timeZone(), before);
    }

    void zoneOnlyOverrideKeepsRealTime()
    {
        const QTimeZone tokyo = zone("Asia/Tokyo");
        ScopedClock clock(tokyo);
        const QDateTime now = DomainClock::now();
        QCOMPARE(now.timeZone(), tokyo);
        // With only the zone overridden, now() has to follow the system clock; a minute of
        // tolerance absorbs a slow run.
        QVERIFY(qAbs(now.msecsTo(QDateTime::currentDateTimeUtc())) < 60'000);
        // Setting a time on a zone-only clock must keep its zone: midnight UTC reads as 09:00 in
        // Tokyo.
        clock.setNow(utc("2025-01-01T00:00:00Z"));
        QCOMPARE(DomainClock::now().time(), QTime(9, 0));
    }

    // Adding days keeps the wall time, so the elapsed hours vary. In the first row 10:00 at UTC+1
    // to 10:00 at UTC+2 is 23 hours.
    void addDays_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QString>("fromUtc");
        QTest::addColumn<int>("days");
        // Built without a zone, so it serves only as a pair of date and wall time; the test
        // compares the two parts separately.
        QTest::addColumn<QDateTime>("expectedLocal");
        QTest::addColumn<int>("elapsedHours");
        // Berlin springs forward on 30 March 2025 and falls back on 26 October 2025.
        QTest::newRow("berlin over spring change")
            << QByteArray("Europe/Berlin") << "2025-03-29T09:00:00Z" << 1
            << QDateTime(QDate(2025, 3, 30), QTime(10, 0)) << 23;
        // Both ends are already in summer time, since the clocks change before 10:00 on the 30th,
        // so the step is a full 24 hours.
        QTest::newRow("berlin back over spring change")
            << QByteArray("Europe/Berlin") << "2025-03-31T08:00:00Z" << -1
            << QDateTime(QDate(2025, 3, 30), QTime(10, 0)) << -24;
        // 22:30 UTC is already 00:30 on 26 October in Berlin, so one day later is the 27th and not
        // the 26th.
        QTest::newRow("berlin over autumn change")
            << QByteArray("Europe/Berlin") << "2025-10-25T22:30:00Z" << 1
            << QDateTime(QDate(2025, 10, 27), QTime(0, 30)) << 25;
        QTest::newRow("new york over autumn change")
            << QByteArray("America/New_York") << "2025-11-02T02:30:00Z" << 1
            << QDateTime(QDate(2025, 11, 2), QTime(22, 30)) << 25;
        // Seven days are 168 hours, less the one lost on 9 March.
        QTest::newRow("new york a week over spring change")
            << QByteArray("America/New_York") << "2025-03-05T14:00:00Z" << 7
            << QDateTime(QDate(2025, 3, 12), QTime(9, 0)) << 167;
        QTest::newRow("zero days") << QByteArray("Europe/Berlin") << "2025-03-05T14:00:00Z" << 0
                                   << QDateTime(QDate(2025, 3, 5), QTime(15, 0)) << 0;
    }
    void addDays()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, fromUtc);
        QFETCH(int, days);
        QFETCH(QDateTime, expectedLocal);
        QFETCH(int, elapsedHours);
        const QTimeZone tz = zone(zoneName);
        ScopedClock clock(utc("2025-01-01T00:00:00Z"), tz);
        const QDateTime from = utc(fromUtc);
        const QDateTime result = local_calendar::addDays(from, days);
        QCOMPARE(result.timeZone(), tz);
        QCOMPARE(result.date(), expectedLocal.date());
        QCOMPARE(result.time(), expectedLocal.time());
        // secsTo() measures real time between the instants, which catches a result with the right
        // wall time but the wrong offset.
        QCOMPARE(from.secsTo(result), qint64(elapsedHours) * 3600);
    }

    void addDaysIntoSkippedHourMovesForward()
    {
        const QTimeZone berlin = zone("Europe/Berlin");
        ScopedClock clock(utc("2025-01-01T00:00:00Z"), berlin);
        // 02:30 does not exist in Berlin on 30 March 2025.
        const QDateTime result =
            local_calendar::addDays(QDateTime(QDate(2025, 3, 29), QTime(2, 30), berlin), 1);
        QVERIFY(result.isValid());
        QCOMPARE(result.date(), QDate(2025, 3, 30));
        QCOMPARE(result.time(), QTime(3, 30));
    }

    void daysBetween_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QString>("fromUtc");
        QTest::addColumn<QString>("toUtc");
        // QTest requires a row's value to match its column type, hence the qint64 casts below.
        QTest::addColumn<qint64>("expected");
        // One hour apart but on two local days in Berlin, one day in New York.
        QTest::newRow("berlin over midnight")
            << QByteArray("Europe/Berlin") << "2025-03-05T22:30:00Z"
            << "2025-03-05T23:30:00Z" << qint64(1);
        QTest::newRow("new york same evening")
            << QByteArray("America/New_York") << "2025-03-05T22:30:00Z"
            << "2025-03-05T23:30:00Z" << qint64(0);
        // Two UTC dates, one local date.
        QTest::newRow("utc date differs") << QByteArray("Europe/Berlin") << "2025-03-05T23:30:00Z"
                                          << "2025-03-06T00:30:00Z" << qint64(0);
        // Local midnights only 23 hours apart still count as one day; dividing elapsed time by 24
        // hours would give 0.
        QTest::newRow("midnight to midnight over 23h day")
            << QByteArray("Europe/Berlin") << "2025-03-29T23:00:00Z"
            << "2025-03-30T22:00:00Z" << qint64(1);
        // 08:00 on 31 October back from 07:00 on 10 November: the count follows the dates and is
        // negative when the second instant is earlier.
        QTest::newRow("backwards over autumn change")
            << QByteArray("America/New_York") << "2025-11-10T12:00:00Z"
            << "2025-10-31T12:00:00Z" << qint64(-10);
        QTest::newRow("leap day") << QByteArray("Europe/Berlin") << "2024-02-28T12:00:00Z"
                                  << "2024-03-01T12:00:00Z" << qint64(2);
    }
    void daysBetween()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, fromUtc);
        QFETCH(QString, toUtc);
        QFETCH(qint64, expected);
        ScopedClock clock(utc("2025-01-01T00:00:00Z"), zone(zoneName));
        QCOMPARE(local_calendar::daysBetween(utc(fromUtc), utc(toUtc)), expected);
    }

    void startOfDay_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expectedUtc");
        QTest::newRow("berlin winter")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 5) << "2025-03-04T23:00:00.000Z";
        // Midnight comes before the change, so the winter offset still applies and the day starts
        // at 23:00 UTC.
        QTest::newRow("berlin day of spring change")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << "2025-03-29T23:00:00.000Z";
        QTest::newRow("new york summer")
            << QByteArray("America/New_York") << QDate(2025, 7, 1) << "2025-07-01T04:00:00.000Z";
        // São Paulo skipped the midnight of 4 November 2018: the day began at 01:00.
        QTest::newRow("midnight skipped")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4) << "2018-11-04T03:00:00.000Z";
    }
    void startOfDay()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(QDate, date);
        QFETCH(QString, expectedUtc);
        ScopedClock clock(utc("2025-01-01T00:00:00Z"), zone(zoneName));
        const QDateTime start = local_calendar::startOfDay(date);
        QCOMPARE(start.toUTC().toString(Qt::ISODateWithMs), expectedUtc);
        // Twenty hours on is still the same local day, even one of 23 hours, so the overload
        // taking an instant must return the same start.
        QCOMPARE(local_calendar::startOfDay(start.addSecs(20 * 3600)), start);
    }

    void isoWeekday_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QString>("instantUtc");
        // Weekdays run from 1 for Monday to 7 for Sunday.
        QTest::addColumn<int>("expected");
        // Sunday 9 March 2025, 23:30 UTC: already Monday in Berlin, still Sunday in New York.
        QTest::newRow("berlin") << QByteArray("Europe/Berlin") << "2025-03-09T23:30:00Z" << 1;
        QTest::newRow("new york") << QByteArray("America/New_York") << "2025-03-09T23:30:00Z" << 7;
        QTest::newRow("wednesday") << QByteArray("Europe/Berlin") << "2025-03-05T12:00:00Z" << 3;
    }
    void isoWeekday()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, instantUtc);
        QFETCH(int, expected);
        ScopedClock clock(utc("2025-01-01T00:00:00Z"), zone(zoneName));
        QCOMPARE(local_calendar::isoWeekday(utc(instantUtc)), expected);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
WEXO_TEST_GUILESS_MAIN(TestLocalCalendar)
#include "tst_local_calendar.moc"
