// The home page as a user meets it: its keys from every focus, quick capture over the board,
// undo and redo, and the drop listener that lives as long as the page.
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "capture/create_mode_switch.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_modal.h"
#include "client/backend_client.h"
#include "dates/ui_date_picker.h"
#include "detail/create_header_block.h"
#include "detail/create_node_form.h"
#include "detail/create_node_modal.h"
#include "detail/detail_comments_section.h"
#include "detail/detail_header_block.h"
#include "detail/detail_quick_add_button.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_subnodes_section.h"
#include "editing/ui_inline_title.h"
#include "file_drop/file_drop_hub.h"
#include "framing/kit_window_layer.h"
#include "hints/ui_hint_bubble.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/home_board_area.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "home/top_bar/home_search_field.h"
#include "home/top_bar/home_top_bar.h"
#include "look/kit_motion.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/live/markdown_live_controller.h"
#include "preferences/preferences.h"
#include "selection/ui_segmented_track.h"
#include "services/app_info_service.h"
#include "settings/store/settings_store.h"
#include "shell/qt_file_dialogs.h"
#include "stub_server.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using test_support::awaitTask;

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quickCaptureKeys();
    void typingAfterTheFilePickerStaysTyping();
    void descriptionEditorKeepsItsLinkKey();
    void windowFadesAndGrowsInAndOut();
    void quickCaptureAddsTheEntry();
    void emptyBoardButtonOpensTheCreateWindow();
    void switchCarriesTheEntryBothWays();
    void createWindowCreatesAndCloses();
    void undoAndRedo();
    void undoInTextFieldsAndUnderWindows();
    void undoRepaintsOnlyWhatChanged();
    void windowsStackAndCloseFromTheTop();
    void escapeClosesThePanel();
    void arrowsMoveAlongTheTiles();
    void dropListenerLivesWithThePage();
    void sectionsReachTheBody();
    void afterTheFirstFrame();
    void hintLiesUnderEveryWindow();

private:
    HomePage &makePage();
    QuickCaptureModal *quickCapture() const;
    CreateNodeModal *createWindow() const;
    void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void closeWindow();
    QString titleOf(const QString &id) const;

    std::unique_ptr<AppState> _state;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<HomePage> _page;
    QLineEdit *_field = nullptr;
};

void TestHomePage::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _hub = std::make_unique<FileDropHub>();
}

void TestHomePage::cleanup()
{
    _page.reset();
    _hub.reset();
    _state.reset();
}

HomePage &TestHomePage::makePage()
{
    _page = std::make_unique<HomePage>(*_state, HomePage::Inputs{.dropHub = _hub.get()});
    // A text field inside the page, as the top bar's search will be.
    _field = new QLineEdit(_page->columnWidget());
    _field->setGeometry(10, 10, 200, 30);
    _page->resize(1200, 800);
    _page->show();
    [&] { QVERIFY(QTest::qWaitForWindowActive(_page.get())); }();
    return *_page;
}

QuickCaptureModal *TestHomePage::quickCapture() const
{
    return qobject_cast<QuickCaptureModal *>(_page->modals().window());
}

CreateNodeModal *TestHomePage::createWindow() const
{
    return qobject_cast<CreateNodeModal *>(_page->modals().window());
}

void TestHomePage::press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    target->setFocus();
    QTest::keyClick(target, key, modifiers);
}

void TestHomePage::closeWindow()
{
    QVERIFY(quickCapture());
    QTest::keyClick(quickCapture()->line(), Qt::Key_Escape);
    QVERIFY(!_page->modals().isOpen());
}

QString TestHomePage::titleOf(const QString &id) const
{
    const NodePtr node = _state->board().findNodeById(id);
    return node ? node->title : QString();
}

void TestHomePage::quickCaptureKeys()
{
    HomePage &page = makePage();
    QCOMPARE(QApplication::focusWidget(), &page);

    // Ctrl+K from a text field, before the field deletes to the line's end.
    _field->setText(QStringLiteral("miete"));
    _field->setCursorPosition(0);
    press(_field, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(quickCapture());
    QCOMPARE(_field->text(), QStringLiteral("miete"));
    QTRY_COMPARE(QApplication::focusWidget(), quickCapture()->line());
    // The window's own typing is no page key.
    QTest::keyClicks(quickCapture()->line(), QStringLiteral("nnk"));
    QCOMPARE(quickCapture()->line()->toPlainText(), QStringLiteral("nnk"));
    closeWindow();
    QCOMPARE(QApplication::focusWidget(), _field);

    // The plain N key types in a field and opens from anywhere else.
    _field->clear();
    press(_field, Qt::Key_N);
    QCOMPARE(_field->text(), QStringLiteral("n"));
    QVERIFY(!page.modals().isOpen());
    press(&page, Qt::Key_N);
    QVERIFY(quickCapture());
    closeWindow();
    press(&page, Qt::Key_K, Qt::MetaModifier);
    QVERIFY(quickCapture());
    closeWindow();

    // A new shortcut works at once; with Ctrl it fires from a field too.
    _state->settings().setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
    press(&page, Qt::Key_N);
    QVERIFY(!page.modals().isOpen());
    press(_field, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(quickCapture());
    closeWindow();
    QCOMPARE(_field->text(), QStringLiteral("n"));
    // Shortcut openings never count toward the hint.
    QCOMPARE(page.controller().quickCaptureButtonCount(), 0);
}

// The toolkit's file dialog, opened by the panel's paperclip, takes the activation from the main
// window and gives it back its own way; whatever the application then records as focused, an N
// sent to the window goes into the text field the user clicked, and no quick capture opens.
void TestHomePage::typingAfterTheFilePickerStaysTyping()
{
    HomePage &page = makePage();
    QtFileDialogs dialogs(&page);
    FileDialogs::setShared(&dialogs);
    const auto unshare = qScopeGuard([] { FileDialogs::setShared(nullptr); });
    QTemporaryDir dir;
    const QString path = test_support::writeTestFile(dir, "offer.pdf", "%PDF-1.4");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("offer"),
                                                                        QStringLiteral("Offer"))}));
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("offer")));
    QTRY_VERIFY(page.boardArea()->detailSidebar());
    DetailSidebar *panel = page.boardArea()->detailSidebar();

    auto *paperclip = panel->subnodesSection()->findChild<DetailQuickAddButton *>(
        QStringLiteral("quickAdd_file"));
    QVERIFY(paperclip);
    QTest::mouseClick(paperclip, Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
    // Typed into its focused name field, as a user would.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog *>(dialog)->accept();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QApplication::processEvents();
    // The toolkit now records no focused widget (offscreen the activation goes back to no
    // window). Each field is clicked as a user would, and the key goes to the window, which
    // still hands it to the field it has focused.
    const auto typeN = [&page](QWidget *field) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, field->height() / 2));
        QTest::keyClick(page.windowHandle(), Qt::Key_N);
    };
    HomeSearchField *search = page.topBar()->searchField();
    typeN(search);
    QCOMPARE(search->text(), QStringLiteral("n"));
    QVERIFY(!page.modals().isOpen());

    UiInlineTitle *title = panel->headerBlock()->title();
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(8, title->height() / 2));
    QTRY_VERIFY(title->isEditing());
    typeN(title->field());
    QCOMPARE(title->field()->text(), QStringLiteral("nOffer"));
    QVERIFY(!page.modals().isOpen());

    QPlainTextEdit *comment = panel->commentsSection()->inputField();
    typeN(comment);
    QCOMPARE(comment->toPlainText(), QStringLiteral("n"));
    QVERIFY(!page.modals().isOpen());

    // Outside a field N still opens quick capture.
    page.boardArea()->grid()->setFocus();
    QTest::keyClick(page.windowHandle(), Qt::Key_N);
    QVERIFY(quickCapture());
}

void TestHomePage::descriptionEditorKeepsItsLinkKey()
{
    makePage();
    const std::unique_ptr<MarkdownLiveController> markdown =
        markdown_live_controller::createMarkdownLiveController(QStringLiteral("Preise klären"));
    auto *editor = new DescriptionEditorField(*markdown, _page->columnWidget());
    editor->setGeometry(10, 60, 400, 120);
    editor->show();
    int links = 0;
    editor->onLink = [&links] { ++links; };
    QTextEdit *text = editor->findChild<QTextEdit *>();
    press(text, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(links, 1);
    QVERIFY(!_page->modals().isOpen());
    delete editor;
}

void TestHomePage::windowFadesAndGrowsInAndOut()
{
    HomePage &page = makePage();
    QApplication::setEffectEnabled(Qt::UI_General, true);
    const auto motionOff =
        qScopeGuard([] { QApplication::setEffectEnabled(Qt::UI_General, false); });
    QVERIFY(kit_motion::enabled());
    page.openQuickCaptureModal();
    KitWindowLayer *layer = page.modals().layer();
    QVERIFY(layer);
    QVERIFY(layer->progress() < 0.5);
    QVERIFY(qAbs(layer->scale() - 0.92) < 0.04);
    // While it moves the window shows as a picture; its line takes the focus once shown.
    QVERIFY(quickCapture()->graphicsEffect());
    QTRY_COMPARE(QApplication::focusWidget(), quickCapture()->line());
    QTRY_COMPARE_WITH_TIMEOUT(layer->progress(), 1.0, 2000);
    QCOMPARE(layer->scale(), 1.0);
    QVERIFY(!quickCapture()->graphicsEffect());

    // Closed at once for the page's keys; the layer leaves after its fade.
    QTest::keyClick(quickCapture()->line(), Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());
    QVERIFY(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPointer<KitWindowLayer> leaving(layer);
    QTRY_VERIFY_WITH_TIMEOUT(!leaving, 2000);
}

void TestHomePage::quickCaptureAddsTheEntry()
{
    HomePage &page = makePage();
    page.openQuickCaptureModal(std::nullopt, true);
    QuickCaptureModal *window = quickCapture();
    QVERIFY(window);
    // The window lies over the whole main window.
    QCOMPARE(page.modals().layer()->geometry(), page.rect());
    QCOMPARE(window->geometry(), page.rect());
    QTest::keyClicks(window->line(), QStringLiteral("Call Anna back"));
    QTest::keyClick(window->line(), Qt::Key_Return);
    QCOMPARE(_state->board().nodes().size(), 1);
    const Node &added = _state->board().nodes().at(0);
    QCOMPARE(added.title, QStringLiteral("Call Anna back"));
    QVERIFY(!_state->board().selectedNode());
    QCOMPARE(_state->board().spotlightNodeId(), added.id);
    // The window stays for the next entry.
    QCOMPARE(quickCapture(), window);
    QCOMPARE(page.controller().quickCaptureButtonCount(), 1);
}

void TestHomePage::emptyBoardButtonOpensTheCreateWindow()
{
    HomePage &page = makePage();
    QWidget *button = page.boardArea()->grid()->card()->createButton();
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(createWindow());
    // From the board the window offers the way to quick capture.
    QVERIFY(createWindow()->form()->modeSwitch());
}

void TestHomePage::switchCarriesTheEntryBothWays()
{
    awaitTask(_state->projects().addProject(
        Project(QStringLiteral("p1"), QStringLiteral("Clients"), QStringLiteral("#0284C7"))));
    HomePage &page = makePage();
    page.openQuickCaptureModal();
    QuickCaptureModal *quick = quickCapture();
    QVERIFY(quick);
    QTest::keyClicks(quick->line(), QStringLiteral("Call Anna #Clients !! 45m morgen"));
    // The form segment of the switch opens the create window with the entry.
    QTest::keyClick(quick->line(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    CreateNodeModal *form = createWindow();
    QVERIFY(form);
    QCOMPARE(_state->board().lastCreateMode(), QStringLiteral("form"));
    const Node &draft = form->form()->controller().draft();
    QCOMPARE(form->form()->header()->titleField()->text(), QStringLiteral("Call Anna"));
    QCOMPARE(draft.projectId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(draft.stars, 2);
    QCOMPARE(draft.estimateMin, std::optional<qint64>(45));
    QVERIFY(draft.dueDate);
    QVERIFY(_state->board().nodes().isEmpty());

    // The way back carries what the form changed.
    form->form()->header()->titleField()->setText(QStringLiteral("Call Anna back"));
    form->form()->controller().update(draft.copyWith({.stars = 3}));
    QCOMPARE(form->form()->controller().titleText(), QStringLiteral("Call Anna back"));
    UiSegmentedTrack *track = form->form()->modeSwitch()->track();
    QTest::mouseClick(track, Qt::LeftButton, {}, track->segmentBoxes().at(0).center().toPoint());
    QCOMPARE(_state->board().lastCreateMode(), QStringLiteral("quick"));
    quick = quickCapture();
    QVERIFY(quick);
    QCOMPARE(quick->controller().line().trimmed(), QStringLiteral("Call Anna back"));
    QCOMPARE(quick->line()->toPlainText().trimmed(), QStringLiteral("Call Anna back"));
    QCOMPARE(quick->controller().effective().stars, 3);
    QCOMPARE(quick->controller().effective().projectId,
             std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(quick->controller().effective().effort, std::optional<qint64>(45));
}

void TestHomePage::createWindowCreatesAndCloses()
{
    HomePage &page = makePage();
    page.openCreateNodeModal();
    CreateNodeModal *window = createWindow();
    QVERIFY(window);
    QCOMPARE(window->geometry(), page.rect());
    // A click on the barrier closes without creating.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, page.height() - 5));
    QVERIFY(!page.modals().isOpen());
    QVERIFY(_state->board().nodes().isEmpty());

    page.openCreateNodeModal();
    window = createWindow();
    QVERIFY(window);
    QLineEdit *title = window->form()->header()->titleField();
    QTest::keyClicks(title, QStringLiteral("Plan the trip"));
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(_state->board().nodes().size(), 1);
    const Node &added = _state->board().nodes().at(0);
    QCOMPARE(added.title, QStringLiteral("Plan the trip"));
    QCOMPARE(added.estimateMin, std::optional<qint64>(30));
    QVERIFY(!_state->board().selectedNode());
    QCOMPARE(_state->board().spotlightNodeId(), added.id);
    QVERIFY(!page.modals().isOpen());
}

void TestHomePage::undoAndRedo()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("offer"),
                                                                        QStringLiteral("Offer"))}));

    // Nothing to undo: the key changes nothing.
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));

    Node renamed = *_state->board().findNodeById(QStringLiteral("offer"));
    renamed.title = QStringLiteral("Final offer");
    _state->board().updateNode(renamed);
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    press(&page, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
    press(&page, Qt::Key_Z, Qt::MetaModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    // Another modifier with Z is neither.
    press(&page, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    press(&page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
}

void TestHomePage::undoRepaintsOnlyWhatChanged()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(
        _state->board(), NodeList::fromNodes({Node(QStringLiteral("a"), QStringLiteral("First")),
                                              Node(QStringLiteral("b"), QStringLiteral("Second")),
                                              Node(QStringLiteral("c"), QStringLiteral("Third"))}));
    _state->notify(state_aspects::all);
    MurtaGrid *grid = page.boardArea()->grid();
    QTRY_COMPARE(grid->tileCount(), 3);
    const auto paints = [grid](const char *id) {
        return grid->tileOf(QString::fromLatin1(id))->paintCount();
    };
    QTRY_VERIFY(paints("a") > 0 && paints("b") > 0 && paints("c") > 0);

    Node renamed = *_state->board().findNodeById(QStringLiteral("b"));
    renamed.title = QStringLiteral("Second, renamed");
    const int beforeEdit = paints("b");
    _state->board().updateNode(renamed);
    QTRY_VERIFY(paints("b") > beforeEdit);
    HomeTopBar *bar = page.topBar();
    QTRY_VERIFY(bar->undoButton()->parts().reacts);
    const UiGhostIconButton *undoButton = bar->undoButton();

    // The step repaints its tile and the history buttons, not the page under every tile.
    const int a = paints("a");
    const int b = paints("b");
    const int c = paints("c");
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("b"), QStringLiteral("Second"));
    QTRY_VERIFY(paints("b") > b);
    QTRY_VERIFY(bar->redoButton()->parts().reacts);
    QVERIFY(!bar->undoButton()->parts().reacts);
    QCOMPARE(bar->undoButton(), undoButton);
    QCOMPARE(paints("a"), a);
    QCOMPARE(paints("c"), c);
}

void TestHomePage::undoInTextFieldsAndUnderWindows()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("offer"),
                                                                        QStringLiteral("Offer"))}));
    Node renamed = *_state->board().findNodeById(QStringLiteral("offer"));
    renamed.title = QStringLiteral("Final offer");
    _state->board().updateNode(renamed);

    // In a title field the keys undo the typing; the board keeps its step.
    _field->clear();
    _field->setFocus();
    QTest::keyClicks(_field, QStringLiteral("Final"));
    QTest::keyClick(_field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(_field->text(), QString());
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));

    // Over an open window the page's keys do nothing.
    page.openQuickCaptureModal();
    QVERIFY(quickCapture());
    QTest::keyClick(quickCapture(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(quickCapture()->line(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
    QVERIFY(_state->history().canUndo());
    closeWindow();
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
}

void TestHomePage::windowsStackAndCloseFromTheTop()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("offer"),
                                                                        QStringLiteral("Offer"))}));
    page.openQuickCaptureModal();
    QuickCaptureModal *capture = quickCapture();
    QTRY_COMPARE(QApplication::focusWidget(), capture->line());

    // The date picker opens over quick capture, in the same window.
    capture->controller().pickDate(QStringLiteral("pick"));
    QCOMPARE(page.modals().depth(), 2);
    auto *picker = qobject_cast<UiDatePicker *>(page.modals().window());
    QVERIFY(picker);
    QCOMPARE(picker->window(), page.window());
    QCOMPARE(QApplication::focusWidget(), picker);
    // The page's keys stay silent under both.
    QTest::keyClick(picker, Qt::Key_N);
    QTest::keyClick(picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.modals().depth(), 2);

    // Escape closes only the top one; the focus is back in quick capture's line.
    QTest::keyClick(picker, Qt::Key_Escape);
    QCOMPARE(page.modals().depth(), 1);
    QCOMPARE(quickCapture(), capture);
    QCOMPARE(QApplication::focusWidget(), capture->line());

    // So does a click on the barrier: the picker's, not quick capture's.
    capture->controller().pickDate(QStringLiteral("pick"));
    QCOMPARE(page.modals().depth(), 2);
    QTest::mouseClick(page.modals().layer(), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(page.modals().depth(), 1);

    QTest::keyClick(capture->line(), Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());
    QCOMPARE(QApplication::focusWidget(), &page);
}

void TestHomePage::escapeClosesThePanel()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("offer"),
                                                                        QStringLiteral("Offer"))}));
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("offer")));
    QTRY_VERIFY(page.boardArea()->detailSidebar());

    // A window over the panel goes first.
    page.openQuickCaptureModal();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());
    QVERIFY(_state->board().selectedNode());

    // A text field keeps its own Escape.
    press(_field, Qt::Key_Escape);
    QVERIFY(_state->board().selectedNode());

    press(&page, Qt::Key_Escape);
    QVERIFY(!_state->board().selectedNode());
    QTRY_VERIFY(!page.boardArea()->detailSidebar());
    NodeTile *tile = page.boardArea()->grid()->tileOf(QStringLiteral("offer"));
    QCOMPARE(QApplication::focusWidget(), tile);
}

void TestHomePage::arrowsMoveAlongTheTiles()
{
    HomePage &page = makePage();
    board_fixture::seedNodes(
        _state->board(), NodeList::fromNodes({Node(QStringLiteral("a"), QStringLiteral("First")),
                                              Node(QStringLiteral("b"), QStringLiteral("Second")),
                                              Node(QStringLiteral("c"), QStringLiteral("Third"))}));
    _state->notify(state_aspects::all);
    MurtaGrid *grid = page.boardArea()->grid();
    QTRY_COMPARE(grid->tileCount(), 3);
    // The tiles in reading order: rows top to bottom, each left to right.
    QList<NodeTile *> tiles;
    for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        tiles.append(grid->tileOf(id));
    std::sort(tiles.begin(), tiles.end(), [](NodeTile *l, NodeTile *r) {
        const QPoint a = l->mapTo(l->window(), QPoint());
        const QPoint b = r->mapTo(r->window(), QPoint());
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    tiles.first()->setFocus();
    QTest::keyClick(tiles.first(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), tiles.at(1));
    QTest::keyClick(tiles.at(1), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), tiles.at(2));
    // At the end the focus stays.
    QTest::keyClick(tiles.at(2), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), tiles.at(2));
    QTest::keyClick(tiles.at(2), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), tiles.at(1));

    // Enter opens the focused tile.
    QTest::keyClick(tiles.at(1), Qt::Key_Return);
    QVERIFY(_state->board().selectedNode());
    QCOMPARE(_state->board().selectedNode()->id, tiles.at(1)->node()->id);
}

void TestHomePage::dropListenerLivesWithThePage()
{
    QVERIFY(!_hub->isListening());
    makePage();
    QVERIFY(_hub->isListening());
    // The window makes the next page before the last one goes.
    auto next = std::make_unique<HomePage>(*_state, HomePage::Inputs{.dropHub = _hub.get()});
    _page.reset();
    QVERIFY(_hub->isListening());
    next.reset();
    QVERIFY(!_hub->isListening());
}

void TestHomePage::sectionsReachTheBody()
{
    HomePage &page = makePage();
    HomePageController &view = page.controller();
    QCOMPARE(page.shownBody(), page.boardArea());
    QVERIFY(page.sectionHeaderSlot()->isVisibleTo(&page));

    view.showList();
    QCOMPARE(page.boardArea()->inputs().viewMode, QStringLiteral("list"));
    QVERIFY(page.boardArea()->listSlot()->isVisible());
    view.toggleCompleted();
    QVERIFY(page.boardArea()->inputs().showCompleted);

    view.showInsights();
    QVERIFY(page.shownBody() != page.boardArea());
    QVERIFY(!page.sectionHeaderSlot()->isVisibleTo(&page));
    // Not the administrator: the board with its header.
    view.showAdmin();
    QCOMPARE(page.shownBody(), page.boardArea());
    QVERIFY(page.columnWidget()->isVisible());
    QVERIFY(!page.adminSlot()->isVisible());
    QVERIFY(page.sectionHeaderSlot()->isVisibleTo(&page));
}

void TestHomePage::afterTheFirstFrame()
{
    test_support::StubServer stub;
    stub.answer = test_support::StubServer::http("200 OK", "Content-Type: application/json\r\n",
                                                 "{\"app_version\":\" 2.4.0 \"}");
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    BackendConfig config;
    config.backendUrl = stub.url();
    config.anonKey = QStringLiteral("anon-key");
    BackendClient client(config, prefs);
    AppInfoService info(client);

    // A page gone before its first frame asks for nothing.
    {
        HomePage hidden(*_state, {.appInfo = &info, .dropHub = _hub.get()});
        hidden.show();
        hidden.hide();
        QTest::qWait(50);
    }
    QVERIFY(stub.requestHead.isEmpty());

    // The example-board check runs once the board is shown (here: without a workspace).
    QTest::ignoreMessage(QtDebugMsg, "Onboarding: no active workspace, not seeding.");
    // As a guest, so the announcement check asks nothing of the one-answer stub.
    _page = std::make_unique<HomePage>(
        *_state, HomePage::Inputs{.appInfo = &info, .dropHub = _hub.get(), .isGuestSession = [] {
                                      return true;
                                  }});
    _page->show();
    QTRY_COMPARE(info.version(), QStringLiteral("2.4.0"));
    QVERIFY(stub.requestHead.contains("/rest/v1/app_settings"));
}

// The onboarding hint belongs to the board: a window over the board dims it like the rest, in
// what reaches the screen, and it grows with the text scale.
void TestHomePage::hintLiesUnderEveryWindow()
{
    HomePage &page = makePage();
    _state->session().raiseHint(QStringLiteral("hint_first_task"));
    _state->session().flushChanges();
    QCoreApplication::processEvents();
    UiHintBubble *bubble = nullptr;
    for (UiHintBubble *shown : page.findChildren<UiHintBubble *>())
        if (shown->isVisible() && shown->hint())
            bubble = shown;
    QVERIFY(bubble);
    QWidget *window = page.window();
    const QPoint spot =
        bubble->mapTo(window, QPoint(bubble->width() / 2, UiHintBubble::cardInset + 12));
    const auto onScreen = [window, spot] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().pixelColor(spot);
    };
    const QColor open = onScreen();
    QVERIFY(open.lightness() > 200); // the card itself

    page.openQuickCaptureModal();
    QTRY_VERIFY(quickCapture());
    QVERIFY(bubble->isCovered());
    QTRY_VERIFY(onScreen().lightness() < open.lightness() - 10);
    QCOMPARE(window->childAt(spot) == bubble || bubble->isAncestorOf(window->childAt(spot)), false);
    // Anything the state changes now repaints the board under the window, not the hint over it.
    _state->session().raiseHint(QStringLiteral("hint_hold"));
    _state->board().notify(StateAspect::Nodes);
    _state->board().flushChanges();
    _state->session().flushChanges();
    QVERIFY(onScreen().lightness() < open.lightness() - 10);
    // A window over that window keeps it covered; the last one closed shows it again.
    page.openCreateNodeModal(std::nullopt, Node(QStringLiteral("p"), QStringLiteral("Parent")));
    QTRY_VERIFY(createWindow());
    QVERIFY(bubble->isCovered());
    _page->modals().close();
    QTRY_VERIFY(quickCapture());
    QVERIFY(bubble->isCovered());
    closeWindow();
    QVERIFY(!bubble->isCovered());
    QTRY_VERIFY(onScreen().lightness() > 200);
}

WEXO_WIDGET_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
