// The zoom window's view state without widgets: the level stack and what each action of the
// window does to it and to the board, as the window's inputs and the board record it.
#include "app_state/app_state.h"
#include "app_state/shell_host.h"
#include "board/store/board_store.h"
#include "device_state.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "zoom/zoom_view_modal_state.h"

#include <QTest>

#include <memory>

namespace {

// root > task > sub > leaf, a note under the task, a goal with two linked tasks.
QList<Node> zoomStateBoard()
{
    // The id doubles as the title, so a test can expect "task" as the title of an unedited node. A
    // null parent leaves parentId unset, which makes the node a root of its own.
    const auto child = [](const char *id, const char *parent, const char *kind = "task") {
        Node node(QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(kind));
        if (parent)
            node.parentId = QString::fromLatin1(parent);
        return node;
    };
    QList<Node> nodes{child("root", nullptr),        child("task", "root"),
                      child("sub", "task"),          child("leaf", "sub"),
                      child("memo", "task", "note"), child("goal", nullptr, "goal")};
    // These two hang in both ways at once: parentId is "root" and goalId is "goal". That lets the
    // unlink test clear one relation and check that the other survives.
    for (const char *id : {"linked-a", "linked-b"}) {
        Node linked = child(id, "root");
        linked.goalId = QStringLiteral("goal");
        nodes.append(linked);
    }
    // The one node of kind "link", needed for the level that shows no description.
    Node site = child("site", "root", "link");
    nodes.append(site);
    return nodes;
}

// A shell whose staged load is running or not, as the test says.
class LoadingShell : public ShellHost
{
public:
    // Starts as loading. A test flips it while a view holds the shell, so the view has to ask
    // again each time and not keep the first answer.
    bool loading = true;
    bool isLoading() const override { return loading; }
    const StateStore &notices() const override { return _notices; }
    QCoro::Task<> switchWorkspace(QString) override { co_return; }

private:
    // notices() hands out a reference to this store, so the shell must outlive whoever holds that
    // reference.
    StateStore _notices;
};

} // namespace

// Drives one ZoomViewModalState per test against a real board. What the view asks of its owner
// goes into the recorder members through the callbacks set in make(). What it writes itself, such
// as groups, is read back from the board and the projects store.
class TestZoomViewModalState : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init() and cleanup() around each test function and again around each data row, so
    // a row never sees the board or the view of the row before.
    void init();
    void cleanup();
    void levelChangesClosePanelsAndForgetPendingGroups_data();
    void levelChangesClosePanelsAndForgetPendingGroups();
    void newRootRestartsTheStackKeepingTheWindow();
    void levelsFollowTheBoardAndOutliveIt();
    void aLevelMissingDuringALoadMayStillArrive();
    void deletingFromTheDetailPanel_data();
    void deletingFromTheDetailPanel();
    void detailPanelZoomAndSelect();
    void removeUnlinksAtAGoalAndDeletesElsewhere();
    void groupCards();
    void detailsToggleAndCreation();
    void newNoteIsAddedAndOpened();
    void selectedFollowsTheSavedNote();

private:
    // The id must be on the board, as the node is dereferenced unchecked. The returned reference
    // is valid until the next make() or cleanup().
    ZoomViewModalState &make(const QString &rootId);
    // Looks the node up afresh on each call, so a call after an edit gives the edited node. Tests
    // dereference the result directly, so the id has to exist.
    NodePtr node(const QString &id) const { return _device->state->board().findNodeById(id); }
    QStringList stackIds() const;

    std::unique_ptr<test_support::DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<ZoomViewModalState> _view;
    // The recorders only note what was asked. An onDelete or onAdd leaves the board as it was, so
    // a stack change seen after one comes from the view itself and not from the board.
    QList<Node> _updated;
    QList<Node> _added;
    QStringList _deleted;
    QList<Node> _opened;
    int _closed = 0;
    // Counts onChanged calls. Compare it with a value taken just before the step under test, since
    // the setup steps may count too.
    int _changes = 0;
};

void TestZoomViewModalState::init()
{
    // The device comes first because the look and the later view are both built on its state.
    _device = std::make_unique<test_support::DeviceState>();
    AppState &state = *_device->state;
    // Default titles such as "New group" and "New note" are compared literally, so the language is
    // fixed before any test asks for one.
    state.settings().setLanguage(QStringLiteral("en"));
    state.settings().flushChanges();
    _look = std::make_unique<test_support::FedKitLook>(state);
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(zoomStateBoard()));
    state.board().flushChanges();
    // QTest uses one object for the whole class, so these members would otherwise carry over from
    // the previous test.
    _updated.clear();
    _added.clear();
    _deleted.clear();
    _opened.clear();
    _closed = 0;
    _changes = 0;
}

void TestZoomViewModalState::cleanup()
{
    // Reverse order of creation: the view was given references into the device's state and must be
    // gone before the device is.
    _view.reset();
    _look.reset();
    _device.reset();
}

ZoomViewModalState &TestZoomViewModalState::make(const QString &rootId)
{
    ZoomViewModalState::Inputs inputs;
    inputs.onUpdate = [this](const Node &n) { _updated.append(n); };
    inputs.onAdd = [this](const Node &n) { _added.append(n); };
    inputs.onDelete = [this](const QString &id) { _deleted.append(id); };
    inputs.onClose = [this] { ++_closed; };
    inputs.onOpenNote = [this](const Node &n) { _opened.append(n); };
    AppState &state = *_device->state;
    // The view gets a copy of the callbacks' setup together with the board and the shell;
    // onChanged is attached afterwards, so nothing that happens during construction is counted.
    _view = std::make_unique<ZoomViewModalState>(state.board(), state, *node(rootId), inputs);
    _view->onChanged = [this] { ++_changes; };
    return *_view;
}

QStringList TestZoomViewModalState::stackIds() const
{
    // Root first, current level last, the order the expected lists in the tests are written in.
    QStringList ids;
    for (const Node &level : _view->zoomStack())
        ids.append(level.id);
    return ids;
}

void TestZoomViewModalState::levelChangesClosePanelsAndForgetPendingGroups_data()
{
    // Each row starts from root > task > sub and names one change. "stack" is what must be left
    // after it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("stack");
    QTest::newRow("push") << "push" << QStringList{"root", "task", "sub", "leaf"};
    // popZoomTo() takes the index of the level that becomes the current one: 1 keeps root and
    // task, 0 keeps root alone.
    QTest::newRow("pop to the parent") << "parent" << QStringList{"root", "task"};
    QTest::newRow("the root's rim at depth 3") << "root" << QStringList{"root"};
    QTest::newRow("new root") << "new root" << QStringList{"goal"};
}

void TestZoomViewModalState::levelChangesClosePanelsAndForgetPendingGroups()
{
    QFETCH(QString, change);
    QFETCH(QStringList, stack);
    ZoomViewModalState &view = make(QStringLiteral("root"));
    view.pushZoom(*node(QStringLiteral("task")));
    view.pushZoom(*node(QStringLiteral("sub")));
    // depth() counts from zero at the root, so the three levels root, task and sub give 2.
    QCOMPARE(view.depth(), 2);
    // Leaves both kinds of passing state behind, a group still pending at this level and an open
    // panel, so that the checks after the change have something to lose.
    view.createGroup(QStringLiteral("Later"));
    view.startEditing(*node(QStringLiteral("leaf")));
    QVERIFY(view.overlayOpen());
    QCOMPARE(view.pendingGroupIds().size(), 1);

    // The last branch takes any string not matched above, so a new row with another change needs
    // its own branch here or it will silently run setNode().
    if (change == QLatin1String("push"))
        view.pushZoom(*node(QStringLiteral("leaf")));
    else if (change == QLatin1String("parent"))
        view.popZoomTo(1);
    else if (change == QLatin1String("root"))
        view.popZoomTo(0);
    else
        view.setNode(*node(QStringLiteral("goal")));

    QCOMPARE(stackIds(), stack);
    QVERIFY(!view.selected());
    QVERIFY(!view.creating());
    QVERIFY(!view.overlayOpen());
    QVERIFY(view.pendingGroupIds().isEmpty());

    // The creation panel closes the same way.
    view.startCreating();
    QVERIFY(view.creating());
    // "memo" is on none of the stacks the rows end with, so this is a push to a new level in each
    // of them.
    view.pushZoom(*node(QStringLiteral("memo")));
    QVERIFY(!view.creating());
}

void TestZoomViewModalState::newRootRestartsTheStackKeepingTheWindow()
{
    ZoomViewModalState &view = make(QStringLiteral("root"));
    // The stored size expected below depends on this screen and on the resize together; changing
    // either may change that number.
    view.setScreen({1400, 1000});
    view.pushZoom(*node(QStringLiteral("task")));
    view.moveBy({40, -20});
    view.resizeBy(-200, -100);
    view.setGrouped(false);
    view.startCreatingLink();
    const QSizeF stored = view.storedSize();
    QCOMPARE(stored, QSizeF(960, 820));

    // Setting the root that is already shown must do nothing: no onChanged, the pushed "task"
    // level stays and the creation panel remains open.
    const int before = _changes;
    view.setNode(*node(QStringLiteral("root")));
    QCOMPARE(_changes, before);
    QCOMPARE(stackIds(), (QStringList{"root", "task"}));
    QVERIFY(view.creating());

    // A different root restarts the stack and closes the panel, while size, offset and grouping
    // belong to the window and stay.
    view.setNode(*node(QStringLiteral("goal")));
    QCOMPARE(stackIds(), QStringList{"goal"});
    QCOMPARE(view.storedSize(), stored);
    QCOMPARE(view.offset(), QPointF(40, -20));
    QVERIFY(!view.grouped());
    QVERIFY(!view.creating());
    // The facet outlives the panel it was chosen for, so it says nothing about whether a panel is
    // open; creating() does.
    QCOMPARE(view.creatingFacet(), std::optional<QString>(QStringLiteral("link")));
}

void TestZoomViewModalState::levelsFollowTheBoardAndOutliveIt()
{
    AppState &state = *_device->state;
    ZoomViewModalState &view = make(QStringLiteral("root"));
    view.pushZoom(*node(QStringLiteral("task")));
    QVERIFY(view.canCreate());
    QVERIFY(view.takesFiles());

    // The level was pushed under its old title. The new one shows up without another push because
    // the stack is read against the board.
    state.board().updateNode(
        node(QStringLiteral("task"))->copyWith({.title = QStringLiteral("Renamed")}));
    QCOMPARE(view.zoomStack().last().title, QStringLiteral("Renamed"));
    QCOMPARE(view.currentParent().title, QStringLiteral("Renamed"));

    // Gone from the board: the level stays with the copy it was entered with, and nothing can
    // be made under it any more.
    QList<Node> rest;
    for (const NodePtr &held : state.board().nodes())
        if (held->id != QLatin1String("task"))
            rest.append(*held);
    // Seeds the board again with everything but "task". Its children stay and still name it as
    // their parent.
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(rest));
    QCOMPARE(view.depth(), 1);
    // The title goes back from "Renamed" to "task": the fallback is the copy taken at the push,
    // which the later edit did not refresh.
    QCOMPARE(view.currentParent().title, QStringLiteral("task"));
    QVERIFY(view.currentLevelMissing());
    QVERIFY(!view.canCreate());
    QVERIFY(!view.takesFiles());
    // With the level missing, neither callback may fire, or a note would be made under a parent
    // that no longer exists.
    view.addNoteToCurrentParent();
    QVERIFY(_added.isEmpty());
    QVERIFY(_opened.isEmpty());
}

void TestZoomViewModalState::aLevelMissingDuringALoadMayStillArrive()
{
    BoardStore &board = _device->state->board();
    // Declared before the view, so it is destroyed after it; the view keeps asking this shell
    // while it lives.
    LoadingShell shell;
    const Node gone(QStringLiteral("gone"), QStringLiteral("Gone"), QStringLiteral("task"));
    // The node was never put on the board. Empty inputs will do because this test only queries the
    // view.
    ZoomViewModalState view(board, shell, gone, {});
    QVERIFY(!view.currentLevelMissing());
    QVERIFY(view.canCreate());
    // Nothing tells the view about the end of the load. The next call must give the new answer by
    // itself.
    shell.loading = false;
    QVERIFY(view.currentLevelMissing());
    QVERIFY(!view.canCreate());
    QCOMPARE(view.currentParent().title, QStringLiteral("Gone"));
}

void TestZoomViewModalState::deletingFromTheDetailPanel_data()
{
    // "closed" is whether onClose fired, "panelOpen" whether the detail panel is still up after
    // the deletion.
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("panelOpen");

    QTest::newRow("current level at depth 2") << QStringList{"root", "task", "sub"} << "sub"
                                              << QStringList{"root", "task"} << false << false;
    // There is no level to fall back to at the root, so the stack keeps its one entry and onClose
    // is called instead of a pop.
    QTest::newRow("current level at the root")
        << QStringList{"root"} << "root" << QStringList{"root"} << true << true;
    // "sub" is not on the stack here, so the levels stay and just the panel closes.
    QTest::newRow("a child") << QStringList{"root", "task"} << "sub" << QStringList{"root", "task"}
                             << false << false;
}

void TestZoomViewModalState::deletingFromTheDetailPanel()
{
    QFETCH(QStringList, stack);
    QFETCH(QString, deleted);
    QFETCH(QStringList, after);
    QFETCH(bool, closed);
    QFETCH(bool, panelOpen);
    ZoomViewModalState &view = make(stack.first());
    // Starts at 1 because make() has already set the first entry as the root.
    for (qsizetype i = 1; i < stack.size(); ++i)
        view.pushZoom(*node(stack.at(i)));
    view.startEditing(*node(deleted));

    // The recorder does not remove the node from the board, so the pop checked below is the work
    // of detailDeleted() itself.
    view.detailDeleted(deleted);
    QCOMPARE(_deleted, QStringList{deleted});
    QCOMPARE(stackIds(), after);
    QCOMPARE(_closed, closed ? 1 : 0);
    // At the root the window closes; the panel goes with it.
    QCOMPARE(view.overlayOpen(), panelOpen);
}

void TestZoomViewModalState::detailPanelZoomAndSelect()
{
    ZoomViewModalState &view = make(QStringLiteral("root"));
    view.pushZoom(*node(QStringLiteral("task")));
    view.toggleDetails();
    // The panel's zoom on the level shown only closes the panel.
    view.detailZoom(*node(QStringLiteral("task")));
    QVERIFY(!view.overlayOpen());
    QCOMPARE(view.depth(), 1);
    // Unlike the case above, "sub" is not the level shown, so the same call pushes it and closes
    // the panel.
    view.startEditing(*node(QStringLiteral("sub")));
    view.detailZoom(*node(QStringLiteral("sub")));
    QCOMPARE(stackIds(), (QStringList{"root", "task", "sub"}));
    QVERIFY(!view.overlayOpen());
    // The crumb shows an ancestor in the panel; an edit there (the panel writes to the board)
    // follows the node.
    view.detailSelect(*node(QStringLiteral("root")));
    QCOMPARE(view.selected()->id, QStringLiteral("root"));
    _device->state->board().updateNode(
        node(QStringLiteral("root"))->copyWith({.title = QStringLiteral("Top")}));
    QCOMPARE(view.selected()->id, QStringLiteral("root"));
    QCOMPARE(view.selected()->title, QStringLiteral("Top"));
    // The edit went straight to the board. The view follows it but must not send it on through
    // onUpdate as if it were its own.
    QVERIFY(_updated.isEmpty());
    QVERIFY(view.overlayOpen());
}

void TestZoomViewModalState::removeUnlinksAtAGoalAndDeletesElsewhere()
{
    ZoomViewModalState &view = make(QStringLiteral("goal"));
    // At a goal the card is there through goalId. Removing it therefore yields an update with
    // goalId cleared and parentId still "root", not a deletion.
    view.handleRemoveFromCurrentParent(QStringLiteral("linked-a"));
    QCOMPARE(_updated.size(), 1);
    QCOMPARE(_updated.first().id, QStringLiteral("linked-a"));
    QCOMPARE(_updated.first().goalId, std::nullopt);
    QCOMPARE(_updated.first().parentId, std::optional<QString>(QStringLiteral("root")));
    QVERIFY(_deleted.isEmpty());
    // An id that is not on the board has no node to unlink, so the count of updates stays at 1.
    view.handleRemoveFromCurrentParent(QStringLiteral("gone"));
    QCOMPARE(_updated.size(), 1);

    view.setNode(*node(QStringLiteral("task")));
    // Under a task the card is a real child, so removal goes out as a deletion by id and no
    // further update is recorded.
    view.handleRemoveFromCurrentParent(QStringLiteral("sub"));
    QCOMPARE(_deleted, QStringList{"sub"});
    QCOMPARE(_updated.size(), 1);
}

void TestZoomViewModalState::groupCards()
{
    AppState &state = *_device->state;
    ZoomViewModalState &view = make(QStringLiteral("task"));
    // A title of nothing but spaces falls back to the default; other titles are trimmed.
    const QString blank = view.createGroup(QStringLiteral("   "));
    QVERIFY(blank.startsWith(QStringLiteral("group-")));
    QCOMPARE(state.projects().getGroupTitle(blank), QStringLiteral("New group"));
    const QString typed = view.createGroup(QStringLiteral("  Frontend "));
    QCOMPARE(state.projects().getGroupTitle(typed), QStringLiteral("Frontend"));
    QCOMPARE(view.pendingGroupIds(), (QStringList{blank, typed}));

    // Renaming treats blank input differently from creating: the old title stays and no default is
    // put in.
    view.renameGroup(typed, QStringLiteral("  "));
    QCOMPARE(state.projects().getGroupTitle(typed), QStringLiteral("Frontend"));
    view.renameGroup(typed, QStringLiteral(" Design "));
    QCOMPARE(state.projects().getGroupTitle(typed), QStringLiteral("Design"));

    // A child dropped on the new-group area founds a pending group of its own.
    view.acceptDropIntoNewGroup(*node(QStringLiteral("sub")));
    QCOMPARE(view.pendingGroupIds().size(), 3);
    const QString founded = view.pendingGroupIds().last();
    // The drop writes groupId to the board's node directly. The founded group is still listed as
    // pending although it now has a member.
    QCOMPARE(node(QStringLiteral("sub"))->groupId, std::optional<QString>(founded));
    QCOMPARE(state.projects().getGroupTitle(founded), QStringLiteral("New group"));
    // Adds a second member through the projects store, so that dissolving has more than one node
    // to move out.
    state.projects().moveNodeToGroup(QStringLiteral("memo"), founded);

    // Dissolving moves the members out and forgets the pending id at once.
    view.deleteGroupCard(founded, {*node(QStringLiteral("sub")), *node(QStringLiteral("memo"))});
    QCOMPARE(node(QStringLiteral("sub"))->groupId, std::nullopt);
    QCOMPARE(node(QStringLiteral("memo"))->groupId, std::nullopt);
    QCOMPARE(view.pendingGroupIds(), (QStringList{blank, typed}));
    // A group without members has nothing to move; its pending id must go all the same.
    view.deleteGroupCard(blank, {});
    QCOMPARE(view.pendingGroupIds(), QStringList{typed});

    // The default title follows the language set when the group is made, and an empty string
    // counts as blank just like spaces.
    state.settings().setLanguage(QStringLiteral("de"));
    state.settings().flushChanges();
    QCOMPARE(state.projects().getGroupTitle(view.createGroup(QString())),
             QStringLiteral("Neue Gruppe"));
}

void TestZoomViewModalState::detailsToggleAndCreation()
{
    ZoomViewModalState &view = make(QStringLiteral("task"));
    view.startCreating();
    // One panel at a time: opening the details replaces the creation form, and a second toggle
    // closes them.
    view.toggleDetails();
    QVERIFY(view.detailsOfCurrentShown());
    QVERIFY(!view.creating());
    QCOMPARE(view.selected()->id, QStringLiteral("task"));
    view.toggleDetails();
    QVERIFY(!view.overlayOpen());

    // The creation form's node goes to onAdd and the panel closes.
    view.startCreatingLink();
    QCOMPARE(view.creatingFacet(), std::optional<QString>(QStringLiteral("link")));
    Node made(QStringLiteral("node-made"), QStringLiteral("Made"), QStringLiteral("link"));
    view.finishCreatingNode(made);
    QCOMPARE(_added.size(), 1);
    QVERIFY(!view.creating());
    // A plain start must clear the facet, since "link" from the previous creation may otherwise
    // linger and preselect the wrong form.
    view.startCreating();
    QCOMPARE(view.creatingFacet(), std::nullopt);
    view.cancelCreating();
    QVERIFY(!view.overlayOpen());
    QVERIFY(view.showsDescription());
    // "site" is of kind "link", the case in which the level has no description to show.
    view.setNode(*node(QStringLiteral("site")));
    QVERIFY(!view.showsDescription());
}

void TestZoomViewModalState::newNoteIsAddedAndOpened()
{
    // Holds the time still, so that the stamps made inside the call equal the now() read in the
    // checks below. It has to live until the end of the test.
    ScopedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 30), berlin), berlin);
    ZoomViewModalState &view = make(QStringLiteral("task"));
    view.addNoteToCurrentParent();
    QCOMPARE(_added.size(), 1);
    const Node &note = _added.first();
    QVERIFY(note.id.startsWith(QStringLiteral("note-")));
    QCOMPARE(note.title, QStringLiteral("New note"));
    // The body is present but empty. An unset optional would fail this comparison.
    QCOMPARE(note.body, std::optional<QString>(QString()));
    QCOMPARE(note.kind, QStringLiteral("note"));
    QCOMPARE(note.facets, QStringList{"note"});
    QCOMPARE(note.parentId, std::optional<QString>(QStringLiteral("task")));
    QCOMPARE(note.createdAt, DomainClock::now());
    QCOMPARE(note.touchedAt, DomainClock::now());
    QCOMPARE(_opened.size(), 1);
    // The recorder never puts the note on the board, so the view must hand the note itself to
    // onOpenNote and not look it up again by id.
    QCOMPARE(_opened.first().id, note.id);
}

void TestZoomViewModalState::selectedFollowsTheSavedNote()
{
    AppState &state = *_device->state;
    ZoomViewModalState &view = make(QStringLiteral("task"));
    // Selected before the save, so a view that showed its copy from this moment would still have
    // the old body below.
    view.startEditing(*node(QStringLiteral("memo")));
    // The note window saves through the board.
    state.board().updateNode(
        node(QStringLiteral("memo"))->copyWith({.body = QStringLiteral("Saved text")}));
    QCOMPARE(view.selected()->body, std::optional<QString>(QStringLiteral("Saved text")));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
WEXO_TEST_MAIN(TestZoomViewModalState)
#include "tst_zoom_view_modal_state.moc"
