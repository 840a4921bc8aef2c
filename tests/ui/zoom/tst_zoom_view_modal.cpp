// The zoom window offscreen as a user meets it: opened in its window stack over a page, the rims
// above it and their taps, the header's actions per level, the panels over the body, Escape,
// the goal column, the file drop's switch and the onboarding hint; and the home page's opener.
#include "app_state/app_state.h"
#include "app_state/zoom_origin.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "detail/create_header_block.h"
#include "detail/create_node_form.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_subnodes_section.h"
#include "device_state.h"
#include "editing/ui_inline_edit_row.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "hints/ui_hint_bubble.h"
#include "home/home_board_area.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "look/kit_motion.h"
#include "note_text/description/rich_description_field.h"
#include "notes_studio/formatted_note_modal.h"
#include "selection/ui_segment_tab.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"
#include "zoom/zoom_ancestor_rim.h"
#include "zoom/zoom_by_type_columns_view.h"
#include "zoom/zoom_creator_panel.h"
#include "zoom/zoom_description_card.h"
#include "zoom/zoom_goal_stats_sidebar.h"
#include "zoom/zoom_group_title_dialog.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_view_header.h"
#include "zoom/zoom_view_modal.h"
#include "zoom/zoom_window_rules.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// A project with a task two levels deep, a goal with a linked task and a link.
QList<Node> zoomModalBoard()
{
    // A null parent leaves parentId unset, which makes the node a root. The kind is a task unless
    // given.
    const auto child = [](const char *id, const char *title, const char *parent,
                          const char *kind = "task") {
        Node node(QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(kind));
        if (parent)
            node.parentId = QString::fromLatin1(parent);
        return node;
    };
    // The chain is Launch, Design, Logo, Sketch; Site is a link beside Design, and Reach a goal
    // with no children.
    QList<Node> nodes{
        child("launch", "Launch", nullptr),      child("design", "Design", "launch"),
        child("logo", "Logo", "design"),         child("sketch", "Sketch", "logo"),
        child("site", "Site", "launch", "link"), child("reach", "Reach", nullptr, "goal")};
    // Lies under Launch and belongs to the goal through goalId alone, so being linked to a goal
    // and being its child stay distinct.
    Node linked = child("ads", "Ads", "launch");
    linked.goalId = QStringLiteral("reach");
    nodes.append(linked);
    return nodes;
}

} // namespace

// Most tests call open(), which puts the window on a bare page with callbacks that write to the
// real board stores, and then act through clicks, keys or the view state. After each step settle()
// brings board, window and geometry up to date before anything is checked. The tests of the home
// page build a HomePage instead, because opening, closing and focus are its part.
class TestZoomViewModal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rimsShowTheLevelsAboveAndLeadBack();
    void headerActionsFollowTheLevel();
    void fileButtonWaitsForTheUpload();
    void detailsToggleAndEscape();
    void creatorPanelAddsAChildAndCloses();
    void creatorPanelKeepsRowsAtTheirHeight();
    void goalLevelShowsItsColumnAndTakesNoFiles();
    void linkLevelStartsWithTheLayout();
    void layoutTabsSwitchTheBody();
    void groupDialogsNameTheCards();
    void gripsAndHeaderMoveAndResize();
    void hintRaisedAfterTheFirstFrame();
    void homePageOpensAndClosesTheZoom();
    void detailPanelOpensNotes();
    void escapeFromWhereTheFocusIs();
    void escapeAfterANoteWindowClosed();
    void uploadSpinnerTurns();

private:
    ZoomViewModal &open(const QString &rootId, QSize screen = {1400, 1000});
    // Returns the board's present node, so a copy taken earlier may be older than what this gives.
    NodePtr node(const QString &id) const { return _device->state->board().findNodeById(id); }
    AppState &state() { return *_device->state; }
    // The stores collect their changes, so they are flushed by hand to notify the window now. The
    // second round of events handles what the first one posted, such as a layout that follows a
    // rebuild.
    void settle()
    {
        state().board().flushChanges();
        state().settings().flushChanges();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<test_support::DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<QWidget> _page;
    // The window belongs to the page's widget tree, not to the test; the guarded pointer turns
    // null when it is deleted there.
    QPointer<ZoomViewModal> _modal;
    // Counts the requests to close. The callback does nothing else, so a test can ask for closing
    // and go on using the same window.
    int _closed = 0;
    QList<Node> _openedNotes;
};

void TestZoomViewModal::initTestCase()
{
    // Panels and windows have to appear and vanish at once for the geometry checks; the spinner
    // test alone turns motion on, and back off.
    kit_motion::setEnabled(false);
}

void TestZoomViewModal::init()
{
    // The device state comes first because the look and the board below are built on it, and it is
    // new for every test.
    _device = std::make_unique<test_support::DeviceState>();
    _hub = std::make_unique<FileDropHub>();
    // The expected labels and tooltips are English, so the language is fixed before any widget is
    // made.
    state().settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(state());
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(zoomModalBoard()));
    state().board().flushChanges();
    _closed = 0;
    _openedNotes.clear();
}

void TestZoomViewModal::cleanup()
{
    // Taken down from the outside in: the page with its windows refers to the hub and to the
    // stores, so it has to go before either, and the state goes last.
    _page.reset();
    _hub.reset();
    _look.reset();
    _device.reset();
}

// Opens a window on the given node, which must be on the board, over a page of the given size. The
// page size decides the window's geometry, so tests about width pass their own.
ZoomViewModal &TestZoomViewModal::open(const QString &rootId, QSize screen)
{
    _page = std::make_unique<QWidget>();
    _page->resize(screen);
    _page->show();
    // QVERIFY returns without a value, which this function can't do as it returns a reference.
    // Inside the lambda the failure is still recorded, but open() then carries on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_page.get())); }();
    AppState &s = state();
    ZoomViewModal::Inputs inputs;
    inputs.node = *node(rootId);
    // The callbacks refer to the state itself, which is fine because cleanup destroys the page,
    // and these callbacks with it, first.
    inputs.onUpdate = [&s](const Node &n) { s.board().updateNode(n); };
    inputs.onAdd = [&s](const Node &n) { s.board().addNode(n, {.selectAfterAdd = false}); };
    inputs.onDelete = [&s](const QString &id) { s.board().deleteNode(id); };
    inputs.onClose = [this] { ++_closed; };
    // Notes are collected instead of opened, so a test can check which note was asked for.
    inputs.onOpenNote = [this](const Node &note) { _openedNotes.append(note); };
    inputs.dropHub = _hub.get();
    _modal = new ZoomViewModal(ZoomStores::of(s), std::move(inputs));
    KitWindowStack::Options options;
    // The zoom window brings its own veil, and a tap on that is part of what is tested.
    options.ownBarrier = true;
    KitWindowStack::of(_page.get())->open(_modal, std::move(options));
    settle();
    return *_modal;
}

void TestZoomViewModal::rimsShowTheLevelsAboveAndLeadBack()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    QVERIFY(modal.rims().isEmpty());
    // The full size of 1160 × 920 fits, and is centred: (1400 − 1160) / 2 = 120 and (1000 − 920) /
    // 2 = 40.
    QCOMPARE(modal.windowRect(), QRect(120, 40, 1160, 920));
    // Two levels down from the root gives two rims, outermost first; the level shown has its title
    // in the header instead.
    modal.viewState().pushZoom(*node(QStringLiteral("design")));
    modal.viewState().pushZoom(*node(QStringLiteral("logo")));
    settle();

    QCOMPARE(modal.rims().size(), 2);
    QCOMPARE(modal.rims().at(0)->title(), QStringLiteral("Launch"));
    QCOMPARE(modal.rims().at(1)->title(), QStringLiteral("Design"));
    QCOMPARE(modal.rims().at(1)->toolTip(), QStringLiteral("Back to Design"));
    QCOMPARE(modal.header()->model().title, QStringLiteral("Logo"));
    // Two bands of 17 px over a window of 920 (968 − 34 would still leave 934).
    QCOMPARE(modal.windowRect(), QRect(120, 57, 1160, 920));
    // Rims and window are centred as one block: 34 + 920 = 954, and (1000 − 954) / 2 = 23 is its
    // top. The window follows at 23 + 34 = 57.
    QCOMPARE(modal.rims().at(0)->geometry().top(), 23 - ZoomAncestorRim::lift);
    // Each rim is 34 px narrower than what lies in front of it: 1126 for the parent and 1092 for
    // the root.
    QCOMPARE(modal.rims().at(0)->width(), 1160 - 68);
    QCOMPARE(modal.rims().at(1)->width(), 1160 - 34);

    // A panel is opened on the deepest level first, to show that going back closes it too and
    // doesn't leave it standing over another level.
    modal.viewState().startEditing(*node(QStringLiteral("sketch")));
    settle();
    QVERIFY(modal.detailPanel());
    // The root's band is not covered by the parent's rim or the window.
    QTest::mouseClick(modal.rims().at(0), Qt::LeftButton, {},
                      QPoint(modal.rims().at(0)->width() / 2, 10));
    settle();
    // A tap on the outermost rim goes straight to the root and skips Design.
    QCOMPARE(modal.viewState().depth(), 0);
    QVERIFY(modal.rims().isEmpty());
    QVERIFY(!modal.detailPanel());
    QVERIFY(modal.overlay()->isHidden());
}

void TestZoomViewModal::headerActionsFollowTheLevel()
{
    using Action = ZoomHeaderModel::Action;
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    // An ordinary task offers four actions, all enabled while it is on the board.
    QCOMPARE(modal.header()->actionButtons().size(), 4);
    for (Action action : {Action::Link, Action::Note, Action::File, Action::Subtask})
        QVERIFY(modal.header()->actionButton(action)->isEnabled());
    QCOMPARE(modal.header()->model().buttons.at(0).label, QStringLiteral("Link"));

    // The note button makes the note at once and hands it on for opening, without the creation
    // panel. Its parent is therefore read back from the board, by the id that was handed over.
    QTest::mouseClick(modal.header()->actionButton(Action::Note), Qt::LeftButton);
    settle();
    QCOMPARE(_openedNotes.size(), 1);
    QCOMPARE(node(_openedNotes.first().id)->parentId,
             std::optional<QString>(QStringLiteral("launch")));

    modal.setNode(*node(QStringLiteral("reach")));
    settle();
    // A goal gathers tasks by linking, so a single action replaces the four.
    QCOMPARE(modal.header()->actionButtons().size(), 1);
    QVERIFY(modal.header()->actionButton(Action::LinkGoalTask));
    QCOMPARE(modal.header()->model().buttons.first().label, QStringLiteral("Link task"));

    // The level leaves the board: it stays, and nothing is made under it.
    modal.setNode(*node(QStringLiteral("design")));
    settle();
    // Deleted behind the window's back, as can happen through another view. The window keeps its
    // copy of the level, so the title stays, but everything that would create a child is shut off.
    state().board().deleteNode(QStringLiteral("design"));
    settle();
    QCOMPARE(modal.header()->model().title, QStringLiteral("Design"));
    for (QWidget *button : modal.header()->actionButtons())
        QVERIFY(!button->isEnabled());
    QVERIFY(!modal.dropZone()->dropEnabled());
    // The click goes to a disabled button and has to remain without effect.
    QTest::mouseClick(modal.header()->actionButton(Action::Subtask), Qt::LeftButton);
    settle();
    QVERIFY(!modal.creatorPanel());
}

// Works on the header alone: a model is built from facts and set, so the uploading state needs no
// real upload.
void TestZoomViewModal::fileButtonWaitsForTheUpload()
{
    using Action = ZoomHeaderModel::Action;
    ZoomHeaderModel::Facts facts;
    facts.texts = Translator::english();
    facts.uploading = true;
    ZoomViewHeader header;
    header.setModel(ZoomHeaderModel::build(QStringLiteral("Level"), facts), 1160);
    // The buttons come in the order Link, Note, File, Subtask, so index 2 is the file button.
    const ZoomHeaderModel::Button file = header.model().buttons.at(2);
    QCOMPARE(file.label, QStringLiteral("Uploading…"));
    QVERIFY(file.busy);
    QVERIFY(!header.actionButton(Action::File)->isEnabled());
    // An upload blocks only a second upload; the other ways of adding a child stay open.
    for (Action other : {Action::Link, Action::Note, Action::Subtask})
        QVERIFY(header.actionButton(other)->isEnabled());
    facts.uploading = false;
    // The same header takes the new model, which shows that label and enabled state are updated
    // and not fixed when the button is made.
    header.setModel(ZoomHeaderModel::build(QStringLiteral("Level"), facts), 1160);
    QCOMPARE(header.model().buttons.at(2).label, QStringLiteral("File"));
    QVERIFY(header.actionButton(Action::File)->isEnabled());
}

void TestZoomViewModal::detailsToggleAndEscape()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    QCOMPARE(modal.header()->detailsButton()->toolTip(), QStringLiteral("Show details"));
    // The details button works as a switch: the first click opens the panel on the level itself,
    // the second closes it, and the tooltip tells which comes next.
    QTest::mouseClick(modal.header()->detailsButton(), Qt::LeftButton);
    settle();
    QVERIFY(modal.detailPanel());
    QCOMPARE(modal.detailPanel()->node()->id, QStringLiteral("launch"));
    QCOMPARE(modal.detailPanel()->width(), 440);
    QCOMPARE(modal.header()->detailsButton()->toolTip(), QStringLiteral("Close side panel"));
    QVERIFY(modal.overlay()->isVisible());
    QTest::mouseClick(modal.header()->detailsButton(), Qt::LeftButton);
    settle();
    QVERIFY(!modal.detailPanel());

    // Escape closes the panel first, then the window.
    modal.viewState().startEditing(*node(QStringLiteral("design")));
    settle();
    modal.setFocus();
    QTest::keyClick(&modal, Qt::Key_Escape);
    settle();
    QVERIFY(!modal.viewState().overlayOpen());
    QCOMPARE(_closed, 0);
    // With no panel left, the same key now asks to close the window. The counter rises, yet the
    // window stays, since the callback only counts, and the steps below go on with it.
    QTest::keyClick(&modal, Qt::Key_Escape);
    QCOMPARE(_closed, 1);

    // A tap on the darkened body closes the panel; one on the veil closes the window.
    modal.viewState().startEditing(*node(QStringLiteral("design")));
    settle();
    // A point near the overlay's corner, clear of the panel, which is only 440 px wide.
    QTest::mouseClick(modal.overlay(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    QVERIFY(!modal.viewState().overlayOpen());
    // The stage fills the screen behind the window. The window starts at 120, 40, so 10, 10 lies
    // on the bare veil.
    QTest::mouseClick(modal.findChild<QWidget *>(QStringLiteral("zoomStage")), Qt::LeftButton, {},
                      QPoint(10, 10));
    QCOMPARE(_closed, 2);
}

void TestZoomViewModal::creatorPanelAddsAChildAndCloses()
{
    ZoomViewModal &modal = open(QStringLiteral("design"));
    QTest::mouseClick(modal.header()->actionButton(ZoomHeaderModel::Action::Subtask),
                      Qt::LeftButton);
    settle();
    QVERIFY(modal.creatorPanel());
    QCOMPARE(modal.creatorPanel()->parentId(), QStringLiteral("design"));
    // The subtask button leaves the kind open to the user, whereas the link button further down
    // fixes it to "link".
    QCOMPARE(modal.creatorPanel()->fixedFacet(), std::nullopt);
    QLineEdit *title = modal.creatorPanel()->form()->header()->titleField();
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Colours"));
    // Return in the title field adds the child and closes the panel, so no button is needed.
    QTest::keyClick(title, Qt::Key_Return);
    settle();
    QVERIFY(!modal.creatorPanel());
    QStringList titles;
    for (const NodePtr &child : state().board().getChildNodes(QStringLiteral("design")))
        titles.append(child->title);
    // The new child stands after the existing one, under the level that was open.
    QCOMPARE(titles, (QStringList{"Logo", "Colours"}));

    QTest::mouseClick(modal.header()->actionButton(ZoomHeaderModel::Action::Link), Qt::LeftButton);
    settle();
    QCOMPARE(modal.creatorPanel()->fixedFacet(), std::optional<QString>(QStringLiteral("link")));
}

void TestZoomViewModal::creatorPanelKeepsRowsAtTheirHeight()
{
    ZoomViewModal &modal = open(QStringLiteral("design"), {1400, 1000});
    QTest::mouseClick(modal.header()->actionButton(ZoomHeaderModel::Action::Subtask),
                      Qt::LeftButton);
    settle();
    CreateNodeForm *form = modal.creatorPanel()->form();
    // The panel is far taller than the form needs: the room stays below the rows.
    QVERIFY(form->height() > form->wantedHeight() + 200);
    // Collected from top to bottom, because the last check measures between the first two.
    QList<QWidget *> rows;
    for (const char *key : {"work", "deadline", "effort", "repeat"})
        rows.append(form->row(QString::fromLatin1(key)));
    rows.append(form->description());
    for (QWidget *row : std::as_const(rows)) {
        QVERIFY(row);
        // A row that wraps its content has a height that depends on its width, so it is asked for
        // the height at the width it has; the others are held to their size hint. A row stretched
        // to fill the panel would fail either way.
        QCOMPARE(row->height(), row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                                         : row->sizeHint().height());
    }
    // Rows follow one another without gaps between them.
    const auto top = [form](QWidget *w) { return w->mapTo(form, QPoint(0, 0)).y(); };
    // Up to 4 px passes as ordinary spacing. If the spare room were spread between the rows, the
    // gap would be far larger.
    QVERIFY(top(rows.at(1)) - (top(rows.at(0)) + rows.at(0)->height()) <= 4);
}

void TestZoomViewModal::goalLevelShowsItsColumnAndTakesNoFiles()
{
    ZoomViewModal &modal = open(QStringLiteral("reach"), {900, 900});
    // 900 − 32 = 868 wide: room for the column.
    QCOMPARE(modal.windowRect().width(), 868);
    QVERIFY(modal.goalSidebar());
    QVERIFY(modal.showsGoalSidebar());
    QVERIFY(!modal.dropZone()->dropEnabled());
    // 880 − 32 = 848 is too narrow, so the limit for the column lies above 848 and at most at 868.
    // The goal is still the level; only the column gives way.
    _page->resize(880, 900);
    settle();
    QCOMPARE(modal.windowRect().width(), 848);
    QVERIFY(!modal.showsGoalSidebar());

    modal.setNode(*node(QStringLiteral("launch")));
    settle();
    // On a task the column is gone altogether, not merely hidden for lack of room.
    QVERIFY(!modal.goalSidebar());
    QVERIFY(modal.dropZone()->dropEnabled());
    // The drop label names the level, so it has to follow when the level changes.
    QCOMPARE(modal.dropZone()->label(), QStringLiteral("Attach to “Launch”"));
}

void TestZoomViewModal::linkLevelStartsWithTheLayout()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    QVERIFY(modal.descriptionCard());
    QCOMPARE(modal.descriptionCard()->nodeId(), QStringLiteral("launch"));
    // Site is a link, and a link level has no description card: its body begins with the layout.
    modal.viewState().pushZoom(*node(QStringLiteral("site")));
    settle();
    QVERIFY(!modal.descriptionCard());
    QVERIFY(modal.groupedView());

    // An edit of the description goes out trimmed; a blank one clears the body.
    const Node edited = ZoomDescriptionCard::edited(*node(QStringLiteral("launch")),
                                                    QStringLiteral("  Plan it \n"));
    // edited() returns a changed copy and leaves the board alone, so it can be tested without
    // typing into the card.
    QCOMPARE(edited.body, std::optional<QString>(QStringLiteral("Plan it")));
    // Only blanks give no body at all rather than an empty one, so a cleared description and one
    // never written are the same.
    QCOMPARE(ZoomDescriptionCard::edited(edited, QStringLiteral("  ")).body, std::nullopt);
}

void TestZoomViewModal::layoutTabsSwitchTheBody()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    QVERIFY(modal.groupedView());
    QVERIFY(!modal.typeColumnsView());
    QTest::mouseClick(modal.header()->byTypeTab(), Qt::LeftButton);
    settle();
    // The views take turns: the one not chosen is removed, not hidden, so a pointer to it must not
    // be kept across a switch.
    QVERIFY(!modal.groupedView());
    QVERIFY(modal.typeColumnsView());
    QVERIFY(!modal.viewState().grouped());
    QTest::mouseClick(modal.header()->groupedTab(), Qt::LeftButton);
    settle();
    QVERIFY(modal.groupedView());
}

void TestZoomViewModal::groupDialogsNameTheCards()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    ZoomGroupTitleDialog *create = modal.showCreateGroupDialog();
    QVERIFY(create);
    // The dialog lies in the same stack as the zoom window, so the depth tells whether it is open:
    // 2 with it, 1 without.
    QCOMPARE(KitWindowStack::of(_page.get())->depth(), 2);
    // Confirmed untouched, the dialog uses the title it suggests.
    QTest::mouseClick(create->confirmButton(), Qt::LeftButton);
    settle();
    QCOMPARE(KitWindowStack::of(_page.get())->depth(), 1);
    // A group without children can't be found through any node, so the view state holds its id as
    // pending. That is what keeps its card on show.
    QCOMPARE(modal.viewState().pendingGroupIds().size(), 1);
    const QString id = modal.viewState().pendingGroupIds().first();
    QCOMPARE(state().projects().getGroupTitle(id), QStringLiteral("New group"));
    QVERIFY(modal.groupedView()->groupCard(id));

    ZoomGroupTitleDialog *rename = modal.showRenameGroupDialog(id, QStringLiteral("New group"));
    QCOMPARE(rename->field()->text(), QStringLiteral("New group"));
    // Confirming an empty field closes the dialog but keeps the old title; a group never ends up
    // without a name.
    rename->field()->clear();
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    settle();
    QCOMPARE(state().projects().getGroupTitle(id), QStringLiteral("New group"));
    // Each call makes a new dialog, so the pointer is taken again after the last one has closed.
    rename = modal.showRenameGroupDialog(id, QStringLiteral("New group"));
    rename->field()->setText(QStringLiteral(" Brand "));
    // Cancelling discards the typed text, whatever it is.
    QTest::mouseClick(rename->cancelButton(), Qt::LeftButton);
    settle();
    QCOMPARE(state().projects().getGroupTitle(id), QStringLiteral("New group"));
    QCOMPARE(KitWindowStack::of(_page.get())->depth(), 1);
}

void TestZoomViewModal::gripsAndHeaderMoveAndResize()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"), {1000, 800});
    // The preferred 1160 × 920 doesn't fit on 1000 × 800, so a margin of 16 on each side leaves
    // 968 × 768.
    QCOMPARE(modal.windowRect(), QRect(16, 16, 968, 768));
    QWidget *corner = modal.windowCard()->findChild<QWidget *>(QStringLiteral("zoomCornerGrip"));
    QVERIFY(corner);
    // The stored 1160 × 920 shrinks by the drag and shows within the screen's bounds.
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(5, 5));
    // The points are in the grip's own coordinates and start at 5, 5, so the drag is 300 to the
    // left and 200 up.
    QTest::mouseMove(corner, QPoint(5 - 300, 5 - 200));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(5 - 300, 5 - 200));
    settle();
    // The drag counts from the stored size and not from the smaller one on screen: 1160 − 300 =
    // 860 and 920 − 200 = 720. From the 968 × 768 shown it would have been 668 × 568.
    QCOMPARE(modal.viewState().storedSize(), QSizeF(860, 720));
    // Shrunk equally on both sides: the block stays centred.
    QCOMPARE(modal.windowRect(), QRect(70, 40, 860, 720));

    // Pressed on a bare part of the header, since a press on one of its buttons would not move the
    // window.
    QTest::mousePress(modal.header(), Qt::LeftButton, {}, QPoint(300, 8));
    QTest::mouseMove(modal.header(), QPoint(340, 18));
    QTest::mouseRelease(modal.header(), Qt::LeftButton, {}, QPoint(340, 18));
    settle();
    // The offset is kept apart from the size and added to the centred position: 70 + 40 = 110 and
    // 40 + 10 = 50.
    QCOMPARE(modal.viewState().offset(), QPointF(40, 10));
    QCOMPARE(modal.windowRect().topLeft(), QPoint(110, 50));
}

void TestZoomViewModal::hintRaisedAfterTheFirstFrame()
{
    ZoomViewModal &modal = open(QStringLiteral("launch"));
    // The hint comes only after the window has been shown, so it is waited for.
    QTRY_COMPARE(state().session().activeHint(),
                 std::optional<QString>(QStringLiteral("hint_zoom_opened")));
    settle();
    QVERIFY(modal.hintBubble()->isVisible());
    // bottom() is the last row of pixels inside the bubble, hence the extra 1; the free space
    // below it is 34 px.
    QCOMPARE(modal.height() - modal.hintBubble()->geometry().bottom() - 1, 34);
}

void TestZoomViewModal::homePageOpensAndClosesTheZoom()
{
    auto *page = new HomePage(state(), HomePage::Inputs{.dropHub = _hub.get()});
    // Handed to _page so that cleanup deletes it before the hub and the state, even when a check
    // ends the test early.
    _page.reset(page);
    page->resize(1400, 1000);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // Stands for the card that was tapped, in global coordinates: 140 × 80 at 100, 200 on the
    // page, so its centre is at 170, 240.
    ZoomOrigin::capture(QRectF(page->mapToGlobal(QPoint(100, 200)), QSizeF(140, 80)));
    page->boardArea()->inputs().onOpenZoom(node(QStringLiteral("design")));
    settle();
    // Opening uses the captured rectangle up. If it stayed, a later window could grow out of a
    // place that has nothing to do with it.
    QVERIFY(!ZoomOrigin::peek());
    QCOMPARE(state().board().zoomedNode()->id, QStringLiteral("design"));
    auto *modal = qobject_cast<ZoomViewModal *>(page->modals().window());
    QVERIFY(modal);
    QCOMPARE(page->modals().layer()->transition().durationMs, 420);
    QCOMPARE(page->modals().layer()->transition().startScale, 0.1);
    // Alignment runs from −1 to 1 across the page, so the centre at 170 of 1400 gives about −0.76
    // and 240 of 1000 gives −0.52. The window grows out of the tapped card.
    QCOMPARE(page->modals().layer()->transition().alignment,
             QPointF(2.0 * 170 / 1400 - 1, 2.0 * 240 / 1000 - 1));
    QVERIFY(modal->hasBackdrop());
    // Waited for before closing, so that there is a hint which the closing can take away.
    QTRY_COMPARE(state().session().activeHint(),
                 std::optional<QString>(QStringLiteral("hint_zoom_opened")));

    QTest::mouseClick(modal->header()->closeButton(), Qt::LeftButton);
    settle();
    // Closing has to clear the zoomed node on the board as well as the window; the two are
    // separate states.
    QVERIFY(!state().board().zoomedNode());
    QVERIFY(!page->modals().isOpen());
    // The zoom window's hint goes with it; the board shows none in its place.
    QCOMPARE(state().session().activeHint(), std::nullopt);
    QTRY_COMPARE(page->boardArea()->hintBubble()->hint(), std::nullopt);
}

void TestZoomViewModal::detailPanelOpensNotes()
{
    Node memo(QStringLiteral("memo"), QStringLiteral("Minutes"), QStringLiteral("note"));
    memo.facets = {QStringLiteral("note")};
    memo.parentId = QStringLiteral("design");
    QList<Node> nodes = zoomModalBoard();
    nodes.append(memo);
    // Seeded again with the memo before the window opens, since the board from init() has no note.
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(nodes));
    ZoomViewModal &modal = open(QStringLiteral("launch"));

    // The panel of the note's task: its note row opens the note and leaves the panel as it was.
    modal.viewState().startEditing(*node(QStringLiteral("design")));
    settle();
    DetailSubnodesSection *section = modal.detailPanel()->subnodesSection();
    DetailListRow *row = nullptr;
    // rows() and rowWidgets() run in parallel, so the index of the memo's data is also that of its
    // widget.
    for (int i = 0; i < section->rows().size(); ++i)
        if (section->rows().at(i).node->id == QLatin1String("memo"))
            row = section->rowWidgets().at(i);
    QVERIFY(row);
    // Near the left edge at half height, to hit the row as such.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
    QCOMPARE(_openedNotes.size(), 1);
    QCOMPARE(_openedNotes.last().id, QStringLiteral("memo"));
    // The panel must still show Design: a note row opens the note and doesn't change the
    // selection.
    QCOMPARE(modal.viewState().selected()->id, QStringLiteral("design"));

    // The panel of the note itself: its open-in-notes button.
    modal.viewState().startEditing(*node(QStringLiteral("memo")));
    settle();
    // Found by its object name, since the panel may hold several buttons of this class.
    auto *button = modal.detailPanel()->findChild<DetailGlyphButton *>(
        QStringLiteral("detail_open_notes_studio"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(_openedNotes.size(), 2);
    QCOMPARE(_openedNotes.last().id, QStringLiteral("memo"));
}

void TestZoomViewModal::escapeFromWhereTheFocusIs()
{
    auto *page = new HomePage(state(), HomePage::Inputs{.dropHub = _hub.get()});
    _page.reset(page);
    page->resize(1400, 1000);
    page->show();
    // Without an active window Qt reports no focus widget, and the test is about where the focus
    // lies.
    QApplication::setActiveWindow(page);
    QVERIFY(QTest::qWaitForWindowActive(page));
    page->boardArea()->inputs().onOpenZoom(node(QStringLiteral("launch")));
    settle();
    auto *modal = qobject_cast<ZoomViewModal *>(page->modals().window());
    QVERIFY(modal);
    // Escape goes wherever the focus lies: first the window's own, then a panel's field.
    const auto escape = [&] {
        QWidget *focus = QApplication::focusWidget();
        // Checks first that the focus is inside the zoom window. A key sent straight to the window
        // would pass even if the focus had been lost.
        QVERIFY(focus && (focus == modal || modal->isAncestorOf(focus)));
        QTest::keyClick(focus, Qt::Key_Escape);
        settle();
    };

    QTest::mouseClick(modal->header()->detailsButton(), Qt::LeftButton);
    settle();
    QVERIFY(modal->detailPanel());
    escape();
    QVERIFY(!modal->viewState().overlayOpen());
    // The first Escape takes the panel only; the window on top is still the same one.
    QCOMPARE(page->modals().window(), static_cast<QWidget *>(modal));
    escape();
    // The second closes the window through the page, which also clears the zoomed node.
    QTRY_VERIFY(!page->modals().isOpen());
    QVERIFY(!state().board().zoomedNode());
}

void TestZoomViewModal::escapeAfterANoteWindowClosed()
{
    Node memo(QStringLiteral("memo"), QStringLiteral("Minutes"), QStringLiteral("note"));
    memo.facets = {QStringLiteral("note")};
    memo.parentId = QStringLiteral("design");
    QList<Node> nodes = zoomModalBoard();
    nodes.append(memo);
    board_fixture::seedNodes(state().board(), NodeList::fromNodes(nodes));
    auto *page = new HomePage(state(), HomePage::Inputs{.dropHub = _hub.get()});
    _page.reset(page);
    page->resize(1400, 1000);
    page->show();
    QApplication::setActiveWindow(page);
    QVERIFY(QTest::qWaitForWindowActive(page));
    page->boardArea()->inputs().onOpenZoom(node(QStringLiteral("launch")));
    settle();
    auto *zoom = qobject_cast<ZoomViewModal *>(page->modals().window());
    QVERIFY(zoom);
    // Asks for the focus widget at every call, because it changes as windows and panels come and
    // go.
    const auto inZoom = [&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == zoom || zoom->isAncestorOf(focus));
    };

    // The note opens from the zoom window's panel, is written in and closed with Escape.
    zoom->viewState().startEditing(*node(QStringLiteral("memo")));
    settle();
    auto *button = zoom->detailPanel()->findChild<DetailGlyphButton *>(
        QStringLiteral("detail_open_notes_studio"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    // The note window is now the top one, with the zoom window waiting beneath it.
    auto *note = qobject_cast<FormattedNoteModal *>(page->modals().window());
    QVERIFY(note);
    // Typing before the focus has arrived in the note would send the letters elsewhere.
    QTRY_VERIFY(QApplication::focusWidget() && note->isAncestorOf(QApplication::focusWidget()));
    // Written in on purpose, so that the focus lies in a text field and the note has changed when
    // Escape closes it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Agenda"));
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    // Compared by pointer: the same zoom window has to come back, with its panel still open, not a
    // fresh one.
    QTRY_COMPARE(page->modals().window(), static_cast<QWidget *>(zoom));

    // The keys are the zoom window's again at once, without a click: Escape closes its panel,
    // then the window.
    QTRY_VERIFY(inZoom());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    QVERIFY(!zoom->viewState().overlayOpen());
    // Closing the panel deletes or hides the widget that may have held the focus, so the focus has
    // to stay within the window for the second Escape to arrive.
    QVERIFY(inZoom());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!page->modals().isOpen());
}

void TestZoomViewModal::uploadSpinnerTurns()
{
    using Action = ZoomHeaderModel::Action;
    // Motion is off for the other tests, and a spinner at rest would never change its angle; the
    // toolkit's own effects are switched on with it.
    kit_motion::setEnabled(true);
    QApplication::setEffectEnabled(Qt::UI_General, true);
    // Restores both switches however the test ends, including a failed check that returns early.
    // Left on, motion would upset the geometry checks of the tests that follow.
    const auto still = qScopeGuard([] {
        kit_motion::setEnabled(false);
        QApplication::setEffectEnabled(Qt::UI_General, false);
    });
    ZoomHeaderModel::Facts facts;
    facts.uploading = true;
    ZoomViewHeader header;
    header.setModel(ZoomHeaderModel::build(QStringLiteral("Level"), facts), 1160);
    header.show();
    // The header is shown in a window of its own, so that the button is really visible while it
    // turns.
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QWidget *file = header.actionButton(Action::File);
    const int first = file->property("spinnerAngle").toInt();
    // Any change of the angle is enough; speed and direction are left open, so the timing of the
    // machine doesn't matter.
    QTRY_VERIFY(file->property("spinnerAngle").toInt() != first);
}

WEXO_WIDGET_TEST_MAIN(TestZoomViewModal)
#include "tst_zoom_view_modal.moc"
