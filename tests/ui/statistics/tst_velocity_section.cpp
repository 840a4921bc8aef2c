// The statistics canvas offscreen: its two arrangements, the week list's open weeks and days,
// the today card's switch, and the home page's velocity section returning to the board.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "icons/icon_view.h"
#include "insights/throughput.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "statistics/insights_history_cards.h"
#include "statistics/insights_task_cards.h"
#include "statistics/insights_task_line.h"
#include "statistics/stat_text.h"
#include "statistics/velocity_headline_card.h"
#include "statistics/velocity_line_painter.h"
#include "statistics/velocity_section.h"
#include "statistics/velocity_today_card.h"
#include "statistics/velocity_week_list.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// Runs the statistics canvas offscreen under a clock fixed to a Wednesday in Berlin and checks
// what it shows for small sets of tasks. The tests of the week list and chart build those parts
// directly from a computed summary or plain values. The others seed the board of a fresh
// application state and let the section or the home page read its numbers through the stores
// bundled here. Nodes have to be seeded before a section is built, so that its first reading
// already contains them. Taps are real mouse events, and the results are read back from widgets
// and stores.
StatisticsStores sectionStoresOf(AppState &state)
{
    return {state.board(), state.capacity(), state.workspaces(), state.accounts(),
            state.settings()};
}

// The week keys in the tests follow from this date: weeks are named by their Monday, so the
// current one is "2026-6-8" and last week is "2026-6-1".
const QDate sectionToday(2026, 6, 10); // a Wednesday

// The id doubles as the title. Completion lies 14 hours after the start of the day, which for the
// current day would be later than the 11:00 the clock shows; a test that finishes tasks today has
// to set completedAt itself.
Node sectionDone(const QString &id, const QDate &day, int estimate = 60)
{
    Node node(id, id);
    node.status = QStringLiteral("done");
    node.estimateMin = estimate;
    node.createdAt = local_calendar::startOfDay(day.addDays(-3));
    node.completedAt = local_calendar::startOfDay(day).addSecs(14 * 3600);
    return node;
}

// Finished on Tuesday and Thursday of last week only.
QList<Node> lastWeekOnly()
{
    return {sectionDone(QStringLiteral("tue"), QDate(2026, 6, 2)),
            sectionDone(QStringLiteral("thu"), QDate(2026, 6, 4))};
}

// The click goes to the widget's centre, so a row made of child widgets has to react to a tap that
// lands in its middle.
void tapWidget(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// QTest calls init() and cleanup() around each test function and each data row, so no state,
// switch setting or clock carries over from one to the next.
class TestVelocitySection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstDisplayOpensTheNewestWeekWithDays();
    void weeksAndDaysToggleAndKeepTheirDays();
    void arrangement_data();
    void arrangement();
    void theSwitchIsTheStatesAndFollowsIt();
    void homePageShowsTheSectionAndATapReturnsToTheBoard();
    void theLastWeeksPointAndValueStayInsideTheChart();
    void tasksFinishedTodayAreNamedOnEveryCard();

private:
    ThroughputSummary summaryOf(const QList<Node> &nodes) const;

    // Declared in the order they are built: the look refers to the state, and the state is made
    // while the clock is already fixed. Members are destroyed in reverse, the same order cleanup()
    // uses.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

// The clock comes first so that the state never sees the real time while it is being built. The
// language is set because the tests compare English texts word for word.
void TestVelocitySection::init()
{
    _clock = std::make_unique<ScopedClock>(QDateTime(sectionToday, QTime(11, 0), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestVelocitySection::theLastWeeksPointAndValueStayInsideTheChart()
{
    // The newest week's point lies on the plot's right edge; painted at the widget's edge, half
    // its dot and value were cut off ("6" for 69 %).
    VelocityLinePainter chart;
    // The last of the three values is the one whose dot and text lie at the right edge.
    chart.values = {0.4, 0.5, 0.69};
    chart.labels = {QStringLiteral("Week 1"), QStringLiteral("Week 2"), QStringLiteral("Week 3")};
    chart.lineColor = Qt::green;
    // Grid and labels are white on a white image, so they leave no trace. Only the green line with
    // its dots and the red value can make a pixel differ.
    chart.gridColor = Qt::white;
    chart.labelColor = Qt::white;
    chart.valueColor = Qt::red;
    QImage image(300, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        chart.paint(painter, QSizeF(image.size()));
    }
    // Looks at the last three columns, x = 297 to 299, over the full height of 160. A single pixel
    // that is not white means that something reaches the edge, and the message names its place.
    for (int x = image.width() - 3; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white),
                     qPrintable(QStringLiteral("painted at %1,%2").arg(x).arg(y)));
}

void TestVelocitySection::cleanup()
{
    // Reverse order of init(): the look goes before the state it was given, and the fixed clock
    // goes last, so that the state is still torn down under it.
    _look.reset();
    _state.reset();
    _clock.reset();
}

// Calls the computation without any store. The callback answers 480 for whatever date it is asked,
// so the result depends only on the nodes and on the fixed clock.
ThroughputSummary TestVelocitySection::summaryOf(const QList<Node> &nodes) const
{
    return throughput::computeThroughput([](const QDate &) -> qint64 { return 480; }, nodes,
                                         DomainClock::now());
}

void TestVelocitySection::firstDisplayOpensTheNewestWeekWithDays()
{
    VelocityWeekList list(summaryOf(lastWeekOnly()));
    list.resize(700, 900);
    list.show();
    // The current week has no finished task, so last week opens instead, and in it only its newest
    // day, Thursday 4 June.
    QCOMPARE(list.expandedWeeks(), QSet<QString>{QStringLiteral("2026-6-1")});
    QCOMPARE(list.expandedDays(), QSet<QString>{QStringLiteral("2026-6-4")});

    // A week without days still has a row, but one that cannot be opened: it has its own icon,
    // takes no focus, and a tap leaves the open weeks as they were.
    QWidget *current = list.weekRow(QStringLiteral("2026-6-8"));
    QVERIFY(current);
    QCOMPARE(current->findChild<IconView *>(QStringLiteral("velocityWeekIcon"))->icon(),
             Icon::Remove);
    QCOMPARE(current->findChild<StatText *>(QStringLiteral("velocityWeekSubtitle"))->text(),
             QStringLiteral("no finished tasks"));
    QCOMPARE(current->focusPolicy(), Qt::NoFocus);
    tapWidget(current);
    QCOMPARE(list.expandedWeeks(), QSet<QString>{QStringLiteral("2026-6-1")});
    QCOMPARE(list.weekRow(QStringLiteral("2026-6-1"))
                 ->findChild<IconView *>(QStringLiteral("velocityWeekIcon"))
                 ->icon(),
             Icon::ChevronDown);

    // Thursday comes first and shows its task; Tuesday stays closed.
    const QList<VelocityDayRow *> days = list.dayRows();
    // Only the days of open weeks have rows here, newest first; index 0 is Thursday and index 1 is
    // Tuesday.
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.at(0)->day().key, QStringLiteral("2026-6-4"));
    QVERIFY(days.at(0)->isExpanded());
    QVERIFY(!days.at(1)->isExpanded());
    QCOMPARE(days.at(0)->findChildren<QWidget *>(QStringLiteral("velocityTaskLine")).size(), 1);
    QVERIFY(days.at(1)->findChildren<QWidget *>(QStringLiteral("velocityTaskLine")).isEmpty());

    // Nothing finished at all: nothing opens.
    VelocityWeekList empty(summaryOf({}));
    QVERIFY(empty.expandedWeeks().isEmpty());
    QVERIFY(empty.dayRows().isEmpty());
}

void TestVelocitySection::weeksAndDaysToggleAndKeepTheirDays()
{
    VelocityWeekList list(summaryOf(lastWeekOnly()));
    list.resize(700, 900);
    list.show();
    // Tuesday opens in addition to Thursday: opening one day does not close another.
    tapWidget(list.dayRows().at(1)->line());
    QCOMPARE(list.expandedDays().size(), 2);

    // Closing the week takes its day rows away but must not forget which days were open. The
    // reopening below shows both expanded again.
    tapWidget(list.weekRow(QStringLiteral("2026-6-1")));
    QVERIFY(list.expandedWeeks().isEmpty());
    QVERIFY(list.dayRows().isEmpty());
    // The row is looked up again after the toggle, so the test does not rely on the same widget
    // surviving it. Space has to do the same as a tap.
    QTest::keyClick(list.weekRow(QStringLiteral("2026-6-1")), Qt::Key_Space);
    QCOMPARE(list.dayRows().size(), 2);
    for (VelocityDayRow *day : list.dayRows())
        QVERIFY(day->isExpanded());

    // A new summary keeps what is open; a key without a week does nothing.
    list.toggleWeek(QStringLiteral("2020-1-6"));
    // Monday 8 June gives the current week its first finished task, so its subtitle changes from
    // "no finished tasks". The week does not open by itself, though: with it open there would be
    // three day rows instead of two.
    list.setSummary(summaryOf(lastWeekOnly() +
                              QList<Node>{sectionDone(QStringLiteral("mon"), QDate(2026, 6, 8))}));
    QCOMPARE(list.weeks().at(0).subtitle, QStringLiteral("current week"));
    QVERIFY(list.expandedWeeks().contains(QStringLiteral("2026-6-1")));
    QCOMPARE(list.dayRows().size(), 2);
}

// 1040 and 1039 lie on the two sides of the switch between arrangements; 1600 is wide enough for
// the cap on the total width to take effect.
void TestVelocitySection::arrangement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoColumns");
    QTest::newRow("1040: side by side") << 1040 << true;
    QTest::newRow("1039: one column") << 1039 << false;
    QTest::newRow("wide") << 1600 << true;
}

void TestVelocitySection::arrangement()
{
    QFETCH(int, width);
    QFETCH(bool, twoColumns);
    // Seeded before the section exists, so that one reading of the summary is enough, as the last
    // check of this test demands.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(lastWeekOnly()));
    VelocitySection section(sectionStoresOf(*_state), {});
    section.resize(width, 900);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    QCOMPARE(section.arrangement().twoColumns, twoColumns);
    const QRect left = section.leftColumn()->geometry();
    const QRect right = section.rightColumn()->geometry();
    if (twoColumns) {
        QCOMPARE(right.top(), left.top());
        // QRect::right() is left + width - 1, hence the extra 1 before the gap of 12. The ratio
        // check that follows allows 5 because moving one pixel from one column to the other
        // changes left * 2 - right * 3 by exactly 5.
        QCOMPARE(right.left(), left.right() + 1 + 12);
        // Three parts to two, within a pixel; capped at 1320 and centred.
        QVERIFY(qAbs(left.width() * 2 - right.width() * 3) <= 5);
        // The cap includes the gap, so at most 1308 is left for the two columns together, about
        // 785 and 523.
        QVERIFY(left.width() + 12 + right.width() <= 1320);
    } else {
        QCOMPARE(right.left(), left.left());
        QCOMPARE(right.top(), left.bottom() + 1 + 12);
        // At 1039 the second term is 983, so the limit of 760 decides.
        QCOMPARE(left.width(), std::min(760, width - 56));
    }
    // A column's geometry is relative to its parent, so the distance from the top is measured in
    // the section's own coordinates.
    QCOMPARE(section.leftColumn()->mapTo(&section, QPoint()).y(), 22);
    QCOMPARE(section.summaryReads(), 1);
}

// Follows the setting in both directions: a tap has to reach the capacity store, and a change made
// in the store has to reach the switch.
void TestVelocitySection::theSwitchIsTheStatesAndFollowsIt()
{
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(lastWeekOnly()));
    VelocitySection section(sectionStoresOf(*_state), {});
    section.resize(1100, 900);
    section.show();
    VelocityTodayCard *card = section.todayCard();
    QVERIFY(!card->applySwitch()->isOn());
    QCOMPARE(card->values().switchNote.left(4), QStringLiteral("Off:"));

    tapWidget(card->applySwitch());
    // The store has to know the new value as soon as the click returns, whereas the card's text
    // may follow a little later and is therefore waited for.
    QVERIFY(_state->capacity().throughputEnabled());
    // Two days so far: waiting for five.
    QTRY_VERIFY(card->values().switchNote.startsWith(QStringLiteral("Applies from 5 days")));
    QVERIFY(card->applySwitch()->isOn());

    // Changed behind the card's back; the switch must not keep a state of its own.
    _state->capacity().setThroughputEnabled(false);
    QTRY_VERIFY(!card->applySwitch()->isOn());
    // The headline and week list read the one summary the section read.
    QVERIFY(section.summaryReads() >= 2);
    QCOMPARE(section.headlineCard()->values().side,
             QStringLiteral("preliminary, applies from 5 days with finished tasks (2 so far)"));
}

void TestVelocitySection::tasksFinishedTodayAreNamedOnEveryCard()
{
    // Four tasks finished this morning (the clock says 11:00 in Berlin), one task overdue since
    // yesterday and one due in three days.
    QList<Node> nodes;
    for (int i = 0; i < 4; ++i) {
        Node done = sectionDone(QStringLiteral("done%1").arg(i), sectionToday);
        // Replaces the 14:00 from sectionDone() with 8, 9, 10 and 11 o'clock. The last one falls
        // exactly on the clock's current time and still has to count as finished.
        done.completedAt = local_calendar::startOfDay(sectionToday).addSecs((8 + i) * 3600);
        nodes.append(done);
    }
    Node late(QStringLiteral("late"), QStringLiteral("Tax return"));
    late.estimateMin = 60;
    late.deadline = local_calendar::startOfDay(sectionToday.addDays(-1)).addSecs(17 * 3600);
    Node ahead(QStringLiteral("ahead"), QStringLiteral("Offer"));
    ahead.estimateMin = 30;
    ahead.deadline = local_calendar::startOfDay(sectionToday.addDays(3)).addSecs(17 * 3600);
    nodes << late << ahead;
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    VelocitySection section(sectionStoresOf(*_state), {});
    section.resize(1280, 900);
    section.show();

    // The velocity counts closed days only, and says why today's four are not in it yet.
    const QString today = QStringLiteral("4 finished today, counted from tomorrow");
    // No closed day has a finished task yet, so the figure is a dash and the text beside it gives
    // the reason.
    QCOMPARE(section.headlineCard()->values().figure, QStringLiteral("\u2013"));
    QCOMPARE(section.headlineCard()->values().side, today);
    QWidget *current = section.weekList()->weekRow(QStringLiteral("2026-6-8"));
    QVERIFY(current);
    QCOMPARE(current->findChild<StatText *>(QStringLiteral("velocityWeekSubtitle"))->text(), today);

    // The history cards count today's work at once.
    auto *flow = section.findChild<InsightsFlowCard *>();
    // The last bar is the current day.
    QVERIFY(flow->values().bars.last().tooltip.endsWith(QStringLiteral("4 finished")));
    auto *projects = section.findChild<InsightsProjectsCard *>();
    QCOMPARE(projects->values().size(), 1);
    // Four tasks of 60 minutes each make 240 minutes. The two unfinished tasks add nothing.
    QCOMPARE(projects->values().first().minutes, QStringLiteral("4 h"));

    // The overdue task is named; the card no longer claims that every deadline fits.
    auto *outlook = section.findChild<InsightsOutlookCard *>();
    QCOMPARE(outlook->values().overdue.size(), 1);
    QCOMPARE(outlook->values().overdue.first().title, QStringLiteral("Tax return"));
    QCOMPARE(outlook->values().overdue.first().trailing, QStringLiteral("Yesterday"));
    QVERIFY(outlook->values().risks.isEmpty());
    for (StatText *text : outlook->findChildren<StatText *>())
        QVERIFY(text->text() != QStringLiteral("Every deadline fits"));

    // Tomorrow the four count as a closed day.
    _clock.reset();
    _clock = std::make_unique<ScopedClock>(QDateTime(sectionToday.addDays(1), QTime(9, 0), berlin),
                                           berlin);
    // Asks the store directly instead of the section, so this part does not depend on when the
    // widgets refresh. Thursday 11 June belongs to the same week, so the first week is still the
    // one with the four tasks.
    const ThroughputSummary tomorrow = _state->capacity().throughput();
    QCOMPARE(tomorrow.tasksToday, 0);
    QCOMPARE(tomorrow.weeks.first().taskCount, 4);
}

void TestVelocitySection::homePageShowsTheSectionAndATapReturnsToTheBoard()
{
    Node offer(QStringLiteral("offer"), QStringLiteral("Write the offer"));
    offer.deferCount = 3;
    offer.createdAt = local_calendar::startOfDay(sectionToday.addDays(-5));
    board_fixture::seedNodes(_state->board(),
                             NodeList::fromNodes(lastWeekOnly() + QList<Node>{offer}));
    // Declared before the page, which gets a pointer to it, so that it outlives the page.
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1200, 800);
    page.show();
    // The section does not exist until it is asked for, and after the return to the board it is
    // gone again.
    QVERIFY(!page.velocitySection());

    page.controller().showInsights();
    QVERIFY(page.velocitySection());
    QCOMPARE(page.shownBody()->objectName(), QStringLiteral("velocitySlot"));
    QVERIFY(page.velocitySection()->isVisibleTo(&page));

    InsightsTaskLine *line = nullptr;
    // The line is found by its title, because the section may contain lines for other tasks too.
    for (InsightsTaskLine *candidate : page.velocitySection()->findChildren<InsightsTaskLine *>())
        if (candidate->title() == QStringLiteral("Write the offer"))
            line = candidate;
    QVERIFY(line);
    QTRY_VERIFY(line->isVisible());
    // This tap ends with the section destroyed, so neither the line nor anything else found inside
    // the section may be used after it.
    tapWidget(line);
    QCOMPARE(page.controller().shownSection(), QStringLiteral("canvas"));
    QVERIFY(_state->board().selectedNode());
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("offer"));
    QCOMPARE(page.shownBody(), static_cast<QWidget *>(page.boardArea()));
    // The canvas went with its state.
    QVERIFY(!page.velocitySection());
}

WEXO_WIDGET_TEST_MAIN(TestVelocitySection)
#include "tst_velocity_section.moc"
