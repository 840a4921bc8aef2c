// The grouped cards and the type columns offscreen, with drags delivered through the window the
// way the platform delivers them: where a drop lands in the board, what refuses it, and what a
// tap on a tile or a card header does.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "device_state.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "widget_test_environment.h"
#include "zoom/zoom_by_type_columns_view.h"
#include "zoom/zoom_drop_targets.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_layout_rules.h"
#include "zoom/zoom_subnode_tile.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// These ids tie the seeded nodes to the checks: viewsLevel is the parentId of the seeded children,
// and the two group ids pick out their cards.
const QString viewsLevel = QStringLiteral("level");
const QString viewsGroupA = QStringLiteral("group-a");
const QString viewsGroupB = QStringLiteral("group-b");

// A level with group A [a1, a2], group B [b1, b2, b3] (B titled), one ungrouped note x.
QList<Node> viewsBoard()
{
    QList<Node> nodes{Node(viewsLevel, QStringLiteral("Level"))};
    // The id doubles as the title, so a test can look for an id in shown text, as the empty
    // level's title is searched for b1.
    const auto add = [&nodes](const char *id, std::optional<QString> group, double order,
                              const char *kind = "task") {
        Node node(QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(kind));
        node.parentId = viewsLevel;
        node.groupId = std::move(group);
        // Order counts from 0 anew in each group: a1, b1 and x all carry 0, so the number only
        // ranks children that share a group.
        node.sortOrder = order;
        nodes.append(node);
    };
    add("a1", viewsGroupA, 0);
    add("a2", viewsGroupA, 1);
    add("b1", viewsGroupB, 0);
    add("b2", viewsGroupB, 1);
    add("b3", viewsGroupB, 2);
    add("x", std::nullopt, 0, "note");
    // The link shares the ungrouped card with x, behind it. It gives the tile test something to
    // open and the type columns their single link.
    add("site", std::nullopt, 1, "link");
    return nodes;
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and around each data row, so a
// drop made by one test never reaches the next.
class TestZoomViews : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test_support::DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;

    AppState &state() { return *_device->state; }
    ZoomStores stores() { return ZoomStores::of(state()); }
    // Adding the view to the layout makes the window its parent and owner. The returned pointer
    // therefore lives only until the next show() or cleanup().
    template<typename View> View *show(View *view)
    {
        _window = std::make_unique<QWidget>();
        _window->resize(1000, 1400);
        auto *column = new QVBoxLayout(_window.get());
        column->addWidget(view);
        // The stretch takes spare height, so that the view is not pulled down over the whole
        // window.
        column->addStretch(1);
        _window->show();
        // QVERIFY contains a plain return, which does not compile in a function with a result, so
        // a window that fails to appear in time is only logged.
        if (!QTest::qWaitForWindowExposed(_window.get()))
            qWarning("window not exposed");
        return view;
    }
    // Relies on init having put viewsLevel on the board, since the node found is dereferenced
    // straight away.
    ZoomGroupedCardsView *grouped()
    {
        const NodePtr level = state().board().findNodeById(viewsLevel);
        return show(new ZoomGroupedCardsView(stores(), *level));
    }
    // Members of a group (none: the ungrouped children) in the board's order.
    QStringList members(const std::optional<QString> &group)
    {
        QStringList ids;
        // The walk covers children of viewsLevel only, whatever level the shown view has.
        // Comparing the optionals directly lets nullopt match just the children without a group: x
        // and site on the fresh board.
        for (const NodePtr &child : state().board().getChildNodes(viewsLevel))
            if (child->groupId == group)
                ids.append(child->id);
        return ids;
    }
    // Enters at the target's centre, reports whether anything took the drag, and drops.
    struct DragOutcome
    {
        // Kept apart from the drop, so a test can tell a target that refuses at once from one that
        // merely moves nothing.
        bool entered = false;
        bool dropped = false;
    };
    // whileOver runs between the enter and the drop, when hover marks can be read. A QVERIFY
    // inside it leaves only the lambda: the failure is recorded, but the drop still follows.
    DragOutcome drag(const QString &id, QWidget *target,
                     const std::function<void()> &whileOver = {})
    {
        // Cards built by the last change are laid out first.
        QCoreApplication::processEvents();
        // The second turn is for work the first may have queued, because the drop point is
        // computed from the target's geometry just below.
        QCoreApplication::processEvents();
        // The events only point to the mime data and do not own it, so it has to outlive both of
        // them.
        std::unique_ptr<QMimeData> data(zoom_layout_rules::dragMimeFor(id));
        const QPoint at = target->mapTo(_window.get(), target->rect().center());
        // The events go to the QWindow, not to the target widget, so Qt itself looks up the widget
        // under the point. The handle exists only once the window has been shown, hence show()
        // before drag().
        QWindow *window = _window->windowHandle();
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        DragOutcome outcome;
        // Drag and drop events start out ignored, so true means that a widget took this one.
        outcome.entered = enter.isAccepted();
        if (whileOver)
            whileOver();
        // Sent even after a refused enter, so a test may check dropped alone to prove a refusal.
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        outcome.dropped = drop.isAccepted();
        // Flushed here so that callers can read members() and the view's cards directly after the
        // drag.
        state().board().flushChanges();
        return outcome;
    }

private slots:
    void init();
    void cleanup();
    void slotOfAnotherGroupPutsTheChildThere();
    void tileOfAnotherGroupSendsItToTheCardsEnd();
    void ownGroupRefusesWhereNothingWouldChange();
    void groupedChildJoinsTheUngroupedAtTheSlot();
    void newGroupAreaTakesTheSoleMember();
    void vanishedChildMovesNowhere();
    void goalLevelSlotOnlyJoinsTheGroup();
    void cardsInOrderWithTitles();
    void emptyLevelShowsOnlyTheEmptyState();
    void headerTapsRenameAndDelete();
    void tileButtonsAndText();
    void tileDragImageAndPlaceLeftBehind();
    void onlyTheChangedTileRepaints();
    void typeColumnsShowAndTakeNoDrop();
    void aDragHoldsTheRebuildUntilItEnds_data();
    void aDragHoldsTheRebuildUntilItEnds();
};

void TestZoomViews::init()
{
    _device = std::make_unique<test_support::DeviceState>();
    // Several checks compare literal English texts, such as "Postponed 5x" and "Tasks · 5", so the
    // language must not depend on the machine.
    state().settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(state());
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(viewsBoard()));
    // Only group A gets a stored title. Group B stays without one, and cardsInOrderWithTitles
    // needs that for the substitute text.
    state().board().projects().setGroupTitle(viewsGroupA, QStringLiteral("Alpha"));
    state().board().flushChanges();
}

void TestZoomViews::cleanup()
{
    // Taken down against the order of creation: the views in the window were built on the stores
    // of the device's state, and the look was built from that state too.
    _window.reset();
    _look.reset();
    _device.reset();
}

void TestZoomViews::slotOfAnotherGroupPutsTheChildThere()
{
    ZoomGroupedCardsView *view = grouped();
    // The first slot lies ahead of b1, so a1 has to become the first member instead of being
    // appended.
    ZoomInsertionDropTarget *first = view->groupCard(viewsGroupB)->insertionSlots().first();
    const DragOutcome outcome =
        drag(QStringLiteral("a1"), first, [first] { QVERIFY(first->isHovered()); });
    QVERIFY(outcome.dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"a1", "b1", "b2", "b3"}));
    QCOMPARE(members(viewsGroupA), QStringList{"a2"});
    // The card is asked for again, since a change of membership builds the cards anew and pointers
    // from before the drop may be stale.
    QCOMPARE(view->groupCard(viewsGroupB)->tiles().first()->node()->id, QStringLiteral("a1"));
}

void TestZoomViews::tileOfAnotherGroupSendsItToTheCardsEnd()
{
    ZoomGroupedCardsView *view = grouped();
    ZoomGroupCard *card = view->groupCard(viewsGroupB);
    // The tile under the drag is b1, yet its position does not count: the whole card lights up and
    // a1 goes behind b3.
    const DragOutcome outcome = drag(QStringLiteral("a1"), card->tiles().first(),
                                     [card] { QVERIFY(card->isDropHovered()); });
    QVERIFY(outcome.dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"b1", "b2", "b3", "a1"}));
}

void TestZoomViews::ownGroupRefusesWhereNothingWouldChange()
{
    ZoomGroupedCardsView *view = grouped();
    ZoomGroupCard *card = view->groupCard(viewsGroupB);
    // Three tiles have four slots: slot 0 is before b1, slot 3 after b3. The list can be reused in
    // the loop because refused drops leave the cards alone.
    const QList<ZoomInsertionDropTarget *> places = card->insertionSlots();
    // Slots 1 and 2 lie on either side of b2, so a drop on either would leave the order b1, b2, b3
    // as it is.
    for (const int index : {1, 2}) {
        const DragOutcome outcome = drag(QStringLiteral("b2"), places.at(index), [&] {
            QVERIFY(!places.at(index)->isHovered());
            QVERIFY(!card->isDropHovered());
        });
        QVERIFY(!outcome.entered);
        QVERIFY(!outcome.dropped);
    }
    // Tile 2 is b3. A tile stands for the card as a whole, and the card refuses its own member
    // even though b2 is not last.
    QVERIFY(!drag(QStringLiteral("b2"), card->tiles().at(2)).dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"b1", "b2", "b3"}));

    QVERIFY(
        drag(QStringLiteral("b2"), view->groupCard(viewsGroupB)->insertionSlots().at(0)).dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"b2", "b1", "b3"}));
    // Slots are counted with the dragged child still in place: in b2, b1, b3 the end is slot 3,
    // though b2 ends up at index 2.
    QVERIFY(
        drag(QStringLiteral("b2"), view->groupCard(viewsGroupB)->insertionSlots().at(3)).dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"b1", "b3", "b2"}));
}

void TestZoomViews::groupedChildJoinsTheUngroupedAtTheSlot()
{
    ZoomGroupedCardsView *view = grouped();
    // Slot 1 of the ungrouped card lies between x and site. The drop also has to clear the group
    // of b3, or members(std::nullopt) would not list it.
    QVERIFY(drag(QStringLiteral("b3"), view->ungroupedCard()->insertionSlots().at(1)).dropped);
    QCOMPARE(members(std::nullopt), (QStringList{"x", "b3", "site"}));
    // An ungrouped child dropped on its own card outside the slots stays put.
    QVERIFY(!drag(QStringLiteral("x"), view->ungroupedCard()->tiles().last()).dropped);
    QCOMPARE(members(std::nullopt), (QStringList{"x", "b3", "site"}));
}

void TestZoomViews::newGroupAreaTakesTheSoleMember()
{
    // Moving a2 away before the view is built leaves a1 alone in group A, so the later drop
    // empties that group.
    state().projects().moveNodeToGroup(QStringLiteral("a2"), viewsGroupB);
    state().board().flushChanges();
    ZoomGroupedCardsView *view = grouped();
    QStringList received;
    // The view only reports the child and leaves the move to this callback. Without the move
    // below, the card checks at the end would fail.
    view->onDropIntoNewGroup = [&](const Node &child) {
        received.append(child.id);
        // What the zoom window does with it.
        state().projects().moveNodeToGroup(child.id, QStringLiteral("group-new"));
    };
    QVERIFY(drag(QStringLiteral("a1"), view->newGroupArea()).dropped);
    QCOMPARE(received, QStringList{"a1"});
    // A group without children has no card, so the lookup gives null once a1 has left.
    QVERIFY(!view->groupCard(viewsGroupA));
    QVERIFY(view->groupCard(QStringLiteral("group-new")));
}

void TestZoomViews::vanishedChildMovesNowhere()
{
    ZoomGroupedCardsView *view = grouped();
    // The mime data is well formed but names no node on the board, so the slot already refuses at
    // the enter.
    QVERIFY(!drag(QStringLiteral("gone"), view->groupCard(viewsGroupB)->insertionSlots().first())
                 .entered);
    QVERIFY(!drag(QStringLiteral("gone"), view->newGroupArea()).dropped);
    QCOMPARE(members(viewsGroupB), (QStringList{"b1", "b2", "b3"}));
}

void TestZoomViews::goalLevelSlotOnlyJoinsTheGroup()
{
    // Linked tasks of a goal keep their own parents: the slot's place means nothing there.
    QList<Node> nodes = viewsBoard();
    Node goal(QStringLiteral("goal"), QStringLiteral("Goal"), QStringLiteral("goal"));
    nodes.append(goal);
    // The three tasks are linked through goalId and keep viewsLevel as their parent; b3 stays
    // unlinked.
    for (Node &node : nodes)
        if (node.id == QLatin1String("a1") || node.id == QLatin1String("b1") ||
            node.id == QLatin1String("b2"))
            node.goalId = goal.id;
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(nodes));
    state().board().flushChanges();
    const NodePtr level = state().board().findNodeById(goal.id);
    auto *view = show(new ZoomGroupedCardsView(stores(), *level));
    ZoomGroupCard *card = view->groupCard(viewsGroupB);
    QVERIFY(card);
    QVERIFY(!view->fileZone(viewsGroupB)->target()); // a goal level takes no files
    QVERIFY(drag(QStringLiteral("a1"), card->insertionSlots().first()).dropped);
    // members() reads the children of viewsLevel, so the unlinked b3 is listed too. On an ordinary
    // level the first slot would put a1 ahead of b1; here it comes last.
    QCOMPARE(members(viewsGroupB), (QStringList{"b1", "b2", "b3", "a1"}));
}

void TestZoomViews::cardsInOrderWithTitles()
{
    ZoomGroupedCardsView *view = grouped();
    // group-c has no children and gets an empty card. Group A already has a card and must not get
    // a second, which makes four: A, B, group-c and the ungrouped one.
    view->setPendingGroupIds({QStringLiteral("group-c"), viewsGroupA});
    QCOMPARE(view->cards().size(), 4);
    QCOMPARE(qobject_cast<ZoomGroupCard *>(view->cards().at(0))->title(), QStringLiteral("Alpha"));
    // A group without a stored title.
    QCOMPARE(qobject_cast<ZoomGroupCard *>(view->cards().at(1))->title(),
             AppTranslations::t(QStringLiteral("app_state_group_card"), false));
    // A pending group stands behind the groups that have children and ahead of the ungrouped card.
    QCOMPARE(view->cards().at(2)->groupId(), std::optional<QString>("group-c"));
    QVERIFY(view->cards().at(2)->tiles().isEmpty());
    QVERIFY(qobject_cast<ZoomUngroupedCard *>(view->cards().at(3)));
    QVERIFY(view->newGroupArea()->isVisible());
    QCOMPARE(view->newGroupArea()->text(),
             QStringLiteral("Drag a subtask here\nor click for a new group"));
    // The counterpart to the goal level, whose file zone has no target.
    QVERIFY(view->fileZone(viewsGroupA)->target());
}

void TestZoomViews::emptyLevelShowsOnlyTheEmptyState()
{
    // b1 has no children, so it serves as an empty level.
    const NodePtr leaf = state().board().findNodeById(QStringLiteral("b1"));
    auto *view = show(new ZoomGroupedCardsView(stores(), *leaf));
    QVERIFY(view->showsEmptyState());
    QVERIFY(!view->newGroupArea());
    QVERIFY(view->cards().isEmpty());
    QVERIFY(view->emptyTitle().contains(QStringLiteral("b1")));
    QCOMPARE(view->emptyHint(), AppTranslations::t(QStringLiteral("zoom_empty_hint"), false));
    // One pending group is enough to end the empty state, without a change to the board.
    view->setPendingGroupIds({QStringLiteral("group-p")});
    QVERIFY(!view->showsEmptyState());
    QVERIFY(view->newGroupArea());
}

void TestZoomViews::headerTapsRenameAndDelete()
{
    ZoomGroupedCardsView *view = grouped();
    QStringList calls;
    view->onRenameGroup = [&](const QString &id, const QString &title) {
        calls.append(QStringLiteral("rename ") + id + QLatin1Char(' ') + title);
    };
    view->onDeleteGroup = [&](const QString &id, const QList<Node> &members) {
        QStringList ids;
        for (const Node &member : members)
            ids.append(member.id);
        calls.append(QStringLiteral("delete ") + id + QLatin1Char(' ') +
                     ids.join(QLatin1Char(',')));
    };
    // One pointer serves both clicks, because the callbacks only record and leave the board, and
    // with it the cards, unchanged.
    ZoomGroupCard *card = view->groupCard(viewsGroupA);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->renameBox().center().toPoint());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->deleteBox().center().toPoint());
    QCOMPARE(calls, (QStringList{"rename group-a Alpha", "delete group-a a1,a2"}));
}

void TestZoomViews::tileButtonsAndText()
{
    ZoomGroupedCardsView *view = grouped();
    QStringList calls;
    ZoomChildInputs actions;
    actions.onOpenLink = [&](const Node &n) { calls.append("link " + n.id); };
    actions.onOpenNote = [&](const Node &n) { calls.append("note " + n.id); };
    actions.onEdit = [&](const Node &n) { calls.append("edit " + n.id); };
    actions.onZoom = [&](const Node &n) { calls.append("zoom " + n.id); };
    actions.onRemove = [&](const QString &id) { calls.append("remove " + id); };
    view->setActions(actions);
    const QList<ZoomSubnodeTile *> loose = view->ungroupedCard()->tiles();
    ZoomSubnodeTile *note = loose.at(0);
    ZoomSubnodeTile *link = loose.at(1);
    ZoomSubnodeTile *task = view->groupCard(viewsGroupA)->tiles().first();
    // The box is checked first, since the centre of an empty one would send the click to some
    // other point of the tile.
    const auto click = [](ZoomSubnodeTile *tile, const QRectF &box) {
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(tile, Qt::LeftButton, {}, box.center().toPoint());
    };
    // For a note, the edit button and a tap on the text both end in onOpenNote, hence "note x"
    // twice and no "edit x".
    click(note, note->buttonBox(ZoomTileButton::Kind::Edit));
    click(note, note->geometryNow().text);
    click(link, link->buttonBox(ZoomTileButton::Kind::OpenLink));
    click(link, link->geometryNow().text);
    click(link, link->buttonBox(ZoomTileButton::Kind::Zoom));
    // The text tap follows the kind of node: a task is edited, while the note and the link above
    // are opened.
    click(task, task->geometryNow().text);
    click(task, task->buttonBox(ZoomTileButton::Kind::Remove));
    QCOMPARE(calls, (QStringList{"note x", "note x", "link site", "link site", "zoom site",
                                 "edit a1", "remove a1"}));
    // The delete acts at once: nothing was asked and nothing left the board by the tile itself.
    QVERIFY(state().board().findNodeById(QStringLiteral("a1")));
}

void TestZoomViews::tileDragImageAndPlaceLeftBehind()
{
    ZoomGroupedCardsView *view = grouped();
    ZoomSubnodeTile *tile = view->groupCard(viewsGroupA)->tiles().first();
    // The caller owns the data that dragData returns. Reading the id back shows that a real drag
    // carries what draggedId expects.
    const std::unique_ptr<QMimeData> data(tile->dragData());
    QCOMPARE(zoom_layout_rules::draggedId(data.get()), std::optional<QString>("a1"));
    const QImage feedback = tile->buildTileContent(true);
    // The image is measured in device pixels: at a ratio of 2 it is twice dragWidth wide, so the
    // ratio is divided out.
    QCOMPARE(qRound(feedback.width() / feedback.devicePixelRatio()), ZoomSubnodeTile::dragWidth);
    QCOMPARE(feedback.pixelColor(0, 0).alpha(), 0); // a transparent surface around the card
    QCOMPARE(tile->paintedOpacity(), 1.0);
    // Set by hand, without a running drag, to read how faintly the tile left in its place is
    // painted.
    tile->setDragging(true);
    QCOMPARE(tile->paintedOpacity(), 0.2);
    tile->setDragging(false);
}

void TestZoomViews::onlyTheChangedTileRepaints()
{
    ZoomGroupedCardsView *view = grouped();
    QTRY_VERIFY(view->groupCard(viewsGroupB)->tiles().first()->paintCount() > 0);
    // Paints still due from showing the window have to be over before the counters are read, or a
    // late one would count as a repaint of the other tile.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    ZoomSubnodeTile *changed = view->groupCard(viewsGroupA)->tiles().first();
    ZoomSubnodeTile *other = view->groupCard(viewsGroupB)->tiles().first();
    const int rebuilds = view->rebuildCount();
    const int otherPaints = other->paintCount();
    const int changedPaints = changed->paintCount();
    Node edited = *state().board().findNodeById(QStringLiteral("a1"));
    edited.deferCount = 5;
    state().board().updateNode(edited);
    state().board().flushChanges();
    // The repaint arrives through the event loop, so the check waits for it instead of reading the
    // counter once.
    QTRY_VERIFY(changed->paintCount() > changedPaints);
    QCOMPARE(changed->model().deferText, QStringLiteral("Postponed 5x"));
    // With no rebuild, the tile was updated in place, which is also why the pointers taken before
    // the edit still hold.
    QCOMPARE(view->rebuildCount(), rebuilds);
    QCOMPARE(other->paintCount(), otherPaints);
}

void TestZoomViews::typeColumnsShowAndTakeNoDrop()
{
    const NodePtr level = state().board().findNodeById(viewsLevel);
    auto *view = show(new ZoomByTypeColumnsView(stores(), *level));
    QStringList titles;
    for (ZoomTypeColumn *column : view->columns())
        titles.append(column->title());
    // The five tasks come from both groups, as grouping plays no part here. Goals and files have
    // no members but keep their columns.
    QCOMPARE(titles,
             (QStringList{"Tasks · 5", "Notes · 1", "Links · 1", "Goals · 0", "Files · 0"}));
    QVERIFY(view->columns().at(3)->showsEmptyText());
    ZoomSubnodeTile *target = view->columns().first()->tiles().at(2);
    QVERIFY(!drag(QStringLiteral("a1"), target).dropped);
    QCOMPARE(members(viewsGroupA), (QStringList{"a1", "a2"}));
}

// Qt Test pairs this with the test of the same name and runs that once for each row, with byType
// choosing the view.
void TestZoomViews::aDragHoldsTheRebuildUntilItEnds_data()
{
    QTest::addColumn<bool>("byType");
    QTest::newRow("grouped cards") << false;
    QTest::newRow("type columns") << true;
}

void TestZoomViews::aDragHoldsTheRebuildUntilItEnds()
{
    QFETCH(bool, byType);
    const NodePtr level = state().board().findNodeById(viewsLevel);
    // The two view types do not convert to each other, so one side is cast to the shared base to
    // give the conditional a common type.
    ZoomChildrenView *view =
        byType ? static_cast<ZoomChildrenView *>(show(new ZoomByTypeColumnsView(stores(), *level)))
               : grouped();
    const int rebuilds = view->rebuildCount();
    // A QPointer turns null when its tile is destroyed, so it shows whether a rebuild has deleted
    // the tile under the drag.
    const QPointer<ZoomSubnodeTile> dragged = view->findChildren<ZoomSubnodeTile *>().first();
    // A new goal adds a member to a card or a column: both views would build anew.
    Node late(QStringLiteral("late"), QStringLiteral("late"), QStringLiteral("goal"));
    late.parentId = viewsLevel;
    // Stands in for a running drag and has to be set before the board changes. The session is one
    // shared instance, so it is switched off again below.
    ZoomDragSession::instance().setActive(true);
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(viewsBoard() << late));
    // The view is already up at this point, so the change is announced for it to react to.
    state().board().notify(StateAspect::Nodes);
    state().board().flushChanges();
    QCoreApplication::processEvents();
    // processEvents does not carry out deleteLater here, so deferred deletions are forced.
    // Otherwise the tile could look alive while already marked for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(view->rebuildCount(), rebuilds);
    QVERIFY(dragged);
    ZoomDragSession::instance().setActive(false);
    // Ending the session runs the held rebuild at once, before any event turn, and just once for
    // the change that came in meanwhile.
    QCOMPARE(view->rebuildCount(), rebuilds + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dragged);
    QVERIFY(std::ranges::any_of(view->findChildren<ZoomSubnodeTile *>(), [](auto *tile) {
        return tile->model().title == QLatin1String("late");
    }));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
WEXO_WIDGET_TEST_MAIN(TestZoomViews)
#include "tst_zoom_views.moc"
