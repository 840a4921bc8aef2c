/*
 * Checks the texts built from dates, times and durations, along with ISO week numbers, the
 * same-day test and the reading of stored work days. Labels that depend on the present take no
 * such argument, so those tests set a ScopedClock first and then ask for German and English. Many
 * rows sit right beside a boundary such as midnight, a month or year end, a clock change or a full
 * hour, because day labels go by local calendar days and not by elapsed hours. Table-driven tests
 * have a slot ending in _data that supplies their rows.
 */
#include "test_registry.h"
#include "test_zones.h"
#include "time/date_utils.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

using Instant = std::optional<QDateTime>;
using WorkDays = std::optional<QList<int>>;
using Stored = std::optional<QStringList>;

namespace {

// Berlin is the default zone; rows that test conversion to local time pass UTC instead.
QDateTime at(int y, int m, int d, int h, int min, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

} // namespace

class TestDateUtils : public QObject
{
    Q_OBJECT

private slots:
    void names()
    {
        // Months and weekdays count from 1, with Monday as the first weekday. The flag picks
        // German when true.
        QCOMPARE(date_utils::monthShort(3, true), "Mär");
        QCOMPARE(date_utils::monthShort(3, false), "Mar");
        QCOMPARE(date_utils::monthShort(10, true), "Okt");
        QCOMPARE(date_utils::monthLong(3, true), "März");
        QCOMPARE(date_utils::monthLong(12, false), "December");
        QCOMPARE(date_utils::weekdayLong(1, true), "Montag");
        QCOMPARE(date_utils::weekdayLong(7, false), "Sunday");
        QCOMPARE(date_utils::formatDateLabel(QDate(2025, 3, 5), true), "5. Mär");
        // English changes the month name only; the order and the dot after the day stay.
        QCOMPARE(date_utils::formatDateLabel(QDate(2025, 12, 24), false), "24. Dec");
    }

    void relativeDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // On the last day of a year, the rows for tomorrow also cross a month and a year end.
        const QDateTime newYearsEve = at(2025, 12, 31, 10, 0);
        QTest::newRow("today") << newYearsEve << at(2025, 12, 31, 23, 59) << "Heute"
                               << "Today";
        // This is 37.5 hours ahead and still tomorrow. The next row is just 30 minutes later, but
        // midnight lies between them, so it shows a date.
        QTest::newRow("late tomorrow, next year")
            << newYearsEve << at(2026, 1, 1, 23, 30) << "Morgen"
            << "Tomorrow";
        QTest::newRow("day after tomorrow") << newYearsEve << at(2026, 1, 2, 0, 0) << "2. Jan"
                                            << "2. Jan";
        // One minute past midnight is the early edge of yesterday; the next row, two minutes
        // before it, already falls to the plain date.
        QTest::newRow("yesterday") << newYearsEve << at(2025, 12, 30, 0, 1) << "Gestern"
                                   << "Yesterday";
        QTest::newRow("two days ago") << newYearsEve << at(2025, 12, 29, 23, 59) << "29. Dez"
                                      << "29. Dec";
        // 23:30 UTC is 00:30 on 1 January in Berlin, so the day has to be taken after conversion
        // to local time.
        QTest::newRow("utc instant on the next local day")
            << newYearsEve << at(2025, 12, 31, 23, 30, QTimeZone::utc()) << "Morgen"
            << "Tomorrow";
        const QDateTime endOfMonth = at(2025, 2, 28, 18, 0);
        QTest::newRow("tomorrow across a month end")
            << endOfMonth << at(2025, 3, 1, 8, 0) << "Morgen"
            << "Tomorrow";
        QTest::newRow("yesterday across a month end")
            << at(2025, 3, 1, 8, 0) << endOfMonth << "Gestern"
            << "Yesterday";
        // Clocks go forward on 30 March: under 23 real hours, yet one calendar day.
        QTest::newRow("tomorrow across daylight saving")
            << at(2025, 3, 30, 0, 30) << at(2025, 3, 31, 0, 10) << "Morgen"
            << "Tomorrow";
        // Less than 48 real hours lie between the two, 46 hours and 40 minutes, yet this is two
        // calendar days on and gets a date.
        QTest::newRow("after daylight saving")
            << at(2025, 3, 30, 0, 30) << at(2025, 4, 1, 0, 10) << "1. Apr"
            << "1. Apr";
    }
    void relativeDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, instant);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // The label functions receive just the instant and the language, so the clock has to be
        // set before they are called.
        ScopedClock clock(now, berlin);
        QCOMPARE(date_utils::formatRelativeDateLabel(instant, true), german);
        QCOMPARE(date_utils::formatRelativeDateLabel(instant, false), english);
    }

    void localDateAndTime()
    {
        ScopedClock clock(at(2025, 3, 5, 12, 0), berlin);
        // In Berlin this is 00:30 on 6 March, so both the date and the time below differ from the
        // UTC fields.
        const QDateTime lateUtc = at(2025, 3, 5, 23, 30, QTimeZone::utc());
        QCOMPARE(date_utils::formatDayMonthYear(lateUtc), "6.3.2025");
        QCOMPARE(date_utils::formatTimeHm(lateUtc), "00:30");
        // Times are padded to two digits, while day and month in dates are not.
        QCOMPARE(date_utils::formatTimeHm(at(2025, 3, 5, 9, 5)), "09:05");
        QCOMPARE(date_utils::formatDayMonthYear(at(2025, 12, 31, 0, 0)), "31.12.2025");
    }

    void minutes_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 min";
        QTest::newRow("45") << qint64(45) << "45 min";
        QTest::newRow("59") << qint64(59) << "59 min";
        // From 60 on the text switches to hours, and a remainder of 0 is left out.
        QTest::newRow("60") << qint64(60) << "1 h";
        // The remainder after the hours has neither a unit nor a leading zero.
        QTest::newRow("61") << qint64(61) << "1 h 1";
        QTest::newRow("90") << qint64(90) << "1 h 30";
        QTest::newRow("120") << qint64(120) << "2 h";
        // Hours are not gathered into days: 1500 / 60 = 25.
        QTest::newRow("1500") << qint64(1500) << "25 h";
    }
    void minutes()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(date_utils::formatMinutes(minutes), text);
    }

    void emailDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("received");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        const QDateTime newYear = at(2025, 1, 1, 8, 0);
        // Mail from today shows the time alone, without a day.
        QTest::newRow("today") << newYear << at(2025, 1, 1, 0, 5) << "00:05"
                               << "00:05";
        // Just over eight hours earlier, but on the other side of midnight, so it counts as
        // yesterday.
        QTest::newRow("yesterday before midnight")
            << newYear << at(2024, 12, 31, 23, 59) << "Gestern 23:59"
            << "Yesterday 23:59";
        QTest::newRow("two days ago") << newYear << at(2024, 12, 30, 14, 7) << "30.12. 14:07"
                                      << "30.12. 14:07";
        QTest::newRow("yesterday across a month end")
            << at(2025, 3, 1, 9, 0) << at(2025, 2, 28, 7, 3) << "Gestern 07:03"
            << "Yesterday 07:03";
        // Day and month equal those of now, so a comparison that left out the year would take this
        // for today. The label itself shows no year.
        QTest::newRow("a year ago today") << newYear << at(2024, 1, 1, 8, 0) << "1.1. 08:00"
                                          << "1.1. 08:00";
    }
    void emailDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, received);
        QFETCH(QString, german);
        QFETCH(QString, english);
        ScopedClock clock(now, berlin);
        QCOMPARE(date_utils::formatEmailDate(received, true), german);
        QCOMPARE(date_utils::formatEmailDate(received, false), english);
    }

    void lastSync_data()
    {
        QTest::addColumn<qint64>("secondsAgo"); // negative: in the future; -1 with noSync
        QTest::addColumn<bool>("noSync");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // The 0 has no effect here, since lastSync() passes an empty optional when noSync is set.
        QTest::newRow("never") << qint64(0) << true << "Nie"
                               << "Never";
        // A sync time ahead of the clock reads like one under a minute old, so no negative count
        // appears.
        QTest::newRow("in the future") << qint64(-3600) << false << "Gerade eben"
                                       << "Just now";
        QTest::newRow("59 seconds") << qint64(59) << false << "Gerade eben"
                                    << "Just now";
        QTest::newRow("1 minute") << qint64(60) << false << "Vor 1 Min."
                                  << "1m ago";
        // Counts are rounded down: 3599 seconds are 59 full minutes, and one second more starts
        // the hours.
        QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << false << "Vor 59 Min."
                                    << "59m ago";
        QTest::newRow("60 minutes") << qint64(3600) << false << "Vor 1 Std."
                                    << "1h ago";
        // 86340 seconds are 23 hours and 59 minutes, shown as 23 hours.
        QTest::newRow("23 h 59") << qint64(24 * 3600 - 60) << false << "Vor 23 Std."
                                 << "23h ago";
        // From exactly 24 hours on a date replaces the count.
        QTest::newRow("24 hours") << qint64(24 * 3600) << false << "4.3. 14:07"
                                  << "4.3. 14:07";
    }
    void lastSync()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, noSync);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // The row for 24 hours expects this time one day earlier, so changing it means changing
        // that row too.
        const QDateTime now = at(2025, 3, 5, 14, 7);
        ScopedClock clock(now, berlin);
        // Read the way it arrives: in UTC, shown in local time.
        const Instant last = noSync ? Instant() : Instant(now.addSecs(-secondsAgo).toUTC());
        QCOMPARE(date_utils::formatLastSync(last, true), german);
        QCOMPARE(date_utils::formatLastSync(last, false), english);
    }

    void isoWeek_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("week");
        // An ISO week belongs to the year that holds its Thursday. The Thursday here is 31
        // December 2020, so the first three days of 2021 are still in week 53.
        QTest::newRow("Fri 1 Jan 2021") << QDate(2021, 1, 1) << 53;
        QTest::newRow("Sun 3 Jan 2021") << QDate(2021, 1, 3) << 53;
        QTest::newRow("Mon 4 Jan 2021") << QDate(2021, 1, 4) << 1;
        // The Thursday of this week is 2 January 2025, which makes the last two days of 2024 part
        // of week 1.
        QTest::newRow("Tue 31 Dec 2024") << QDate(2024, 12, 31) << 1;
        QTest::newRow("Mon 30 Dec 2024") << QDate(2024, 12, 30) << 1;
        QTest::newRow("Sun 29 Dec 2024") << QDate(2024, 12, 29) << 52;
        // 2026 starts on a Thursday and therefore has 53 weeks; the last one reaches into January
        // 2027.
        QTest::newRow("Thu 31 Dec 2026") << QDate(2026, 12, 31) << 53;
        QTest::newRow("Fri 1 Jan 2027") << QDate(2027, 1, 1) << 53;
        // This Sunday closes the week of Thursday 29 December 2022, a year with 52 weeks.
        QTest::newRow("Sun 1 Jan 2023") << QDate(2023, 1, 1) << 52;
        QTest::newRow("Thu 1 Jan 2026") << QDate(2026, 1, 1) << 1;
        QTest::newRow("Wed 5 Mar 2025") << QDate(2025, 3, 5) << 10;
    }
    void isoWeek()
    {
        QFETCH(QDate, date);
        QFETCH(int, week);
        QCOMPARE(date_utils::isoWeekNumber(date), week);
    }

    void sameDayComparesOwnFields()
    {
        // The two are nearly 24 hours apart and still match, while the next pair is a minute apart
        // and does not.
        QVERIFY(date_utils::isSameDay(at(2025, 3, 5, 0, 0), at(2025, 3, 5, 23, 59)));
        QVERIFY(!date_utils::isSameDay(at(2025, 3, 5, 23, 59), at(2025, 3, 6, 0, 0)));
        QVERIFY(!date_utils::isSameDay(at(2025, 3, 5, 12, 0), at(2026, 3, 5, 12, 0)));
        // The same instant, but other calendar fields in its own zone.
        QVERIFY(!date_utils::isSameDay(at(2025, 3, 5, 23, 30, QTimeZone::utc()),
                                       at(2025, 3, 6, 0, 30)));
    }

    void workDays_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<WorkDays>("days");
        // Absent and empty lists both give no value, rather than an empty list of days.
        QTest::newRow("absent") << Stored() << WorkDays();
        QTest::newRow("empty") << Stored(QStringList()) << WorkDays();
        // The 9 is dropped, the two 1s become one, and 1 and 5 come out in ascending order.
        QTest::newRow("sorted, duplicates and others dropped")
            << Stored({"5", "1", "1", "9"}) << WorkDays({1, 5});
        // When filtering leaves nothing, the result is absent, just as for an empty list.
        QTest::newRow("out of range only") << Stored({"0", "8"}) << WorkDays();
        // An entry must be exactly one digit. A plain number conversion would read "01" as 1, so
        // it cannot stand in for the comparison of texts.
        QTest::newRow("not exact texts") << Stored({" 1", "01", "2 ", "+3"}) << WorkDays();
        QTest::newRow("whole week")
            << Stored({"7", "6", "5", "4", "3", "2", "1"}) << WorkDays({1, 2, 3, 4, 5, 6, 7});
    }
    void workDays()
    {
        QFETCH(Stored, stored);
        QFETCH(WorkDays, days);
        QCOMPARE(date_utils::parseWorkDays(stored), days);
    }
};

WEXO_TEST_GUILESS_MAIN(TestDateUtils)
#include "tst_date_utils.moc"
