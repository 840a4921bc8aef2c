// The board area: its column with the rail's slot, the hints over the board, the deselecting tap
// and the right-hand panel that follows the selection.
#include "app_state/app_state.h"
#include "attachments/file_drop_hint.h"
#include "board/store/board_store.h"
#include "detail/detail_sidebar.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "hints/ui_hint_bubble.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/completed/completed_task_row.h"
#include "home/completed/completed_tasks_sidebar.h"
#include "home/home_board_area.h"
#include "home/list/task_classic_list_view.h"
#include "home/list/task_classic_row.h"
#include "home/sidebar_switcher.h"
#include "home/time_rail/time_rail.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Tests the board area as a window of its own over a state with two nodes. Each test builds the
// area through makeArea(), changes the state or hands over new inputs, and then reads geometry,
// visibility or the key of the right-hand panel. State changes reach the widgets in a later
// notification, so settle() comes between such a change and the check on the widgets, while
// setInputs() is checked at once. The area is built on the state and is dropped before it.
class TestHomeBoardArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void railSlotFollowsTheCalendarFeature();
    void hintsOverTheBoard();
    void aBoardChangeLeavesTheHintUnpainted();
    void tapOnEmptyBoardDeselects();
    void panelFollowsSelectionAndCompletedFlag();
    void listAndCompletedPanelServeTheBoard();

private:
    // Replaces an area made earlier. Features and nodes that should count from the first layout
    // must be set before this call.
    HomeBoardArea &makeArea(HomeBoardArea::Inputs inputs = {});
    void settle();
    // Looks the node up anew on each call, so after an edit it gives the node the store holds now.
    NodePtr node(const QString &id) const { return _state->board().findNodeById(id); }

    std::unique_ptr<AppState> _state;
    std::unique_ptr<HomeBoardArea> _area;
};

namespace {

// Counts the paint events of the object it is installed on. The count lives with the caller and
// must outlive the filter.
struct PaintCounter : QObject
{
    explicit PaintCounter(int *paints)
        : paints(paints)
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*paints;
        // False lets the event through, so the watched widget still paints as usual.
        return false;
    }
    int *paints;
};

} // namespace

void TestHomeBoardArea::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    board_fixture::seedNodes(
        _state->board(),
        NodeList::fromNodes({Node(QStringLiteral("offer"), QStringLiteral("Offer")),
                             Node(QStringLiteral("tax"), QStringLiteral("Tax"))}));
}

// The area refers to the state, so it goes first.
void TestHomeBoardArea::cleanup()
{
    _area.reset();
    _state.reset();
}

HomeBoardArea &TestHomeBoardArea::makeArea(HomeBoardArea::Inputs inputs)
{
    _area = std::make_unique<HomeBoardArea>(*_state, std::move(inputs));
    // Wide enough for the 440 px panel to leave 960 px of board in sight, which the hint and the
    // tap tests rely on.
    _area->resize(1400, 900);
    _area->show();
    // The lambda gives QVERIFY a void function to return from, as makeArea() returns a reference.
    // After a failure the area is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_area.get())); }();
    settle();
    return *_area;
}

// Brings the widgets up to date with the state. The stores are flushed, then the state's own
// notification is awaited if they caused one, and at last the events it posted are handled.
void TestHomeBoardArea::settle()
{
    // The state's one coalesced notification of this turn.
    QSignalSpy changed(_state.get(), &AppState::changed);
    // The stores' notices first: the state passes on what they bear on.
    _state->settings().flushChanges();
    _state->board().flushChanges();
    _state->session().flushChanges();
    // Waits only when a notification is scheduled. With none on its way, the wait would use up the
    // full second and fail.
    if (_state->notifyScheduled())
        QVERIFY(changed.wait(1000));
    QCoreApplication::processEvents();
}

void TestHomeBoardArea::railSlotFollowsTheCalendarFeature()
{
    // Switched off before the area is made, so that its first layout has no rail.
    _state->settings().features().setEnableCalendar(false);
    HomeBoardArea &area = makeArea();
    QVERIFY(!area.railSlot()->isVisible());
    QVERIFY(!area.railTimer()->isActive());
    // A hidden slot takes no height, so the board starts at the very top.
    QCOMPARE(area.board()->y(), 0);

    // The feature on: the rail shows in its slot, inset 20 px at the sides and 16 px above, with
    // a 12 px gap to the board.
    _state->settings().features().setEnableCalendar(true);
    settle();
    QVERIFY(area.railSlot()->isVisible());
    QVERIFY(area.rail()->isVisible());
    QCOMPARE(area.rail()->geometry(),
             QRect(20, 16, area.railSlot()->width() - 40, TimeRail::railHeight));
    QVERIFY(area.railTimer()->isActive());
    // In milliseconds, so the timer fires each half minute.
    QCOMPARE(area.railTimer()->interval(), 30000);
    // QRect::bottom() is the last row inside the rectangle, so the board starts one below it.
    QCOMPARE(area.board()->y(), area.railSlot()->geometry().bottom() + 1);
    QCOMPARE(area.railSlot()->height(), 16 + TimeRail::railHeight + 12);
    // Rebuilds keep the one timer running.
    QTimer *timer = area.railTimer();
    // Reports each aspect as changed, which makes the area rebuild although nothing differs.
    _state->notify(state_aspects::all);
    settle();
    QVERIFY(timer->isActive());
    // Counts only timers owned by the area itself, not those of its child widgets. A rebuild that
    // added a timer would make this 2.
    QCOMPARE(area.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void TestHomeBoardArea::hintsOverTheBoard()
{
    HomeBoardArea &area = makeArea();
    const QRect board = area.board()->rect();
    // Kept from before the hint, to show later that the bubble does not push the grid.
    const QRect gridWithoutHint = area.grid()->geometry();
    QCOMPARE(gridWithoutHint, board);
    _state->session().raiseHint(QStringLiteral("hint_quick_capture_key"));
    settle();
    QVERIFY(area.hintBubble()->isVisible());
    QCOMPARE(area.hintBubble()->hint(), QStringLiteral("hint_quick_capture_key"));
    // The bubble ends 22 px above the board's lower edge and the drop hint 70 px above it, so the
    // drop hint sits higher.
    QCOMPARE(area.hintBubble()->geometry().bottom() + 1, board.height() - 22);
    QCOMPARE(area.dropHint()->geometry().bottom() + 1, board.height() - 70);
    QCOMPARE(area.hintBubble()->geometry().center().x(), board.center().x());
    // The bubble lies over the board, which keeps its height and its grid under the bubble.
    QCOMPARE(area.board()->rect(), board);
    QCOMPARE(area.grid()->geometry(), gridWithoutHint);
    QVERIFY(area.grid()->geometry().contains(area.hintBubble()->geometry()));

    // With the panel open, on the part of the board left of it.
    _state->board().selectNode(node("offer"));
    settle();
    // With a board of 1400 px and a panel of 440 px, 960 px stay in sight and the bubble's centre
    // belongs at 480. One pixel of play allows for the centre being a whole number.
    const int shown = board.width() - DetailSidebar::panelWidth;
    QVERIFY(qAbs(area.hintBubble()->geometry().center().x() - shown / 2) <= 1);
    QVERIFY(area.hintBubble()->geometry().right() < shown);
    _state->board().selectNode(nullptr);
    settle();

    HomeBoardArea::Inputs list;
    list.viewMode = QStringLiteral("list");
    // Takes effect during the call, so no settle() is needed before the checks.
    area.setInputs(list);
    QVERIFY(!area.hintBubble()->isVisible());
    QVERIFY(!area.grid()->isVisible());
    QVERIFY(area.listSlot()->isVisible());
    // Asks whether the hint would show along with the area, which means that neither it nor a
    // parent in between was hidden.
    QVERIFY(area.dropHint()->isVisibleTo(&area));
}

void TestHomeBoardArea::aBoardChangeLeavesTheHintUnpainted()
{
    // The overlays stay on top without a raise each time: a raise repaints what it raises.
    HomeBoardArea &area = makeArea();
    _state->session().raiseHint(QStringLiteral("hint_quick_capture_key"));
    settle();
    QVERIFY(area.hintBubble()->isVisible());
    // The bubble must really be on screen first. With no visible part it would get no paint
    // events, and the count below would stay 0 for the wrong reason.
    QTRY_VERIFY(!area.hintBubble()->visibleRegion().isEmpty());
    int paints = 0;
    PaintCounter counter(&paints);
    // Installed only now, so the paints from the bubble's first appearance are not counted.
    area.hintBubble()->installEventFilter(&counter);
    // Edits a copy and hands it to the store, leaving the node the widgets share untouched.
    Node renamed = *node("tax");
    renamed.title = QStringLiteral("Taxes");
    _state->board().updateNode(renamed);
    settle();
    // Gives a late repaint time to arrive, since a count read at once could miss it.
    QTest::qWait(50);
    QCOMPARE(paints, 0);
    // Qt stacks sibling widgets in the order of this list, with the last on top. The bubble thus
    // lies above the drop hint, and the panel above everything else in the area.
    const QObjectList &children = area.board()->children();
    QCOMPARE(children.at(children.size() - 2), area.dropHint());
    QCOMPARE(children.last(), area.hintBubble());
    QCOMPARE(area.children().last(), area.sidebar());
}

void TestHomeBoardArea::tapOnEmptyBoardDeselects()
{
    HomeBoardArea &area = makeArea();
    MurtaGrid *grid = area.grid();
    NodeTile *tile = grid->tileOf(QStringLiteral("tax"));
    QVERIFY(tile);
    // An empty spot of the board, left of where the panel opens.
    const QPoint empty(grid->viewport()->width() / 2, grid->viewport()->height() - 30);
    QWidget *under = grid->viewport()->childAt(empty);
    // childAt() gives null where only the viewport itself lies. Either answer means there is no
    // tile under the spot.
    QVERIFY(under == grid->canvas() || under == nullptr);

    QSignalSpy changed(&_state->board(), &StateStore::changed);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, empty);
    settle();
    // With nothing selected, the tap leaves the board store silent and causes no needless rebuild.
    QCOMPARE(changed.size(), 0);

    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    settle();
    QCOMPARE(_state->board().selectedNode(), node("tax"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, empty);
    // Read without settle(), as the store drops the selection during the click and only the notice
    // of it comes later.
    QVERIFY(!_state->board().selectedNode());
}

void TestHomeBoardArea::panelFollowsSelectionAndCompletedFlag()
{
    HomeBoardArea::Inputs inputs;
    // Stays set for the whole test, so each key below shows which panel wins: a selected node goes
    // before the completed tasks.
    inputs.showCompleted = true;
    HomeBoardArea &area = makeArea(inputs);
    SidebarSwitcher *panel = area.sidebar();
    // The key tells which content the panel holds: the completed tasks, a node by its id, or
    // nothing.
    QCOMPARE(panel->key(), QStringLiteral("sidebar-completed-tasks"));

    _state->board().selectNode(node("offer"));
    settle();
    QCOMPARE(panel->key(), QStringLiteral("sidebar-offer"));
    DetailSidebar *detail = area.detailSidebar();
    QVERIFY(detail);
    QCOMPARE(panel->geometry(), QRect(area.width() - 440, 0, 440, area.height()));
    // The board keeps its full width under the panel.
    QCOMPARE(area.board()->width(), area.width());

    // An edit hands the same panel the newer node.
    Node renamed = *node("offer");
    renamed.title = QStringLiteral("Final offer");
    _state->board().updateNode(renamed);
    settle();
    // The same widget as before the edit, so what it holds beyond the node is not lost.
    QCOMPARE(area.detailSidebar(), detail);
    QCOMPARE(detail->node()->title, QStringLiteral("Final offer"));

    _state->board().selectNode(node("tax"));
    settle();
    QCOMPARE(panel->key(), QStringLiteral("sidebar-tax"));

    _state->board().selectNode(nullptr);
    settle();
    QCOMPARE(panel->key(), QStringLiteral("sidebar-completed-tasks"));
    inputs.viewMode = QStringLiteral("list");
    area.setInputs(inputs);
    // The completed panel belongs to the board view, so in list mode it gives way to an empty
    // panel even with the flag set.
    QCOMPARE(panel->key(), QStringLiteral("sidebar-panel-hidden"));
    QCOMPARE(panel->width(), 0);
    inputs.viewMode = QStringLiteral("canvas");
    area.setInputs(inputs);
    // Going back to the board restores the panel from the flag alone.
    QCOMPARE(panel->key(), QStringLiteral("sidebar-completed-tasks"));
}

void TestHomeBoardArea::listAndCompletedPanelServeTheBoard()
{
    test_support::FedKitLook look(*_state);
    Node filed(QStringLiteral("filed"), QStringLiteral("Filed"));
    // Done, so it is the node the completed panel lists, while the other two stay open.
    filed.status = QStringLiteral("done");
    board_fixture::seedNodes(_state->board(),
                             NodeList::fromNodes({*node("offer"), *node("tax"), filed}));
    FakePrompter prompter;
    HomeBoardArea::Inputs inputs;
    inputs.viewMode = QStringLiteral("list");
    inputs.showCompleted = true;
    inputs.onCloseCompleted = [] {};
    HomeBoardArea &area = makeArea(inputs);
    area.setPrompter(&prompter);
    TaskClassicListView *list = area.list();
    QVERIFY(list->isVisible());
    // The list sits in the slot that takes the grid's place in this mode.
    QCOMPARE(list->parentWidget(), area.listSlot());
    QVERIFY(!area.grid()->isVisible());
    TaskClassicRow *row = list->rowOf(QStringLiteral("tax"));
    QVERIFY(row);
    // A row opens the detail panel, in the list as on the grid.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    settle();
    QCOMPARE(area.sidebar()->key(), QStringLiteral("sidebar-tax"));
    _state->board().selectNode(nullptr);
    settle();

    inputs.viewMode = QStringLiteral("canvas");
    area.setInputs(inputs);
    CompletedTasksSidebar *completed = area.completedSidebar();
    QVERIFY(completed);
    // Filters the rows by title and also leaves text in the field, so the check for an empty
    // search further down means something.
    QTest::keyClicks(completed->searchField(), QStringLiteral("fil"));
    // value(0) gives null on an empty list, so a search without a match fails at the next line.
    CompletedTaskRow *done = completed->rows().value(0);
    QVERIFY(done);
    QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(done->width() / 2, 14));
    settle();
    QCOMPARE(area.sidebar()->key(), QStringLiteral("sidebar-filed"));
    // Closing the detail brings the panel back, new, with an empty search.
    _state->board().selectNode(nullptr);
    settle();
    // Fetched again, because selecting the node replaced this panel and the earlier pointer no
    // longer stands for the one on show.
    completed = area.completedSidebar();
    QVERIFY(completed);
    QVERIFY(completed->searchField()->text().isEmpty());

    // The answer has to be ready before the click, which asks for confirmation.
    prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
    QTest::mouseClick(completed->reopenAllButton(), Qt::LeftButton);
    QCOMPARE(prompter.asked.size(), 1);
    // Retried until the status changes, as reopening may finish after the click returns. Each try
    // looks the node up by id and so sees the one the store holds by then.
    QTRY_COMPARE(_state->board().findNodeById(QStringLiteral("filed"))->status,
                 QStringLiteral("open"));
}

WEXO_WIDGET_TEST_MAIN(TestHomeBoardArea)
#include "tst_home_board_area.moc"
