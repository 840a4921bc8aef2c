// The insights cards and the goal statistics column offscreen: what they show and what a tap does.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "fed_kit_look.h"
#include "framing/ui_section_header.h"
#include "settings/store/settings_store.h"
#include "statistics/insights_history_cards.h"
#include "statistics/insights_task_cards.h"
#include "statistics/insights_task_line.h"
#include "statistics/stat_text.h"
#include "statistics/velocity_bar_legend.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "zoom/zoom_goal_stats_sidebar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Collects the stores from one AppState, so the cards of a test read the same data. The state has
// to outlive the cards built from them.
StatisticsStores cardStoresOf(AppState &state)
{
    return {state.board(), state.capacity(), state.workspaces(), state.accounts(),
            state.settings()};
}

// The day the tests take as today. init sets the clock to 11:00 on it, so results do not depend on
// the real date.
const QDate cardsToday(2026, 6, 10);

// Ten in the morning, offset days from cardsToday: cardsAt(-1) is 9 June 2026 at 10:00. Even
// offset 0 lies an hour before the clock's 11:00.
QDateTime cardsAt(qint64 offset)
{
    return local_calendar::startOfDay(cardsToday.addDays(offset)).addSecs(10 * 3600);
}

// Gathers the texts of all widgets of type W below root, at any depth. W needs a text() method.
template<typename W> QStringList textsOf(const QWidget &root)
{
    QStringList texts;
    for (const W *widget : root.findChildren<W *>())
        texts.append(widget->text());
    return texts;
}

} // namespace

class TestInsightsCards : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tapLooksTheNodeUpWhenItHappens();
    void emptyBoardShowsTheNoneTexts();
    void flowCardLegendAndSubtitle();
    void cardsFollowTheBoard();
    void goalColumnShowsRecentOnlyWithFinishedSubtasks();

private:
    // The clock, the state and the look are rebuilt for each test and depend on one another in
    // this order.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    QStringList _opened;
};

// The clock comes first so that the state is created under the fixed time. The language is set
// before the look is fed, as the expected texts are English.
void TestInsightsCards::init()
{
    _clock = std::make_unique<ScopedClock>(QDateTime(cardsToday, QTime(11, 0), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // The test object lives through all tests, so ids recorded by an earlier one must be removed.
    _opened.clear();
}

// Takes things down in reverse order: the look was built from the state, and the clock stays until
// both are gone.
void TestInsightsCards::cleanup()
{
    _look.reset();
    _state.reset();
    _clock.reset();
}

void TestInsightsCards::tapLooksTheNodeUpWhenItHappens()
{
    Node first(QStringLiteral("a"), QStringLiteral("Alpha"));
    first.deferCount = 3;
    Node second(QStringLiteral("b"), QStringLiteral("Beta"));
    second.deferCount = 1;
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({first, second}));
    InsightsPostponedCard card(cardStoresOf(*_state),
                               [this](const Node &node) { _opened.append(node.id); });
    const QList<InsightsTaskLine *> lines = card.findChildren<InsightsTaskLine *>();
    QCOMPARE(lines.size(), 2);
    QTest::mouseClick(lines.at(0), Qt::LeftButton);
    QCOMPARE(_opened, QStringList{QStringLiteral("a")});

    // The node leaves before the card heard of it: the tap finds nothing and does nothing.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({first}));
    // The board was reseeded without a notice, so the card still shows Beta's line. The tap asks
    // the board for the node, finds none and must not call back with an old copy.
    QTest::mouseClick(lines.at(1), Qt::LeftButton);
    QCOMPARE(_opened, QStringList{QStringLiteral("a")});
    // Keys tap as well.
    lines.at(0)->setFocus();
    // Space opens Alpha again, so the list now holds "a" twice.
    QTest::keyClick(lines.at(0), Qt::Key_Space);
    QCOMPARE(_opened.size(), 2);
}

void TestInsightsCards::emptyBoardShowsTheNoneTexts()
{
    // The cards need a callback for taps, though nothing is tapped in this test.
    const auto open = [this](const Node &node) { _opened.append(node.id); };
    InsightsOutlookCard outlook(cardStoresOf(*_state), open);
    InsightsGoalsCard goals(cardStoresOf(*_state), open);
    InsightsPostponedCard postponed(cardStoresOf(*_state), open);
    InsightsAdherenceCard adherence(cardStoresOf(*_state));
    InsightsProjectsCard projects(cardStoresOf(*_state));
    QVERIFY(textsOf<StatText>(outlook).contains(QStringLiteral("No open tasks")));
    // Without tasks there must be no headings above empty groups, just the one text.
    QVERIFY(outlook.findChildren<UiSectionHeader *>().isEmpty());
    QVERIFY(textsOf<StatText>(goals).contains(QStringLiteral("No active goals")));
    QVERIFY(textsOf<StatText>(postponed).contains(QStringLiteral("Nothing postponed")));
    QVERIFY(
        textsOf<StatText>(adherence).contains(QStringLiteral("No finished tasks with a deadline")));
    // The subtitle names the period covered even when there is nothing to count.
    QCOMPARE(adherence.subtitle(), QStringLiteral("last 12 weeks"));
    QVERIFY(textsOf<StatText>(projects).contains(QStringLiteral("Nothing finished yet")));
    QCOMPARE(projects.subtitle(), QStringLiteral("last 4 weeks"));
}

void TestInsightsCards::flowCardLegendAndSubtitle()
{
    Node fresh(QStringLiteral("n"), QStringLiteral("New"));
    fresh.createdAt = cardsAt(-1);
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({fresh}));
    InsightsFlowCard card(cardStoresOf(*_state));
    QCOMPARE(card.title(), QStringLiteral("New versus finished"));
    // One task created yesterday and none finished gives 1 - 0 = +1. The card covers 8 weeks with
    // one bar for each.
    QCOMPARE(card.subtitle(), QStringLiteral("+1 in 8 weeks"));
    QCOMPARE(card.values().bars.size(), 8);
    const QList<VelocityBarLegend *> legend = card.findChildren<VelocityBarLegend *>();
    // The legend's order is fixed too: new tasks first, finished ones second.
    QCOMPARE(legend.size(), 2);
    QCOMPARE(legend.at(0)->label(), QStringLiteral("new"));
    QCOMPARE(legend.at(1)->label(), QStringLiteral("finished"));
}

void TestInsightsCards::cardsFollowTheBoard()
{
    // An empty callback will do, since the goals are not tapped here.
    InsightsGoalsCard goals(cardStoresOf(*_state), {});
    QVERIFY(goals.values().open.isEmpty());
    Node goal(QStringLiteral("g"), QStringLiteral("Goal"), QStringLiteral("goal"));
    goal.goalMode = QStringLiteral("manual");
    goal.goalCurrent = 50;
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({goal}));
    _state->board().notify(StateAspect::Nodes);
    // The store announces its change later, from the event loop, so a spy set up after notify
    // still catches it. The card is checked once that signal has arrived.
    QSignalSpy changed(&_state->board(), &StateStore::changed);
    QVERIFY(changed.wait());
    QCOMPARE(goals.values().open.size(), 1);
    // A manual goal takes its progress from goalCurrent, here 50, and not from subtasks.
    QCOMPARE(goals.values().open.first().percent, QStringLiteral("50%"));

    _state->settings().setLanguage(QStringLiteral("de"));
    // The language change also arrives later, so the title is polled. Once it is German, the
    // percent text must have followed, with the space German puts before the sign.
    QTRY_COMPARE(goals.title(), QStringLiteral("Ziele"));
    QCOMPARE(goals.values().open.first().percent, QStringLiteral("50 %"));
}

void TestInsightsCards::goalColumnShowsRecentOnlyWithFinishedSubtasks()
{
    Node goal(QStringLiteral("g"), QStringLiteral("Goal"), QStringLiteral("goal"));
    // In this mode progress is counted from the nodes whose goalId names the goal. The goal runs
    // for 30 days, of which 10 have passed.
    goal.goalMode = QStringLiteral("subtasks");
    goal.goalStart = cardsAt(-10);
    goal.goalEnd = cardsAt(20);
    goal.createdAt = cardsAt(-10);
    Node open(QStringLiteral("s1"), QStringLiteral("Open step"));
    open.goalId = goal.id;
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({goal, open}));
    ZoomGoalStatsSidebar quiet(_state->board(), goal);
    // The open step alone gives nothing to list, so the heading is left out, while the tiles, the
    // legend and the chart are there.
    QVERIFY(!textsOf<UiSectionHeader>(quiet).contains(QStringLiteral("RECENTLY DONE")));
    QCOMPARE(quiet.findChildren<ZoomGoalStatTile *>().size(), 6);
    QCOMPARE(quiet.findChildren<ZoomGoalLegendItem *>().size(), 2); // actual and target pace
    QVERIFY(quiet.chart());

    Node done(QStringLiteral("s2"), QStringLiteral("Done step"));
    done.goalId = goal.id;
    done.status = QStringLiteral("done");
    done.completedAt = cardsAt(-2);
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({goal, open, done}));
    // A second column is built for the changed board, so the test does not depend on the first one
    // updating itself.
    ZoomGoalStatsSidebar busy(_state->board(), goal);
    QVERIFY(textsOf<UiSectionHeader>(busy).contains(QStringLiteral("RECENTLY DONE")));
    QVERIFY(textsOf<StatText>(busy).contains(QStringLiteral("Done step")));
    // One of the two steps is done, which makes 50% and "1 / 2" in the first tile.
    QCOMPARE(busy.stats().percent, QStringLiteral("50%"));
    QCOMPARE(busy.stats().tiles.first().value, QStringLiteral("1 / 2"));

    // A goal that left the board leaves the column empty.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({open}));
    // The goal is still passed in, but the column goes by what the board holds and must not draw
    // figures from the copy.
    ZoomGoalStatsSidebar gone(_state->board(), goal);
    QVERIFY(gone.stats().tiles.isEmpty());
    QVERIFY(!gone.chart());
}

WEXO_WIDGET_TEST_MAIN(TestInsightsCards)
#include "tst_insights_cards.moc"
