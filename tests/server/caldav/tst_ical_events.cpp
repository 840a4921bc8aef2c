/*
 * Feeds small iCalendar texts to ical_events::expand and checks the start times, the number of
 * events and the time taken. The helpers in the unnamed namespace build the text: zone lines come
 * from zoneX or a row's own list, event lines from at or a row, and calendar wraps both in one
 * VCALENDAR. Each call gets a new Budget, since the limits are spent per budget and one test must
 * not use up another's. Readings that fit are judged by the returned array, those that do not by
 * the text of the Exhausted exception.
 */
#include "caldav/ical_events.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

#include <sys/resource.h>

using namespace wexo::server;

// Calendar data as a user's server may hold it: a zone the calendar defines itself must cost
// no more to read than any other, whatever rules it carries.
class TestIcalEvents : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs slots in the order of declaration, so within this class the memory check comes
    // before the others can raise the process's peak.
    void denseZoneRuleIsReadQuicklyInLittleMemory();
    // Qt Test calls the slot ending in _data first to fill the table, then the slot of the same
    // name once per row.
    void zoneOfTheEvent_data();
    void zoneOfTheEvent();
    void budgetRefusesTheCalendar_data();
    void budgetRefusesTheCalendar();
    void longRunningSeriesReachTheWindow_data();
    void longRunningSeriesReachTheWindow();
    void boundThatCutsTheWindowFailsTheCall_data();
    void boundThatCutsTheWindowFailsTheCall();
};

namespace {

// Two whole months, 31 + 30 = 61 days. It spans the change to summer time on 29 March 2026, so
// events on 2 March and 2 April test both offsets of a zone.
const ical_events::Window window{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC)};

// Zone lines go before the event and may be empty, which leaves a calendar without a VTIMEZONE.
// The event lines need a DTSTART of their own, as only UID and DTSTAMP are supplied.
QByteArray calendar(const QStringList &zone, const QStringList &event)
{
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//x//EN")};
    lines << zone << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:a")
          << QStringLiteral("DTSTAMP:20260101T000000Z") << event << QStringLiteral("END:VEVENT")
          << QStringLiteral("END:VCALENDAR");
    // iCalendar ends every content line with CRLF, the last one too, which join alone would leave
    // bare.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// One observance at +0100 from 1970, repeated by the given rule (none: no RRULE line).
QStringList zoneX(const QString &rule, const QString &id = QStringLiteral("X"))
{
    // The offsets before and after are equal, so however often the rule fires the zone stays at
    // +0100, and 10:00 local is 09:00Z.
    QStringList lines{
        QStringLiteral("BEGIN:VTIMEZONE"),  QStringLiteral("TZID:") + id,
        QStringLiteral("BEGIN:STANDARD"),   QStringLiteral("TZOFFSETFROM:+0100"),
        QStringLiteral("TZOFFSETTO:+0100"), QStringLiteral("DTSTART:19700101T000000")};
    if (!rule.isEmpty())
        lines << QStringLiteral("RRULE:") + rule;
    return lines << QStringLiteral("END:STANDARD") << QStringLiteral("END:VTIMEZONE");
}

// The times carry no Z, since they are local to the named zone. Passing both values to one arg
// call fills the places in a single pass, so a percent sign in a value is not taken for a place.
QStringList at(const QString &tzid, const QString &start, const QString &end)
{
    return {QStringLiteral("DTSTART;TZID=%1:%2").arg(tzid, start),
            QStringLiteral("DTEND;TZID=%1:%2").arg(tzid, end)};
}

// The highest resident size the process has reached so far, which never falls again. Linux reports
// it in kilobytes; a difference of two readings shows just the growth beyond the earlier peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

void TestIcalEvents::denseZoneRuleIsReadQuicklyInLittleMemory()
{
    // 337 bytes that made libical step through every minute since 1970.
    const QByteArray data = calendar(zoneX(QStringLiteral("FREQ=MINUTELY")),
                                     at(QStringLiteral("X"), QStringLiteral("20260302T100000"),
                                        QStringLiteral("20260302T110000")));
    // Pins the input's size, so a change to the helpers that alters this calendar shows here
    // before the limits are measured.
    QCOMPARE(data.size(), 337);
    const long before = peakKilobytes();
    QElapsedTimer clock;
    clock.start();
    // Twenty seconds is far above the one second allowed below, so a reading that is somewhat slow
    // fails with its measured time instead of an exception.
    ical_events::Budget budget{QDeadlineTimer(20000)};
    const QJsonArray events =
        ical_events::expand(data, QStringLiteral("https://h/x.ics"), window, {}, budget);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // 32 * 1024 kilobytes are 32 MiB of growth over the peak read before the call.
    QVERIFY2(peakKilobytes() - before < 32 * 1024,
             qPrintable(QString::number(peakKilobytes() - before)));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0][u"start_time"].toString(), QStringLiteral("20260302T090000Z"));
}

void TestIcalEvents::zoneOfTheEvent_data()
{
    QTest::addColumn<QStringList>("zone");
    QTest::addColumn<QString>("tzid");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    // Summer time from the last Sunday in March to the last Sunday in October. In 2026 it starts
    // on 29 March, so 10:00 is 09:00Z on 2 March (+0100) and 08:00Z on 2 April (+0200).
    const QStringList summer{QStringLiteral("BEGIN:VTIMEZONE"),
                             QStringLiteral("TZID:Custom"),
                             QStringLiteral("BEGIN:DAYLIGHT"),
                             QStringLiteral("TZOFFSETFROM:+0100"),
                             QStringLiteral("TZOFFSETTO:+0200"),
                             QStringLiteral("DTSTART:19700329T020000"),
                             QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"),
                             QStringLiteral("END:DAYLIGHT"),
                             QStringLiteral("BEGIN:STANDARD"),
                             QStringLiteral("TZOFFSETFROM:+0200"),
                             QStringLiteral("TZOFFSETTO:+0100"),
                             QStringLiteral("DTSTART:19701025T030000"),
                             QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU"),
                             QStringLiteral("END:STANDARD"),
                             QStringLiteral("END:VTIMEZONE")};
    QTest::newRow("own zone with yearly rules, winter") << summer << "Custom"
                                                        << "20260302T100000"
                                                        << "20260302T090000Z";
    QTest::newRow("own zone with yearly rules, summer") << summer << "Custom"
                                                        << "20260402T100000"
                                                        << "20260402T080000Z";
    // The system's definition, with summer time, wins over the calendar's fixed +0100.
    QTest::newRow("a name the system knows")
        << zoneX({}, QStringLiteral("Europe/Berlin")) << "Europe/Berlin"
        << "20260402T100000"
        << "20260402T080000Z";
    // Taken literally the rule fires 365 * 24 = 8760 times a year. The offset is +0100 with or
    // without it, so the event must still read as 09:00Z.
    QTest::newRow("hourly in a yearly rule is ignored")
        << zoneX(QStringLiteral("FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=0,1,2,3,4,5,6,7,8,"
                                "9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"))
        << "X"
        << "20260402T100000"
        << "20260402T090000Z";
    // Ten observances, each with a transition a year since year 1: over the budget.
    QStringList costly{QStringLiteral("BEGIN:VTIMEZONE"), QStringLiteral("TZID:X")};
    // About 2025 yearly transitions lie between year 1 and 2026, so ten observances make some
    // 20,000.
    for (int i = 0; i < 10; ++i)
        costly << QStringLiteral("BEGIN:STANDARD") << QStringLiteral("TZOFFSETFROM:+0100")
               << QStringLiteral("TZOFFSETTO:+0100") << QStringLiteral("DTSTART:00010101T000000")
               << QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=1") << QStringLiteral("END:STANDARD");
    costly << QStringLiteral("END:VTIMEZONE");
    // Floating shows as the local time unchanged and without a Z: 10:00 stays 10:00 and no offset
    // is applied.
    QTest::newRow("a zone beyond the budget reads as floating") << costly << "X"
                                                                << "20260402T100000"
                                                                << "20260402T100000";
    // 30 February yields no date, yet the observance's own DTSTART in 1970 still sets +0100, which
    // gives 09:00Z.
    QTest::newRow("a date that never comes is ignored")
        << zoneX(QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30")) << "X"
        << "20260402T100000"
        << "20260402T090000Z";
}

void TestIcalEvents::zoneOfTheEvent()
{
    QFETCH(QStringList, zone);
    QFETCH(QString, tzid);
    QFETCH(QString, start);
    QElapsedTimer clock;
    clock.start();
    ical_events::Budget budget{QDeadlineTimer(20000)};
    // The first nine characters are the date and the T, so 20260302T100000 gets the end
    // 20260302T110000, an hour later on the same day.
    const QJsonArray events = ical_events::expand(
        calendar(zone, at(tzid, start, start.left(9) + QStringLiteral("110000"))),
        QStringLiteral("https://h/x.ics"), window, {}, budget);
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(events.size(), 1);
    QTEST(events[0][u"start_time"].toString(), "expected");
}

void TestIcalEvents::budgetRefusesTheCalendar_data()
{
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("occurrences");
    QTest::addColumn<QString>("reason");
    // A deadline of 0 ms has expired as soon as it is made. The occurrences are left at the full
    // allowance, so time is the one limit that can refuse.
    QTest::newRow("deadline passed")
        << 0 << ical_events::maxOccurrencesPerCall << "the calendar took too long to read";
    // Ten occurrences are left, while the daily event has 60 in the window: 30 from 2 March and 30
    // in April.
    QTest::newRow("occurrences used up by earlier objects")
        << 20000 << 10 << "the calendar holds too many events";
}

void TestIcalEvents::budgetRefusesTheCalendar()
{
    QFETCH(int, deadlineMs);
    QFETCH(int, occurrences);
    const QByteArray daily = calendar({}, {QStringLiteral("DTSTART:20260302T100000Z"),
                                           QStringLiteral("DTEND:20260302T110000Z"),
                                           QStringLiteral("RRULE:FREQ=DAILY")});
    ical_events::Budget budget{QDeadlineTimer(deadlineMs), occurrences};
    try {
        ical_events::expand(daily, QStringLiteral("https://h/x.ics"), window, {}, budget);
        // Reached when expand returns normally. QFAIL records the failure and leaves the function.
        QFAIL("expanded beyond the budget");
    } catch (const ical_events::Exhausted &e) {
        QTEST(QString::fromUtf8(e.what()), "reason");
    }
}

const ical_events::Window march{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC),
                                QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC)};

// Rules that began decades or centuries before the window: every occurrence in the window, on
// the rule's own grid of intervals, and quickly.
void TestIcalEvents::longRunningSeriesReachTheWindow_data()
{
    QTest::addColumn<QStringList>("event");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("count");
    // The first start may lie before the window, as an occurrence that overlaps it counts. In the
    // seven-minute series one runs from 23:55:10 to 00:00:10, ten seconds into March; with the
    // 6377 that start in March this makes 6378.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    const QStringList hourly{QStringLiteral("DTSTART:20000101T001500Z"),
                             QStringLiteral("DTEND:20000101T003000Z"),
                             QStringLiteral("RRULE:FREQ=HOURLY")};
    // 31 days of 24 hours make 744; the two-month row has 61 * 24 = 1464.
    QTest::newRow("hourly since 2000, March") << hourly << march.end << 744 << "20260301T001500Z"
                                              << "20260331T231500Z";
    // More than a thousand in one series.
    QTest::newRow("hourly since 2000, two months")
        << hourly << window.end << 1464 << "20260301T001500Z"
        << "20260430T231500Z";
    // From the start of 2000 to March 2026 are 9556 days or 229,344 hours, which leaves 4 when
    // divided by 5. The next step on the grid is hour 229,345, hence 01:15 and not 00:15. From
    // there 149 steps fit, the last 740 hours later at 21:15 on 31 March.
    QTest::newRow("every five hours since 2000")
        << QStringList{QStringLiteral("DTSTART:20000101T001500Z"),
                       QStringLiteral("DTEND:20000101T003000Z"),
                       QStringLiteral("RRULE:FREQ=HOURLY;INTERVAL=5")}
        << march.end << 149 << "20260301T011500Z"
        << "20260331T211500Z";
    // Floating; the first one began before the window and still runs into it.
    QTest::newRow("every seven minutes since 2000")
        << QStringList{QStringLiteral("DTSTART:20000101T000010"),
                       QStringLiteral("DTEND:20000101T000510"),
                       QStringLiteral("RRULE:FREQ=MINUTELY;INTERVAL=7")}
        << march.end << 6378 << "20260228T235510"
        << "20260331T235410";
    // More days since then than steps a rule may take.
    QTest::newRow("all day, daily since the year 1000")
        << QStringList{QStringLiteral("DTSTART;VALUE=DATE:10000101"),
                       QStringLiteral("RRULE:FREQ=DAILY")}
        << march.end << 31 << "20260301"
        << "20260331";
}

void TestIcalEvents::longRunningSeriesReachTheWindow()
{
    QFETCH(QStringList, event);
    QFETCH(QDateTime, end);
    QElapsedTimer clock;
    clock.start();
    ical_events::Budget budget{QDeadlineTimer(20000)};
    // All rows share the start of March and differ in the end, so the two-month row can reuse the
    // hourly event.
    const QJsonArray events =
        ical_events::expand(calendar({}, event), QStringLiteral("https://h/x.ics"),
                            ical_events::Window{march.start, end}, {}, budget);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The count goes first: QTEST returns on a mismatch, so first and last are read from an array
    // of the expected size. They also require the events to be in order of time.
    QTEST(int(events.size()), "count");
    QTEST(events.first()[u"start_time"].toString(), "first");
    QTEST(events.last()[u"start_time"].toString(), "last");
}

// A rule the bounds would cut refuses the calendar instead of answering part of the window.
void TestIcalEvents::boundThatCutsTheWindowFailsTheCall_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("reason");
    // From 10:00 on 2 March to the end of the month are 710 hours, or 2,556,000 occurrences.
    QTest::newRow("secondly") << "20260302T100000Z"
                              << "FREQ=SECONDLY"
                              << "the calendar holds too many events";
    // March alone holds 31 * 1440 = 44,640 of these. The default allowance has to refuse them and
    // still admit the 6378 of the seven-minute series.
    QTest::newRow("minutely since 2000") << "20000101T100000Z"
                                         << "FREQ=MINUTELY"
                                         << "the calendar holds too many events";
    // COUNT is counted from the first occurrence, so the steps since 2000 cannot be skipped.
    QTest::newRow("counted, steps since 2000") << "20000101T100000Z"
                                               << "FREQ=HOURLY;COUNT=1000000"
                                               << "a recurring event takes too many steps to read";
}

// A normal return is the failure here, even with a plausible array, because a caller could not
// tell a cut answer from a full one.
void TestIcalEvents::boundThatCutsTheWindowFailsTheCall()
{
    QFETCH(QString, start);
    QFETCH(QString, rule);
    ical_events::Budget budget{QDeadlineTimer(20000)};
    try {
        ical_events::expand(
            calendar({}, {QStringLiteral("DTSTART:") + start, QStringLiteral("RRULE:") + rule}),
            QStringLiteral("https://h/x.ics"), march, {}, budget);
        QFAIL("answered a cut window");
    } catch (const ical_events::Exhausted &e) {
        QTEST(QString::fromUtf8(e.what()), "reason");
    }
}

// The class is declared in a .cpp file, so the moc output has to be included after it for the
// meta-object to be defined.
WEXO_TEST_GUILESS_MAIN(TestIcalEvents)
#include "tst_ical_events.moc"
