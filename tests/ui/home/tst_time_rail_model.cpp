// What the day's time rail shows, derived from the state's values: the span, the day's meetings
// and their boxes on the track, the now line, the header's texts, the meeting a block opens as,
// and the task a meeting becomes.
#include "home/time_rail/time_rail_model.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include "test_registry.h"
#include "test_zones.h"

#include <QTest>

namespace {

// Feeds hand-made inputs to TimeRailModel and compares the texts, minutes and pixel boxes that
// come out. Tests of the whole rail take the inputs from railModelInputs, change the fields they
// are about and pass them to build; tests of boxes then call track on the result with a width and
// height in pixels. The static helpers for tooltips, event lookup and tasks are called directly
// with a meeting. Dates are built in the berlin zone, so the two clock-change days can be tested
// with real offsets. The clock is set before each test function and row and released afterwards.
const QDate timeRailModelDay(2026, 3, 18);

Meeting railModelMeeting(const QString &id, const QDateTime &start, const QDateTime &end)
{
    Meeting m;
    m.id = id;
    m.title = id;
    m.startTime = start;
    m.endTime = end;
    return m;
}

// Takes wall-clock times on one date, so it can't express a meeting that crosses midnight; rows
// that need one call railModelMeeting with two full date-times.
Meeting railModelMeetingAt(const QString &id, QTime start, QTime end, QDate on = timeRailModelDay)
{
    return railModelMeeting(id, QDateTime(on, start, berlin), QDateTime(on, end, berlin));
}

// Only the selected day follows the parameter: now stays on timeRailModelDay, so passing another
// day gives a rail that isn't today's. The rail's hours are left at their defaults, which the
// pixel checks below rely on as 0 to 24: on a 480 px track 09:00 lands at 180.
TimeRailModel::Inputs railModelInputs(QDate day = timeRailModelDay, QTime now = QTime(10, 0))
{
    TimeRailModel::Inputs in;
    // The selected day carries a time of 09:00, not midnight, so the model has to find the day's
    // bounds itself.
    in.selectedDay = QDateTime(day, QTime(9, 0), berlin);
    in.now = QDateTime(timeRailModelDay, now, berlin);
    in.texts = Translator(false);
    return in;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. Renaming one of a pair without the other breaks that link. A
// Q_OBJECT class in a .cpp file also needs the moc include at the end.
class TestTimeRailModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for data-driven tests
    // around each row, so no row inherits the clock of the one before.
    void init() { _clock.emplace(QDateTime(timeRailModelDay, QTime(10, 0), berlin), berlin); }
    void cleanup() { _clock.reset(); }

    void durationText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0m";
        QTest::newRow("minutes") << 45 << "45m";
        QTest::newRow("whole hours") << 120 << "2h";
        QTest::newRow("hours and minutes") << 90 << "1h 30m";
        // The sign is dropped, not the value clamped: -30 gives "30m", where a clamp at zero would
        // give "0m".
        QTest::newRow("negative rest never shows") << -30 << "30m";
    }
    void durationText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(TimeRailModel::durationText(minutes), text);
    }

    // The span is held between 1 and 24 hours, while the label repeats the stored hours as they
    // are. So 12 to 6 gives a span of 1 but reads "12–6h", and only the row from 0 to 24 reads
    // plain "24h".
    void spanAndRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("range");
        QTest::newRow("whole day") << 0 << 24 << 24 << "24h";
        QTest::newRow("office") << 8 << 18 << 10 << "8–18h";
        QTest::newRow("no hours shows one") << 9 << 9 << 1 << "9–9h";
        QTest::newRow("reversed shows one") << 12 << 6 << 1 << "12–6h";
        QTest::newRow("more than a day shows 24") << 0 << 30 << 24 << "0–30h";
    }
    void spanAndRange()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, span);
        QFETCH(QString, range);
        TimeRailModel::Inputs in = railModelInputs();
        in.railStartHour = start;
        in.railEndHour = end;
        const TimeRailModel m = TimeRailModel::build(in);
        QCOMPARE(m.spanHours, span);
        QCOMPARE(m.spanMinutes, span * 60);
        QCOMPARE(m.rangeLabel, range);
        // There is one label more than there are hours, because both ends are labelled: 8 to 18
        // spans 10 hours and has 11 labels.
        QCOMPARE(m.hourLabels.size(), span + 1);
    }

    // Up to a span of 16 hours all labels show; from 17 on the odd hours become empty strings. The
    // entries stay in the list, so an index still stands for the same hour.
    void hourLabels_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("16 hours: all shown")
            << 7 << 23 << QStringList{"07", "08", "09", "10", "11", "12", "13", "14", "15",
                                      "16", "17", "18", "19", "20", "21", "22", "23"};
        // Odd means the clock hour, not the place in the list: 08 is the second label and stays,
        // 09 is the third and goes. 07 is odd but survives as the first label.
        QTest::newRow("17 hours: odd ones blank but the ends")
            << 7 << 24 << QStringList{"07", "08", "",   "10", "",   "12", "",   "14", "",
                                      "16", "",   "18", "",   "20", "",   "22", "",   "24"};
        QTest::newRow("odd last end keeps its label")
            << 0 << 17 << QStringList{"00", "",   "02", "",   "04", "",   "06", "",   "08",
                                      "",   "10", "",   "12", "",   "14", "",   "16", "17"};
    }
    void hourLabels()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, labels);
        TimeRailModel::Inputs in = railModelInputs();
        in.railStartHour = start;
        in.railEndHour = end;
        QCOMPARE(TimeRailModel::build(in).hourLabels, labels);
    }

    // The rail runs from 8 to 18, and working hours are cut to it. Shading covers what the band
    // leaves free on either side: 10 to 16 leaves two strips, 8 to 16 one, 6 to 20 none. Without a
    // band there is no shading at all, and merely touching the rail, as 5 to 8 does, gives no
    // band.
    void workBand_data()
    {
        QTest::addColumn<int>("workStart");
        QTest::addColumn<int>("workEnd");
        QTest::addColumn<bool>("band");
        QTest::addColumn<int>("shadedStrips");
        QTest::newRow("inside") << 10 << 16 << true << 2;
        QTest::newRow("from the rail's start") << 8 << 16 << true << 1;
        QTest::newRow("whole rail") << 6 << 20 << true << 0;
        QTest::newRow("before the rail") << 4 << 7 << false << 0;
        QTest::newRow("after the rail") << 19 << 23 << false << 0;
        QTest::newRow("ends where the rail starts") << 5 << 8 << false << 0;
    }
    void workBand()
    {
        QFETCH(int, workStart);
        QFETCH(int, workEnd);
        QFETCH(bool, band);
        QFETCH(int, shadedStrips);
        TimeRailModel::Inputs in = railModelInputs();
        in.railStartHour = 8;
        in.railEndHour = 18;
        in.workStartHour = workStart;
        in.workEndHour = workEnd;
        const TimeRailModel::Track track = TimeRailModel::build(in).track(1000, 40);
        QCOMPARE(track.band.has_value(), band);
        QCOMPARE(track.shading.size(), shadedStrips);
        // The track is 1000 px for 10 hours, so 100 px an hour: 10:00 is 2 hours in, at x 200, and
        // 6 hours are 600 px wide. The exact box is checked for this row only.
        if (band && workStart == 10)
            QCOMPARE(*track.band, QRectF(200, 0, 600, 40));
    }

    // The minute counts from the rail's start, so 10:30 on a rail from 8 is 150. Both ends count
    // as inside: 0 and 600 show the line, -1 and 601 don't. On another day the minute is the fixed
    // value -999, whatever the time.
    void nowLine_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("shown");
        QTest::newRow("today inside") << timeRailModelDay << QTime(10, 30) << 150 << true;
        QTest::newRow("today at the start") << timeRailModelDay << QTime(8, 0) << 0 << true;
        QTest::newRow("today at the end") << timeRailModelDay << QTime(18, 0) << 600 << true;
        QTest::newRow("today before the start") << timeRailModelDay << QTime(7, 59) << -1 << false;
        QTest::newRow("today after the end") << timeRailModelDay << QTime(18, 1) << 601 << false;
        QTest::newRow("another day")
            << timeRailModelDay.addDays(1) << QTime(10, 30) << -999 << false;
    }
    void nowLine()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, now);
        QFETCH(int, minute);
        QFETCH(bool, shown);
        TimeRailModel::Inputs in = railModelInputs(day, now);
        in.railStartHour = 8;
        in.railEndHour = 18;
        const TimeRailModel m = TimeRailModel::build(in);
        QCOMPARE(m.nowMinute, minute);
        QCOMPARE(m.showNowLine, shown);
        const TimeRailModel::Track track = m.track(600, 40);
        QCOMPARE(track.nowX.has_value(), shown);
        // At 600 px for 600 minutes one minute is one pixel. Minute 150 gives x 149, minute 0
        // would give -1 and is held at 0, and minute 600 would give 599 and is held at 598, which
        // is 2 px short of the track's end.
        if (shown) // one pixel left of the minute, kept inside the track
            QCOMPARE(*track.nowX, std::clamp(minute - 1.0, 0.0, 598.0));
    }

    // A meeting belongs to a day when it overlaps the time from that midnight up to, but not
    // including, the next. The rows sit on those edges and on the two days that don't last 24
    // hours.
    void dayMeetings_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<Meeting>("meeting");
        QTest::addColumn<bool>("belongs");
        const QDate d = timeRailModelDay;
        QTest::newRow("from the evening before into the day")
            << d
            << railModelMeeting("m", QDateTime(d.addDays(-1), QTime(23, 0), berlin),
                                QDateTime(d, QTime(1, 0), berlin))
            << true;
        QTest::newRow("ending at midnight before")
            << d
            << railModelMeeting("m", QDateTime(d.addDays(-1), QTime(23, 0), berlin),
                                QDateTime(d, QTime(0, 0), berlin))
            << false;
        // A zero-length meeting ends at midnight just like the one in the row above, yet it also
        // starts there and so belongs to the day. A plain test for an end after midnight would
        // lose it.
        QTest::newRow("zero length at midnight")
            << d << railModelMeetingAt("m", QTime(0, 0), QTime(0, 0)) << true;
        QTest::newRow("zero length at the next midnight")
            << d << railModelMeetingAt("m", QTime(0, 0), QTime(0, 0), d.addDays(1)) << false;
        // This day lasts 25 hours. A day taken as midnight plus 24 hours would end at 23:00 on the
        // clock and drop a meeting at 23:30.
        QTest::newRow("late on the long autumn day")
            << QDate(2026, 10, 25)
            << railModelMeetingAt("m", QTime(23, 30), QTime(23, 45), QDate(2026, 10, 25)) << true;
        // This day lasts 23 hours. Midnight plus 24 hours would reach 01:00 of the next day and
        // wrongly take in its meeting at 00:30.
        QTest::newRow("after the short spring day")
            << QDate(2026, 3, 29)
            << railModelMeetingAt("m", QTime(0, 30), QTime(1, 0), QDate(2026, 3, 30)) << false;
        QTest::newRow("late on the short spring day")
            << QDate(2026, 3, 29)
            << railModelMeetingAt("m", QTime(23, 30), QTime(23, 50), QDate(2026, 3, 29)) << true;
    }
    void dayMeetings()
    {
        QFETCH(QDate, day);
        QFETCH(Meeting, meeting);
        QFETCH(bool, belongs);
        TimeRailModel::Inputs in = railModelInputs(day);
        in.meetings = {meeting};
        QCOMPARE(TimeRailModel::build(in).dayMeetings.size(), belongs ? 1 : 0);
    }

    // On both change days a 10:00–11:00 meeting lies between the 10 and 11 hour lines.
    void changeDaysKeepClockHours_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("spring forward") << QDate(2026, 3, 29);
        QTest::newRow("fall back") << QDate(2026, 10, 25);
    }
    void changeDaysKeepClockHours()
    {
        QFETCH(QDate, day);
        TimeRailModel::Inputs in = railModelInputs(day);
        in.meetings = {railModelMeetingAt("m", QTime(10, 0), QTime(11, 0), day)};
        const TimeRailModel m = TimeRailModel::build(in);
        const TimeRailModel::Track track = m.track(2400, 40);
        QCOMPARE(track.blocks.size(), 1);
        // At 100 px an hour, 10:00 has to be at 1000 by the clock. Elapsed time since midnight
        // would give 900 in spring, when only 9 hours have passed, and 1100 in autumn, when 11
        // have.
        QCOMPARE(track.blocks[0].rect.left(), 1000.0);
        QCOMPARE(track.blocks[0].rect.right(), 1100.0);
        // The hour lines are compared with a little room, so a line drawn up to a pixel left of
        // 11:00 still passes.
        QVERIFY(track.hourXs[10] <= 1000 && track.hourXs[11] >= 1099);
    }

    void blockBoxes()
    {
        TimeRailModel::Inputs in = railModelInputs();
        in.meetings = {railModelMeetingAt("short", QTime(9, 0), QTime(9, 5)),
                       railModelMeetingAt("late", QTime(23, 55), QTime(23, 59))};
        const TimeRailModel::Track track = TimeRailModel::build(in).track(480, 40);
        // On this track a minute is a third of a pixel. 09:00 is minute 540 and lies at 180; 23:55
        // is minute 1435 and would lie at about 478.3, leaving less than 2 px to see.
        QCOMPARE(track.blocks.size(), 2);
        // Five minutes are under 2 px of a 480 px day: still 28 px wide.
        QCOMPARE(track.blocks[0].rect, QRectF(180, 2, 28, 36));
        // At the right end the block moves left so 4 px of it show.
        QCOMPARE(track.blocks[1].rect.left(), 476.0);
        QCOMPARE(track.blocks[1].fontPx, 10.0);
        QCOMPARE(track.blocks[1].paddingX, 4.5);
        // The hit test works on the drawn box, not on the meeting's time: x 190 is 09:30, after
        // the five-minute meeting has ended, but still inside the box from 180 to 208. A point on
        // no block gives -1.
        QCOMPARE(TimeRailModel::blockAt(track, QPointF(190, 20)), 0);
        QCOMPARE(TimeRailModel::blockAt(track, QPointF(300, 20)), -1);

        // A track narrower than the least block width: the block is the track.
        const TimeRailModel::Track narrow = TimeRailModel::build(in).track(20, 40);
        QCOMPARE(narrow.blocks[0].rect.width(), 20.0);
    }

    // At 09:45 the first three meetings are all still running, so the fourth finds no free lane
    // and becomes a thin bar along the bottom edge.
    void fourOverlappingShareThreeLanesAndABar()
    {
        TimeRailModel::Inputs in = railModelInputs();
        in.railStartHour = 8;
        in.railEndHour = 18;
        in.meetings = {railModelMeetingAt("a", QTime(9, 0), QTime(12, 0)),
                       railModelMeetingAt("b", QTime(9, 0), QTime(10, 0)),
                       railModelMeetingAt("c", QTime(9, 30), QTime(11, 0)),
                       railModelMeetingAt("d", QTime(9, 45), QTime(10, 15))};
        const TimeRailModel::Track track = TimeRailModel::build(in).track(600, 40);
        QCOMPARE(track.blocks.size(), 4);
        // Lanes of (40 − 4 − 2) / 3 px, 1 px apart, from 2 px below the top.
        const qreal lane = 34.0 / 3;
        for (int i = 0; i < 3; ++i) {
            const TimeRailModel::BlockBox &box = track.blocks[i];
            QVERIFY(!box.overflow);
            QCOMPARE(box.rect.top(), 2 + i * (1 + lane));
            QCOMPARE(box.rect.height(), lane);
            QCOMPARE(box.fontPx, 9.0);
            QCOMPARE(box.paddingX, 3.0);
        }
        const TimeRailModel::BlockBox &bar = track.blocks[3];
        QVERIFY(bar.overflow);
        // One minute is one pixel here: 09:45 is 105 minutes after 8:00 and the meeting lasts 30.
        // The bar is 3 px high and starts at 37, so it ends exactly at the track's bottom of 40.
        QCOMPARE(bar.rect, QRectF(105, 37, 30, 3));
    }

    void tinyTrackKeepsLanesVisible()
    {
        TimeRailModel::Inputs in = railModelInputs();
        in.meetings = {railModelMeetingAt("a", QTime(9, 0), QTime(10, 0)),
                       railModelMeetingAt("b", QTime(9, 0), QTime(10, 0)),
                       railModelMeetingAt("c", QTime(9, 0), QTime(10, 0))};
        const TimeRailModel::Track track = TimeRailModel::build(in).track(480, 8);
        // Lanes of 4/3 px are drawn 4 px high; their tops stay where the lanes are.
        QCOMPARE(track.blocks[1].rect.height(), 4.0);
        // The top is the 2 px inset, plus one lane of (8 − 4 − 2) / 3 = 2/3 px, plus the 1 px gap.
        // The height drawn plays no part in it, so neighbouring blocks may overlap on such a low
        // track.
        QCOMPARE(track.blocks[1].rect.top(), 2 + 1 + 2.0 / 3);
        QCOMPARE(TimeRailModel::trackHeightFor(50), 39.4);
        // The track height has a floor of 8, which holds even when the height passed in is
        // smaller, as with 5.
        QCOMPARE(TimeRailModel::trackHeightFor(12), 8.0);
        QCOMPARE(TimeRailModel::trackHeightFor(5), 8.0);
    }

    // The realistic part appears only with the switch on, at least 5 qualifying days and a
    // capacity above zero. The last three rows each take away one of these and expect the plain
    // text back.
    void summary_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("meetings");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("throughput");
        QTest::addColumn<int>("qualifyingDays");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("text");
        QTest::newRow("none, nothing free")
            << false << 0 << 0 << false << 0 << 0 << "0m free · 0 meetings, 45m";
        QTest::newRow("one") << false << 1 << 90 << false << 0 << 0
                             << "1h 30m free · 1 meeting, 45m";
        QTest::newRow("eins") << true << 1 << 120 << false << 0 << 0 << "2h frei · 1 Termin, 45m";
        QTest::newRow("zwei") << true << 2 << 45 << false << 0 << 0 << "45m frei · 2 Termine, 45m";
        QTest::newRow("realistic with enough history")
            << false << 0 << 120 << true << 5 << 600
            << "2h free, realistically 1h 30m · 0 meetings, 45m";
        QTest::newRow("too few days")
            << false << 0 << 120 << true << 4 << 600 << "2h free · 0 meetings, 45m";
        QTest::newRow("no capacity")
            << false << 0 << 120 << true << 5 << 0 << "2h free · 0 meetings, 45m";
        QTest::newRow("switch off")
            << false << 0 << 120 << false << 9 << 600 << "2h free · 0 meetings, 45m";
    }
    void summary()
    {
        QFETCH(bool, german);
        QFETCH(int, meetings);
        QFETCH(int, free);
        QFETCH(bool, throughput);
        QFETCH(int, qualifyingDays);
        QFETCH(int, capacity);
        QFETCH(QString, text);
        TimeRailModel::Inputs in = railModelInputs();
        in.texts = Translator(german);
        // The meetings only feed the count. The minutes after it come from todayMeetingsMinutes:
        // two meetings of 30 minutes still read "45m", and so does a day with none.
        for (int i = 0; i < meetings; ++i)
            in.meetings.append(railModelMeetingAt(QString::number(i), QTime(9, 0), QTime(9, 30)));
        in.totalFreeMinutesToday = free;
        in.todayMeetingsMinutes = 45;
        // In the row with enough history the realistic figure equals these 90 minutes, which are
        // below both the 120 free and the capacity of 600.
        in.todayRemainingWorkMinutes = 90;
        in.throughputEnabled = throughput;
        in.throughputQualifyingDays = qualifyingDays;
        in.throughputCapacityMinutes = capacity;
        QCOMPARE(TimeRailModel::build(in).summaryText, text);
    }

    // The tooltips write hours without a leading zero, "9:00", unlike the rail's labels, which pad
    // to two digits.
    void headerTexts()
    {
        TimeRailModel::Inputs in = railModelInputs();
        in.workStartHour = 9;
        in.workEndHour = 17;
        in.totalFreeMinutesToday = 150;
        in.todayRemainingMeetingsMinutes = 40;
        in.calendarAccountCount = 2;
        TimeRailModel m = TimeRailModel::build(in);
        QCOMPARE(m.dateLabel, QStringLiteral("Wednesday, 18. March"));
        QVERIFY(m.showCaldav);
        QCOMPARE(m.caldavTooltip, QStringLiteral("2 CalDAV calendars active"));
        QCOMPARE(m.summaryTooltip,
                 QStringLiteral("9:00–17:00 · 2h 30m focus time (40 min meetings)"));
        QCOMPARE(m.workBandTooltip, QStringLiteral("Working hours (9:00 – 17:00)"));
        in.texts = Translator(true);
        in.calendarAccountCount = 0;
        // The model holds the results of one build, so changed inputs show only after building
        // again.
        m = TimeRailModel::build(in);
        QCOMPARE(m.dateLabel, QStringLiteral("Mittwoch, 18. März"));
        QVERIFY(!m.showCaldav);
    }

    // With the first flag false the given colour comes back unchanged. With it true the given
    // colour is ignored and the second flag picks one of two fixed colours, the lighter one for
    // true.
    void railColour()
    {
        QCOMPARE(TimeRailModel::railColor(0xFF7C3AED, false, true), QColor(0xFF7C3AED));
        QCOMPARE(TimeRailModel::railColor(0xFF7C3AED, true, true), QColor(0xFFE2E8F0));
        QCOMPARE(TimeRailModel::railColor(0xFF7C3AED, true, false), QColor(0xFF1E293B));
    }

    void blockTooltip()
    {
        Meeting m = railModelMeetingAt("Review", QTime(9, 0), QTime(9, 45));
        QCOMPARE(TimeRailModel::blockTooltip(m, Translator::english()),
                 QStringLiteral("Review\n09:00 - 09:45"));
        m.isTentative = true;
        QCOMPARE(TimeRailModel::blockTooltip(m, Translator::german()),
                 QStringLiteral("Review\n09:00 - 09:45\nMit Vorbehalt"));
    }

    // The meeting has id "cal-1" and uid "uid-1"; an event matches by either one, and "x" and "y"
    // match neither. An empty text in the last column stands for no event found.
    void eventForMeeting_data()
    {
        QTest::addColumn<QString>("m365Id");
        QTest::addColumn<QString>("m365Uid");
        QTest::addColumn<QString>("googleId");
        QTest::addColumn<QString>("googleUid");
        QTest::addColumn<QString>("opens");
        QTest::newRow("no events") << "x"
                                   << "x"
                                   << "y"
                                   << "y"
                                   << "";
        QTest::newRow("Microsoft 365 by id") << "cal-1"
                                             << "x"
                                             << "y"
                                             << "y"
                                             << "cal-1";
        QTest::newRow("Google by uid") << "x"
                                       << "x"
                                       << "g-1"
                                       << "uid-1"
                                       << "g-1";
        // Both events match here, the Microsoft 365 one by uid and the Google one by id. The order
        // of the lists decides, not the kind of match.
        QTest::newRow("Microsoft 365 first") << "m-1"
                                             << "uid-1"
                                             << "cal-1"
                                             << "y"
                                             << "m-1";
    }
    void eventForMeeting()
    {
        QFETCH(QString, m365Id);
        QFETCH(QString, m365Uid);
        QFETCH(QString, googleId);
        QFETCH(QString, googleUid);
        QFETCH(QString, opens);
        Meeting meeting = railModelMeetingAt("cal-1", QTime(9, 0), QTime(10, 0));
        meeting.uid = QStringLiteral("uid-1");
        CalendarEventItem m365;
        m365.id = m365Id;
        m365.sourceUid = m365Uid;
        CalendarEventItem google;
        google.id = googleId;
        google.sourceUid = googleUid;
        google.source = QStringLiteral("google");
        const std::optional<CalendarEventItem> event =
            TimeRailModel::eventForMeeting(meeting, {m365}, {google});
        QCOMPARE(event ? event->id : QString(), opens);
    }

    // Neither the meeting nor the event is given a uid. If two missing uids counted as equal, the
    // meeting would open the first event without one, whatever it was.
    void meetingWithoutUidMatchesNoEmptyUid()
    {
        const Meeting meeting = railModelMeetingAt("cal-1", QTime(9, 0), QTime(10, 0));
        CalendarEventItem event;
        event.id = QStringLiteral("other");
        QVERIFY(!TimeRailModel::eventForMeeting(meeting, {event}, {}));
    }

    void taskFromMeeting_data()
    {
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint64>("estimate");
        QTest::addColumn<QString>("body");
        QTest::newRow("its length and description")
            << QTime(10, 45) << "Agenda" << qint64(105) << "Agenda";
        // An estimate of 0 minutes is replaced by 30, but the body still names the real times, so
        // start and end read the same.
        QTest::newRow("zero length is half an hour, no description names the times")
            << QTime(9, 0) << "" << qint64(30) << "Imported from calendar: 09:00 - 09:00";
    }
    void taskFromMeeting()
    {
        QFETCH(QTime, end);
        QFETCH(QString, description);
        QFETCH(qint64, estimate);
        QFETCH(QString, body);
        Meeting meeting = railModelMeetingAt("Planning", QTime(9, 0), end);
        // An empty column leaves the meeting's description unset instead of storing an empty text,
        // so the row tests the fallback for a meeting that has none.
        if (!description.isEmpty())
            meeting.description = description;
        const Node node = TimeRailModel::taskFromMeeting(meeting, QStringLiteral("task-1"),
                                                         Translator::english());
        QCOMPARE(node.id, QStringLiteral("task-1"));
        QCOMPARE(node.title, QStringLiteral("Planning"));
        QCOMPARE(node.body, std::optional<QString>(body));
        QCOMPARE(node.kind, QStringLiteral("task"));
        QCOMPARE(node.facets, QStringList{QStringLiteral("task")});
        QCOMPARE(node.status, QStringLiteral("open"));
        QCOMPARE(node.stars, 0);
        // The due date is the meeting's start, not its end; the length goes into the estimate
        // alone.
        QCOMPARE(node.dueDate, std::optional<QDateTime>(meeting.startTime));
        QCOMPARE(node.estimateMin, std::optional<qint64>(estimate));
        QVERIFY(!node.hold && !node.hardStart);
        QCOMPARE(node.recurrenceInterval, 1);
        QCOMPARE(node.recurrenceAnchor, QStringLiteral("due_date"));
        // The task keeps no link to the meeting it came from: even meetingId stays empty.
        QVERIFY(!node.parentId && !node.projectId && !node.meetingId && !node.deadline);
        // The two times are read at different moments and must still be equal, which rests on the
        // clock set in init.
        QCOMPARE(node.createdAt, DomainClock::now());
        QCOMPARE(TimeRailModel::taskAddedText(meeting, Translator::english()),
                 QStringLiteral("\"Planning\" is on your board"));
        QCOMPARE(TimeRailModel::taskAddedSnackMs, 3000);
    }

private:
    // Optional so that init can build a new ScopedClock and cleanup can destroy it between tests,
    // while the test object itself lives through them all.
    std::optional<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestTimeRailModel)
#include "tst_time_rail_model.moc"
