// The panel's lists offscreen: subnodes, connections with the picker, comments, the goal's
// link dialog, and the create window asked for through the host.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "board/store/history_store.h"
#include "detail/detail_comments_section.h"
#include "detail/detail_connected_nodes_section.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_quick_add_button.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_subnodes_section.h"
#include "detail/goal_task_link_dialog.h"
#include "detail/show_searchable_node_picker.h"
#include "fed_kit_look.h"
#include "framing/ui_compact_button.h"
#include "look/kit_look_provider.h"
#include "selection/ui_relation_type_selector.h"
#include "settings/store/settings_store.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps a list of the urls passed to open and starts no browser, so a test can compare what a tap
// asked to open and choose the answer the caller gets.
class SectionsOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    // Set to false before a tap to take the failure path. The url is recorded either way, so the
    // address and the reaction to the failure can be checked together.
    bool succeeds = true;

    bool open(const QUrl &url) override
    {
        opened.append(url);
        return succeeds;
    }
};

// The id doubles as the title. That is why a row for node "c" is expected to read "c", and why
// typing "ta" in a picker can be matched against nodes made from "Beta" or "Zeta".
Node sectionsTestNode(const QString &id, const QString &kind = QStringLiteral("task"))
{
    return Node(id, id, kind);
}

// Clicks 4 px in from the left edge at half height, so a row 40 px high is hit at (4, 20). The
// event goes straight to the given widget, which makes this a tap on the row and not on a button
// in it.
void sectionsTap(QWidget *widget)
{
    // Guards the height() call below. QVERIFY marks the test failed and returns from this helper
    // alone, so the calling test still goes on to its next line.
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
}

} // namespace

// Each test gets its own state and look from init, and cleanup drops them with the window. Tests
// of one section build it on the stack with recording callbacks; tests that need the board,
// relations or history seed the state first and then go through showPanel.
class TestDetailSections : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void goalWithoutTasks();
    void removeUnlinksOrDeletes();
    void uploadingIgnoresTaps();
    void rowsByKind();
    void linkRowAndPanelOpenTheSameWay();
    void copiesOfTheSameRecordsKeepTheRows();
    void openPanelFollowsARenamedSubnode();
    void quickAddLinkOpensTheCreateWindow();
    void connectionsShowAndAdd();
    void pickerNoneRow();
    void pickerRowsStayUnderTheSearchField();
    void commentsWriteEditDelete();
    void goalLinkDialogLinksAndCreates();
    void goalLinkDialogKeepsItsPlaceAfterALink();

private:
    // The reference is good until the next showPanel call or cleanup: the panel belongs to
    // _window, and both of them replace or drop that window.
    DetailSidebar &showPanel(const QString &id);

    // Declared in the order of dependence. Members are destroyed in reverse, so even without
    // cleanup the window would go first and the state last.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
};

void TestDetailSections::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    // Several tests compare against literal English text such as "On hold" or "No items yet.", so
    // the language must not depend on the machine running them.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestDetailSections::cleanup()
{
    // The panel inside the window works on the state's stores and its callback holds a reference
    // to the state, and the look was built from the state too. So the state has to be the last to
    // go.
    _window.reset();
    _look.reset();
    _state.reset();
}

// Reads the node from the board, so the records have to be seeded before the call. A test may call
// it several times to look at the same state from different nodes.
DetailSidebar &TestDetailSections::showPanel(const QString &id)
{
    // Assigning the new window destroys the previous one together with its panel and sections, so
    // pointers taken from an earlier panel must be fetched again.
    _window = std::make_unique<QWidget>();
    _window->resize(1000, 900);
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(id);
    AppState &state = *_state;
    // Captures the state itself by reference, not this fixture. Adding with selectAfterAdd off
    // keeps the selection where the test put it.
    inputs.onAddNode = [&state](const Node &node) {
        state.board().addNode(node, {.selectAfterAdd = false});
    };
    // The window is the parent and deletes the panel, so no smart pointer may own it as well.
    auto *panel = new DetailSidebar(DetailStores::of(*_state), inputs, _window.get());
    panel->resize(DetailSidebar::panelWidth, 900);
    _window->show();
    // QVERIFY cannot stand here: it expands to a plain return, which does not compile in a
    // function that returns a reference. Going on with an unexposed window would make later
    // visibility and click checks fail for the wrong reason.
    if (!QTest::qWaitForWindowExposed(_window.get()))
        qFatal("the window was not shown");
    return *panel;
}

// An empty goal offers neither the note nor the file quick add. Its add button leads to
// onLinkGoalTasks instead, and one click must call that exactly once.
void TestDetailSections::goalWithoutTasks()
{
    const NodePtr goal = std::make_shared<const Node>(sectionsTestNode("g", "goal"));
    QList<Node> linked;
    DetailSubnodesSection::Inputs inputs;
    inputs.node = goal;
    inputs.onLinkGoalTasks = [&linked](const Node &node) { linked.append(node); };
    DetailSubnodesSection section(_state->notes(), inputs);
    section.show();
    // Builds the expected header from the same translation key with the count "0", so a reworded
    // text does not break the test.
    QCOMPARE(section.headerText(),
             AppTranslations::t(QStringLiteral("detail_subnodes_count"), false,
                                {{QStringLiteral("count"), QStringLiteral("0")}}));
    QVERIFY(!section.quickAdd(QStringLiteral("note")));
    QVERIFY(!section.quickAdd(QStringLiteral("file")));
    QCOMPARE(section.emptyText(), QStringLiteral("No items yet."));
    // Checked before the click, since a null widget handed to mouseClick would not give a readable
    // failure.
    QVERIFY(section.addButton());
    QTest::mouseClick(section.addButton(), Qt::LeftButton);
    QCOMPARE(linked.size(), 1);
}

// The same task "t" is listed first under a goal and then under a task. Under the goal its row
// button unlinks, which arrives as an update with goalId cleared; under the task it deletes, which
// arrives as the bare id. The callbacks record and apply nothing, so the lists show exactly what
// the section asked for.
void TestDetailSections::removeUnlinksOrDeletes()
{
    Node task = sectionsTestNode("t");
    task.goalId = QStringLiteral("g");
    const NodePtr taskPtr = std::make_shared<const Node>(task);
    QList<Node> updates;
    QStringList deleted;
    DetailSubnodesSection::Inputs inputs;
    inputs.node = std::make_shared<const Node>(sectionsTestNode("g", "goal"));
    inputs.subnodes = {taskPtr};
    inputs.onUpdate = [&updates](const Node &node) { updates.append(node); };
    inputs.onDelete = [&deleted](const QString &id) { deleted.append(id); };
    DetailSubnodesSection section(_state->notes(), inputs);
    section.show();
    // The two buttons exclude each other: a goal's row must not offer deletion next to unlinking.
    QVERIFY(!section.rowButton(0, QStringLiteral("detail_delete_subnode")));
    QTest::mouseClick(section.rowButton(0, QStringLiteral("zoom_goal_unlink_task")),
                      Qt::LeftButton);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().id, QStringLiteral("t"));
    // goalId is an optional, and unlinking leaves it unset instead of holding an empty string.
    QVERIFY(!updates.first().goalId);
    QVERIFY(deleted.isEmpty());

    // In a task's list the same button deletes, without asking.
    inputs.node = std::make_shared<const Node>(sectionsTestNode("p"));
    // The subnodes are the same as before and the owner alone has changed. The section still has
    // to swap the row's button, so it cannot decide on reuse by looking at the children only.
    section.setInputs(inputs);
    QTest::mouseClick(section.rowButton(0, QStringLiteral("detail_delete_subnode")),
                      Qt::LeftButton);
    QCOMPARE(deleted, QStringList{QStringLiteral("t")});
    // Still the one update from the goal's list: deleting does not also send an unlink.
    QCOMPARE(updates.size(), 1);
}

// Traces the file button through an upload: while the flag is true it is busy and a click leaves
// attached at 0; once the flag is false and the section has been refreshed, the same click brings
// it to 1.
void TestDetailSections::uploadingIgnoresTaps()
{
    bool uploading = true;
    int attached = 0;
    DetailSubnodesSection::Inputs inputs;
    inputs.node = std::make_shared<const Node>(sectionsTestNode("p"));
    // The section gets a function and not a value, so flipping the local variable changes the
    // answer without handing over new inputs.
    inputs.uploading = [&uploading] { return uploading; };
    inputs.onAttachFile = [&attached](const QString &) { ++attached; };
    DetailSubnodesSection section(_state->notes(), inputs);
    section.show();
    DetailQuickAddButton *file = section.quickAdd(QStringLiteral("file"));
    QVERIFY(file);
    QVERIFY(file->isBusy());
    QCOMPARE(file->toolTip(), QStringLiteral("Uploading\u2026"));
    QTest::mouseClick(file, Qt::LeftButton);
    QCOMPARE(attached, 0);
    uploading = false;
    // Flipping the variable sends no signal. This call is what makes the section ask again and
    // release the button.
    section.refreshUploading();
    QVERIFY(!file->isBusy());
    QTest::mouseClick(file, Qt::LeftButton);
    QCOMPARE(attached, 1);
}

// One row is on hold and the other is a task with a "note" facet. Both have a circle; the click on
// the first circle must reach onToggleDone and the tap on the second row must reach onSelect.
void TestDetailSections::rowsByKind()
{
    Node held = sectionsTestNode("held");
    held.hold = true;
    Node noted = sectionsTestNode("noted");
    noted.facets = {QStringLiteral("note")};
    QList<NodePtr> selected;
    QList<NodePtr> toggled;
    DetailSubnodesSection::Inputs inputs;
    inputs.node = std::make_shared<const Node>(sectionsTestNode("p"));
    inputs.subnodes = {std::make_shared<const Node>(held), std::make_shared<const Node>(noted)};
    inputs.onSelect = [&selected](const NodePtr &node) { selected.append(node); };
    inputs.onToggleDone = [&toggled](const NodePtr &node) { toggled.append(node); };
    DetailSubnodesSection section(_state->notes(), inputs);
    section.resize(400, 300);
    section.show();
    auto *circle = section.rowWidgets().at(0)->findChild<DetailGlyphButton *>("circle");
    QCOMPARE(circle->icon(), Icon::PauseCircle);
    // The hold text is searched among all labels of the row, so the test does not depend on where
    // in the row it sits.
    bool holdShown = false;
    for (QLabel *label : section.rowWidgets().at(0)->findChildren<QLabel *>())
        holdShown = holdShown || label->text() == QStringLiteral("On hold");
    QVERIFY(holdShown);
    QTest::mouseClick(circle, Qt::LeftButton);
    QCOMPARE(toggled.size(), 1);
    // A "note" facet on a task: a circle, and it opens as a note (shown in the panel).
    QVERIFY(section.rowWidgets().at(1)->findChild<DetailGlyphButton *>("circle"));
    sectionsTap(section.rowWidgets().at(1));
    // Exactly one selection also shows that the click on the first row's circle was not taken as a
    // tap on that row.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->id, QStringLiteral("noted"));
}

// A link can be opened by its browser button or by tapping its row. Both must build the same
// address, and both must report a failed opening with a message.
void TestDetailSections::linkRowAndPanelOpenTheSameWay()
{
    Node parent = sectionsTestNode("p");
    Node link = sectionsTestNode("l", "link");
    link.title = QStringLiteral("example.org");
    // The section finds its rows through this parent id, so the link has to carry it before the
    // board is seeded.
    link.parentId = QStringLiteral("p");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({parent, link}));
    DetailSidebar &panel = showPanel(QStringLiteral("p"));
    SectionsOpener opener;
    opener.succeeds = false;
    panel.setUrlOpener(&opener);
    // Has to be listening before the taps, since a spy records only what is emitted after it was
    // created.
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);
    DetailSubnodesSection *section = panel.subnodesSection();
    QVERIFY(section);
    QCOMPARE(section->rowWidgets().size(), 1);
    QTest::mouseClick(section->rowButton(0, QStringLiteral("detail_open_link_browser")),
                      Qt::LeftButton);
    sectionsTap(section->rowWidgets().first());
    // Two equal entries, one from the button and one from the row. A tap that selected the link
    // instead of opening it would leave a single entry here.
    QCOMPARE(opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org")),
                                         QUrl(QStringLiteral("https://example.org"))}));
    QCOMPARE(snacks.size(), 2);
    QCOMPARE(snacks.first().first().toString(), QStringLiteral("Could not open link."));
}

void TestDetailSections::copiesOfTheSameRecordsKeepTheRows()
{
    // An undo or a reload hands over new copies of the same records: the rows stay.
    Node parent = sectionsTestNode("p");
    Node child = sectionsTestNode("c");
    child.parentId = QStringLiteral("p");
    // Makes a record with equal content at a new address. A section that compared pointers would
    // take each one for a change and rebuild its rows.
    const auto copy = [](const Node &node) { return std::make_shared<const Node>(node); };
    DetailSubnodesSection::Inputs inputs;
    inputs.node = copy(parent);
    inputs.subnodes = {copy(child)};
    DetailSubnodesSection section(_state->notes(), inputs);
    section.show();
    QCOMPARE(section.rowWidgets().size(), 1);
    // A QPointer turns null when its widget is deleted, so a rebuilt row makes the comparison fail
    // instead of reading freed memory.
    const QPointer<DetailListRow> row = section.rowWidgets().first();
    inputs.node = copy(parent);
    inputs.subnodes = {copy(child)};
    section.setInputs(inputs);
    QCOMPARE(section.rowWidgets().first(), row.data());
    QVERIFY(row->isVisible());
    // A new score shows nowhere in the list (every completion elsewhere brings one): the row
    // stays, and acts on the record handed last.
    Node sibling = sectionsTestNode("s");
    sibling.parentId = QStringLiteral("p");
    QList<NodePtr> toggled;
    inputs.onToggleDone = [&toggled](const NodePtr &node) { toggled.append(node); };
    inputs.subnodes = {copy(child), copy(sibling)};
    section.setInputs(inputs);
    QCOMPARE(section.rowWidgets().size(), 2);
    const QPointer<DetailListRow> childRow = section.rowWidgets().first();
    const QPointer<DetailListRow> siblingRow = section.rowWidgets().at(1);
    child.scorePercentile = 0.42;
    // Kept in a variable because its address matters below: toggled is compared by pointer.
    const NodePtr scored = copy(child);
    inputs.subnodes = {scored, copy(sibling)};
    section.setInputs(inputs);
    QCOMPARE(section.rowWidgets().first(), childRow.data());
    sectionsTap(section.rowButton(0, QStringLiteral("circle")));
    // An equal copy would not pass. The kept row must hand out the record from the latest
    // setInputs, not the one it was built with, or a toggle would act on an old score.
    QCOMPARE(toggled, QList<NodePtr>{scored});
    // Renamed or done, a child shows it in its row; one that changed its shape (an estimate
    // now) is a new row, for it alone.
    child.title = QStringLiteral("Renamed");
    child.status = QStringLiteral("done");
    inputs.subnodes = {copy(child), copy(sibling)};
    section.setInputs(inputs);
    QCOMPARE(section.rowWidgets().first(), childRow.data());
    const auto *title = childRow->findChild<DetailElidedLabel *>(QStringLiteral("title"));
    QCOMPARE(title->text(), QStringLiteral("Renamed"));
    // The done status shows as a struck-out title, updated in the row that was already there.
    QVERIFY(title->textFont().strikeOut());
    child.estimateMin = 30;
    inputs.subnodes = {copy(child), copy(sibling)};
    section.setInputs(inputs);
    QCOMPARE(section.rowWidgets().size(), 2);
    // The replaced row may already be deleted or may still be waiting for deletion, so either a
    // null pointer or a hidden widget is accepted.
    QVERIFY(!childRow || !childRow->isVisible());
    QTRY_VERIFY(section.rowWidgets().first()->isVisible());
    // The sibling got a new copy as well but kept its shape, so its row must survive the child's
    // rebuild.
    QCOMPARE(section.rowWidgets().at(1), siblingRow.data());
    // In another order (the scores order them): the same rows, moved.
    const QList<DetailListRow *> inOrder = section.rowWidgets();
    inputs.subnodes = {copy(sibling), copy(child)};
    section.setInputs(inputs);
    // With the child first and the sibling second before, the swapped input must give the old
    // second row and then the old first one. Equal pointers show that they were moved and not
    // recreated.
    QCOMPARE(section.rowWidgets(), (QList<DetailListRow *>{inOrder.at(1), inOrder.at(0)}));
    inputs.subnodes = {copy(child)};
    section.setInputs(inputs);

    // The panel, handed a copy of the node it shows, builds nothing anew.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({parent, child}));
    DetailSidebar &panel = showPanel(QStringLiteral("p"));
    DetailSubnodesSection *shown = panel.subnodesSection();
    QVERIFY(shown);
    const QPointer<DetailListRow> panelRow = shown->rowWidgets().first();
    DetailSidebar::Inputs again;
    // Copies the record the board holds now, so the panel sees equal content at a new address.
    again.node = copy(*_state->board().findNodeById(QStringLiteral("p")));
    panel.setInputs(again);
    // The section itself has to be the same object, not just its row. Building it anew would also
    // lose whatever the user had open in it.
    QCOMPARE(panel.subnodesSection(), shown);
    QCOMPARE(shown->rowWidgets().first(), panelRow.data());
    QVERIFY(panelRow->isVisible());
}

void TestDetailSections::openPanelFollowsARenamedSubnode()
{
    // The panel open on the parent while the board's records change under it: an edit, its undo
    // and a reload each hand the board a new child record, and the row shows its title.
    Node parent = sectionsTestNode("p");
    Node child = sectionsTestNode("c");
    child.parentId = QStringLiteral("p");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({parent, child}));
    DetailSidebar &panel = showPanel(QStringLiteral("p"));
    BoardStore &board = _state->board();
    // Returns an empty text when there is no section, not exactly one row, or no title label. The
    // QTRY checks can then poll while rows are being replaced without touching a null pointer.
    const auto shownTitle = [&panel]() -> QString {
        DetailSubnodesSection *section = panel.subnodesSection();
        if (!section || section->rowWidgets().size() != 1)
            return {};
        const auto *title =
            section->rowWidgets().first()->findChild<DetailElidedLabel *>(QStringLiteral("title"));
        return title ? title->text() : QString();
    };
    // The host hands over the parent again after each change, an equal record.
    const auto handParentAgain = [&] {
        DetailSidebar::Inputs again;
        // Looks the parent up again on each call instead of keeping an early pointer, since
        // seeding replaces the board's records.
        again.node = std::make_shared<const Node>(*board.findNodeById(QStringLiteral("p")));
        panel.setInputs(again);
    };
    QCOMPARE(shownTitle(), QStringLiteral("c"));

    board.updateNode(board.findNodeById(QStringLiteral("c"))->copyWith({.title = "Edited"}));
    handParentAgain();
    QTRY_COMPARE(shownTitle(), QStringLiteral("Edited"));

    // Takes back the one edit above, so the title has to return from "Edited" to "c" although the
    // parent's record is equal each time.
    _state->history().undo();
    handParentAgain();
    QTRY_COMPARE(shownTitle(), QStringLiteral("c"));

    // A reload replaces the list and notes the board's change, as the load does.
    child.title = QStringLiteral("Reloaded");
    board_fixture::seedNodes(board, NodeList::fromNodes({parent, child}));
    // Comes after the seeding, so that anything reading the board on this notice finds the new
    // list.
    board.notify(state_aspects::board);
    handParentAgain();
    QTRY_COMPARE(shownTitle(), QStringLiteral("Reloaded"));
}

// The panel does not create the link itself: it asks the host for a window and passes a function
// to call with the finished node. The test plays the host, keeps that function and calls it later,
// as a window would on confirming.
void TestDetailSections::quickAddLinkOpensTheCreateWindow()
{
    Node parent = sectionsTestNode("p");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({parent}));
    // Selected up front so that the last check can tell whether adding the link moved the
    // selection.
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("p")));
    DetailSidebar &panel = showPanel(QStringLiteral("p"));
    QString askedParent;
    QString askedKind;
    std::function<void(const Node &)> create;
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(QStringLiteral("p"));
    AppState &state = *_state;
    // setInputs takes a whole new set of inputs, so the callback given in showPanel has to be
    // supplied again.
    inputs.onAddNode = [&state](const Node &node) {
        state.board().addNode(node, {.selectAfterAdd = false});
    };
    inputs.onOpenCreateWindow = [&](const Node &under, const QString &kind,
                                    std::function<void(const Node &)> onCreate) {
        askedParent = under.id;
        askedKind = kind;
        // Kept beyond the click, because the creation happens after the quick add's handler has
        // returned.
        create = std::move(onCreate);
    };
    panel.setInputs(inputs);
    QTest::mouseClick(panel.subnodesSection()->quickAdd(QStringLiteral("link")), Qt::LeftButton);
    QCOMPARE(askedParent, QStringLiteral("p"));
    QCOMPARE(askedKind, QStringLiteral("link"));
    // The window creates: the link lands under the node and the selection stays.
    Node link(QStringLiteral("node-l"), QStringLiteral("docs.example.org"), QStringLiteral("link"));
    link.parentId = QStringLiteral("p");
    create(link);
    // Waits, since the new row depends on the panel reacting to the board's change.
    QTRY_COMPARE(panel.subnodesSection()->rows().size(), 1);
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("p"));
}

// One stored edge, A blocks B, reads "waits for" in B's panel and "blocks" in A's. The second half
// adds a connection in the waiting direction and checks that it is stored turned round.
void TestDetailSections::connectionsShowAndAdd()
{
    board_fixture::seedNodes(
        _state->board(),
        NodeList::fromNodes({sectionsTestNode("A"), sectionsTestNode("B"), sectionsTestNode("C"),
                             sectionsTestNode("G", "goal")}));
    _state->relations().setLoadedEdges(
        {Edge(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("blocks"))});
    DetailSidebar &panel = showPanel(QStringLiteral("B"));
    DetailConnectedNodesSection *connections = panel.connectionsSection();
    QVERIFY(connections);
    QCOMPARE(connections->rowWidgets().size(), 1);
    QCOMPARE(connections->rowWidgets().first()->findChild<QLabel *>("pillText")->text(),
             AppTranslations::t(QStringLiteral("relation_waits_for"), false));

    DetailSidebar &fromA = showPanel(QStringLiteral("A"));
    // Fetched anew: opening A's panel destroyed the window that held B's section.
    connections = fromA.connectionsSection();
    QCOMPARE(connections->rowWidgets().first()->findChild<QLabel *>("pillText")->text(),
             AppTranslations::t(QStringLiteral("relation_blocks"), false));
    QTest::mouseClick(connections->connectButton(), Qt::LeftButton);
    SearchableNodePicker *picker = connections->picker();
    QVERIFY(picker);
    QStringList offered;
    for (const NodePtr &node : picker->shown())
        offered.append(node->id);
    // A is the node being connected and B already shares an edge with it, so C and G are left out
    // of four nodes.
    QCOMPARE(offered, (QStringList{QStringLiteral("C"), QStringLiteral("G")}));
    auto *chooser = picker->findChild<UiRelationTypeSelector *>();
    QVERIFY(chooser);
    // The chip boxes are looked up by the index of the type in types(), so a change in the order
    // of the types does not break the click.
    const int waits = UiRelationTypeSelector::types().indexOf(QStringLiteral("waits_for"));
    QTest::mouseClick(chooser, Qt::LeftButton, {},
                      chooser->chipBoxes().at(waits).center().toPoint());
    QCOMPARE(chooser->type(), QStringLiteral("waits_for"));
    // The first row offered is C, so with the chosen type this says that A waits for C.
    sectionsTap(picker->rowWidgets().first());
    const QList<Edge> edges = _state->relations().getEdgesForNode(QStringLiteral("A"));
    QCOMPARE(edges.size(), 2);
    // Waiting is stored as blocking from the other end: "A waits for C" becomes an edge from C to
    // A of type "blocks". The store then holds one wording of the relation, and the panel picks
    // the label by the side it is seen from.
    QCOMPARE(edges.last().fromNode, QStringLiteral("C"));
    QCOMPARE(edges.last().toNode, QStringLiteral("A"));
    QCOMPARE(edges.last().type, QStringLiteral("blocks"));
    QTRY_COMPARE(fromA.connectionsSection()->rowWidgets().size(), 2);

    // A goal has no connect button; without edges not even the section.
    DetailSidebar &goal = showPanel(QStringLiteral("G"));
    QVERIFY(!goal.connectionsSection());
}

// The none row is no search result: a text that matches no candidate still leaves it in the list,
// and choosing it calls back with an empty id.
void TestDetailSections::pickerNoneRow()
{
    _window = std::make_unique<QWidget>();
    _window->resize(900, 700);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    QStringList picked;
    NodePickerInputs options;
    options.allowNone = true;
    SearchableNodePicker *picker = show_searchable_node_picker::showSearchableNodePicker(
        _window.get(), {std::make_shared<const Node>(sectionsTestNode("one"))}, false,
        Translator::english(), [&picked](const QString &id) { picked.append(id); },
        QStringLiteral("Pick"), options);
    QVERIFY(picker);
    QTest::keyClicks(picker->searchField(), QStringLiteral("zzz"));
    QCOMPARE(picker->rowWidgets().size(), 1); // only the none row
    // As long as the none row is there the list is not empty, so the message for no matches must
    // stay away.
    QVERIFY(!picker->showsNothingFound());
    sectionsTap(picker->rowWidgets().first());
    QCOMPARE(picked, QStringList{QString()});
}

void TestDetailSections::pickerRowsStayUnderTheSearchField()
{
    _window = std::make_unique<QWidget>();
    _window->resize(900, 700);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    QList<NodePtr> candidates;
    for (const char *title : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"})
        candidates.append(std::make_shared<const Node>(sectionsTestNode(title)));
    SearchableNodePicker *picker = show_searchable_node_picker::showSearchableNodePicker(
        _window.get(), candidates, false, Translator::english(), [](const QString &) {},
        QStringLiteral("Connect"), {});
    QVERIFY(picker);
    // Every letter filters anew; the rows left stay right below the field, with no gap above.
    QTest::keyClicks(picker->searchField(), QStringLiteral("ta"));
    QCOMPARE(picker->rowWidgets().size(), 3); // Beta, Delta, Zeta
    // Distance from the bottom of the search field to the top of the first row, in the picker's
    // coordinates. With the field ending at 52 and the row starting at 60 it is 8, which passes;
    // zero or less would mean that the row touches or overlaps the field.
    const auto gapAbove = [picker] {
        return picker->rowWidgets().first()->mapTo(picker, QPoint()).y() -
               picker->searchField()->geometry().bottom();
    };
    // Retried because the layout may settle after the filter has run. The measured gap is printed
    // on failure.
    QTRY_VERIFY2(gapAbove() > 0 && gapAbove() <= 16, qPrintable(QString::number(gapAbove())));
    // Two key presses, one for each letter typed, lead through "t" back to an empty search and all
    // six rows.
    QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    QCOMPARE(picker->rowWidgets().size(), 6);
    QTRY_VERIFY2(gapAbove() > 0 && gapAbove() <= 16, qPrintable(QString::number(gapAbove())));
}

// Takes a comment from sending through sorting and editing to deletion. Text is trimmed both when
// sent and when edited, and text of blanks alone is not stored.
void TestDetailSections::commentsWriteEditDelete()
{
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({sectionsTestNode("n")}));
    DetailSidebar &panel = showPanel(QStringLiteral("n"));
    DetailCommentsSection *comments = panel.commentsSection();
    QVERIFY(comments);
    QTest::keyClicks(comments->inputField(), QStringLiteral("   "));
    QTest::mouseClick(comments->sendButton(), Qt::LeftButton);
    QCOMPARE(_state->relations().getCommentsForNode(QStringLiteral("n")).size(), 0);
    // With no comments there is nothing to sort, so the toggle does not exist yet; it is expected
    // once there are two.
    QVERIFY(!comments->orderToggle());
    comments->inputField()->setPlainText(QStringLiteral(" first "));
    QTest::mouseClick(comments->sendButton(), Qt::LeftButton);
    QVERIFY(comments->inputField()->toPlainText().isEmpty());
    comments->inputField()->setPlainText(QStringLiteral("second"));
    QTest::mouseClick(comments->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(comments->shown().size(), 2);
    QVERIFY(_state->relations().commentsNewestFirst());
    // Newest first is the order at the start, so "second" leads. The toggle turns the list round
    // and the setting in the relations store changes with it.
    QCOMPARE(comments->shown().first().content, QStringLiteral("second"));
    QCOMPARE(comments->shown().last().content, QStringLiteral("first"));
    QVERIFY(comments->orderToggle());
    QTest::mouseClick(comments->orderToggle(), Qt::LeftButton);
    QTRY_COMPARE(comments->shown().first().content, QStringLiteral("first"));
    QVERIFY(!_state->relations().commentsNewestFirst());

    // Edit: an empty text keeps the card open; a new text saves.
    const QString id = comments->shown().first().id;
    QTest::mouseClick(comments->card(id)->findChild<DetailGlyphButton *>("detail_comments_edit"),
                      Qt::LeftButton);
    QVERIFY(comments->editField());
    QCOMPARE(comments->editField()->toPlainText(), QStringLiteral("first"));
    comments->editField()->clear();
    QTest::mouseClick(comments->card(id)->findChild<QPushButton *>("saveEdit"), Qt::LeftButton);
    // Saving an empty text is refused without closing the editor, so the comment being edited is
    // still this one.
    QCOMPARE(comments->editingCommentId(), std::optional<QString>(id));
    comments->editField()->setPlainText(QStringLiteral(" changed "));
    QTest::mouseClick(comments->card(id)->findChild<QPushButton *>("saveEdit"), Qt::LeftButton);
    QVERIFY(!comments->editingCommentId());
    QTRY_COMPARE(comments->shown().first().content, QStringLiteral("changed"));

    QTest::mouseClick(comments->card(id)->findChild<DetailGlyphButton *>("detail_comments_delete"),
                      Qt::LeftButton);
    QTRY_COMPARE(comments->shown().size(), 1);
}

// The dialog writes to the board directly: tapping a row sets the task's goalId, and the second
// field creates a new task already linked to the goal.
void TestDetailSections::goalLinkDialogLinksAndCreates()
{
    Node goal = sectionsTestNode("g", "goal");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({goal, sectionsTestNode("t")}));
    _window = std::make_unique<QWidget>();
    _window->resize(900, 700);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    GoalTaskLinkDialog *dialog =
        goal_task_link_dialog::showGoalTaskLinkDialog(_window.get(), _state->board(), goal);
    QVERIFY(dialog);
    // The board holds the goal and one task, and the goal is not offered to itself.
    QCOMPARE(dialog->rowWidgets().size(), 1);

    // Both fields in the kit's look: its border colour, the accent while typing in them.
    const KitLook &look = kit_look::current();
    // A field gets keyboard focus only in an active window, and offscreen nothing else would
    // activate it.
    QApplication::setActiveWindow(_window.get());
    // Each field is focused in turn while the other one rests, so both are checked in both states.
    for (QLineEdit *field : {dialog->searchField(), dialog->createField()}) {
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field->hasFocus());
        // The middle of the top pixel row lies on the border and away from the rounded corners.
        QCOMPARE(field->grab().toImage().pixelColor(field->width() / 2, 0), look.accent);
        QWidget *other =
            field == dialog->searchField() ? dialog->createField() : dialog->searchField();
        const QImage rest = other->grab().toImage();
        QCOMPARE(rest.pixelColor(other->width() / 2, 0), look.border());
        // A point 8 px in from the right edge at half height lies inside the border, so it shows
        // the fill.
        QCOMPARE(rest.pixelColor(other->width() - 8, other->height() / 2), look.card);
    }
    sectionsTap(dialog->rowWidgets().first());
    QCOMPARE(_state->board().findNodeById(QStringLiteral("t"))->goalId,
             std::optional<QString>(QStringLiteral("g")));
    // The only candidate has just been linked, so the list runs empty.
    QTRY_VERIFY(dialog->showsNoCandidates());

    const qsizetype before = _state->board().nodes().size();
    QTest::keyClicks(dialog->createField(), QStringLiteral("  "));
    QTest::keyClick(dialog->createField(), Qt::Key_Return);
    // Return on blanks alone must not create a task with an empty title.
    QCOMPARE(_state->board().nodes().size(), before);
    QTest::keyClicks(dialog->createField(), QStringLiteral("Neu"));
    QTest::keyClick(dialog->createField(), Qt::Key_Return);
    // The blanks typed before are still in the field, so this Return submits "  Neu"; the title
    // compared below is the trimmed "Neu".
    QCOMPARE(_state->board().nodes().size(), before + 1);
    QVERIFY(dialog->createField()->text().isEmpty());
    bool found = false;
    for (const NodePtr &node : _state->board().nodes())
        found = found || (node->title == QLatin1String("Neu") && node->goalId == goal.id);
    QVERIFY(found);
}

// Linking one task of a long list leaves the list where the user was reading it.
void TestDetailSections::goalLinkDialogKeepsItsPlaceAfterALink()
{
    QList<Node> nodes{sectionsTestNode("g", "goal")};
    // Gives t00 to t39, padded to two digits, enough rows to make the list scroll.
    for (int i = 0; i < 40; ++i)
        nodes.append(sectionsTestNode(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'))));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    _window = std::make_unique<QWidget>();
    _window->resize(900, 700);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    GoalTaskLinkDialog *dialog = goal_task_link_dialog::showGoalTaskLinkDialog(
        _window.get(), _state->board(), nodes.first());
    QVERIFY(dialog);
    QScrollArea *scroll = dialog->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    // The range is known only after the layout has run. The test needs a long one, so that the
    // middle is well away from both ends.
    QTRY_VERIFY(bar->maximum() > 400);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    DetailListRow *row = nullptr;
    for (DetailListRow *candidate : dialog->rowWidgets()) {
        // Takes the row's centre in the viewport's coordinates. With rows of 40 px, one whose top
        // is at -30 has its centre at -10 and is passed over; the next has its centre at 30 and is
        // taken.
        const QPoint at = candidate->mapTo(scroll->viewport(), QPoint(0, candidate->height() / 2));
        if (at.y() > 0 && at.y() < scroll->viewport()->height()) {
            row = candidate;
            break;
        }
    }
    QVERIFY(row);
    // The link rebuilds the rows, this one among them.
    const int rowHeight = row->height();
    sectionsTap(row);
    QTRY_COMPARE(dialog->rowWidgets().size(), 39);
    // Lets late layout and scroll work finish first. A retrying check would pass at the first good
    // moment and miss a jump that comes after it.
    QTest::qWait(50);
    // One row has left the list, so the place may shift by up to that row's height. A jump to the
    // top would be far more, as the start was at least 200.
    QVERIFY2(std::abs(bar->value() - place) <= rowHeight,
             qPrintable(QStringLiteral("%1 -> %2").arg(place).arg(bar->value())));

    // A new search starts at the top.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("t"));
    QTRY_COMPARE(bar->value(), 0);
}

WEXO_WIDGET_TEST_MAIN(TestDetailSections)
#include "tst_detail_sections.moc"
