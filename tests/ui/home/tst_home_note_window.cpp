// The note window from the home page: a new note opens in it, so do the detail panel's note
// button and a note row of its subnodes; it saves through the board, and over it the folder
// picker stacks with Escape closing only the top window and the page's keys silent beneath.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "capture/quick_capture_modal.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_subnodes_section.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "look/kit_motion.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QTest>

class TestHomeNoteWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newNoteOpensInTheWindow();
    void detailPanelOpensItsNotes();
    void windowsStackOverTheNoteWindow();

private:
    HomePage &makePage();
    FormattedNoteModal *noteWindow() const;

    std::unique_ptr<AppState> _state;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<HomePage> _page;
};

void TestHomeNoteWindow::init()
{
    kit_motion::setEnabled(false);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _hub = std::make_unique<FileDropHub>();
}

void TestHomeNoteWindow::cleanup()
{
    _page.reset();
    _hub.reset();
    _state.reset();
}

HomePage &TestHomeNoteWindow::makePage()
{
    _page = std::make_unique<HomePage>(*_state, HomePage::Inputs{.dropHub = _hub.get()});
    _page->resize(1300, 900);
    _page->show();
    [&] { QVERIFY(QTest::qWaitForWindowActive(_page.get())); }();
    return *_page;
}

FormattedNoteModal *TestHomeNoteWindow::noteWindow() const
{
    return qobject_cast<FormattedNoteModal *>(_page->modals().window());
}

void TestHomeNoteWindow::newNoteOpensInTheWindow()
{
    HomePage &page = makePage();
    page.createNewNoteInNotesStudio();
    FormattedNoteModal *window = noteWindow();
    QVERIFY(window);
    const NodePtr added = _state->board().findNodeById(window->controller().note().id);
    QVERIFY(added);
    QCOMPARE(added->title, QStringLiteral("New note"));
    // The top bar's own note goes to the default folder, whatever the canvas shows; the
    // canvas's own button uses its chosen folder.
    QCOMPARE(added->area, std::optional<QString>(QStringLiteral("General Notes")));
    QCOMPARE(_state->board().selectedNode()->id, added->id);
    QCOMPARE(window->titleField()->text(), QStringLiteral("New note"));

    // Typed and closed at once: the board holds the text.
    window->titleField()->selectAll();
    QTest::keyClicks(window->titleField(), QStringLiteral("Shopping"));
    QTest::mouseClick(window->saveCloseButton(), Qt::LeftButton);
    QVERIFY(!page.modals().isOpen());
    QCOMPARE(_state->board().findNodeById(added->id)->title, QStringLiteral("Shopping"));
}

void TestHomeNoteWindow::detailPanelOpensItsNotes()
{
    HomePage &page = makePage();
    Node task(QStringLiteral("task"), QStringLiteral("Offer"));
    Node note(QStringLiteral("note"), QStringLiteral("Minutes"), QStringLiteral("note"));
    note.parentId = QStringLiteral("task");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({task, note}));

    // The panel of a note: its note button.
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("note")));
    QTRY_VERIFY(page.boardArea()->detailSidebar());
    auto *button = page.boardArea()->detailSidebar()->findChild<DetailGlyphButton *>(
        QStringLiteral("detail_open_notes_studio"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(noteWindow());
    QCOMPARE(noteWindow()->controller().note().id, QStringLiteral("note"));
    QCOMPARE(noteWindow()->parentText(), QStringLiteral("Offer"));
    QTest::keyClick(noteWindow()->titleField(), Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());

    // The panel of its task: the note row opens the window and leaves the selection.
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("task")));
    QTRY_COMPARE(page.boardArea()->detailSidebar()->node()->id, QStringLiteral("task"));
    DetailSubnodesSection *section = page.boardArea()->detailSidebar()->subnodesSection();
    QTRY_COMPARE(section->rowWidgets().size(), 1);
    DetailListRow *row = section->rowWidgets().at(0);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
    QVERIFY(noteWindow());
    QCOMPARE(noteWindow()->controller().note().id, QStringLiteral("note"));
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("task"));
}

void TestHomeNoteWindow::windowsStackOverTheNoteWindow()
{
    HomePage &page = makePage();
    Node note(QStringLiteral("note"), QStringLiteral("Minutes"), QStringLiteral("note"));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({note}));
    page.openNoteWindow(QStringLiteral("note"));
    FormattedNoteModal *window = noteWindow();
    QVERIFY(window);
    QCOMPARE(QApplication::focusWidget(), window->titleField());
    QTest::keyClicks(window->titleField(), QStringLiteral(" kept"));

    // The folder picker over it, in the same stack; the page's keys stay silent.
    QTest::mouseClick(window->folderBox(), Qt::LeftButton);
    QCOMPARE(page.modals().depth(), 2);
    auto *picker = qobject_cast<SearchableFolderPicker *>(page.modals().window());
    QVERIFY(picker);
    QCOMPARE(QApplication::focusWidget(), picker->searchField());
    QTest::keyClick(picker->searchField(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(picker->searchField(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.modals().depth(), 2);

    // Escape closes only the picker; the focus is back on the folder box, the edit waiting.
    QTest::keyClick(picker->searchField(), Qt::Key_Escape);
    QCOMPARE(page.modals().depth(), 1);
    QCOMPARE(noteWindow(), window);
    QCOMPARE(QApplication::focusWidget(), window->folderBox());
    QCOMPARE(_state->board().findNodeById(QStringLiteral("note"))->title,
             QStringLiteral("Minutes"));

    // Escape on the note window saves it and closes the last window; the page has its keys back.
    QTest::keyClick(window->titleField(), Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());
    QCOMPARE(_state->board().findNodeById(QStringLiteral("note"))->title,
             QStringLiteral("Minutes kept"));
    QCOMPARE(QApplication::focusWidget(), &page);
    QTest::keyClick(&page, Qt::Key_N);
    QTRY_VERIFY(qobject_cast<QuickCaptureModal *>(page.modals().window()));
}

WEXO_WIDGET_TEST_MAIN(TestHomeNoteWindow)
#include "tst_home_note_window.moc"
