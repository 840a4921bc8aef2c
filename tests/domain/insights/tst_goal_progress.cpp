/*
 * Checks goal_progress::computeGoalProgress, which turns a goal's value, mode, target, subtask
 * counts and date window into a progress fraction and a judgement of pace. QTest runs a test slot
 * once per row of the `_data` slot with the same name, so a case is a table row and the slot holds
 * the assertions. One table varies the source of progress without a window; the other fixes manual
 * mode and varies the window. A ScopedClock is set up before the computation, so the outcome does
 * not hang on the machine's date or zone.
 */
#include "insights/goal_progress.h"
#include "optional_reals.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

QDateTime day(int month, int dayOfMonth, int hour = 12)
{
    return QDateTime(QDate(2025, month, dayOfMonth), QTime(hour, 0), berlin);
}

// A table row has to fill its QDateTime column, so an invalid value stands for a missing start or
// end and becomes nullopt here.
std::optional<QDateTime> progressGiven(const QDateTime &value)
{
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

} // namespace

class TestGoalProgress : public QObject
{
    Q_OBJECT

private slots:
    void progress_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("target");
        // Streamed values must have exactly the column's type or QTest aborts, hence the `ll`
        // suffix on the counts below: qint64 is long long.
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("progress");

        // Manual values are percentages, so 40 gives 0.4, and the result is clamped to 0..1: 150
        // gives 1.0 and -20 gives 0.0.
        QTest::newRow("manual above 100") << "manual" << 150.0 << none << 0ll << 0ll << 1.0;
        QTest::newRow("manual below 0") << "manual" << -20.0 << none << 0ll << 0ll << 0.0;
        QTest::newRow("manual without value") << "manual" << none << none << 0ll << 0ll << 0.0;
        QTest::newRow("manual percentage") << "manual" << 40.0 << none << 0ll << 0ll << 0.4;
        // Metric mode divides current by target: 30 / 60 = 0.5, while 90 / 60 = 1.5 is capped at
        // 1. A target of 0 or none gives 0 instead of a division by zero.
        QTest::newRow("metric") << "metric" << 30.0 << 60.0 << 0ll << 0ll << 0.5;
        QTest::newRow("metric past target") << "metric" << 90.0 << 60.0 << 0ll << 0ll << 1.0;
        QTest::newRow("metric target 0") << "metric" << 30.0 << 0.0 << 0ll << 0ll << 0.0;
        QTest::newRow("metric without target") << "metric" << 30.0 << none << 0ll << 0ll << 0.0;
        // The counts decide, 2 of 4, and the current value of 80 is ignored.
        QTest::newRow("subtasks") << "subtasks" << 80.0 << none << 2ll << 4ll << 0.5;
        QTest::newRow("subtasks without any") << "subtasks" << none << none << 0ll << 0ll << 0.0;
        // With a capital M this is not manual mode, and the goal falls back to its subtasks: 1 of
        // 4 gives 0.25, where manual mode would give 0.8.
        QTest::newRow("modes compare exactly") << "Manual" << 80.0 << none << 1ll << 4ll << 0.25;
    }

    void progress()
    {
        QFETCH(QString, mode);
        QFETCH(double, current);
        QFETCH(double, target);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, progress);
        ScopedClock clock(day(3, 6), berlin);
        const GoalProgress result = goal_progress::computeGoalProgress(
            given(current), mode, given(target), {.doneSubtasks = done, .totalSubtasks = total});
        QVERIFY(same(result.progress, progress));
        QCOMPARE(result.doneSubtasks, done);
        QCOMPARE(result.totalSubtasks, total);
        // No start or end was passed, so nothing about pace or days may be filled in, whatever the
        // mode.
        QVERIFY(!result.hasWindow && !result.expected && !result.daysLeft);
        QVERIFY(!result.behind && !result.overdue);
    }

    // Progress in percent (manual mode) against a window, judged on `today`.
    void window_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("today");
        QTest::addColumn<bool>("hasWindow");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("behind");
        QTest::addColumn<QVariant>("daysLeft");
        QTest::addColumn<bool>("overdue");
        const QDateTime absent;

        // Five of the ten days have passed, so 0.5 is expected; 0.3 is 0.2 short, more than the
        // tenth that is tolerated.
        QTest::newRow("behind pace") << 30.0 << day(3, 1) << day(3, 11) << day(3, 6) << true << 0.5
                                     << true << QVariant(5) << false;
        QTest::newRow("a tenth short is on pace") << 40.0 << day(3, 1) << day(3, 11) << day(3, 6)
                                                  << true << 0.5 << false << QVariant(5) << false;
        // Four of ten days give 0.4 against 0.3. In doubles 0.4 - 0.3 comes out slightly above
        // 0.1, so a bare `> 0.1` on the difference would wrongly report this goal as behind.
        QTest::newRow("exactly a tenth short is on pace")
            << 30.0 << day(3, 1) << day(3, 11) << day(3, 5) << true << 0.4 << false << QVariant(6)
            << false;
        QTest::newRow("ahead of pace") << 90.0 << day(3, 1) << day(3, 11) << day(3, 6) << true
                                       << 0.5 << false << QVariant(5) << false;
        // Berlin loses an hour on 30 March, so these five days last 119 hours of 239. Counting
        // hours would miss 0.5; counting dates gives 5 of 10.
        QTest::newRow("across the clock change") << 30.0 << day(3, 25) << day(4, 4) << day(3, 30)
                                                 << true << 0.5 << true << QVariant(5) << false;
        // 23:30 UTC on 28 February is already 00:30 on 1 March in Berlin, so the window has ten
        // days. Five days are left although the end is little more than four times 24 hours away.
        QTest::newRow("by local dates, not hours")
            << 30.0 << QDateTime(QDate(2025, 2, 28), QTime(23, 30), Qt::UTC) << day(3, 11, 0)
            << day(3, 6, 23) << true << 0.5 << true << QVariant(5) << false;
        QTest::newRow("before the window") << 0.0 << day(3, 1) << day(3, 11) << day(2, 20) << true
                                           << 0.0 << false << QVariant(19) << false;
        // The end is four hours before the start but on the same date, so the window is valid. Its
        // length is zero days, and the expected share is 1 once the day has come and 0 before it.
        QTest::newRow("one-day window today") << 50.0 << day(3, 6) << day(3, 6, 8) << day(3, 6)
                                              << true << 1.0 << true << QVariant(0) << false;
        QTest::newRow("one-day window tomorrow") << 50.0 << day(3, 7) << day(3, 7) << day(3, 6)
                                                 << true << 0.0 << false << QVariant(1) << false;
        // Exactly a tenth short of 1.0 is not behind, yet the goal is overdue: an end in the past
        // and progress below 1 are enough.
        QTest::newRow("ended yesterday") << 90.0 << day(3, 1) << day(3, 5) << day(3, 6) << true
                                         << 1.0 << false << QVariant(-1) << true;
        QTest::newRow("ended yesterday, complete") << 100.0 << day(3, 1) << day(3, 5) << day(3, 6)
                                                   << true << 1.0 << false << QVariant(-1) << false;
        QTest::newRow("far behind but complete") << 100.0 << day(3, 1) << day(3, 11) << day(3, 10)
                                                 << true << 0.9 << false << QVariant(1) << false;
        // A reversed range gives no window and no expected share, but the end still counts by
        // itself: five days past and overdue.
        QTest::newRow("end before start") << 0.0 << day(3, 11) << day(3, 1) << day(3, 6) << false
                                          << none << false << QVariant(-5) << true;
        QTest::newRow("end only") << 0.0 << absent << day(3, 11) << day(3, 6) << false << none
                                  << false << QVariant(5) << false;
        QTest::newRow("start only") << 0.0 << day(3, 1) << absent << day(3, 6) << false << none
                                    << false << QVariant() << false;
    }

    void window()
    {
        QFETCH(double, percent);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, today);
        QFETCH(bool, hasWindow);
        QFETCH(double, expected);
        QFETCH(bool, behind);
        QFETCH(QVariant, daysLeft);
        QFETCH(bool, overdue);
        // The clock's own day differs, so only the `now` passed in may decide.
        ScopedClock clock(day(6, 1), berlin);
        const GoalProgress result = goal_progress::computeGoalProgress(
            percent, QStringLiteral("manual"), std::nullopt,
            {.start = progressGiven(start), .end = progressGiven(end), .now = today});
        QCOMPARE(result.hasWindow, hasWindow);
        QVERIFY(same(result.expected, expected));
        QCOMPARE(result.behind, behind);
        // An invalid QVariant means that no day count is expected. Comparing presence first lets
        // the dereference below run just when there is a value.
        QCOMPARE(result.daysLeft.has_value(), daysLeft.isValid());
        if (result.daysLeft)
            QCOMPARE(*result.daysLeft, daysLeft.toLongLong());
        QCOMPARE(result.overdue, overdue);
    }

    void withoutNowTheClockDecides()
    {
        ScopedClock clock(day(3, 9), berlin);
        // `now` is left out here, so the clock's 9 March applies: two days to the 11th, and eight
        // of ten days gone.
        const GoalProgress result = goal_progress::computeGoalProgress(
            0.0, QStringLiteral("manual"), std::nullopt, {.start = day(3, 1), .end = day(3, 11)});
        QCOMPARE(result.daysLeft, std::optional<qint64>(2));
        QVERIFY(same(result.expected, 0.8));
    }
};

// The .moc include below supplies the meta-object code that Q_OBJECT needs when the class is
// declared in a .cpp file; without it the program does not link.
WEXO_TEST_GUILESS_MAIN(TestGoalProgress)
#include "tst_goal_progress.moc"
