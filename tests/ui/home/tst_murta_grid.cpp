// The board as a user meets it: cards, tiles that keep their widgets, panning, reveals, drops
// and the outline.
#include "app_state/app_state.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "device_state.h"
#include "fed_kit_look.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/board/today_capacity_hull.h"
#include "look/kit_motion.h"
#include "notes/notes_store.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QMouseEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace {

// Puts a MurtaGrid on a real AppState and checks its layout, its reuse of tile widgets, its
// painting and its answers to pointer, keys and store changes. Most tests feed the grid through
// callbacks that read the fixture's members, so a test changes a member and then calls build() or
// notifies the state. Others pass empty inputs, and the grid reads the stores itself. A notified
// change arrives later through the event loop, hence the QTRY checks, unless flushChanges()
// delivers it at once. Counters for paints, builds, layouts and fact reads show that work was left
// out, which the picture alone could not.
BoardStores storesOf(AppState &state)
{
    return {state, state.board(), state.settings(), state.capacity()};
}

// The title is "Title " plus the id, which several tests compare. The node is const, so an edit
// means copying it and putting a new pointer in the list.
NodePtr gridTask(const QString &id, const QString &kind = QStringLiteral("task"))
{
    return std::make_shared<const Node>(Node(id, QStringLiteral("Title ") + id, kind));
}

// Ids run from t0 to t(count - 1). A second call yields equal nodes but new pointers, which
// matters where a test needs the very same record to come back.
QList<NodePtr> tasks(int count)
{
    QList<NodePtr> list;
    for (int i = 0; i < count; ++i)
        list.append(gridTask(QStringLiteral("t%1").arg(i)));
    return list;
}

// The pointer at a fixed screen point; the widget under it may have moved meanwhile.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // Worked out anew for each event, because a pan moves the tile away from under the pointer and
    // a local position kept from the press would be off by that distance.
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    // `buttons` is the state after the event: left for press and move, none for the release.
    // sendEvent delivers before it returns, so a test can check the bars on its next line.
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The members stand in for the board's data. The callbacks capture the fixture and read them at
// each call, so a test may change them after the grid exists, but the grid notices only when it
// builds again.
class TestMurtaGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cardsInsteadOfTheBoard_data();
    void cardsInsteadOfTheBoard();
    void tilesKeepTheirWidgetsAndRepaintAlone();
    void panIsClampedAndIsNoTap();
    void scrollStepPaintsOnlyTheStripComingIntoView();
    void scrollThumbKeepsItsLength();
    void reveal_data();
    void reveal();
    void spotlightRevealsOnce();
    void noDropOnGoals();
    void outlineAndFocusOpacity();
    void outlineFollowsTheState();
    void noMatchesFollowsTheStateSearch();
    void newSearchShowsItsMatchesFromTheTop();
    void rebuildsOnlyForWhatItShows_data();
    void rebuildsOnlyForWhatItShows();
    void shellsLoadEndShowsTheBoard();
    void widgetsOnlyNearTheView();
    void cardsOneWheelNotchOutOfViewArePaintedAhead();
    void arrowKeyReachesATileWithoutWidget();
    void selectionKeepsTheLayout();
    void aChangeReadsOnlyTheTilesWithWidgets();
    void anUndoneCompletionShowsTheCardOfBefore_data();
    void anUndoneCompletionShowsTheCardOfBefore();
    void aNodeBackOnTheBoardShowsItsCard();

private:
    MurtaGrid &makeGrid(QSize size = QSize(1600, 1000));
    BoardStores stores() const;

    // State, look and grid are declared in the order they depend on each other, and cleanup
    // releases them the other way round.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<MurtaGrid> _grid;
    // What the grid gets as its nodes in tests that use makeGrid(). Tests with empty inputs seed
    // the board store instead.
    QList<NodePtr> _nodes;
    BoardFacts _facts;
    bool _loading = false;
    bool _filters = false;
    bool _outline = false;
    // Ids that fit into today, counted only while _outline is on.
    QSet<QString> _fitting;
    std::optional<QString> _selected;
    // Ids in the order they were tapped. A tap is only recorded here and does not change
    // _selected, so tapping leaves the tiles' opacity alone.
    QStringList _selects;
    int _creates = 0;
    // Handed over when the grid is made, so a test that wants drop targets must set it before
    // makeGrid().
    std::optional<NodeFileCalls> _files;
};

void TestMurtaGrid::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The tests compare visible English texts such as "New task" and "Attach here".
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _nodes.clear();
    _loading = _filters = _outline = false;
    _fitting.clear();
    _selected.reset();
    _selects.clear();
    _creates = 0;
    _files.reset();
    // Starts with the facts read from the stores, then replaces the four that tests steer by hand.
    // The rest still follow the state.
    _facts = BoardFacts::of(stores());
    _facts.isLoading = [this] { return _loading; };
    _facts.hasBoardFilters = [this] { return _filters; };
    _facts.showTodayCapacityOutline = [this] { return _outline; };
    _facts.isNodeFittingToday = [this](const QString &id) {
        return _outline && _fitting.contains(id);
    };
}

// The grid goes first, since it was built on the stores, then the look, which was built on the
// state.
void TestMurtaGrid::cleanup()
{
    _grid.reset();
    _look.reset();
    _state.reset();
}

// The first four changes touch something the board does not show and must cost no build. The last
// three alter its nodes, its filter or its colours.
void TestMurtaGrid::rebuildsOnlyForWhatItShows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("error in a snack bar") << "snack" << false;
    QTest::newRow("onboarding hint") << "hint" << false;
    QTest::newRow("shortcut") << "shortcut" << false;
    QTest::newRow("note folder") << "folder" << false;
    QTest::newRow("node added") << "add" << true;
    QTest::newRow("facet filter") << "filter" << true;
    QTest::newRow("dark mode") << "dark" << true;
}

void TestMurtaGrid::rebuildsOnlyForWhatItShows()
{
    QFETCH(QString, change);
    QFETCH(bool, rebuilds);
    _nodes = tasks(2);
    MurtaGrid &grid = makeGrid();
    // Delivers what the setup left pending, so that a late build from it is not taken for the
    // effect of the change under test.
    _state->board().flushChanges();
    _state->flushChanges();
    const int before = grid.buildCount();
    if (change == QLatin1String("snack")) {
        _state->reportError(QStringLiteral("test"), QStringLiteral("failed"),
                            QStringLiteral("app_state_no_workspace_not_saved"));
    } else if (change == QLatin1String("hint")) {
        _state->session().raiseHint(QStringLiteral("hint_first_task"));
    } else if (change == QLatin1String("shortcut")) {
        _state->settings().setQuickCaptureShortcut(QStringLiteral("111"));
    } else if (change == QLatin1String("folder")) {
        _state->notes().addNoteFolder(QStringLiteral("Ideas"));
    } else if (change == QLatin1String("add")) {
        // Goes to the board store and not to _nodes, so the grid's list stays the same. Only the
        // build count tells that it reacted.
        _state->board().addNode(*gridTask(QStringLiteral("new")));
    } else if (change == QLatin1String("filter")) {
        _state->filters().setFacetFilter(QStringLiteral("task"));
    } else {
        _state->settings().setDarkMode(true);
    }
    // Something was noted, by the state or one of its stores.
    QVERIFY(_state->notifyScheduled() || _state->board().notifyScheduled() ||
            _state->settings().notifyScheduled() || _state->messages().notifyScheduled() ||
            _state->notes().notifyScheduled() || _state->session().notifyScheduled());
    // Flushes every source checked above. A row that expects no rebuild would otherwise pass just
    // because its notification was still waiting.
    _state->settings().flushChanges();
    _state->notes().flushChanges();
    _state->session().flushChanges();
    _state->board().flushChanges();
    _state->flushChanges();
    _state->messages().flushChanges();
    QCOMPARE(grid.buildCount() > before, rebuilds);
}

BoardStores TestMurtaGrid::stores() const
{
    return storesOf(*_state);
}

// Builds the grid from the fixture's members and waits until its window is exposed, since paint
// counts mean nothing before that. The reference holds until cleanup or the next grid put into
// _grid.
MurtaGrid &TestMurtaGrid::makeGrid(QSize size)
{
    MurtaGrid::Inputs inputs;
    inputs.nodes = [this] { return _nodes; };
    inputs.selectedNodeId = [this] { return _selected; };
    inputs.onSelect = [this](const NodePtr &node) { _selects.append(node->id); };
    inputs.onCreate = [this] { ++_creates; };
    inputs.files = _files;
    _grid = std::make_unique<MurtaGrid>(stores(), inputs, _facts);
    _grid->resize(size);
    _grid->show();
    // QVERIFY leaves its function with a plain return, which does not compile where a reference is
    // returned, so it sits in a lambda of its own. A failure is recorded, but makeGrid still goes
    // on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_grid.get())); }();
    return *_grid;
}

// Loading wins over nodes that are already there. Filters matter only when no node is left: they
// turn "Board is empty" with its button into "No matches" without one, while the last row has
// filters and two nodes and shows the board.
void TestMurtaGrid::cardsInsteadOfTheBoard_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<bool>("filters");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("button");
    const int loadingView = int(MurtaGrid::View::Loading);
    const int emptyView = int(MurtaGrid::View::Empty);
    QTest::newRow("loading over nodes")
        << true << 3 << false << loadingView << "Loading dashboard…" << false;
    QTest::newRow("no matches") << false << 0 << true << emptyView << "No matches" << false;
    QTest::newRow("empty board") << false << 0 << false << emptyView << "Board is empty" << true;
    QTest::newRow("board") << false << 2 << true << int(MurtaGrid::View::Board) << "" << false;
}

void TestMurtaGrid::cardsInsteadOfTheBoard()
{
    QFETCH(bool, loading);
    QFETCH(int, nodes);
    QFETCH(bool, filters);
    QFETCH(int, view);
    QFETCH(QString, title);
    QFETCH(bool, button);
    _loading = loading;
    _filters = filters;
    _nodes = tasks(nodes);
    MurtaGrid &grid = makeGrid();
    QCOMPARE(int(grid.view()), view);
    // The board row ends here, since the checks below are about the card that takes its place.
    if (grid.view() == MurtaGrid::View::Board) {
        QCOMPARE(grid.tileCount(), nodes);
        QVERIFY(grid.viewport()->isVisible());
        return;
    }
    QVERIFY(grid.card()->isVisible());
    QCOMPARE(grid.card()->title(), title);
    QCOMPARE(grid.card()->createButton() != nullptr, button);
    if (button) {
        auto *create = qobject_cast<QPushButton *>(grid.card()->createButton());
        QVERIFY(create->isVisible());
        QCOMPARE(create->text(), QStringLiteral("New task"));
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(_creates, 1);
    }
}

void TestMurtaGrid::tilesKeepTheirWidgetsAndRepaintAlone()
{
    _nodes = tasks(3);
    MurtaGrid &grid = makeGrid();
    NodeTile *first = grid.tileOf(QStringLiteral("t0"));
    NodeTile *second = grid.tileOf(QStringLiteral("t1"));
    NodeTile *third = grid.tileOf(QStringLiteral("t2"));
    QVERIFY(first && second && third);
    // Waits for the first paints. One that came late would be counted as a repaint further down.
    QTRY_VERIFY(first->paintCount() > 0 && third->paintCount() > 0);
    // The place of the first tile, which t2 takes over after the reorder.
    const QRect firstPlace = grid.dropZoneOf(QStringLiteral("t0"))->geometry();

    // Reordered: the same widgets, moved.
    _nodes = {_nodes[2], _nodes[0], _nodes[1]};
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.dropZoneOf(QStringLiteral("t2"))->geometry(), firstPlace);
    QCOMPARE(grid.tileOf(QStringLiteral("t0")), first);
    QCOMPARE(grid.tileOf(QStringLiteral("t1")), second);
    QCOMPARE(grid.tileOf(QStringLiteral("t2")), third);
    QCOMPARE(grid.dropZoneOf(QStringLiteral("t2"))->geometry(), firstPlace);
    QCOMPARE(grid.tileCount(), 3);
    // Lets the paints caused by the move finish before the counts are taken.
    QCoreApplication::processEvents();

    // One node edited: only its tile paints.
    const int firstPaints = first->paintCount();
    const int secondPaints = second->paintCount();
    const int thirdPaints = third->paintCount();
    // After the reorder the list is t2, t0, t1, so index 1 is t0 and `first` is the widget that
    // must repaint.
    Node edited = *_nodes[1];
    edited.title = QStringLiteral("Renamed");
    _nodes[1] = std::make_shared<const Node>(edited);
    _state->notify(state_aspects::all);
    QTRY_VERIFY(first->paintCount() > firstPaints);
    // Gives a stray repaint of the other two a chance to happen before their counts are compared.
    QCoreApplication::processEvents();
    QCOMPARE(second->paintCount(), secondPaints);
    QCOMPARE(third->paintCount(), thirdPaints);

    // A node that leaves takes its tile along.
    const NodePtr left = _nodes.takeLast();
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.tileCount(), 2);
    QVERIFY(!grid.tileOf(QStringLiteral("t1")));

    // Back as it left (an undo): the tile that showed it comes back with it. Back changed: it
    // shows the change.
    _nodes.append(left);
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.tileCount(), 3);
    QCOMPARE(grid.tileOf(QStringLiteral("t1")), second);
    QCOMPARE(second->model().title, QStringLiteral("Title t1"));
    _nodes.removeLast();
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.tileCount(), 2);
    // Same id, different record. Only the title is checked here, so the grid is free to use any
    // widget for it.
    Node changed = *left;
    changed.title = QStringLiteral("Renamed t1");
    _nodes.append(std::make_shared<const Node>(changed));
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.tileCount(), 3);
    QCOMPARE(grid.tileOf(QStringLiteral("t1"))->model().title, QStringLiteral("Renamed t1"));
}

// Sends a drag far past both ends and back. The bars must stop at their limits, and the way back
// must count from the pointer's last position.
void TestMurtaGrid::panIsClampedAndIsNoTap()
{
    _nodes = tasks(60); // twelve columns, wider than the view
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    QScrollBar *h = grid.horizontalBar();
    QScrollBar *v = grid.verticalBar();
    QVERIFY(h->maximum() > 0);
    // Leaves 55 px to scroll down, enough for the 20 px step below.
    QCOMPARE(v->maximum(), 623 + 32 - 600);
    QWidget *tile = grid.tileOf(QStringLiteral("t0"));
    const QPoint start = tile->mapToGlobal(QPoint(100, 60));

    sendMouse(tile, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Dragging left and up moves the view right and down, here much further than there is board.
    sendMouse(tile, QEvent::MouseMove, start + QPoint(-5000, -5000), Qt::LeftButton);
    QVERIFY(grid.isPanning());
    QCOMPARE(h->value(), h->maximum());
    QCOMPARE(v->value(), v->maximum());
    sendMouse(tile, QEvent::MouseMove, start + QPoint(5000, 5000), Qt::LeftButton);
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
    // From +5000 to +4900 is 100 px to the left, and from +5000 to +4980 is 20 px up, so the bars
    // read 100 and 20. Measured from the press the pointer would still be far right and below, and
    // both would stay at 0.
    sendMouse(tile, QEvent::MouseMove, start + QPoint(4900, 4980), Qt::LeftButton);
    QCOMPARE(h->value(), 100);
    QCOMPARE(v->value(), 20);
    sendMouse(tile, QEvent::MouseButtonRelease, start + QPoint(4900, 4980), Qt::NoButton);
    QVERIFY(!grid.isPanning());
    // The press and release hit the same tile, yet the movement between them keeps this from being
    // a tap.
    QVERIFY(_selects.isEmpty());

    // A click without movement is a tap.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(100, 60));
    QCOMPARE(_selects, QStringList{QStringLiteral("t0")});
}

void TestMurtaGrid::scrollStepPaintsOnlyTheStripComingIntoView()
{
    _nodes = tasks(60); // twelve columns, wider than the view
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    QScrollBar *h = grid.horizontalBar();
    QWidget *along = grid.scrollThumb(Qt::Horizontal);
    QVERIFY(along->isVisible());
    // A vertical thumb may show only when there is something to scroll that way.
    QVERIFY(!grid.scrollThumb(Qt::Vertical)->isVisible() || grid.verticalBar()->maximum() > 0);
    QCoreApplication::processEvents();
    // The visible part in the coordinates of the scrolled content, which are also those of the
    // drop zones and the thumb.
    const QRect before(QPoint(h->value(), 0), grid.viewport()->size());
    const QRect after = before.translated(40, 0);
    // Only tiles that have a widget before the step. One made during the step has no earlier count
    // to compare with.
    QHash<NodeTile *, int> paints;
    for (int i = 0; i < 60; ++i)
        if (NodeTile *tile = grid.tileOf(QStringLiteral("t%1").arg(i)))
            paints.insert(tile, tile->paintCount());
    const QPoint thumbAt = along->pos();

    h->setValue(h->value() + 40);
    QCoreApplication::processEvents();

    // The thumb keeps its place in the view, further along.
    QVERIFY(along->x() - h->value() > thumbAt.x() - before.x());
    QCOMPARE(along->y(), thumbAt.y());
    int painted = 0;
    for (auto it = paints.cbegin(); it != paints.cend(); ++it) {
        const QRect place = grid.dropZoneOf(it.key()->node()->id)->geometry();
        // QRect::right() is the last column inside, so the strip starts one further. With an 800
        // px wide view at 0 it covers 800 to 839.
        const QRect exposed = QRect(before.right() + 1, 0, 40, before.height());
        const bool shows = place.intersects(after);
        const bool comesIntoView = place.intersects(exposed);
        // The thumb lies over the tiles, so those beneath its old or new place may repaint. They
        // are left out of the check below.
        const bool underThumb =
            place.intersects(QRect(thumbAt, along->size())) || place.intersects(along->geometry());
        if (!shows || (!comesIntoView && !underThumb))
            QCOMPARE(it.key()->paintCount(), it.value());
        // A tile in the strip has to paint, even if it was partly visible before the step.
        if (comesIntoView) {
            QVERIFY(it.key()->paintCount() > it.value());
            ++painted;
        }
    }
    // Without a tile in the strip the loop would have proved only half of what it should.
    QVERIFY(painted > 0);
}

void TestMurtaGrid::scrollThumbKeepsItsLength()
{
    // A new length paints the thumb's face anew, on a step that should only move it.
    _nodes = tasks(400);
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    QScrollBar *h = grid.horizontalBar();
    QWidget *along = grid.scrollThumb(Qt::Horizontal);
    QVERIFY(along->isVisible());
    const QSize length = along->size();
    // On a board this wide, 7 px of scrolling moves the thumb by less than a pixel. Rounding its
    // two ends separately would then change the length by one now and then, which these twelve
    // steps would catch.
    for (int step = 0; step < 12; ++step) {
        h->setValue(h->value() + 7);
        QCOMPARE(along->size(), length);
    }
}

// A revealed tile gets 24 px of room to the edge it was beyond or too close to, and the view moves
// no further than that.
void TestMurtaGrid::reveal_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("to");
    // View 800 wide: a tile at 242..472 with 20 padding lies at 262..492.
    QTest::newRow("inside with room") << 0 << QRectF(242, 0, 230, 115) << 0;
    // The tile ends at 1452 + 230 + 20 = 1702. With 24 px of room in a view 800 wide, the view has
    // to start at 926.
    QTest::newRow("after the view") << 0 << QRectF(1452, 0, 230, 115) << 1452 + 230 + 20 + 24 - 800;
    // The tile starts at 726 + 20 = 746, less 24 px of room gives 722.
    QTest::newRow("before the view") << 1000 << QRectF(726, 0, 230, 115) << 726 + 20 - 24;
    // The target would be 722, a single pixel from where the view stands, so it stays at 723.
    QTest::newRow("closer than 1 px") << 723 << QRectF(726, 0, 230, 115) << 723;
    // The tile starts at 746, only 6 px inside the view. It is fully visible but still lacks its
    // room, so the view moves back to 722.
    QTest::newRow("within 24 of the start") << 740 << QRectF(726, 0, 230, 115) << 722;
}

void TestMurtaGrid::reveal()
{
    QFETCH(int, from);
    QFETCH(QRectF, rect);
    QFETCH(int, to);
    _nodes = tasks(60);
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    grid.horizontalBar()->setValue(from);
    grid.verticalBar()->setValue(0);
    // The bars are read right after this call, so the move has to be complete when it returns.
    grid.revealRect(rect);
    QCOMPARE(grid.horizontalBar()->value(), to);
    QCOMPARE(grid.verticalBar()->value(), 0);
}

void TestMurtaGrid::spotlightRevealsOnce()
{
    _nodes = tasks(60);
    // The spotlight goes through the board store, so the store needs the same nodes that the grid
    // gets from _nodes.
    board_fixture::seedNodes(_state->board(), NodeList(_nodes));
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    QCOMPARE(grid.horizontalBar()->value(), 0);
    const BoardTilePlacement far = grid.boardLayout().tiles.last();
    _state->board().spotlight(*_nodes.last());
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.lastRevealedId(), std::optional<QString>(far.id));
    // The same sum as for a tile after the view: right edge plus 20 of padding and 24 of room,
    // less the 800 px of the view.
    QTRY_COMPARE(grid.horizontalBar()->value(), int(far.rect.right()) + 20 + 24 - 800);
    // The same spotlight again does not move the view back.
    grid.horizontalBar()->setValue(0);
    _state->notify(state_aspects::all);
    // Nothing is supposed to happen, so there is nothing to wait for. Two rounds let the
    // notification arrive and whatever it queues run before the bar is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(grid.horizontalBar()->value(), 0);
}

void TestMurtaGrid::noDropOnGoals()
{
    // An empty set of calls is enough for a task's zone to become a target. The goal still has a
    // zone, which holds its place on the board, but no target.
    _files = NodeFileCalls{};
    _nodes = {gridTask(QStringLiteral("task")),
              gridTask(QStringLiteral("goal"), QStringLiteral("goal"))};
    MurtaGrid &grid = makeGrid();
    QVERIFY(grid.dropZoneOf(QStringLiteral("task"))->target());
    QVERIFY(!grid.dropZoneOf(QStringLiteral("goal"))->target());
    QCOMPARE(grid.dropZoneOf(QStringLiteral("task"))->label(), QStringLiteral("Attach here"));
}

void TestMurtaGrid::outlineAndFocusOpacity()
{
    _nodes = tasks(3);
    Node done = *_nodes[2];
    done.status = QStringLiteral("done");
    _nodes[2] = std::make_shared<const Node>(done);
    // t2 is listed as fitting although it is done, to show that the grid itself leaves finished
    // nodes out: the count below is 1, not 2.
    _fitting = {QStringLiteral("t0"), QStringLiteral("t2")};
    MurtaGrid &grid = makeGrid();
    QVERIFY(grid.hull()->isHidden());

    _outline = true;
    _state->notify(state_aspects::all);
    QTRY_VERIFY(grid.hull()->isVisible());
    QCOMPARE(grid.hull()->painter().cells, grid.boardLayout().fittingCells);
    QCOMPARE(grid.boardLayout().fittingCount, 1);
    QCOMPARE(grid.tileOf(QStringLiteral("t0"))->focusOpacity(), 1.0);
    QCOMPARE(grid.tileOf(QStringLiteral("t1"))->focusOpacity(), 0.5);
    QCOMPARE(grid.tileOf(QStringLiteral("t2"))->focusOpacity(), 0.5); // done never fits

    _selected = QStringLiteral("t1");
    _state->notify(state_aspects::all);
    // With a selection the other tiles go to 0.35, even t0, which fits. The selected t1 keeps the
    // 0.5 it has for not fitting, so being selected does not lift that.
    QTRY_COMPARE(grid.tileOf(QStringLiteral("t0"))->focusOpacity(), 0.35);
    QCOMPARE(grid.tileOf(QStringLiteral("t1"))->focusOpacity(), 0.5);

    // No fitting tile, no outline, though it is switched on.
    _fitting.clear();
    _state->notify(state_aspects::all);
    QTRY_VERIFY(grid.hull()->isHidden());
}

void TestMurtaGrid::outlineFollowsTheState()
{
    // 16:20 on a work day leaves 100 minutes: the first and the third gridTask fit, in rank order.
    const QTimeZone berlin("Europe/Berlin");
    // Set before the state exists and, being declared first, released after the state and the
    // grid, so both see the fixed time throughout.
    ScopedClock clock(QDateTime(QDate(2026, 6, 10), QTime(16, 20), berlin), berlin);
    test_support::DeviceState device;
    AppState &state = *device.state;
    QList<Node> nodes;
    const QList<std::pair<QString, qint64>> specs{{"a", 60}, {"b", 60}, {"c", 30}};
    // Falling stars, 3, 2 and 1, put the tasks in the rank order a, b, c.
    qint64 stars = 3;
    for (const auto &[id, estimate] : specs) {
        Node node(id, id);
        node.estimateMin = estimate;
        node.stars = stars--;
        nodes.append(node);
    }
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(nodes));
    // With empty inputs the grid takes nodes, outline and fitting ids from this state and not from
    // the fixture's.
    MurtaGrid grid(storesOf(state), {});
    grid.resize(1600, 1000);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.tileCount(), 3);
    QVERIFY(grid.hull()->isHidden());

    state.capacity().toggleTodayCapacityOutline();
    QTRY_VERIFY(grid.hull()->isVisible());
    // Task a takes 60 of the 100 minutes and leaves 40. b needs 60 and is passed over, c needs 30
    // and still fits. A task that is too long does not end the search.
    QCOMPARE(grid.boardLayout().fittingCount, 2);
    QCOMPARE(grid.tileOf(QStringLiteral("a"))->focusOpacity(), 1.0);
    QCOMPARE(grid.tileOf(QStringLiteral("b"))->focusOpacity(), 0.5);
    QCOMPARE(grid.tileOf(QStringLiteral("c"))->focusOpacity(), 1.0);

    state.capacity().toggleTodayCapacityOutline();
    QTRY_VERIFY(grid.hull()->isHidden());
    QCOMPARE(grid.tileOf(QStringLiteral("b"))->focusOpacity(), 1.0);
}

void TestMurtaGrid::noMatchesFollowsTheStateSearch()
{
    board_fixture::seedNodes(_state->board(), NodeList(tasks(2)));
    // Never shown, so the change of view below must not depend on a visible window.
    MurtaGrid grid(stores(), {});
    grid.resize(1600, 1000);
    QCOMPARE(grid.view(), MurtaGrid::View::Board);
    _state->filters().setSearchQuery(QStringLiteral("nothing like it"));
    QTRY_COMPARE(grid.view(), MurtaGrid::View::Empty);
    // The store still has its two nodes. The search hides them, so the card says so and offers no
    // button to create one.
    QCOMPARE(grid.card()->kind(), MurtaGridCard::Kind::NoMatches);
    QVERIFY(!grid.card()->createButton());
}

// The board was scrolled away; a search's matches start at the top-left, not at the old place
// where the only match would sit above the edge. Other changes keep the place.
void TestMurtaGrid::newSearchShowsItsMatchesFromTheTop()
{
    _nodes = tasks(60);
    MurtaGrid &grid = makeGrid(QSize(800, 400));
    QVERIFY(grid.verticalBar()->maximum() > 0 && grid.horizontalBar()->maximum() > 0);
    grid.verticalBar()->setValue(grid.verticalBar()->maximum());
    grid.horizontalBar()->setValue(grid.horizontalBar()->maximum());
    // A change without a new search. The builds are counted to be sure the grid reacted before its
    // bars are found unmoved.
    _state->notify(state_aspects::all);
    QTRY_VERIFY(grid.buildCount() > 1);
    QCOMPARE(grid.verticalBar()->value(), grid.verticalBar()->maximum());

    // The grid gets its nodes from the fixture, so the query does not narrow them and the test
    // shortens the list by hand. The query only tells the grid that a new search began.
    _nodes = tasks(30);
    _state->filters().setSearchQuery(QStringLiteral("t"));
    QTRY_COMPARE(grid.verticalBar()->value(), 0);
    QCOMPARE(grid.horizontalBar()->value(), 0);
}

// The end of a load changes no store in its turn: the board hears of it from the shell.
void TestMurtaGrid::shellsLoadEndShowsTheBoard()
{
    _loading = true;
    _nodes = tasks(2);
    MurtaGrid &grid = makeGrid();
    QCOMPARE(grid.view(), MurtaGrid::View::Loading);
    // Nobody hears of the flag itself. The notification below makes the grid ask for it again.
    _loading = false;
    _state->notify(state_aspects::all);
    QTRY_COMPARE(grid.view(), MurtaGrid::View::Board);
    QCOMPARE(grid.tileCount(), 2);
}

// A big board makes widgets for the tiles around the view only; a scroll hands them on.
void TestMurtaGrid::widgetsOnlyNearTheView()
{
    _nodes = tasks(500); // a hundred columns
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    // placedCount() covers every tile in the layout, tileCount() only those that have a widget at
    // the moment.
    QCOMPARE(grid.placedCount(), 500);
    const int atStart = grid.tileCount();
    QVERIFY2(atStart > 0 && atStart < 100, qPrintable(QString::number(atStart)));
    QScrollBar *h = grid.horizontalBar();
    // True if each placement in view has a widget and that widget shows its node. The second part
    // matters because widgets are handed on and one could still show the node it had before.
    // Placements lie 20 px further in once drawn, so the view is shifted by that much instead.
    const auto shownHaveWidgets = [&] {
        const QRectF view(h->value() - 20, grid.verticalBar()->value() - 20, 800, 600);
        for (const BoardTilePlacement &placement : grid.boardLayout().tiles) {
            NodeTile *tile = grid.tileOf(placement.id);
            if (placement.rect.intersects(view) && (!tile || tile->node()->id != placement.id))
                return false;
        }
        return true;
    };
    QVERIFY(shownHaveWidgets());
    QVERIFY(!grid.tileOf(QStringLiteral("t499")));

    // Through the board in wheel-sized steps and back: the shown tiles always have their own
    // widgets, and the count stays that of a few screens.
    int most = 0;
    for (int step = 0; h->value() < h->maximum(); ++step) {
        // setValue() stops at the maximum, which ends the loop. No events run in between, so the
        // widgets must be handed on within the scroll step itself.
        h->setValue(h->value() + 120);
        QVERIFY2(shownHaveWidgets(), qPrintable(QString::number(h->value())));
        most = std::max(most, grid.tileCount());
    }
    // Taken as the highest count on the way, so widgets piling up in the middle of the board would
    // show too.
    QVERIFY2(most < 150, qPrintable(QString::number(most)));
    QVERIFY(grid.tileOf(QStringLiteral("t499")));
    QVERIFY(!grid.tileOf(QStringLiteral("t0")));
    h->setValue(0);
    QVERIFY(shownHaveWidgets());
    // t0 had lost its widget at the far end, so whichever one shows it now must have taken over
    // its content again.
    QCOMPARE(grid.tileOf(QStringLiteral("t0"))->model().title, QStringLiteral("Title t0"));

    // A tap on a tile that came back selects its own node.
    QTest::mouseClick(grid.tileOf(QStringLiteral("t1")), Qt::LeftButton, {}, QPoint(100, 60));
    QCOMPARE(_selects, QStringList{QStringLiteral("t1")});
}

// A wheel step that brings a tile into view copies its card: the board painted the cards one
// notch (60 px) beyond the view while it was idle, and no others.
void TestMurtaGrid::cardsOneWheelNotchOutOfViewArePaintedAhead()
{
    _nodes = tasks(100);
    // The fifth column begins 30 px right of the view; the sixth, with widgets, far beyond.
    MurtaGrid &grid = makeGrid(QSize(958, 600));
    // Columns are 242 px apart, so the fifth starts at 4 × 242 + 20 = 988, which is 30 px past a
    // view 958 wide. The rectangle is in placement coordinates, hence the 20 taken off.
    const QRectF view(QPointF(grid.horizontalBar()->value() - 20, grid.verticalBar()->value()),
                      QSizeF(grid.viewport()->size()));
    // Grown by one notch on each side, this reaches the fifth column but not the sixth, which
    // starts another 242 px on.
    const QRectF oneNotch = view.adjusted(-60, -60, 60, 60);
    QList<NodeTile *> ahead, beyond;
    for (const BoardTilePlacement &placement : grid.boardLayout().tiles) {
        NodeTile *tile = grid.tileOf(placement.id);
        if (!tile || placement.rect.intersects(view))
            continue;
        (placement.rect.intersects(oneNotch) ? ahead : beyond).append(tile);
    }
    // Both groups need tiles, or the checks on one of them would pass without looking at anything.
    QVERIFY(!ahead.isEmpty() && !beyond.isEmpty());
    QTRY_VERIFY(
        std::all_of(ahead.cbegin(), ahead.cend(), [](NodeTile *t) { return t->hasCard(); }));
    // The card is ready although the tile itself has not painted yet.
    for (NodeTile *tile : std::as_const(ahead))
        QCOMPARE(tile->paintCount(), 0);
    for (NodeTile *tile : std::as_const(beyond))
        QVERIFY(!tile->hasCard());

    // One notch further they show: their paint takes the card as it is.
    grid.horizontalBar()->setValue(grid.horizontalBar()->value() + 60);
    QCoreApplication::processEvents();
    for (NodeTile *tile : std::as_const(ahead)) {
        // Now the tile has painted, and prepareCard() finds nothing left to do because the card
        // made ahead still holds.
        QVERIFY(tile->paintCount() > 0);
        QVERIFY(!tile->prepareCard());
    }
}

void TestMurtaGrid::arrowKeyReachesATileWithoutWidget()
{
    // Without motion the reveal does not glide, so the bars hold their final values when they are
    // read at the end. The guard switches it on again for later tests, also when a check leaves
    // this one early.
    kit_motion::setEnabled(false);
    const auto motion = qScopeGuard([] { kit_motion::setEnabled(true); });
    _nodes = tasks(500);
    MurtaGrid &grid = makeGrid(QSize(800, 600));
    // The last tile of the first row that has a widget; its right neighbour has none.
    const qreal firstRow = grid.boardLayout().tiles.first().rect.top();
    // Both point into the grid's layout, so nothing up to the end of the test may lay the board
    // out anew. Scrolling and focusing must not do so.
    const BoardTilePlacement *last = nullptr;
    const BoardTilePlacement *beyond = nullptr;
    // Walks the first row only: `last` ends up at its last tile with a widget, and `beyond` at the
    // first one after it without.
    for (const BoardTilePlacement &placement : grid.boardLayout().tiles) {
        if (placement.rect.top() != firstRow)
            continue;
        if (grid.tileOf(placement.id))
            last = &placement;
        else if (last && !beyond)
            beyond = &placement;
    }
    QVERIFY(last && beyond);
    NodeTile *from = grid.tileOf(last->id);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Right);
    // The widget has to exist as soon as the key was handled. Only the focus may arrive a little
    // later.
    NodeTile *to = grid.tileOf(beyond->id);
    QVERIFY(to);
    QTRY_VERIFY(to->hasFocus());
    const QRect shown(QPoint(grid.horizontalBar()->value(), grid.verticalBar()->value()),
                      grid.viewport()->size());
    // The whole tile must be in view, not just the edge that would be enough to give it a widget.
    QVERIFY(shown.contains(grid.dropZoneOf(beyond->id)->geometry()));
}

void TestMurtaGrid::selectionKeepsTheLayout()
{
    _nodes = tasks(3);
    board_fixture::seedNodes(_state->board(), NodeList(_nodes));
    MurtaGrid grid(stores(), {});
    grid.resize(1600, 1000);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Delivers what seeding and showing left pending, so the counts below start from a settled
    // board.
    _state->board().flushChanges();
    _state->flushChanges();
    const int layouts = grid.layoutCount();
    const int builds = grid.buildCount();
    NodeTile *tile = grid.tileOf(QStringLiteral("t1"));
    const QRect place = grid.dropZoneOf(QStringLiteral("t1"))->geometry();

    // Index 1 is t1. The grid has no selection callback here and follows the store's selection.
    _state->board().selectNode(_state->board().nodes().ptrAt(1));
    _state->board().flushChanges();
    _state->flushChanges();
    QVERIFY(grid.tileOf(QStringLiteral("t1"))->model().selected);
    QCOMPARE(grid.tileOf(QStringLiteral("t0"))->focusOpacity(), 0.35);
    QCOMPARE(grid.tileOf(QStringLiteral("t1")), tile);
    QCOMPARE(grid.dropZoneOf(QStringLiteral("t1"))->geometry(), place);

    _state->board().selectNode(nullptr);
    _state->board().flushChanges();
    _state->flushChanges();
    QVERIFY(!grid.tileOf(QStringLiteral("t1"))->model().selected);
    QCOMPARE(grid.tileOf(QStringLiteral("t0"))->focusOpacity(), 1.0);
    // Selecting and deselecting reached the tiles' models and opacity without build() running even
    // once, so widgets and places cannot have changed on the way.
    QCOMPARE(grid.layoutCount(), layouts);
    QCOMPARE(grid.buildCount(), builds);
}

void TestMurtaGrid::aChangeReadsOnlyTheTilesWithWidgets()
{
    QList<NodePtr> nodes = tasks(500);
    board_fixture::seedNodes(_state->board(), NodeList(nodes));
    MurtaGrid grid(stores(), {});
    grid.resize(800, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    _state->board().flushChanges();
    _state->flushChanges();
    // Ends as the last placement without a widget. It is a copy, since the build below may replace
    // the layout it came from.
    std::optional<BoardTilePlacement> far;
    for (const BoardTilePlacement &placement : grid.boardLayout().tiles)
        if (!grid.tileOf(placement.id))
            far = placement;
    QVERIFY(far);
    const int reads = grid.factsReadCount();

    // A subtask under a tile out of view: the tiles stay where they are.
    nodes.append(std::make_shared<const Node>(
        Node(QStringLiteral("sub"), QStringLiteral("Sub")).copyWith({.parentId = far->id})));
    // Seeds all nodes again with the subtask added. A node with a parent gets no tile of its own,
    // so the number placed stays at 500.
    board_fixture::seedNodes(_state->board(), NodeList(nodes));
    grid.build();
    QCOMPARE(grid.placedCount(), 500);
    // One read for each tile with a widget, not for each of the 500 placed. A board's changes cost
    // as much as what is near the view.
    QCOMPARE(grid.factsReadCount() - reads, grid.tileCount());

    // Scrolled to, that tile shows the change.
    grid.horizontalBar()->setValue(int(far->rect.x()));
    QVERIFY(grid.tileOf(far->id));
    // The far tile was not read during the build. It picks up its new subtask when the scroll
    // gives it a widget.
    QCOMPARE(grid.tileOf(far->id)->model().descendantsTotal, 1);
}

void TestMurtaGrid::anUndoneCompletionShowsTheCardOfBefore_data()
{
    QTest::addColumn<bool>("newcomer");
    QTest::newRow("undo at once") << false;
    // A tile that comes into view to close the gap must not take the one the undo needs.
    QTest::newRow("another tile comes first") << true;
}

void TestMurtaGrid::anUndoneCompletionShowsTheCardOfBefore()
{
    // The tile fades, its node leaves the board completed, and an undo brings the same record
    // back: the tile shows again as it was, its card not painted anew.
    QFETCH(bool, newcomer);
    _nodes = tasks(3);
    // Set up by hand because makeGrid() has no callback for completing a node.
    MurtaGrid::Inputs inputs;
    inputs.nodes = [this] { return _nodes; };
    inputs.selectedNodeId = [this] { return _selected; };
    // Keeps the record alive while it is off the board. The undo must bring back this very
    // pointer, not an equal node.
    const NodePtr done = _nodes.at(1);
    int completions = 0;
    // Plays the store's part: the node leaves the list and the grid builds without it. The node is
    // taken by value, so it stays valid in the coroutine after the list has let go of it.
    inputs.onToggleDone = [&](NodePtr node) -> QCoro::Task<> {
        ++completions;
        _nodes.removeOne(node);
        _grid->build();
        co_return;
    };
    _grid = std::make_unique<MurtaGrid>(stores(), inputs, _facts);
    _grid->resize(1600, 1000);
    _grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(_grid.get()));
    NodeTile *tile = _grid->tileOf(done->id);
    QVERIFY(tile);
    QTRY_VERIFY(tile->hasCard());
    // The completion comes only after the tile has begun to fade, so the test waits for it and
    // does not expect it on return.
    tile->handleToggleTap();
    QTRY_COMPARE(completions, 1);
    QVERIFY(!_grid->tileOf(done->id));
    // The pixmap cache drops its least used pictures when it fills: not the cards of tiles
    // shown, nor the one an undo may show again.
    QPixmapCache::clear();
    QVERIFY(_grid->tileOf(_nodes.at(0)->id)->hasCard());
    const NodePtr other = gridTask(QStringLiteral("t9"));
    if (newcomer) {
        _nodes.append(other);
        _grid->build();
        QVERIFY(_grid->tileOf(other->id));
        // The newcomer needs a widget just when one has become free, and still must not get the
        // one that showed the completed node.
        QVERIFY(_grid->tileOf(other->id) != tile);
    }

    // t0 and t2 are new records with the old content. Only index 1 is the same pointer as before,
    // which is what the tile is matched by.
    _nodes = tasks(3);
    _nodes[1] = done;
    if (newcomer)
        _nodes.append(other);
    _grid->build();
    // The same widget comes back, and nothing of the completion may cling to it: the checks below
    // cover fading, opacity, the done look and the ignored mouse.
    QCOMPARE(_grid->tileOf(done->id), tile);
    QVERIFY(tile->isVisible());
    QVERIFY(!tile->isCompleting());
    QCOMPARE(tile->paintedOpacity(), 1.0);
    QVERIFY(!tile->model().shownDone);
    QVERIFY(!tile->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(tile->hasCard());
}

void TestMurtaGrid::aNodeBackOnTheBoardShowsItsCard()
{
    // A redo takes a node off the board without a tap, the next undo brings the same record
    // back: its tile shows it again without painting its card anew, even after the pixmap
    // cache dropped it and another tile came into view meanwhile.
    _nodes = tasks(3);
    // Holds on to the record, as a history of changes would, so that the same pointer can return.
    const NodePtr leaving = _nodes.at(1);
    MurtaGrid &grid = makeGrid();
    NodeTile *tile = grid.tileOf(leaving->id);
    QVERIFY(tile);
    QTRY_VERIFY(tile->hasCard());
    // Unlike after a tap, the tile has no warning and does not fade. Its node is simply missing
    // from the next build, which also brings in t9 and so needs a widget for it.
    _nodes.removeAt(1);
    const NodePtr other = gridTask(QStringLiteral("t9"));
    _nodes.append(other);
    grid.build();
    QVERIFY(!grid.tileOf(leaving->id));
    QVERIFY(grid.tileOf(other->id) != tile);
    // From here on the card exists only if it was kept for the tile that left.
    QPixmapCache::clear();

    // Back at its old index, with t9 still behind it, so the returning tile and the newcomer must
    // have a widget each.
    _nodes.insert(1, leaving);
    grid.build();
    QCOMPARE(grid.tileOf(leaving->id), tile);
    QVERIFY(tile->hasCard());
}

WEXO_WIDGET_TEST_MAIN(TestMurtaGrid)
#include "tst_murta_grid.moc"
