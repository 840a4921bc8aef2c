// What the velocity cards show, from the throughput summary: the headline, the chart's geometry,
// the today card's derived values and the week list's rows.
#include "insights/throughput.h"
#include "statistics/velocity_line_painter.h"
#include "statistics/velocity_parts.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace {

using VelocityWeekFigures = std::tuple<qint64, qint64, int>; // capacity, done, qualifying days

// Lies in ISO week 24, which starts on Monday 8 June. velocitySummary() uses that Monday for its
// newest week, so the two dates must move together.
const QDate velocityToday(2026, 6, 10); // a Wednesday

// Sets just the two role colours that these tests compare; the other colours keep their defaults.
KitLook velocityLook()
{
    KitLook look;
    look.german = false;
    look.success = QColor(0, 200, 0);
    look.muted = QColor(120, 120, 120);
    return look;
}

// Weeks newest first; the summary's sums follow them.
ThroughputSummary velocitySummary(const QList<VelocityWeekFigures> &weeks)
{
    ThroughputSummary summary;
    // The summary has twelve weeks however few are given. The remaining ones have a start date and
    // default figures, which the chart treats as weeks without a value.
    for (qsizetype i = 0; i < 12; ++i) {
        ThroughputWeek week;
        // Index 0 starts on Monday 8 June, index 1 on 1 June, and index 11 on 23 March.
        week.weekStart = local_calendar::startOfDay(QDate(2026, 6, 8).addDays(-7 * i));
        if (i < weeks.size()) {
            // The order must match VelocityWeekFigures: capacity, done, days. The first two have
            // the same type, so swapping them would compile and quietly turn the ratios over.
            std::tie(week.capacityMinutes, week.doneMinutes, week.qualifyingDays) = weeks.at(i);
            // Days and capacity are added up here, because a week's own fields do not fill the
            // totals. The days decide whether the velocity is ready: 3 + 3 reaches the five
            // required.
            summary.qualifyingDays += week.qualifyingDays;
            summary.capacityMinutes += week.capacityMinutes;
        }
        summary.weeks.append(week);
    }
    return summary;
}

// A task finished at 14:00 on the given day and created three days earlier. Passing std::nullopt
// makes a task without an estimate, which differs from leaving the argument out, as that gives 60
// minutes.
Node velocityDone(const QString &id, const QDate &day, std::optional<int> estimate = 60)
{
    Node node(id, id);
    node.status = QStringLiteral("done");
    node.estimateMin = estimate;
    node.createdAt = local_calendar::startOfDay(day.addDays(-3));
    node.completedAt = local_calendar::startOfDay(day).addSecs(14 * 3600);
    return node;
}

} // namespace

// These tests need no app state: they pass summaries, facts or nodes straight to the functions and
// compare what comes back. The clock is the one thing set up around each test and data row.
class TestVelocityParts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headline_data();
    void headline();
    void chartGeometry();
    void chartRepaintsByContent();
    void today_data();
    void today();
    void dayKeys();
    void weekRows();
    void weekWithoutCapacity();

private:
    std::unique_ptr<ScopedClock> _clock;
};

void TestVelocityParts::init()
{
    // The clock stands at 11:00 on the Wednesday, the same moment that the throughput tests pass
    // as "now".
    _clock = std::make_unique<ScopedClock>(QDateTime(velocityToday, QTime(11, 0), berlin), berlin);
}

void TestVelocityParts::cleanup()
{
    // Without this, the next init() would build its clock before the old one was destroyed,
    // because assigning to a unique_ptr releases the old object last.
    _clock.reset();
}

void TestVelocityParts::headline_data()
{
    QTest::addColumn<QList<VelocityWeekFigures>>("weeks");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("bounded");

    // 600 of 1000 minutes are 60 percent. Four days are one short of the five needed, so the
    // figure is shown but not ready, and the side text counts the days so far.
    QTest::newRow("four days: preliminary")
        << QList<VelocityWeekFigures>{{1000, 600, 4}} << "60 %" << false
        << "preliminary, applies from 5 days with finished tasks (4 so far)"
        << "";
    // Without weeks there is no capacity to divide by. The figure is a dash and not 0 %.
    QTest::newRow("nothing finished")
        << QList<VelocityWeekFigures>{} << "\u2013" << false << "no finished tasks yet"
        << "";
    QTest::newRow("one week: no trend") << QList<VelocityWeekFigures>{{1000, 700, 5}} << "70 %"
                                        << true << "no previous week to compare yet"
                                        << "";
    // The figure covers both weeks: 966 of 2000 minutes are 48.3 percent. The trend is the
    // difference of the two ratios in points, 46.6 - 50 = -3.4, and not a relative change, which
    // would be about -7.
    QTest::newRow("trend down keeps its minus")
        << QList<VelocityWeekFigures>{{1000, 466, 3}, {1000, 500, 3}} << "48 %" << true
        << "-3 % versus last week"
        << "";
    // 50.4 - 50 leaves 0.4 points, which round to zero. The sign is still written, as a plus.
    QTest::newRow("trend rounding to zero has a plus")
        << QList<VelocityWeekFigures>{{1000, 504, 3}, {1000, 500, 3}} << "50 %" << true
        << "+0 % versus last week"
        << "";
    // The headline shows the measured 140 percent. The bound changes the value applied, and the
    // note names both numbers.
    QTest::newRow("above the bound")
        << QList<VelocityWeekFigures>{{100, 140, 5}} << "140 %" << true
        << "no previous week to compare yet"
        << "Measured 140 %, applied 125 %: the value is kept between 25 and 125 %.";
    // A ratio of exactly 0.25 is inside the range, so there is no note. The next row checks the
    // same for 1.25.
    QTest::newRow("exactly the lower bound") << QList<VelocityWeekFigures>{{1000, 250, 5}} << "25 %"
                                             << true << "no previous week to compare yet"
                                             << "";
    QTest::newRow("exactly the upper bound") << QList<VelocityWeekFigures>{{1000, 1250, 5}}
                                             << "125 %" << true << "no previous week to compare yet"
                                             << "";
}

void TestVelocityParts::headline()
{
    QFETCH(QList<VelocityWeekFigures>, weeks);
    const KitLook look = velocityLook();
    const VelocityHeadlineParts values =
        velocity_parts::headlineValues(velocitySummary(weeks), look);
    QTEST(values.figure, "figure");
    QTEST(values.ready, "ready");
    // The colour is compared with the ready flag returned, which the line above has already
    // checked against the row.
    QCOMPARE(values.figureColor, values.ready ? look.success : look.muted);
    QTEST(values.side, "side");
    QTEST(values.bounded, "bounded");
}

void TestVelocityParts::chartGeometry()
{
    // Twelve weeks, only the newest two with data: one run, labels on even positions.
    QList<VelocityWeekFigures> weeks{{1000, 1400, 5}, {1000, 500, 5}};
    const VelocityChartSeries series =
        velocity_parts::chartSeries(velocitySummary(weeks).weeks, Translator::english());
    QCOMPARE(series.values.size(), 12);
    // The input runs newest first, the series oldest first: the newest week ends up at index 11
    // and the one before at index 10.
    QCOMPARE(series.values.at(10), std::optional<double>(0.5));
    // The series keeps the full 1.4. Capping happens in the painter's layout, which is why the
    // label there can still say 140.
    QCOMPARE(series.values.at(11), std::optional<double>(1.4));
    QCOMPARE(series.labels.at(11), QStringLiteral("Week 24"));

    VelocityLinePainter painter;
    painter.values = series.values;
    painter.labels = series.labels;
    // The plot starts 34 from the left and 14 from the top and leaves 20 below. A size of 434 by
    // 160 gives it 400 by 126, which makes the expected positions easy to work out.
    const VelocityLinePainter::Layout layout = painter.layout(QSizeF(434, 160));
    QCOMPARE(layout.segments.size(), 1);
    // The ten weeks without data produce no dots. The two with data are neighbours and form the
    // single segment.
    QCOMPARE(layout.dots.size(), 2);
    QList<qsizetype> labelled;
    for (const VelocityLinePainter::Label &label : layout.weekLabels)
        labelled.append(label.index);
    // With twelve weeks, every second one is labelled, starting at index 0. The newest week has
    // index 11 and so gets no label.
    QCOMPARE(labelled, (QList<qsizetype>{0, 2, 4, 6, 8, 10}));
    // 1.4 sits on the top edge of the scale (capped at 1.25), labelled with its own value.
    QCOMPARE(layout.dots.last(), QPointF(434, 14));
    QCOMPARE(layout.valueLabels.last().text, QStringLiteral("140"));
    // Twelve points have eleven gaps, so index 10 lies at 34 + 10 * 400 / 11, about 397.6. A value
    // of 0.5 on a scale up to 1.25 rises 50.4 of 126 from the bottom, which puts it at 89.6.
    QCOMPARE(layout.dots.first(), QPointF(34 + 10 * 400.0 / 11, 14 + 126 - 0.5 / 1.25 * 126));
    QCOMPARE(layout.guides.size(), 3);
    QCOMPARE(layout.guides.at(2).label, QStringLiteral("100 %"));

    // A gap in the middle breaks the line; six or fewer weeks label every point.
    painter.values = {0.5, std::nullopt, 0.6, 0.7};
    painter.labels = {"a", "b", "c", "d"};
    const VelocityLinePainter::Layout gap = painter.layout(QSizeF(200, 100));
    // The first value has no neighbour to connect to, so the one segment is the run from 0.6 to
    // 0.7.
    QCOMPARE(gap.segments.size(), 1);
    QCOMPARE(gap.weekLabels.size(), 4);
    painter.values = {0.5};
    // A single point has no gap to divide the width by. It sits in the middle of the plot: (200 -
    // 34) / 2 = 83.
    QCOMPARE(painter.layout(QSizeF(200, 100)).dots.first().x(), 34 + 83.0);

    // A width of 34 leaves nothing beside the left margin, and 20 would make the plot width
    // negative. A height of 34 is used up by 14 above and 20 below.
    for (const QSizeF size : {QSizeF(34, 160), QSizeF(20, 160), QSizeF(300, 34)})
        QVERIFY(painter.layout(size).isEmpty());
    // One unit more in each direction leaves a plot of 1 by 1, which is enough for a layout.
    QVERIFY(!painter.layout(QSizeF(35, 35)).isEmpty());
    painter.values.clear();
    // Here the size is ample, so the missing values alone make the layout empty.
    QVERIFY(painter.layout(QSizeF(300, 160)).isEmpty());
}

void TestVelocityParts::chartRepaintsByContent()
{
    VelocityLinePainter painter;
    painter.values = {0.5, std::nullopt};
    painter.labels = {"Week 1", "Week 2"};
    painter.lineColor = Qt::green;
    VelocityLinePainter same = painter;
    // The copy is a separate object with equal content, so the answer must come from comparing
    // fields and not addresses.
    QVERIFY(!same.shouldRepaint(painter));
    same.gridColor = Qt::red;
    QVERIFY(same.shouldRepaint(painter));
    VelocityLinePainter other = painter;
    // The length stays the same and a missing value becomes 0.6, so comparing the number of points
    // would not be enough.
    other.values = {0.5, 0.6};
    QVERIFY(other.shouldRepaint(painter));
}

void TestVelocityParts::today_data()
{
    QTest::addColumn<VelocityTodayFacts>("inputs");
    QTest::addColumn<QList<VelocityWeekFigures>>("weeks");
    QTest::addColumn<qint64>("doable");
    QTest::addColumn<double>("freeFraction");
    QTest::addColumn<double>("doableFraction");
    QTest::addColumn<int>("meetings");
    QTest::addColumn<QString>("restLine");
    QTest::addColumn<QString>("switchNote");

    // Both lists give a ratio of 0.8 and differ by one qualifying day. Rows that swap them show
    // what depends on being ready and not on the ratio.
    const QList<VelocityWeekFigures> ready{{1000, 800, 5}};
    const QList<VelocityWeekFigures> early{{1000, 800, 4}};
    const QString off510 =
        QStringLiteral("Off: the board counts ") + date_utils::formatMinutes(510);
    // The fields in order: start hour, end hour, work day, free minutes, free minutes from now,
    // board views today, switch enabled. Most later rows copy this one and change a single field.
    VelocityTodayFacts day{8, 18, true, 510, 510, true, false};
    // 8 to 18 is 600 minutes, and 510 free ones leave 90 for meetings. 510 * 0.8 = 408 are doable.
    // Both fractions are shares of the whole 600: 510 / 600 = 0.85 and 408 / 600 = 0.68.
    QTest::newRow("8 to 18 with 90 meeting minutes")
        << day << ready << qint64(408) << 0.85 << 0.68 << 90 << "" << off510;
    // The work hours span zero minutes, so the fractions must come out as 0 and not from a
    // division by zero.
    VelocityTodayFacts empty{9, 9, true, 0, 0, true, false};
    QTest::newRow("end equal to start")
        << empty << ready << qint64(0) << 0.0 << 0.0 << 0 << ""
        << QStringLiteral("Off: the board counts ") + date_utils::formatMinutes(0);
    // The hours still say 8 to 18, but on a day off the 600 minutes without free time must not
    // count as meetings.
    VelocityTodayFacts dayOff{8, 18, false, 0, 0, true, false};
    QTest::newRow("day off") << dayOff << ready << qint64(0) << 0.0 << 0.0 << 0 << ""
                             << QStringLiteral("Off: the board counts ") +
                                    date_utils::formatMinutes(0);
    // Without a ratio the doable minutes equal all 510 free ones. The doable fraction is still 0,
    // as there is no preview to draw.
    QTest::newRow("no finished tasks")
        << day << QList<VelocityWeekFigures>{} << qint64(510) << 0.85 << 0.0 << 90 << "" << off510;
    VelocityTodayFacts waiting = day;
    // The switch is on but four days are too few. The preview still shows 408, while the note says
    // that the board goes on counting the full 510.
    waiting.enabled = true;
    QTest::newRow("switched on before five days")
        << waiting << early << qint64(408) << 0.85 << 0.68 << 90 << ""
        << QStringLiteral("Applies from 5 days, until then the board counts ") +
               date_utils::formatMinutes(510);
    // The facts equal those of the row before; the fifth qualifying day is what removes the note.
    // The rest line is empty too, since all 510 minutes are still ahead.
    VelocityTodayFacts applied = waiting;
    QTest::newRow("switched on and ready")
        << applied << ready << qint64(408) << 0.85 << 0.68 << 90 << ""
        << "";
    VelocityTodayFacts over = waiting;
    // The minutes left affect the rest line alone. The doable figure and the fractions describe
    // the whole day and stay as they were.
    over.freeMinutesFromNow = 0;
    QTest::newRow("after work hours")
        << over << ready << qint64(408) << 0.85 << 0.68 << 90 << "Work hours are over for today"
        << "";
    VelocityTodayFacts rest = waiting;
    // The same ratio applies to what is left: 200 * 0.8 = 160.
    rest.freeMinutesFromNow = 200;
    QTest::newRow("part of the day left")
        << rest << ready << qint64(408) << 0.85 << 0.68 << 90
        << date_utils::formatMinutes(200) + QStringLiteral(" left now, ") +
               date_utils::formatMinutes(160) + QStringLiteral(" of it doable")
        << "";
    VelocityTodayFacts otherDay = over;
    // Taken from the row with no minutes left, which would say that work hours are over. That
    // sentence is about today, so it disappears when the board shows another day.
    otherDay.viewsToday = false;
    QTest::newRow("the board views another day")
        << otherDay << ready << qint64(408) << 0.85 << 0.68 << 90 << ""
        << "";
}

void TestVelocityParts::today()
{
    QFETCH(VelocityTodayFacts, inputs);
    QFETCH(QList<VelocityWeekFigures>, weeks);
    const KitLook look = velocityLook();
    const ThroughputSummary summary = velocitySummary(weeks);
    const VelocityTodayParts values = velocity_parts::todayValues(summary, inputs, look);
    QTEST(values.doableMinutes, "doable");
    QTEST(values.freeFraction, "freeFraction");
    QTEST(values.doableFraction, "doableFraction");
    QTEST(values.meetingMinutes, "meetings");
    QTEST(values.restLine, "restLine");
    QTEST(values.switchNote, "switchNote");
    QCOMPARE(values.hasPreview, !weeks.isEmpty());
    // Before the velocity is ready, the accent is the same green at half opacity. This also covers
    // the row without weeks.
    QCOMPARE(values.accent, velocity_parts::isReady(summary)
                                ? look.success
                                : kit_look::withAlpha(look.success, 0.5));
    // On a day off there is no formula and no legend, so the checks that follow would not apply.
    if (!inputs.workDay) {
        QVERIFY(values.formula.isEmpty() && values.plain.isEmpty());
        QVERIFY(values.freeLegend.isEmpty() && values.meetingsLegend.isEmpty());
        return;
    }
    QVERIFY(values.freeLegend.startsWith(QStringLiteral("Time for tasks \u00b7 ")));
    // Without a ratio, a plain sentence with the free minutes takes the place of the formula, and
    // the doable legend is left out.
    if (!values.hasPreview) {
        QCOMPARE(values.plain,
                 date_utils::formatMinutes(values.freeMinutes) + QStringLiteral(" time for tasks"));
        QVERIFY(values.formula.isEmpty() && values.doableLegend.isEmpty());
        return;
    }
    // Every row that gets this far has a ratio of 0.8, so the percentage can be written out.
    QCOMPARE(values.formula, date_utils::formatMinutes(values.freeMinutes) +
                                 QStringLiteral(" time for tasks × 80 %"));
    // A row that is not ready but has a preview comes from the list with four days, hence the
    // fixed count in the text.
    QCOMPARE(values.caption, values.ready ? QStringLiteral("doable today")
                                          : QStringLiteral("preliminary, applies from 5 days with "
                                                           "finished tasks (4 so far)"));
    QCOMPARE(values.doableLegend, (values.ready ? QStringLiteral("doable \u00b7 ")
                                                : QStringLiteral("preliminary \u00b7 ")) +
                                      date_utils::formatMinutes(values.doableMinutes));
    // The row with equal start and end also gets this far but has no meetings, so the legend is
    // compared just where there are some.
    if (values.meetingMinutes > 0)
        QCOMPARE(values.meetingsLegend,
                 QStringLiteral("Meetings \u00b7 ") + date_utils::formatMinutes(90));
}

void TestVelocityParts::dayKeys()
{
    // Month and day have no leading zeros, so these keys identify a day but do not sort by date as
    // text.
    QCOMPARE(velocity_parts::dayKey(QDate(2025, 3, 7)), QStringLiteral("2025-3-7"));
    QCOMPARE(velocity_parts::dayKey(QDate(2025, 12, 25)), QStringLiteral("2025-12-25"));
    QCOMPARE(velocity_parts::trendDelta(-0.034), QStringLiteral("-3"));
    QCOMPARE(velocity_parts::trendDelta(0.004), QStringLiteral("+0"));
    // 2.5 points round up to 3. Together with the lines above, this fixes rounding to whole points
    // with the sign written for zero and above.
    QCOMPARE(velocity_parts::trendDelta(0.025), QStringLiteral("+3"));
}

void TestVelocityParts::weekRows()
{
    // Finished on Tuesday and Thursday of last week only; a loose task without an estimate
    // counts 30 minutes, one inside a parent counts nothing.
    const QDate tuesday(2026, 6, 2);
    const QDate thursday(2026, 6, 4);
    Node parent = velocityDone(QStringLiteral("parent"), tuesday, 120);
    // The parent is set back to open and loses its completion time, so its estimate of 120 minutes
    // must not show up in the sums below.
    parent.status = QStringLiteral("open");
    parent.completedAt.reset();
    Node inner = velocityDone(QStringLiteral("inner"), thursday, std::nullopt);
    // Being inside a parent is what separates this task from "loose", which has no estimate either
    // but counts 30 minutes.
    inner.parentId = parent.id;
    QList<Node> nodes{parent, velocityDone(QStringLiteral("tue"), tuesday, 90),
                      velocityDone(QStringLiteral("loose"), thursday, std::nullopt), inner,
                      velocityDone(QStringLiteral("gone"), thursday, 60)};
    // Clears the title of "gone", the last node. The week list must then show "Deleted task" in
    // its place.
    nodes.last().title.clear();
    // Every day has 480 free minutes, so a day's ratio is its done minutes divided by 480.
    const ThroughputSummary summary =
        throughput::computeThroughput([](const QDate &) -> qint64 { return 480; }, nodes,
                                      QDateTime(velocityToday, QTime(11, 0), berlin));
    const QList<VelocityWeekParts> weeks =
        velocity_parts::weekValues(summary, Translator::english());
    QCOMPARE(weeks.size(), 12);

    const VelocityWeekParts &current = weeks.at(0);
    QCOMPARE(current.key, QStringLiteral("2026-6-8"));
    QVERIFY(!current.hasDays);
    QCOMPARE(current.subtitle, QStringLiteral("no finished tasks"));
    // The current week has free time as well, but days without finished tasks do not count towards
    // it. The cell therefore shows a dash and not a sum.
    QCOMPARE(current.free, QStringLiteral("\u2013"));
    QCOMPARE(current.done, QStringLiteral("\u2013"));
    QCOMPARE(current.doneSubtext, QString());
    QCOMPARE(current.ratio, QStringLiteral("\u2013"));

    const VelocityWeekParts &last = weeks.at(1);
    QCOMPARE(last.key, QStringLiteral("2026-6-1"));
    QCOMPARE(last.label, QStringLiteral("Week 23"));
    QCOMPARE(last.subtitle, QStringLiteral("1. Jun to 7. Jun · 2 days"));
    // Only the two days with finished tasks count: 2 * 480 = 960.
    QCOMPARE(last.free, date_utils::formatMinutes(960));
    // 90 from "tue", 30 from "loose", 60 from "gone" and nothing from "inner" make 180. The task
    // count below is 4 all the same, because "inner" is still a finished task.
    QCOMPARE(last.done, date_utils::formatMinutes(180));
    QCOMPARE(last.doneSubtext, QStringLiteral("4 tasks"));
    // 180 / 960 is 18.75 percent, rounded to 19. Thursday alone gives the same with 90 / 480.
    QCOMPARE(last.ratio, QStringLiteral("19 %"));
    QCOMPARE(last.days.size(), 2);
    // Days are listed newest first, so Thursday comes before Tuesday.
    const VelocityDayParts &thu = last.days.at(0);
    QCOMPARE(thu.key, QStringLiteral("2026-6-4"));
    QCOMPARE(thu.dayText,
             QStringLiteral("Thursday, ") + date_utils::formatDateLabel(thursday, false));
    QCOMPARE(thu.ratio, QStringLiteral("19 %"));
    QCOMPARE(thu.tasks.size(), 3);
    QCOMPARE(thu.tasks.at(0).title, QStringLiteral("loose"));
    QCOMPARE(thu.tasks.at(0).minutes,
             QStringLiteral("no estimate, counts ") + date_utils::formatMinutes(30));
    QCOMPARE(thu.tasks.at(1).title, QStringLiteral("inner"));
    QCOMPARE(thu.tasks.at(1).minutes, QStringLiteral("no estimate, not counted"));
    QCOMPARE(thu.tasks.at(2).title, QStringLiteral("Deleted task"));
    QCOMPARE(last.days.at(1).key, QStringLiteral("2026-6-2"));
}

void TestVelocityParts::weekWithoutCapacity()
{
    // All finished on a day without free time: no figure for the week's free time or ratio,
    // its done minutes count only qualifying days, while the day shows its own.
    const QDate saturday(2026, 6, 6);
    const ThroughputSummary summary = throughput::computeThroughput(
        [saturday](const QDate &day) -> qint64 { return day == saturday ? 0 : 480; },
        {velocityDone(QStringLiteral("sat"), saturday, 45)},
        QDateTime(velocityToday, QTime(11, 0), berlin));
    const VelocityWeekParts week = velocity_parts::weekValues(summary, Translator::english()).at(1);
    // The week still lists its day although that day does not qualify, so hasDays does not mean
    // that there is a ratio.
    QVERIFY(week.hasDays);
    QCOMPARE(week.free, QStringLiteral("\u2013"));
    QCOMPARE(week.ratio, QStringLiteral("\u2013"));
    // Zero minutes and not a dash: the week has finished work, but none on a qualifying day. The
    // 45 minutes appear in the day's own row further down.
    QCOMPARE(week.done, date_utils::formatMinutes(0));
    QCOMPARE(week.doneSubtext, QStringLiteral("1 tasks"));
    QCOMPARE(week.days.at(0).free, QStringLiteral("\u2013"));
    QCOMPARE(week.days.at(0).done, date_utils::formatMinutes(45));
    QCOMPARE(week.days.at(0).ratio, QStringLiteral("\u2013"));
    // With no capacity to divide by, the bar must be exactly 0, since the drawing needs a number
    // where the text can use a dash.
    QCOMPARE(week.days.at(0).barFraction, 0.0);
}

// The generated file is included below because the Q_OBJECT class is defined in this .cpp file and
// is not declared in a header.
WEXO_TEST_GUILESS_MAIN(TestVelocityParts)
#include "tst_velocity_parts.moc"
