/*
 * Checks the attention score of a node and the decisions beside it: critical deadline, overripe,
 * not startable and lane. The score is the larger of two sides, plus stars: deadline points on
 * one, and due, deferral and staleness points added up on the other. Most tests pair a data table
 * with a function that builds one node from a row and compares the result. The clock is pinned
 * before each row, because the day counts are relative to now.
 */
#include "scoring_fixture.h"
#include "test_registry.h"
#include "urgency/scoring.h"

#include <QTest>

#include <climits>

using namespace scoring_fixture;

namespace {

// Marks a column as not set. Zero and negative numbers cannot do that, as they are real day
// counts: today and days past.
constexpr int none = INT_MIN;

// The tolerance is absolute, which suits scores of this size. Powers of 0.85 and sevenths of a
// week have no exact binary form, so a strict comparison could fail on the last digit.
bool near(double actual, double expected)
{
    return qAbs(actual - expected) < 1e-9;
}

// Prints the tested expression with 17 significant digits, enough to tell two doubles apart. Both
// arguments appear more than once in the expansion, so they must have no side effects.
#define QCOMPARE_NEAR(actual, expected)                                                            \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 is %2, expected %3")        \
                                                        .arg(QStringLiteral(#actual))              \
                                                        .arg((actual), 0, 'g', 17)                 \
                                                        .arg((expected), 0, 'g', 17)))

} // namespace

class TestAttentionScore : public QObject
{
    Q_OBJECT

private slots:
    void init() { _clock = pinClock(); }
    // Dropping the clock here means that init does not build a new one while the old one is still
    // alive.
    void cleanup() { _clock.reset(); }

    // One row per term: each node carries only what the row names, so each part is seen alone.
    void terms_data()
    {
        QTest::addColumn<int>("deadlineDays");
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<int>("deferCount");
        QTest::addColumn<int>("untouchedDays");
        QTest::addColumn<int>("stars");
        QTest::addColumn<double>("deadlinePoints");
        QTest::addColumn<double>("duePoints");
        QTest::addColumn<double>("deferPoints");
        QTest::addColumn<double>("stalePoints");
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("deadlineDominates");

        // With nothing else set, the part's points are also the score, so the row passes them
        // twice.
        const auto deadline = [](const char *name, int days, double points) {
            QTest::newRow(name) << days << none << 0 << 0 << 0 << points << 0.0 << 0.0 << 0.0
                                << points << true;
        };
        deadline("deadline 11 days overdue", -11, 150);
        // Overdue days add 5 each to the 100 of today: 9 days give 145 and 10 give 150, the cap
        // that 11 days no longer pass.
        deadline("deadline 10 days overdue", -10, 150);
        deadline("deadline 9 days overdue", -9, 145);
        deadline("deadline 1 day overdue", -1, 105);
        deadline("deadline today", 0, 100);
        // Each day ahead keeps 85 percent of the day before: 100, 85, 72.25, 61.4125. The curve
        // goes on past two weeks without a cut.
        deadline("deadline tomorrow", 1, 85);
        deadline("deadline in 2 days", 2, 72.25);
        deadline("deadline in 3 days", 3, 61.4125);
        deadline("deadline in 7 days", 7, 32.057708828124994);
        deadline("deadline in 15 days", 15, 8.735421910125167);

        const auto due = [](const char *name, int days, double points) {
            QTest::newRow(name) << none << days << 0 << 0 << 0 << 0.0 << points << 0.0 << 0.0
                                << points << false;
        };
        due("due 15 days ago", -15, 95);
        // Overdue days add 3 each to 55: 13 days give 94, and 14 would give 97 but stop at the cap
        // of 95.
        due("due 14 days ago", -14, 95);
        due("due 13 days ago", -13, 94);
        due("due yesterday", -1, 58);
        due("due today", 0, 55);
        // Future due dates start lower and shrink by a tenth a day, as 30 x 0.9^days: 27, then
        // 24.3. After day 14 the value is a flat 2, so day 15 drops from about 6.86.
        due("due tomorrow", 1, 27);
        due("due in 2 days", 2, 24.3);
        due("due in 14 days", 14, 6.863037736488303);
        due("due in 15 days", 15, 2);

        const auto defer = [](const char *name, int count, double points) {
            QTest::newRow(name) << none << none << count << 0 << 0 << 0.0 << 0.0 << points << 0.0
                                << points << false;
        };
        // Four points each, up to 20, which the fifth deferral reaches.
        defer("deferred once", 1, 4);
        defer("deferred 5 times", 5, 20);
        defer("deferred 6 times", 6, 20);

        const auto stale = [](const char *name, int days, double points) {
            QTest::newRow(name) << none << none << 0 << days << 0 << 0.0 << 0.0 << 0.0 << points
                                << points << false;
        };
        // Two points a week, counted by days and not by full weeks: 6 days give 6/7 x 2 = 12/7.
        // The cap of 10 is reached after 35 days.
        stale("untouched 6 days", 6, 12.0 / 7.0);
        stale("untouched 1 week", 7, 2);
        stale("untouched 35 days", 35, 10);
        stale("untouched 70 days", 70, 10);
        // A touch in the future makes the due side negative, so the empty deadline side wins.
        QTest::newRow("touched 2 days ahead")
            << none << none << 0 << -2 << 0 << 0.0 << 0.0 << 0.0 << -4.0 / 7.0 << 0.0 << true;

        // Stars count on both sides; equal sides go to the due side.
        QTest::newRow("2 stars") << none << none << 0 << 0 << 2 << 0.0 << 0.0 << 0.0 << 0.0 << 24.0
                                 << false;
        // Stars are worth 12 each, so 100 + 12 = 112.
        QTest::newRow("deadline today, 1 star")
            << 0 << none << 0 << 0 << 1 << 100.0 << 0.0 << 0.0 << 0.0 << 112.0 << true;
        // The sides compete and are not added: 61.4125 against 55 gives 61.4125, not 116.4125. In
        // the next row the deadline is two days further off, falls to about 44.37 and loses.
        QTest::newRow("deadline in 3 days beats due today")
            << 3 << 0 << 0 << 0 << 0 << 61.4125 << 55.0 << 0.0 << 0.0 << 61.4125 << true;
        QTest::newRow("due today beats deadline in 5 days")
            << 5 << 0 << 0 << 0 << 0 << 44.37053125 << 55.0 << 0.0 << 0.0 << 55.0 << false;
        // Staleness and deferral count only on the due side.
        QTest::newRow("late, stale and deferred outweigh a deadline today")
            << 0 << -14 << 6 << 35 << 0 << 100.0 << 95.0 << 20.0 << 10.0 << 125.0 << false;
    }
    void terms()
    {
        QFETCH(int, deadlineDays);
        QFETCH(int, dueDays);
        QFETCH(int, deferCount);
        QFETCH(int, untouchedDays);
        QFETCH(int, stars);

        Node node = task(QStringLiteral("n"));
        // Without a value the field is left alone, so the row tests a missing date and not a very
        // distant one.
        if (deadlineDays != none)
            node.deadline = day(deadlineDays);
        if (dueDays != none)
            node.dueDate = day(dueDays);
        node.deferCount = deferCount;
        // Taken from the pinned clock, so 0 days means touched at this very moment and adds no
        // staleness. A negative count puts the touch in the future.
        node.touchedAt = DomainClock::now().addDays(-untouchedDays);
        node.stars = stars;

        const auto b = node.computeAttentionBreakdown();
        QFETCH(double, deadlinePoints);
        QFETCH(double, duePoints);
        QFETCH(double, deferPoints);
        QFETCH(double, stalePoints);
        QFETCH(double, score);
        QFETCH(bool, deadlineDominates);
        QCOMPARE_NEAR(b.deadlinePoints, deadlinePoints);
        QCOMPARE_NEAR(b.duePoints, duePoints);
        QCOMPARE_NEAR(b.deferPoints, deferPoints);
        QCOMPARE_NEAR(b.stalePoints, stalePoints);
        // Not a column of the table, since it follows from the stars alone.
        QCOMPARE_NEAR(b.starPoints, 12.0 * stars);
        QCOMPARE_NEAR(b.score, score);
        // The plain score and the breakdown's score are two ways to the same number and must not
        // drift apart.
        QCOMPARE_NEAR(node.computeAttentionScore(), score);
        QCOMPARE(b.deadlineDominates, deadlineDominates);
        QCOMPARE(b.inactive, false);
        QCOMPARE(b.held, false);
        QCOMPARE(b.effectiveStars, qint64(stars));
        QCOMPARE(b.deferCount, qint64(deferCount));
        // Reported as absent when there is no deadline, so that it cannot be taken for 0, which
        // means today.
        QCOMPARE(b.daysToDeadline, deadlineDays == none ? std::optional<qint64>()
                                                        : std::optional<qint64>(deadlineDays));
        QCOMPARE(b.daysToDue,
                 dueDays == none ? std::optional<qint64>() : std::optional<qint64>(dueDays));
        QCOMPARE_NEAR(b.weeksUntouched, untouchedDays / 7.0);
    }

    void inactive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("inactive");
        QTest::newRow("done task") << "task" << QStringList{"task"} << "done" << true;
        QTest::newRow("dropped task") << "task" << QStringList{"task"} << "dropped" << true;
        QTest::newRow("note") << "note" << QStringList{"note"} << "open" << true;
        QTest::newRow("link") << "link" << QStringList{"link"} << "open" << true;
        QTest::newRow("file") << "file" << QStringList{"file"} << "open" << true;
        // Only the stored kind decides, not the facets.
        QTest::newRow("note kind with task facet")
            << "note" << QStringList{"task"} << "open" << true;
        QTest::newRow("task kind with note facet")
            << "task" << QStringList{"note"} << "open" << false;
        // Goals are scored like tasks while they are open; notes, links and files are not.
        QTest::newRow("open goal") << "goal" << QStringList{"goal"} << "open" << false;
        // Only done and dropped end a task in these rows; an empty status counts as active.
        QTest::newRow("blank status") << "task" << QStringList{"task"} << "" << false;
    }
    void inactive()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(QString, status);
        QFETCH(bool, inactive);

        Node node = task(QStringLiteral("n"), kind);
        node.facets = facets;
        node.status = status;
        // These values would give a high score if the node were active: the deadline is at its cap
        // of 150 and the stars add 36. The 9 deferrals belong to the losing due side and do not
        // show in the 186.
        node.deadline = day(-12);
        node.stars = 3;
        node.deferCount = 9;

        const auto b = node.computeAttentionBreakdown();
        QCOMPARE(b.inactive, inactive);
        if (inactive) {
            // A fixed value far below what the active rows reach, so an inactive node sorts last
            // whatever it carries.
            QCOMPARE(b.score, -1000.0);
            QCOMPARE(b.held, false);
            QCOMPARE(b.deadlinePoints + b.duePoints + b.starPoints + b.deferPoints + b.stalePoints,
                     0.0);
            // The facts are blanked along with the points, although the node has 3 stars, 9
            // deferrals and a deadline.
            QCOMPARE(b.effectiveStars, qint64(0));
            QCOMPARE(b.deferCount, qint64(0));
            QVERIFY(!b.daysToDeadline);
        } else {
            QCOMPARE_NEAR(b.score, 150.0 + 36.0);
        }
    }

    // Held nodes score a twentieth; their parts stay unmultiplied for the explanation.
    void held_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("parentHold");
        QTest::addColumn<bool>("hardStart");
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<bool>("held");
        QTest::addColumn<double>("score");
        // Deadline today everywhere: 100 on the deadline side; due 27 or 55 on the other.
        QTest::newRow("own hold") << true << false << false << 1 << true << 5.0;
        QTest::newRow("container hold") << false << true << false << 1 << true << 5.0;
        QTest::newRow("hard start tomorrow") << false << false << true << 1 << true << 5.0;
        // A hard start holds a node only until its due day comes. From then on it scores in full,
        // here 100 because the deadline side beats the 55 for due today.
        QTest::newRow("hard start today") << false << false << true << 0 << false << 100.0;
        QTest::newRow("no hold") << false << false << false << 1 << false << 100.0;
    }
    void held()
    {
        QFETCH(bool, hold);
        QFETCH(bool, parentHold);
        QFETCH(bool, hardStart);
        QFETCH(int, dueDays);
        QFETCH(bool, held);
        QFETCH(double, score);

        Node node = task(QStringLiteral("n"));
        node.deadline = day(0);
        node.dueDate = day(dueDays);
        node.hold = hold;
        node.hardStart = hardStart;
        // Only the container's hold is passed; its dates and stars keep their defaults and do not
        // affect the row.
        const auto b = node.computeAttentionBreakdown({.parentEffectiveHold = parentHold});
        QCOMPARE(b.held, held);
        QCOMPARE_NEAR(b.score, score);
        // The 5 in the score is 100 x 0.05, while the part still says 100.
        QCOMPARE_NEAR(b.deadlinePoints, 100.0);
        QCOMPARE(b.deadlineDominates, true);
    }

    void parentValues()
    {
        Node child = task(QStringLiteral("child"));
        child.stars = 1;
        const AttentionParentFacts parent{.parentEffectiveDeadline = day(0),
                                          .parentEffectiveDueDate = day(-2),
                                          .parentEffectiveStars = 2};

        auto b = child.computeAttentionBreakdown(parent);
        QCOMPARE(b.daysToDeadline, std::optional<qint64>(0));
        QCOMPARE(b.daysToDue, std::optional<qint64>(-2));
        // The larger of the child's 1 and the container's 2, not their sum. The score is then 100
        // for the deadline plus 2 x 12; a sum would have given 136.
        QCOMPARE(b.effectiveStars, qint64(2));
        QCOMPARE_NEAR(b.score, 124.0);

        // Its own dates win over the container's; its own stars only when larger.
        child.deadline = day(3);
        // Later than the container's due date, which was two days ago. The child's own date still
        // wins, so an overdue container does not make it overdue.
        child.dueDate = day(1);
        child.stars = 4;
        b = child.computeAttentionBreakdown(parent);
        QCOMPARE(b.daysToDeadline, std::optional<qint64>(3));
        QCOMPARE(b.daysToDue, std::optional<qint64>(1));
        QCOMPARE(b.effectiveStars, qint64(4));
        // The deadline in 3 days gives 61.4125 and beats 27 for due tomorrow; 4 stars add 48.
        QCOMPARE_NEAR(b.score, 61.4125 + 48.0);
    }

    // Deadlines count calendar days, staleness real 24-hour days, also across the spring change.
    void daylightSavingChange()
    {
        // Noon on the day the clocks went forward, so the day before this moment has one hour
        // less.
        _clock->setNow(QDateTime(QDate(2025, 3, 30), QTime(12, 0), zone()));
        Node node = task(QStringLiteral("n"));
        // Only 36.5 hours away, but two dates later, so it counts as 2 days and 100 x 0.85 x 0.85
        // points.
        node.deadline = QDateTime(QDate(2025, 4, 1), QTime(0, 30), zone());
        node.touchedAt = QDateTime(QDate(2025, 3, 23), QTime(12, 0), zone());
        const auto b = node.computeAttentionBreakdown();
        QCOMPARE(b.daysToDeadline, std::optional<qint64>(2));
        QCOMPARE_NEAR(b.deadlinePoints, 72.25);
        // A week by the calendar, but only 167 hours because of the lost hour. That makes 6 full
        // days, and the unfinished seventh is dropped.
        QCOMPARE_NEAR(b.weeksUntouched, 6.0 / 7.0);
    }

    void criticalDeadline_data()
    {
        QTest::addColumn<int>("deadlineDays");
        QTest::addColumn<QTime>("deadlineAt");
        QTest::addColumn<QString>("deadlineTime");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("critical");
        const QTime noon(12, 0);
        const QTime late(23, 30);
        QTest::newRow("yesterday") << -1 << noon << "" << noon << "open" << true;
        // A deadline today is critical from the first minute of the day, not only when its hour
        // comes near.
        QTest::newRow("today, later in the day")
            << 0 << QTime(23, 59) << "" << QTime(0, 1) << "open" << true;
        QTest::newRow("today, done") << 0 << noon << "" << noon << "done" << false;
        QTest::newRow("no deadline") << none << noon << "" << noon << "open" << false;
        // Without a time of day, tomorrow's deadline does not turn critical before midnight, even
        // half an hour ahead of it.
        QTest::newRow("tomorrow without time") << 1 << noon << "" << late << "open" << false;
        // The deadline instant's own time of day is not used.
        QTest::newRow("tomorrow 00:10 as instant")
            << 1 << QTime(0, 10) << "" << late << "open" << false;
        QTest::newRow("1:30, 120 minutes before") << 1 << noon << "1:30" << late << "open" << true;
        QTest::newRow("01:30, 120 minutes before")
            << 1 << noon << "01:30" << late << "open" << true;
        // From 23:29:01 it is 120 minutes and 59 seconds. The seconds are cut off, which leaves
        // 120 and still counts; two seconds earlier, in the next row, it is 121 and does not.
        QTest::newRow("1:30, 120.98 minutes before")
            << 1 << noon << "1:30" << QTime(23, 29, 1) << "open" << true;
        QTest::newRow("1:30, 121 minutes before")
            << 1 << noon << "1:30" << QTime(23, 28, 59) << "open" << false;
        QTest::newRow("1:30, done") << 1 << noon << "1:30" << late << "done" << false;
        // A time needs exactly two numbers with one colon between them. Anything else is treated
        // as if no time was given, so the deadline stays uncritical until its day.
        QTest::newRow("130") << 1 << noon << "130" << late << "open" << false;
        QTest::newRow("1:30:00") << 1 << noon << "1:30:00" << late << "open" << false;
        QTest::newRow("x:30") << 1 << noon << "x:30" << late << "open" << false;
        QTest::newRow(":30") << 1 << noon << ":30" << late << "open" << false;
        // Only the day before the deadline looks at the time: 0:30 in two days is still 25 hours
        // away.
        QTest::newRow("in 2 days 0:30") << 2 << noon << "0:30" << late << "open" << false;
        // Hours past the day roll over onto the next one, as a wall-clock date does.
        QTest::newRow("tomorrow 24:30") << 1 << noon << "24:30" << late << "open" << false;
        // Numbers beyond a billion are unreadable, the most negative 64-bit one included.
        QTest::newRow("hours -2^63")
            << 1 << noon << "-9223372036854775808:30" << late << "open" << false;
        QTest::newRow("minutes -2^63")
            << 1 << noon << "1:-9223372036854775808" << late << "open" << false;
        // The highest number that can still be read, and it lands far in the future. Both sides of
        // the limit expect false, so these rows check that huge input leaves the node uncritical,
        // not where the limit lies.
        QTest::newRow("hours 1000000000")
            << 1 << noon << "1000000000:30" << late << "open" << false;
        QTest::newRow("minutes 1000000000")
            << 1 << noon << "0:1000000000" << late << "open" << false;
        QTest::newRow("hours 1000000001")
            << 1 << noon << "1000000001:30" << late << "open" << false;
    }
    void criticalDeadline()
    {
        QFETCH(int, deadlineDays);
        QFETCH(QTime, deadlineAt);
        QFETCH(QString, deadlineTime);
        QFETCH(QTime, now);
        QFETCH(QString, status);
        QFETCH(bool, critical);

        // Replaces the time set by init, since the two-hour rule depends on the time of day.
        _clock->setNow(QDateTime(today(), now, zone()));
        Node node = task(QStringLiteral("n"));
        if (deadlineDays != none)
            node.deadline = day(deadlineDays, deadlineAt);
        // An empty column leaves the field unset instead of storing an empty text.
        if (!deadlineTime.isEmpty())
            node.deadlineTime = deadlineTime;
        node.status = status;
        QCOMPARE(node.isCriticalDeadline(), critical);
    }

    void overripe_data()
    {
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<int>("deferCount");
        QTest::addColumn<int>("deadlineDays");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("overripe");
        // Seven days past the due date is enough with no deferral; six is not.
        QTest::newRow("due 7 days ago") << -7 << 0 << none << "open" << true;
        QTest::newRow("due 6 days ago") << -6 << 0 << none << "open" << false;
        // Three deferrals are the second way in, and then the due date only has to be reached or
        // missing.
        QTest::newRow("due 6 days ago, deferred 3 times") << -6 << 3 << none << "open" << true;
        QTest::newRow("due today, deferred 3 times") << 0 << 3 << none << "open" << true;
        QTest::newRow("no due date, deferred twice") << none << 2 << none << "open" << false;
        QTest::newRow("no due date, deferred 3 times") << none << 3 << none << "open" << true;
        QTest::newRow("due 10 days ago, deferred twice") << -10 << 2 << none << "open" << true;
        // A due date still ahead rules the node out, however often it was put off.
        QTest::newRow("due tomorrow, deferred 5 times") << 1 << 5 << none << "open" << false;
        // A critical deadline takes precedence, although both the due date and the deferrals would
        // qualify. One due tomorrow, in the next row, is not critical and changes nothing.
        QTest::newRow("critical deadline") << -10 << 5 << 0 << "open" << false;
        QTest::newRow("deadline tomorrow") << -10 << 0 << 1 << "open" << true;
        QTest::newRow("done") << -10 << 5 << none << "done" << false;
    }
    void overripe()
    {
        QFETCH(int, dueDays);
        QFETCH(int, deferCount);
        QFETCH(int, deadlineDays);
        QFETCH(QString, status);
        QFETCH(bool, overripe);

        Node node = task(QStringLiteral("n"));
        if (dueDays != none)
            node.dueDate = day(dueDays);
        if (deadlineDays != none)
            node.deadline = day(deadlineDays);
        node.deferCount = deferCount;
        node.status = status;
        QCOMPARE(node.isAttentionOverripe(), overripe);
    }

    void notStartable_data()
    {
        QTest::addColumn<bool>("hardStart");
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("notStartable");
        QTest::newRow("hard start tomorrow") << true << 1 << "open" << true;
        QTest::newRow("hard start today") << true << 0 << "open" << false;
        QTest::newRow("hard start yesterday") << true << -1 << "open" << false;
        // The due date serves as the start, so without one there is nothing to wait for.
        QTest::newRow("hard start, no due date") << true << none << "open" << false;
        QTest::newRow("soft start tomorrow") << false << 1 << "open" << false;
        QTest::newRow("hard start tomorrow, done") << true << 1 << "done" << false;
    }
    void notStartable()
    {
        QFETCH(bool, hardStart);
        QFETCH(int, dueDays);
        QFETCH(QString, status);
        QFETCH(bool, notStartable);

        Node node = task(QStringLiteral("n"));
        node.hardStart = hardStart;
        // Set to midnight, so that today's start has already passed at whatever time the clock is
        // pinned.
        if (dueDays != none)
            node.dueDate = day(dueDays, QTime(0, 0));
        node.status = status;
        QCOMPARE(node.isNotStartable(), notStartable);
    }

    void laneForEstimate_data()
    {
        QTest::addColumn<int>("minutes");
        // Empty means no override; laneForEstimate then gets an absent value and not an empty
        // text.
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("lane");
        QTest::newRow("no estimate") << none << ""
                                     << "xs";
        QTest::newRow("negative") << -5 << ""
                                  << "xs";
        QTest::newRow("0") << 0 << ""
                           << "xs";
        // The rows sit on both sides of each limit: xs up to 19 minutes, s from 20 to 45, m from
        // 46 to 90, l from 91. A missing, zero or negative estimate falls into xs.
        QTest::newRow("19") << 19 << ""
                            << "xs";
        QTest::newRow("20") << 20 << ""
                            << "s";
        QTest::newRow("45") << 45 << ""
                            << "s";
        QTest::newRow("46") << 46 << ""
                            << "m";
        QTest::newRow("90") << 90 << ""
                            << "m";
        QTest::newRow("91") << 91 << ""
                            << "l";
        // The override wins even where the estimate says otherwise: 500 minutes alone would be l.
        QTest::newRow("override xs") << 500 << "xs"
                                     << "xs";
        QTest::newRow("override l") << 5 << "l"
                                    << "l";
        QTest::newRow("override m without estimate") << none << "m"
                                                     << "m";
        // An override must match a lane name exactly. Case is not folded and blanks are not
        // trimmed, and on a mismatch the estimate decides as if there were no override.
        QTest::newRow("upper-case override ignored") << 5 << "S"
                                                     << "xs";
        QTest::newRow("unknown override ignored") << 100 << "xl"
                                                  << "l";
        QTest::newRow("override with blank ignored") << 30 << "m "
                                                     << "s";
    }
    void laneForEstimate()
    {
        QFETCH(int, minutes);
        QFETCH(QString, override);
        QFETCH(QString, lane);
        const auto m = minutes == none ? std::optional<qint64>() : std::optional<qint64>(minutes);
        const auto o = override.isEmpty() ? std::optional<QString>() : std::optional(override);
        QCOMPARE(scoring::laneForEstimate(m, o), lane);
    }

    // The steps build on one node and show the order of precedence: override, then own estimate,
    // then the estimate of the next step.
    void computeLane()
    {
        Node node = task(QStringLiteral("n"));
        QCOMPARE(node.computeLane(), QStringLiteral("xs"));
        node.nextStepEstimate = 50;
        QCOMPARE(node.computeLane(), QStringLiteral("m"));
        // The node's own 10 minutes replace the next step's 50 and are not added to them, so the
        // lane goes back from m to xs.
        node.estimateMin = 10;
        QCOMPARE(node.computeLane(), QStringLiteral("xs"));
        node.laneOverride = QStringLiteral("l");
        QCOMPARE(node.computeLane(), QStringLiteral("l"));
    }

private:
    // Held by pointer so that it can be pinned anew for each row; it is empty between cleanup and
    // the next init.
    std::unique_ptr<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestAttentionScore)
#include "tst_attention_score.moc"
