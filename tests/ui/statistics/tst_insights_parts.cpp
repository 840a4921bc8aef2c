// What the insights cards show, from the domain's results and the board as the state holds them.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "statistics/insights_parts.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"

#include <QTest>

#include <memory>

namespace {

// Every offset passed to at() counts from this day, and init() sets the clock to it. Its week
// began on Monday 8 June, so the offsets -2 and -1 still fall in the current week, while -3 is a
// Sunday in the week before.
const QDate today(2026, 6, 10); // a Wednesday

// Each role gets its own colour, so comparing with lookIn().warning proves which role was picked.
// Every call builds an equal value, so tests can call it again instead of keeping one.
KitLook lookIn(bool german = false)
{
    KitLook look;
    look.german = german;
    look.success = QColor(0, 200, 0);
    look.warning = QColor(250, 150, 0);
    look.danger = QColor(220, 0, 0);
    look.muted = QColor(120, 120, 120);
    look.goal = QColor(120, 0, 220);
    return look;
}

// A time on the day that lies the offset away from today, negative for the past. With the default
// of 10:00, at(0) is one hour before the clock that init() sets.
QDateTime at(qint64 offset, int hour = 10)
{
    // The hours are added as seconds to the start of the day, so hour 10 reads as 10:00 on days
    // without a clock change.
    return local_calendar::startOfDay(today.addDays(offset)).addSecs(hour * 3600);
}

// The due date moves with the index: risk(0) is due tomorrow, risk(1) the day after. Each one
// needs 300 minutes and has 60, which the card shows as 5 h and 1 h.
OutlookRisk risk(int index)
{
    OutlookRisk r;
    r.item = {QStringLiteral("r%1").arg(index), QStringLiteral("Risk %1").arg(index), at(index + 1),
              300};
    r.minutesNeeded = 300;
    r.minutesAvailable = 60;
    return r;
}

// The kind "goal" makes this a goal, unlike a goal facet on a task. Tests on progress set
// goalCurrent themselves and expect that number as the percentage.
Node goal(const QString &id, const QString &status = QStringLiteral("open"))
{
    Node node(id, id, QStringLiteral("goal"));
    node.status = status;
    node.goalMode = QStringLiteral("manual");
    return node;
}

// A finished task with no goal kind, created one day before it was completed. finished("kept", 2)
// is created on Sunday 7 June and completed on Monday 8 June, so the two events fall in different
// weeks.
Node finished(const QString &id, qint64 daysAgo)
{
    Node node(id, id);
    node.status = QStringLiteral("done");
    node.createdAt = at(-daysAgo - 1);
    node.completedAt = at(-daysAgo);
    return node;
}

} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each test and each data
// row. A slot ending in _data supplies the rows for the slot of the same name, so the two must be
// renamed together.
class TestInsightsParts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outlookWithoutOpenTasks();
    void outlookOfNoMinutesIsDoneToday();
    void outlookListsTheFirstSixRisks();
    void outlookOutOfReach();

    void overdueGoalWarns();
    void completeOpenGoalIsSuccessWithoutWarnings();
    void reachedGoalsNewestThree();
    void droppedGoalsAreNoGoals();

    void postponedCountsAndInheritedProject();

    void flowBars_data();
    void flowBars();
    void adherence_data();
    void adherence();
    void projectsLargestEightWithNames();
    void historyCountsFinishedTasksThatLeftTheBoard();

private:
    // The list is the whole board, not an addition to it: a node left out of a later call is no
    // longer found there. The history test uses this to make a finished task leave.
    void putOnBoard(const QList<Node> &nodes)
    {
        board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    }

    // Declared before the state, because members are destroyed in reverse order: the clock must
    // outlast the state that was built under it.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
};

void TestInsightsParts::init()
{
    // The clock comes first, so the state is built while the time already stands at 11:00 on the
    // fixed day.
    _clock = std::make_unique<ScopedClock>(QDateTime(today, QTime(11, 0), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
}

void TestInsightsParts::cleanup()
{
    // Both are released here, the state first. Without this, the next init() would build a new
    // clock while the old one still existed, since assigning to a unique_ptr destroys the old
    // object last.
    _state.reset();
    _clock.reset();
}

void TestInsightsParts::outlookWithoutOpenTasks()
{
    // A default Outlook has zero open tasks. The headline then carries a sentence instead of a
    // number, and the line below it and the risk list stay empty.
    const InsightsOutlookParts values = insights_parts::outlookValues(Outlook{}, lookIn());
    QVERIFY(!values.hasOpenTasks);
    QCOMPARE(values.figure, QStringLiteral("No open tasks"));
    QVERIFY(values.below.isEmpty());
    QVERIFY(values.risks.isEmpty());
}

void TestInsightsParts::outlookOfNoMinutesIsDoneToday()
{
    Outlook outlook;
    outlook.openTasks = 2;
    // Zero days is a real value and differs from an unset one: here it gives "0 work days", while
    // outlookOutOfReach() leaves the field unset and gets a dash. The tasks are open but have no
    // open minutes.
    outlook.daysNeeded = 0;
    outlook.coveredOn = today;
    const InsightsOutlookParts values = insights_parts::outlookValues(outlook, lookIn());
    QCOMPARE(values.figure, QStringLiteral("0 work days"));
    QCOMPARE(values.below, QStringLiteral("0 min open in 2 tasks \u00B7 done on 10. Jun"));
}

void TestInsightsParts::outlookListsTheFirstSixRisks()
{
    Outlook outlook;
    outlook.openTasks = 7;
    outlook.openMinutes = 2100;
    outlook.daysNeeded = 5;
    outlook.coveredOn = today.addDays(6);
    // Seven risks are one more than the card lists. The loop further down checks that r0 to r5
    // remain in the order given and that r6 is dropped.
    for (int i = 0; i < 7; ++i)
        outlook.risks.append(risk(i));
    const InsightsOutlookParts values = insights_parts::outlookValues(outlook, lookIn());
    QCOMPARE(values.risks.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(values.risks.at(i).nodeId, QStringLiteral("r%1").arg(i));
    // risk(0) is due at at(1), one day after the fixed clock, hence the relative word instead of a
    // date.
    QCOMPARE(values.risks.first().trailing, QStringLiteral("Tomorrow"));
    QCOMPARE(values.risks.first().trailingColor, lookIn().danger);
    // 300 minutes needed are 5 h, and 60 available are 1 h.
    QCOMPARE(values.risks.first().subtitle, QStringLiteral("needs 5 h, doable 1 h"));
}

void TestInsightsParts::outlookOutOfReach()
{
    // daysNeeded and coveredOn stay unset, which means that no day was found on which the work is
    // covered. The figure becomes a dash and the text says more than half a year. The German look
    // also fixes the other language; 90 minutes read as 1 h 30.
    Outlook outlook;
    outlook.openTasks = 3;
    outlook.openMinutes = 90;
    const InsightsOutlookParts values = insights_parts::outlookValues(outlook, lookIn(true));
    QCOMPARE(values.figure, QStringLiteral("\u2013"));
    QCOMPARE(values.below,
             QStringLiteral("1 h 30 offen in 3 Aufgaben \u00B7 mehr als ein halbes Jahr"));
}

void TestInsightsParts::overdueGoalWarns()
{
    Node late = goal(QStringLiteral("late"));
    late.goalCurrent = 40;
    late.goalStart = at(-40);
    // The end lies 12 days before today, which gives the "12 days over" expected below. At 40
    // percent the goal is unfinished, so being late shows in the warning colour.
    late.goalEnd = at(-12);
    putOnBoard({late});
    const InsightsGoalsParts values = insights_parts::goalsValues(_state->board(), lookIn());
    QCOMPARE(values.open.size(), 1);
    const InsightsGoalEntry &entry = values.open.first();
    QCOMPARE(entry.percent, QStringLiteral("40%"));
    QCOMPARE(entry.color, lookIn().warning);
    QVERIFY2(entry.status.contains(QStringLiteral("12 days over")), qPrintable(entry.status));
}

void TestInsightsParts::completeOpenGoalIsSuccessWithoutWarnings()
{
    Node full = goal(QStringLiteral("full"));
    full.goalCurrent = 100;
    full.goalStart = at(-40);
    // The end has passed here too, but the goal stands at 100 percent. Being complete outranks
    // being late, even though the status is still open.
    full.goalEnd = at(-3);
    putOnBoard({full});
    // value(0) returns a copy, so the entry outlives the temporary result. If the list were empty,
    // it would return a default entry and the comparisons below would fail instead of reading out
    // of range.
    const InsightsGoalEntry entry =
        insights_parts::goalsValues(_state->board(), lookIn()).open.value(0);
    QCOMPARE(entry.percent, QStringLiteral("100%"));
    QCOMPARE(entry.color, lookIn().success);
    QVERIFY2(!entry.status.contains(QStringLiteral("behind")), qPrintable(entry.status));
    QVERIFY2(!entry.status.contains(QStringLiteral("over")), qPrintable(entry.status));
}

void TestInsightsParts::reachedGoalsNewestThree()
{
    QList<Node> nodes;
    for (int i = 0; i < 4; ++i) {
        Node reached = goal(QStringLiteral("reached-%1").arg(i), QStringLiteral("done"));
        // The offsets are -10, -7, -4 and -1, so a higher index means a later completion. Sorted
        // newest first and cut to three, the list is reached-3, reached-2, reached-1, and
        // reached-0 falls out.
        reached.completedAt = at(-10 + i * 3);
        nodes.append(reached);
    }
    putOnBoard(nodes);
    const InsightsGoalsParts values = insights_parts::goalsValues(_state->board(), lookIn());
    QVERIFY(values.open.isEmpty());
    QCOMPARE(values.reached.size(), 3);
    QCOMPARE(values.reached.at(0).nodeId, QStringLiteral("reached-3"));
    QCOMPARE(values.reached.at(2).nodeId, QStringLiteral("reached-1"));
    // reached-3 was completed at offset -1, the day before 10 June.
    QCOMPARE(values.reached.at(0).trailing, QStringLiteral("9. Jun"));
    QCOMPARE(values.reached.at(0).trailingColor, lookIn().success);
}

void TestInsightsParts::droppedGoalsAreNoGoals()
{
    Node dropped = goal(QStringLiteral("dropped"), QStringLiteral("dropped"));
    // The dropped goal has a completion time like a reached one, so its status alone must keep it
    // out of the reached list.
    dropped.completedAt = at(-2);
    Node task(QStringLiteral("t"), QStringLiteral("t"));
    task.facets = {QStringLiteral("goal")}; // a goal facet on a task kind is no goal here
    putOnBoard({dropped, task});
    const InsightsGoalsParts values = insights_parts::goalsValues(_state->board(), lookIn());
    QVERIFY(values.open.isEmpty());
    QVERIFY(values.reached.isEmpty());
}

void TestInsightsParts::postponedCountsAndInheritedProject()
{
    // The project must be known to the state, because the subtitle shows its name and the nodes
    // hold just its key.
    _state->projects().addProject(Project(QStringLiteral("p1"), QStringLiteral("Garden")));
    Node parent(QStringLiteral("parent"), QStringLiteral("Parent"));
    parent.projectId = QStringLiteral("p1");
    Node twice(QStringLiteral("twice"), QStringLiteral("Twice"));
    twice.deferCount = 2;
    // This task has no project of its own. The "Garden" expected below can come only from the
    // parent.
    twice.parentId = parent.id;
    Node thrice(QStringLiteral("thrice"), QStringLiteral("Thrice"));
    thrice.deferCount = 3;
    // The task with three postponements is seeded last but must be listed first, so the order
    // follows the count. The parent was not postponed and does not appear.
    putOnBoard({parent, twice, thrice});
    const QList<InsightsLineParts> lines =
        insights_parts::postponedValues(_state->board(), lookIn());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).title, QStringLiteral("Thrice"));
    QCOMPARE(lines.at(0).trailing, QStringLiteral("Postponed 3x"));
    // Three postponements get the warning colour, two remain muted.
    QCOMPARE(lines.at(0).trailingColor, lookIn().warning);
    QVERIFY(lines.at(0).subtitle.isEmpty());
    QCOMPARE(lines.at(1).trailingColor, lookIn().muted);
    QCOMPARE(lines.at(1).subtitle, QStringLiteral("Garden"));
}

void TestInsightsParts::flowBars_data()
{
    // The weeks run newest first, but the heights run oldest first, in pairs of created and
    // completed. Week 7 therefore belongs to heights 0 and 1, and week 0 to heights 14 and 15.
    QTest::addColumn<QList<FlowWeek>>("weeks");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QList<qreal>>("heights"); // created and completed, oldest week first
    QList<FlowWeek> quiet;
    // Offset -2 is Monday 8 June, and each step goes back one week. The eighth entry starts on
    // Monday 20 April.
    for (int i = 0; i < 8; ++i)
        quiet.append({today.addDays(-2 - 7 * i), 0, 0});
    // With no counts at all there is no largest value to scale by. Each bar still keeps its base
    // height of 2.
    QTest::newRow("nothing") << quiet << "0 in 8 weeks" << QList<qreal>(16, 2.0);
    QList<FlowWeek> busy = quiet;
    busy[0].created = 3; // this week
    busy[0].completed = 1;
    busy[7].created = 2;
    busy[7].completed = 1;
    QList<qreal> heights(16, 2.0);
    // A bar is 2 plus 70 times its count divided by the largest count, here 3. A count of 2 gives
    // about 48.7, a count of 1 about 25.3, and a count of 3 fills the chart height of 72.
    heights[0] = 2 + 70 * 2 / 3.0;
    heights[1] = 2 + 70 / 3.0;
    heights[14] = 72;
    heights[15] = 2 + 70 / 3.0;
    QTest::newRow("five in, two out") << busy << "+3 in 8 weeks" << heights;
    QList<FlowWeek> shrinking = quiet;
    shrinking[2].completed = 4;
    // The subtitle is created minus completed, here 0 - 4. The empty height list makes the loop in
    // flowBars() run zero times, so this row checks the text and not the bar heights.
    QTest::newRow("more out than in") << shrinking << "-4 in 8 weeks" << QList<qreal>();
}

void TestInsightsParts::flowBars()
{
    QFETCH(QList<FlowWeek>, weeks);
    QFETCH(QList<qreal>, heights);
    const InsightsFlowParts values = insights_parts::flowValues(weeks, 72, lookIn());
    QTEST(values.subtitle, "subtitle");
    QCOMPARE(values.bars.size(), 8);
    // The bars are the weeks reversed, so the first bar carries the number of the last week in the
    // input.
    QCOMPARE(values.bars.first().weekNumber,
             QString::number(date_utils::isoWeekNumber(weeks.last().weekStart)));
    for (qsizetype i = 0; i < heights.size() / 2; ++i) {
        QCOMPARE(values.bars.at(i).createdHeight, heights.at(2 * i));
        QCOMPARE(values.bars.at(i).completedHeight, heights.at(2 * i + 1));
    }
}

void TestInsightsParts::adherence_data()
{
    QTest::addColumn<qint64>("onTime");
    QTest::addColumn<qint64>("lateDays");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("late");
    // lateDays is the sum over the late tasks, and 10 minus onTime tells how many there are. Here
    // 5 days over 2 tasks are 2.5, shown as 3; in the next row 1 day over 3 tasks is still shown
    // as 1, not 0.
    QTest::newRow("8 of 10") << qint64(8) << qint64(5) << "80 %" << lookIn().success
                             << "late ones by 3 days on average";
    QTest::newRow("7 of 10") << qint64(7) << qint64(1) << "70 %" << lookIn().warning
                             << "late ones by 1 days on average";
    QTest::newRow("4 of 10") << qint64(4) << qint64(6) << "40 %" << lookIn().danger
                             << "late ones by 1 days on average";
    // Without late tasks there is no average to form, so the text is empty.
    QTest::newRow("all on time") << qint64(10) << qint64(0) << "100 %" << lookIn().success << "";
}

void TestInsightsParts::adherence()
{
    QFETCH(qint64, onTime);
    QFETCH(qint64, lateDays);
    const InsightsAdherenceParts values =
        insights_parts::adherenceValues({10, onTime, lateDays}, lookIn());
    QTEST(values.percentText, "percent");
    QTEST(values.color, "color");
    QTEST(values.late, "late");
    QCOMPARE(values.line, QStringLiteral("%1 of 10 on time").arg(onTime));

    // Default input has a total of zero. The percentage stays unset instead of becoming 0, and the
    // colour is muted, not danger.
    const InsightsAdherenceParts none = insights_parts::adherenceValues({}, lookIn());
    QVERIFY(!none.percent);
    QCOMPARE(none.color, lookIn().muted);
}

void TestInsightsParts::projectsLargestEightWithNames()
{
    _state->projects().addProject(
        Project(QStringLiteral("p0"), QStringLiteral("Zero"), QStringLiteral("#112233")));
    QList<ProjectTime> entries;
    for (int i = 0; i < 9; ++i)
        entries.append({QStringLiteral("p%1").arg(i), qint64(900 - 60 * i)});
    // The entry without a project goes in before p3, although 700 is less than p3's 720. It is
    // still expected at position 3 below, so projectValues() keeps the order it is given. The ten
    // entries are then cut to eight.
    entries.insert(3, {std::nullopt, 700});
    const QList<InsightsProjectEntry> values =
        insights_parts::projectValues(entries, _state->board(), lookIn());
    QCOMPARE(values.size(), 8);
    QCOMPARE(values.at(0).name, QStringLiteral("Zero"));
    // Fractions are relative to the largest entry, 900 minutes, and not to the sum: p0 gets 1.0
    // and the entry without a project 700 / 900.
    QCOMPARE(values.at(0).fraction, 1.0);
    QCOMPARE(values.at(0).color, QColor(0x11, 0x22, 0x33));
    QCOMPARE(values.at(0).minutes, QStringLiteral("15 h"));
    QCOMPARE(values.at(1).name, QStringLiteral("p1")); // a key naming no project
    QCOMPARE(values.at(3).name, QStringLiteral("No project"));
    QCOMPARE(values.at(3).color, kit_look::withAlpha(lookIn().muted, 0.5));
    QCOMPARE(values.at(3).fraction, 700 / 900.0);
}

void TestInsightsParts::historyCountsFinishedTasksThatLeftTheBoard()
{
    _state->projects().addProject(Project(QStringLiteral("p1"), QStringLiteral("Garden")));
    Node kept = finished(QStringLiteral("kept"), 2);
    Node gone = finished(QStringLiteral("gone"), 1);
    // The only deadline in this test: due in three days and finished yesterday, so adherence
    // counts one task in total and one on time.
    gone.deadline = at(3);
    gone.projectId = QStringLiteral("p1");
    gone.estimateMin = 45;
    Node old(QStringLiteral("old"), QStringLiteral("old"));
    old.createdAt = at(-63); // nine weeks ago, finished this week
    old.status = QStringLiteral("done");
    old.completedAt = at(-1);
    putOnBoard({kept, gone, old});
    putOnBoard({kept, old}); // finished work that leaves the board stays as a tombstone
    // Makes sure that the task is off the live board, so the figures below can include it only
    // through its tombstone.
    QVERIFY(!_state->board().findNodeById(QStringLiteral("gone")));

    const QList<FlowWeek> weeks = insights_parts::flowWeeksOf(_state->board());
    // The completions lie on Monday and twice on Tuesday of the current week. The count would be 2
    // if the tombstone were ignored.
    QCOMPARE(weeks.first().completed, 3);
    qint64 created = 0;
    for (const FlowWeek &week : weeks)
        created += week.created;
    QCOMPARE(created, 2); // the task created nine weeks ago counts as finished only

    const DeadlineAdherence adherence = insights_parts::adherenceOf(_state->board());
    QCOMPARE(adherence.total, 1);
    QCOMPARE(adherence.onTime, 1);

    const QList<ProjectTime> time = insights_parts::projectTimeOf(_state->board());
    // The key is optional, and an empty one does not equal "p1", so an entry for work without a
    // project cannot match.
    const auto garden = std::find_if(time.cbegin(), time.cend(), [](const ProjectTime &entry) {
        return entry.projectKey == QStringLiteral("p1");
    });
    QVERIFY(garden != time.cend());
    // The 45 minutes are the estimate of the task that left, so its tombstone must keep both the
    // estimate and the project key.
    QCOMPARE(garden->minutes, 45);
}

// The include below is needed because a class with Q_OBJECT is defined in this .cpp file; its
// generated code must be compiled together with the class.
WEXO_TEST_MAIN(TestInsightsParts)
#include "tst_insights_parts.moc"
