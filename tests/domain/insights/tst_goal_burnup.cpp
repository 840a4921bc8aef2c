/*
 * Checks the progress curve and the forecasts worked out for a goal from its node, its subtasks
 * and the current time. Each test first sets a ScopedClock to noon on one fixed day in Berlin,
 * because elapsed days, the last point and the forecasts count from today. Small helpers build
 * nodes from plain dates and turn the resulting points into text, so that whole curves can be
 * compared as string lists. The dates lie around the change to summer time, so days have to be
 * counted on the local calendar, not in blocks of 24 hours.
 */
#include "insights/goal_burnup.h"
#include "node_fixtures.h"
#include "optional_reals.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

// A Wednesday, three days after the clocks went forward.
const QDate burnupToday(2025, 4, 2);

// Noon by default, so a result that should be a day start differs visibly from the time put in.
QDateTime burnupAt(const QDate &date, int hour = 12)
{
    return QDateTime(date, QTime(hour, 0), berlin);
}

QDateTime midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), berlin);
}

// An invalid QDate stands for "not set", which lets the tables leave out a start or an end.
std::optional<QDateTime> given(const QDate &date)
{
    return date.isValid() ? std::optional<QDateTime>(burnupAt(date)) : std::nullopt;
}

// The creation time is fixed at 60 days before burnupToday, 1 February, and serves as the window
// start when a goal has no start of its own.
Node goal(const QString &mode, const QDate &start, const QDate &end, double current = 0,
          std::optional<double> target = {})
{
    Node node("goal", "goal", "goal");
    node.goalMode = mode;
    node.goalStart = given(start);
    node.goalEnd = given(end);
    node.goalCurrent = current;
    node.goalTarget = target;
    node.createdAt = burnupAt(burnupToday.addDays(-60));
    return node;
}

// Without a date the subtask stays open; with one it is done at that hour, Berlin time.
Node subtask(const QString &id, const QDate &completed = {}, int hour = 12)
{
    Node node(id, id);
    if (completed.isValid()) {
        node.status = QStringLiteral("done");
        node.completedAt = burnupAt(completed, hour);
    }
    return node;
}

// "yyyy-MM-dd fraction" per point; the day must be a local midnight.
QStringList pointsOf(const GoalBurnup &burnup)
{
    QStringList lines;
    for (const GoalBurnupPoint &p : burnup.points) {
        // A point that is off midnight is printed with its time as well, so it can't match the
        // expected line and the failure shows the wrong hour.
        const QString day = p.day == midnight(p.day.date()) ? p.day.date().toString(Qt::ISODate)
                                                            : p.day.toString(Qt::ISODate);
        lines.append(day + ' ' + QString::number(p.fraction, 'f', 3));
    }
    return lines;
}

} // namespace

class TestGoalBurnup : public QObject
{
    Q_OBJECT

private slots:
    void subtasksAcrossTheClockChange()
    {
        ScopedClock clock(burnupAt(burnupToday), berlin);
        // Has a status but no completion time, so its update on 26 March counts instead. That is
        // before the window, so it lifts the first point to 1/6 = 0.167.
        Node early = subtask("early"); // finished before the window, known only by its update
        early.status = QStringLiteral("done");
        early.updatedAt = burnupAt(QDate(2025, 3, 26));
        const QList<Node> subtasks{subtask("a", QDate(2025, 3, 28)),
                                   subtask("b", QDate(2025, 3, 31), 1),
                                   subtask("c", QDate(2025, 4, 1), 8),
                                   subtask("d", QDate(2025, 4, 1), 23),
                                   subtask("open"),
                                   early};
        const GoalBurnup b = goal_burnup::computeGoalBurnup(
            goal("subtasks", QDate(2025, 3, 27), QDate(2025, 4, 5)), subtasks);

        QCOMPARE(pointsOf(b),
                 (QStringList{"2025-03-27 0.167", "2025-03-28 0.333", "2025-03-31 0.500",
                              "2025-04-01 0.833", "2025-04-02 0.833"}));
        // The first point lies in winter time at +1 h and the third in summer time at +2 h: each
        // midnight needs the offset of its own day.
        QCOMPARE(b.points[0].day.offsetFromUtc(), 3600);
        QCOMPARE(b.points[2].day.offsetFromUtc(), 7200);
        QVERIFY(b.subtaskMode);
        QCOMPARE(b.windowStart, midnight(QDate(2025, 3, 27)));
        QCOMPARE(b.windowEnd, midnight(QDate(2025, 4, 5)));
        QCOMPARE(b.goalStartDay, midnight(QDate(2025, 3, 27)));
        QCOMPARE(b.goalEndDay, midnight(QDate(2025, 4, 5)));
        QCOMPARE(b.today, midnight(burnupToday));
        QVERIFY(same(b.progress, 5.0 / 6));
        // From 27 March to 2 April only 143 hours pass between the midnights, so dividing by 24
        // and rounding down would give 5.
        QCOMPARE(b.elapsedDays, 6);
        QCOMPARE(b.windowDays, std::optional<qint64>(9));
        // Only what was finished after the window start counts toward the velocity.
        QVERIFY(same(b.velocityPerWeek, (5.0 / 6 - 1.0 / 6) / 6 * 7));
        // 1/6 is left for four days, 2 to 5 April, as both today and the end day count.
        QVERIFY(same(b.requiredPerWeek, (1.0 / 6) / 4 * 7));
        // At 1/9 a day, three more days would lead to 5/6 + 3/9, about 1.17, which is capped at 1.
        QVERIFY(same(b.projectedAtEnd, 1.0));
        QCOMPARE(b.eta, std::optional<QDateTime>(midnight(QDate(2025, 4, 4)))); // 1.5 days up
        // c and d were finished on the same day: their order is not fixed.
        QCOMPARE(idsOf(b.recentDone).mid(2), (QStringList{"b", "a", "early"}));
    }

    void shapes_data()
    {
        QTest::addColumn<Node>("goal");
        QTest::addColumn<QList<Node>>("subtasks");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QDate>("windowStart");
        QTest::addColumn<QDate>("windowEnd");
        // A QVariant column, so that an invalid value can say that the window has no length.
        QTest::addColumn<QVariant>("windowDays");
        const QDate noDate;

        // With nothing to divide by, progress is 0, and the curve still runs from the start to
        // today.
        QTest::newRow("no subtasks")
            << goal("subtasks", QDate(2025, 3, 30), noDate) << QList<Node>{}
            << QStringList{"2025-03-30 0.000", "2025-04-02 0.000"} << QDate(2025, 3, 30)
            << burnupToday << QVariant();
        // Both completions fall into one point: 2 of 4 gives 0.5, with no step in between at 0.25.
        QTest::newRow("two finished the same day")
            << goal("subtasks", QDate(2025, 3, 30), noDate)
            << QList<Node>{subtask("a", QDate(2025, 3, 31), 9), subtask("b", QDate(2025, 3, 31)),
                           subtask("c"), subtask("d")}
            << QStringList{"2025-03-30 0.000", "2025-03-31 0.500", "2025-04-02 0.500"}
            << QDate(2025, 3, 30) << burnupToday << QVariant();
        // Without a target the current value is read as a percentage: 40 gives 0.4.
        QTest::newRow("manual with a window")
            << goal("manual", QDate(2025, 3, 26), QDate(2025, 4, 10), 40) << QList<Node>{}
            << QStringList{"2025-03-26 0.000", "2025-04-02 0.400"} << QDate(2025, 3, 26)
            << QDate(2025, 4, 10) << QVariant(15);
        // With a target the value is a share of it: 30 of 60 gives 0.5.
        QTest::newRow("metric from its creation day")
            << goal("metric", noDate, noDate, 30, 60.0) << QList<Node>{}
            << QStringList{"2025-02-01 0.000", "2025-04-02 0.500"} << QDate(2025, 2, 1)
            << burnupToday << QVariant();
        // The completion on 20 January is older than the goal itself, so the window opens there
        // and not on 1 February.
        QTest::newRow("from the first finished subtask before creation")
            << goal("subtasks", noDate, noDate)
            << QList<Node>{subtask("a", QDate(2025, 1, 20)), subtask("b")}
            << QStringList{"2025-01-20 0.500", "2025-04-02 0.500"} << QDate(2025, 1, 20)
            << burnupToday << QVariant();
        // A dropped end leaves the window without a length, and it is drawn up to today.
        QTest::newRow("end before start is dropped")
            << goal("manual", QDate(2025, 3, 26), QDate(2025, 3, 20), 10) << QList<Node>{}
            << QStringList{"2025-03-26 0.000", "2025-04-02 0.100"} << QDate(2025, 3, 26)
            << burnupToday << QVariant();
        // Today lies before the start, so the curve is a single point at 0 although the goal
        // already stands at 10 percent.
        QTest::newRow("future window") << goal("manual", QDate(2025, 4, 10), QDate(2025, 4, 20), 10)
                                       << QList<Node>{} << QStringList{"2025-04-10 0.000"}
                                       << QDate(2025, 4, 10) << QDate(2025, 4, 20) << QVariant(10);
        // Today can't close a window that starts later, so the end is set one day after the start
        // and the window is never empty.
        QTest::newRow("future start, end dropped: a day after the start")
            << goal("manual", QDate(2025, 4, 10), QDate(2025, 4, 5), 10) << QList<Node>{}
            << QStringList{"2025-04-10 0.000"} << QDate(2025, 4, 10) << QDate(2025, 4, 11)
            << QVariant();
        QTest::newRow("subtasks of a future window land on its start")
            << goal("subtasks", QDate(2025, 4, 10), noDate)
            << QList<Node>{subtask("a", QDate(2025, 3, 31)), subtask("b")}
            << QStringList{"2025-04-10 0.500"} << QDate(2025, 4, 10) << QDate(2025, 4, 11)
            << QVariant();
    }

    void shapes()
    {
        // The fetched node hides the goal() helper inside this function.
        QFETCH(Node, goal); // created 60 days before burnupToday: 1 February
        QFETCH(QList<Node>, subtasks);
        QFETCH(QStringList, points);
        QFETCH(QDate, windowStart);
        QFETCH(QDate, windowEnd);
        QFETCH(QVariant, windowDays);
        ScopedClock clock(burnupAt(burnupToday), berlin);
        const GoalBurnup b = goal_burnup::computeGoalBurnup(goal, subtasks);
        QCOMPARE(pointsOf(b), points);
        QCOMPARE(b.windowStart, midnight(windowStart));
        QCOMPARE(b.windowEnd, midnight(windowEnd));
        // Comparing presence first makes the dereference below run only when a length is both
        // expected and there.
        QCOMPARE(b.windowDays.has_value(), windowDays.isValid());
        if (b.windowDays)
            QCOMPARE(*b.windowDays, windowDays.toLongLong());
    }

    // Manual goals whose window began `elapsed` days ago, ending on `end` when given.
    void pace_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QDate>("end");
        // In the three rate columns `none` marks a value that must be absent, which is not the
        // same as 0.0; for the date an invalid QDate does this.
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("required");
        QTest::addColumn<double>("projected");
        QTest::addColumn<QDate>("eta");
        const QDate noDate;

        QTest::newRow("a tenth a week")
            << 50.0 << 35 << noDate << 0.1 << none << none << burnupToday.addDays(35);
        // 0.4 in 7 days leaves 0.6, or 10.5 days, so the goal is reached on day 11.
        QTest::newRow("days are rounded up")
            << 40.0 << 7 << noDate << 0.4 << none << none << burnupToday.addDays(11);
        // 0.96 / (0.04 / 21) is 504 to the day, though binary arithmetic says 504.00000000000006.
        QTest::newRow("whole days stay whole")
            << 4.0 << 21 << noDate << 0.04 / 21 * 7 << none << none << burnupToday.addDays(504);
        // The remaining 0.99 would take 36135 days at this pace. The velocity is still reported,
        // but no date is.
        QTest::newRow("too slow for an estimate")
            << 1.0 << 365 << noDate << 0.01 * 7 / 365 << none << none << noDate;
        // 0.6 is spread over 8 days, today and the end day included, while the projection adds
        // only 7 days of progress: 0.4 + 0.4 = 0.8.
        QTest::newRow("required and projected") << 40.0 << 7 << burnupToday.addDays(7) << 0.4
                                                << 0.6 / 8 * 7 << 0.8 << burnupToday.addDays(11);
        QTest::newRow("projection is capped") << 40.0 << 7 << burnupToday.addDays(30) << 0.4
                                              << 0.6 / 31 * 7 << 1.0 << burnupToday.addDays(11);
        // A past end takes away the required pace and the projection, but the estimate needs only
        // the velocity and stays.
        QTest::newRow("ended: nothing required") << 40.0 << 7 << burnupToday.addDays(-1) << 0.4
                                                 << none << none << burnupToday.addDays(11);
        // Zero elapsed days give no rate to divide by, so the projection and the estimate are
        // absent too. The required pace needs no past and remains.
        QTest::newRow("first day: no velocity")
            << 40.0 << 0 << burnupToday.addDays(7) << none << 0.6 / 8 * 7 << none << noDate;
        QTest::newRow("complete") << 100.0 << 7 << burnupToday.addDays(7) << 1.0 << none << none
                                  << noDate;
        // A velocity of zero is a real value and projects to 0, but it can't lead to a date.
        QTest::newRow("no progress")
            << 0.0 << 7 << burnupToday.addDays(7) << 0.0 << 1.0 / 8 * 7 << 0.0 << noDate;
    }

    void pace()
    {
        QFETCH(double, percent);
        QFETCH(int, elapsed);
        QFETCH(QDate, end);
        QFETCH(double, velocity);
        QFETCH(double, required);
        QFETCH(double, projected);
        QFETCH(QDate, eta);
        ScopedClock clock(burnupAt(burnupToday), berlin);
        const GoalBurnup b = goal_burnup::computeGoalBurnup(
            goal("manual", burnupToday.addDays(-elapsed), end, percent), {});
        QCOMPARE(b.elapsedDays, elapsed);
        QVERIFY(same(b.velocityPerWeek, velocity));
        QVERIFY(same(b.requiredPerWeek, required));
        QVERIFY(same(b.projectedAtEnd, projected));
        QCOMPARE(b.eta.has_value(), eta.isValid());
        if (b.eta)
            QCOMPARE(*b.eta, midnight(eta));
    }

    void recentDoneKeepsTheFiveLatest()
    {
        ScopedClock clock(burnupAt(burnupToday), berlin);
        QList<Node> subtasks;
        // Number 7 was finished on 30 March and number 1 on 24 March, so a higher id means a later
        // completion.
        for (int i = 7; i >= 1; --i)
            subtasks.append(subtask(QString::number(i), burnupToday.addDays(-10 + i)));
        subtasks.append(subtask("open"));
        const GoalBurnup b =
            goal_burnup::computeGoalBurnup(goal("subtasks", QDate(2025, 3, 1), {}), subtasks);
        // Newest first: 2 and 1 fall off the end, and the open subtask is not listed.
        QCOMPARE(idsOf(b.recentDone), (QStringList{"7", "6", "5", "4", "3"}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestGoalBurnup)
#include "tst_goal_burnup.moc"
