// The goal statistics' figures, status and legend from a goal, its progress and its burn-up.
#include "test_registry.h"
#include "test_zones.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "zoom/zoom_goal_stats_model.h"

#include <QTest>

#include <memory>

namespace {

// Checks how a goal, its progress and its burn-up become the texts, colours and legend of the
// statistics. Each test starts from a plain goal and a 30-day window, changes the few fields its
// case depends on, and calls statsOf, whose tiles are then read by position through the Tile enum.
// Progress and burn-up are built separately and nothing here ties them together, so a test that
// removes the dates has to change both. Dates count from a fixed today, 20 May 2026, and the clock
// is set to match.
const QDate zoomToday(2026, 5, 20);

// The four colours differ, so comparing a result with one of them shows which role was chosen. The
// german flag decides the language of the texts and the number format.
KitLook zoomLook(bool german)
{
    KitLook look;
    look.german = german;
    look.success = QColor(0, 200, 0);
    look.warning = QColor(250, 150, 0);
    look.accent = QColor(0, 0, 250);
    look.muted = QColor(120, 120, 120);
    return look;
}

// Local midnight, offset days from today; negative values lie in the past.
QDateTime day(qint64 offset)
{
    return local_calendar::startOfDay(zoomToday.addDays(offset));
}

// Sets the mode alone. Target, current value and unit keep their defaults until a test fills them
// in.
Node goalIn(const QString &mode)
{
    Node goal(QStringLiteral("g"), QStringLiteral("Goal"), QStringLiteral("goal"));
    goal.goalMode = mode;
    return goal;
}

// A burn-up 10 days into a 30-day window.
GoalBurnup windowed(double progress)
{
    // The window and the goal's own days are separate fields with equal values here, so a test can
    // drop the goal's end and still have a window. Pace, required pace and ETA are left unset,
    // which is the state of a goal without enough data.
    GoalBurnup burnup;
    burnup.windowStart = day(-10);
    burnup.windowEnd = day(20);
    burnup.goalStartDay = day(-10);
    burnup.goalEndDay = day(20);
    burnup.today = day(0);
    burnup.progress = progress;
    burnup.elapsedDays = 10;
    burnup.windowDays = 30;
    return burnup;
}

// The window flag is not derived from any dates: a test that resets the goal's days in the burn-up
// passes false here as well.
GoalProgress progressOf(double fraction, bool behind = false, bool window = true)
{
    GoalProgress progress;
    progress.progress = fraction;
    progress.behind = behind;
    progress.hasWindow = window;
    return progress;
}

// The title doubles as the id, so titles must differ within a test. Completion is nine hours after
// local midnight, well inside the day.
Node doneNode(const QString &title, qint64 offset)
{
    Node node(title, title);
    node.status = QStringLiteral("done");
    node.completedAt = day(offset).addSecs(3600 * 9);
    return node;
}

// The order must be that of the tiles in ZoomGoalStats, because the value is used directly as an
// index.
enum class Tile { done, time, pace, needed, forecast, atEnd };

// The reference points into stats, so pass a named object that outlives its use and not the
// temporary result of a call.
const ZoomGoalStatTileParts &tile(const ZoomGoalStats &stats, Tile which)
{
    return stats.tiles.at(int(which));
}

} // namespace

class TestZoomGoalStatsModel : public QObject
{
    Q_OBJECT

private slots:
    // The clock shows 10:00 on the same day that the offsets count from; a different date would
    // make "today" in the burn-up disagree with the clock.
    void init()
    {
        _clock = std::make_unique<ScopedClock>(QDateTime(zoomToday, QTime(10, 0), berlin), berlin);
    }
    void cleanup() { _clock.reset(); }

    void num_data();
    void num();
    void doneAndPaceInTheGoalsUnit_data();
    void doneAndPaceInTheGoalsUnit();
    void withoutEndDay();
    void endedWindowNeedsNothing();
    void reachedGoal();
    void noWindowIsMuted();
    void neededFlaggedOnlyAboveThePace_data();
    void neededFlaggedOnlyAboveThePace();
    void forecastAfterTheEndWarns();

private:
    std::unique_ptr<ScopedClock> _clock;
};

void TestZoomGoalStatsModel::num_data()
{
    // Numbers keep one decimal, halves round away from zero, and a zero decimal is dropped: 7.96
    // becomes 8.0 and is shown as 8. German differs by the decimal comma.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("whole") << 12.0 << "12"
                           << "12";
    QTest::newRow("half rounds up") << 2.25 << "2.3"
                                    << "2,3";
    QTest::newRow("tiny") << 0.04 << "0"
                          << "0";
    QTest::newRow("rounds to whole") << 7.96 << "8"
                                     << "8";
    QTest::newRow("negative half") << -2.25 << "-2.3"
                                   << "-2,3";
}

void TestZoomGoalStatsModel::num()
{
    QFETCH(double, value);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(zoom_goal_stats::num(value, Translator::english()), english);
    QCOMPARE(zoom_goal_stats::num(value, Translator::german()), german);
}

void TestZoomGoalStatsModel::doneAndPaceInTheGoalsUnit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("german");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<QString>("doneValue");
    QTest::addColumn<QString>("doneCaption");
    QTest::addColumn<QString>("paceValue");
    QTest::addColumn<QString>("paceCaption");
    // The velocity is a fraction of the goal per week and is scaled to the unit of the mode: 0.1
    // of 10 subtasks is 1 task, 0.05 is 5 percentage points, and 0.1 of 12.5 km is 1.25, shown as
    // 1.3.
    QTest::newRow("subtasks") << "subtasks" << false << 0.1 << "4 / 10"
                              << "tasks"
                              << "1"
                              << "tasks per week";
    QTest::newRow("manual") << "manual" << false << 0.05 << "35%"
                            << ""
                            << "5"
                            << "percentage points per week";
    QTest::newRow("manual German") << "manual" << true << 0.05 << "35 %"
                                   << ""
                                   << "5"
                                   << "Prozentpunkte pro Woche";
    QTest::newRow("metric") << "metric" << false << 0.1 << "3 / 12.5"
                            << "km"
                            << "1.3"
                            << "km per week";
    QTest::newRow("metric German") << "metric" << true << 0.1 << "3 / 12,5"
                                   << "km"
                                   << "1,3"
                                   << "km pro Woche";
}

void TestZoomGoalStatsModel::doneAndPaceInTheGoalsUnit()
{
    QFETCH(QString, mode);
    QFETCH(bool, german);
    QFETCH(double, velocity);
    Node goal = goalIn(mode);
    // The values agree with the fractions below: 35 in manual mode is 0.35, and 3 of 12.5 in
    // metric mode is 0.24. Subtask mode shows the counts 4 and 10 instead, so its fraction of 0.35
    // does not appear in the tile.
    goal.goalCurrent = mode == QLatin1String("manual") ? 35 : 3;
    goal.goalTarget = 12.5;
    goal.goalUnit = QStringLiteral("km");
    GoalProgress progress = progressOf(mode == QLatin1String("metric") ? 0.24 : 0.35);
    progress.doneSubtasks = 4;
    progress.totalSubtasks = 10;
    GoalBurnup burnup = windowed(progress.progress);
    burnup.velocityPerWeek = velocity;
    const ZoomGoalStats stats =
        zoom_goal_stats::statsOf(goal, progress, burnup, 10, zoomLook(german));
    // QTEST compares with the data column of that name, so the expected texts need no QFETCH.
    QTEST(tile(stats, Tile::done).value, "doneValue");
    QTEST(tile(stats, Tile::done).caption, "doneCaption");
    QTEST(tile(stats, Tile::pace).value, "paceValue");
    QTEST(tile(stats, Tile::pace).caption, "paceCaption");
}

void TestZoomGoalStatsModel::withoutEndDay()
{
    Node goal = goalIn(QStringLiteral("metric"));
    goal.goalTarget = 10;
    GoalBurnup burnup = windowed(0.3);
    // The end day and the length go together, since an open window has no length. The elapsed days
    // remain, and the time tile shows them alone rather than as a part of a total.
    burnup.goalEndDay.reset();
    burnup.windowDays.reset();
    burnup.elapsedDays = 17;
    const ZoomGoalStats stats =
        zoom_goal_stats::statsOf(goal, progressOf(0.3, false, false), burnup, 0, zoomLook(false));
    QCOMPARE(tile(stats, Tile::time).value, QStringLiteral("17"));
    QCOMPARE(tile(stats, Tile::time).caption, QStringLiteral("days since start"));
    QCOMPARE(tile(stats, Tile::needed).value, QStringLiteral("\u2013"));
    QCOMPARE(tile(stats, Tile::needed).caption, QStringLiteral("no end date"));
    QCOMPARE(tile(stats, Tile::atEnd).value, QStringLiteral("\u2013"));
    QCOMPARE(tile(stats, Tile::atEnd).caption, QStringLiteral("no end date"));
    // No velocity has been set up to here, so the pace tile says so instead of showing zero.
    QCOMPARE(tile(stats, Tile::pace).caption, QStringLiteral("no pace yet"));
    // A metric goal without unit: the words after the placeholder alone.
    burnup.velocityPerWeek = 0.1;
    // The first result does not follow later changes to the burn-up, so the figures are computed
    // again.
    const ZoomGoalStats paced =
        zoom_goal_stats::statsOf(goal, progressOf(0.3, false, false), burnup, 0, zoomLook(false));
    QCOMPARE(tile(paced, Tile::pace).caption, QStringLiteral("per week"));
    QCOMPARE(paced.legend.size(), 2); // actual and forecast, no target pace
    QVERIFY(!paced.legend.at(1).label.isEmpty());
    QCOMPARE(paced.legend.at(1).label, QStringLiteral("Forecast"));
    // The note appears for this goal, where subtaskMode was not switched on; reachedGoal switches
    // it on and expects no note.
    QVERIFY(paced.noHistoryNote);
}

void TestZoomGoalStatsModel::endedWindowNeedsNothing()
{
    GoalBurnup burnup = windowed(0.4);
    burnup.goalEndDay = day(-2); // ended: nothing is required any more
    // From day -10 to day -2 are 8 days, while elapsedDays is still 10. The time tile must cap it
    // and show 8 / 8, not 10 / 8.
    burnup.windowDays = 8;
    const ZoomGoalStats stats = zoom_goal_stats::statsOf(
        goalIn(QStringLiteral("subtasks")), progressOf(0.4, true), burnup, 5, zoomLook(false));
    QCOMPARE(tile(stats, Tile::needed).value, QStringLiteral("\u2013"));
    QCOMPARE(tile(stats, Tile::needed).caption, QStringLiteral("window has ended"));
    QCOMPARE(tile(stats, Tile::time).value, QStringLiteral("8 / 8"));
    // Being behind comes from the progress and still counts after the window has ended.
    QCOMPARE(stats.status, QStringLiteral("behind schedule"));
    QCOMPARE(stats.statusColor, zoomLook(false).warning);
}

void TestZoomGoalStatsModel::reachedGoal()
{
    GoalBurnup burnup = windowed(1);
    burnup.subtaskMode = true;
    // A pace is set on purpose: the legend must leave out the forecast because the goal is
    // reached, not because there is no pace.
    burnup.velocityPerWeek = 0.5;
    // The newest completion comes first. The forecast tile takes its date as the day the goal was
    // reached: today less one day is 19 May.
    burnup.recentDone = {doneNode(QStringLiteral("last"), -1),
                         doneNode(QStringLiteral("before"), -4)};
    const KitLook look = zoomLook(false);
    ZoomGoalStats stats = zoom_goal_stats::statsOf(goalIn(QStringLiteral("subtasks")),
                                                   progressOf(1), burnup, 2, look);
    QVERIFY(stats.reached);
    QCOMPARE(stats.percent, QStringLiteral("100%"));
    QCOMPARE(stats.status, QStringLiteral("goal reached"));
    QCOMPARE(stats.statusColor, look.success);
    QCOMPARE(tile(stats, Tile::needed).caption, QStringLiteral("goal reached"));
    QCOMPARE(tile(stats, Tile::forecast).caption, QStringLiteral("goal reached"));
    QCOMPARE(tile(stats, Tile::forecast).value, QStringLiteral("19. May"));
    QCOMPARE(tile(stats, Tile::forecast).valueColor, std::optional<QColor>(look.success));
    QCOMPARE(tile(stats, Tile::atEnd).caption, QStringLiteral("goal reached"));
    QCOMPARE(stats.legend.size(), 2); // actual and target pace, no forecast
    QCOMPARE(stats.legend.first().color, look.success);
    QVERIFY(!stats.noHistoryNote);
    QCOMPARE(stats.recent.size(), 2);
    QCOMPARE(stats.recent.first().title, QStringLiteral("last"));

    // Without an end day the last tile says so even for a reached goal, so the missing date takes
    // precedence. With no completed nodes there is no date to show either, and the forecast tile
    // falls back to a dash.
    burnup.goalEndDay.reset();
    burnup.recentDone.clear();
    stats = zoom_goal_stats::statsOf(goalIn(QStringLiteral("subtasks")), progressOf(1), burnup, 2,
                                     look);
    QCOMPARE(tile(stats, Tile::atEnd).caption, QStringLiteral("no end date"));
    QCOMPARE(tile(stats, Tile::forecast).value, QStringLiteral("\u2013"));
    QVERIFY(stats.recent.isEmpty());
}

void TestZoomGoalStatsModel::noWindowIsMuted()
{
    GoalBurnup burnup = windowed(0.2);
    // With both days gone there is no target pace to draw, and without a velocity no forecast,
    // which leaves the actual line as the single legend entry.
    burnup.goalStartDay.reset();
    burnup.goalEndDay.reset();
    burnup.windowDays.reset();
    const ZoomGoalStats stats = zoom_goal_stats::statsOf(
        goalIn(QStringLiteral("manual")), progressOf(0.2, false, false), burnup, 0, zoomLook(true));
    QCOMPARE(stats.status, QStringLiteral("ohne Zeitraum"));
    QCOMPARE(stats.statusColor, zoomLook(true).muted);
    QCOMPARE(stats.legend.size(), 1);
}

void TestZoomGoalStatsModel::neededFlaggedOnlyAboveThePace_data()
{
    QTest::addColumn<double>("required");
    QTest::addColumn<bool>("flagged");
    // The pace is 0.2 in all rows. An excess of 0.00009 is still treated as equal and 0.0002 is
    // flagged, so rounding noise in the two rates does not raise a warning.
    QTest::newRow("equal") << 0.2 << false;
    QTest::newRow("within the tolerance") << 0.20009 << false;
    QTest::newRow("slightly above") << 0.2002 << true;
    QTest::newRow("below") << 0.1 << false;
}

void TestZoomGoalStatsModel::neededFlaggedOnlyAboveThePace()
{
    QFETCH(double, required);
    QFETCH(bool, flagged);
    GoalBurnup burnup = windowed(0.5);
    burnup.velocityPerWeek = 0.2;
    burnup.requiredPerWeek = required;
    const ZoomGoalStats stats = zoom_goal_stats::statsOf(
        goalIn(QStringLiteral("subtasks")), progressOf(0.5), burnup, 10, zoomLook(false));
    // An empty colour means the tile is not highlighted, so its presence is the flag.
    QCOMPARE(tile(stats, Tile::needed).valueColor.has_value(), flagged);
    QCOMPARE(tile(stats, Tile::needed).caption, QStringLiteral("tasks per week"));
}

void TestZoomGoalStatsModel::forecastAfterTheEndWarns()
{
    GoalBurnup burnup = windowed(0.5);
    // The figures fit together: the missing 0.5 at 0.05 a week takes 10 weeks, the 70 days of the
    // ETA. By the end on day 20 the pace adds about 0.14, giving the projected 0.64.
    burnup.velocityPerWeek = 0.05;
    burnup.requiredPerWeek = 0.1;
    burnup.eta = day(70);
    burnup.projectedAtEnd = 0.64;
    const KitLook look = zoomLook(false);
    const ZoomGoalStats stats = zoom_goal_stats::statsOf(goalIn(QStringLiteral("subtasks")),
                                                         progressOf(0.5), burnup, 10, look);
    // 70 days after 20 May is 29 July, well past the end on 9 June, hence the warning colour.
    QCOMPARE(tile(stats, Tile::forecast).value, QStringLiteral("29. Jul"));
    QCOMPARE(tile(stats, Tile::forecast).caption, QStringLiteral("expected to finish"));
    QCOMPARE(tile(stats, Tile::forecast).valueColor, std::optional<QColor>(look.warning));
    QCOMPARE(tile(stats, Tile::atEnd).value, QStringLiteral("64%"));
    QCOMPARE(tile(stats, Tile::atEnd).caption, QStringLiteral("at the current pace"));
    QCOMPARE(tile(stats, Tile::atEnd).valueColor, std::optional<QColor>(look.warning));
    // The required 0.1 a week is twice the pace, so this tile warns too.
    QCOMPARE(tile(stats, Tile::needed).valueColor, std::optional<QColor>(look.warning));
    // Actual line, target pace and forecast all appear, as the goal has an end day, a pace and is
    // not yet reached.
    QCOMPARE(stats.legend.size(), 3);
}

WEXO_TEST_GUILESS_MAIN(TestZoomGoalStatsModel)
#include "tst_zoom_goal_stats_model.moc"
