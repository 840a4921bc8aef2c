// The note window as a user meets it: its size in windows large and small, the header's save
// status while typing, every way of closing it saving the latest text once, the folder and parent
// boxes with their pickers, and a note of another id handed in while an edit waits.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "detail/detail_list_row.h"
#include "detail/show_searchable_node_picker.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "look/kit_motion.h"
#include "manual_note_timer.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/note_rich_text_view.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The base note for the window tests. It sets no area, so the folder box has to come up with
// "General Notes" by itself, and its parent "task-1" exists only where a test has seeded that task
// on the board.
Node noteModalNote(const QString &id = QStringLiteral("note-1"))
{
    Node note(id, QStringLiteral("Plan"), QStringLiteral("note"));
    note.body = QStringLiteral("First line");
    note.parentId = QStringLiteral("task-1");
    return note;
}

} // namespace

// A folder's write that ends only when the test says so.
class HeldNoteFolderWrite : public QObject
{
    Q_OBJECT

public:
    // The coroutine suspends here until released() is emitted, so the caller of add() stays in the
    // middle of its folder write for as long as the test wants. The name is ignored, because only
    // the timing matters.
    QCoro::Task<> add(QString) { co_await qCoro(this, &HeldNoteFolderWrite::released); }

signals:
    void released();
};

class TestFormattedNoteModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cardSize_data();
    void cardSize();
    void gripsStopAtTheMinimum();
    void headerShowsSavingUntilTheTimerSaves();
    void everyCloseSavesTheLatestTextOnce_data();
    void everyCloseSavesTheLatestTextOnce();
    void boxesShowFolderAndParent();
    void pickersSaveAtOnce();
    void windowClosedWhileTheFolderIsStoredWritesNothing();
    void anotherNoteHandedInSavesTheOldText();
    void newNoteTitleIsReplacedAndTabWritesOn_data();
    void newNoteTitleIsReplacedAndTabWritesOn();

private:
    // The default window of 1200 × 900 leaves room around a card of 1040 × 760, which the click on
    // the veil at (5, 5) depends on.
    FormattedNoteModal *open(const Node &note, QSize window = {1200, 900});
    void typeTitle(const QString &text);

    // The window's save callback writes to this state's board, so the state has to outlive the
    // window. It is declared first and therefore destroyed last, and cleanup() keeps the same
    // order.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // A clock moved by hand. open() passes its singleShot() to the window, so a waiting save runs
    // only when a test calls advance().
    ManualNoteTimer _timer;
    QList<Node> _saves;
    // Counts only the calls of the close callback given in open(). A close made directly on the
    // window stack does not add to it.
    int _closed = 0;
    // Turns null by itself once the window is deleted, which is how the tests see that a closed
    // window is really gone and not just hidden.
    QPointer<FormattedNoteModal> _modal;
};

void TestFormattedNoteModal::init()
{
    kit_motion::setEnabled(false);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    Node task(QStringLiteral("task-1"), QStringLiteral("Write the offer"));
    Node goal(QStringLiteral("goal-1"), QStringLiteral("Run far"), QStringLiteral("goal"));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({noteModalNote(), task, goal}));
    // QTest uses one object for all test functions and data rows, so the clock, the recorded saves
    // and the close count have to start over before each of them.
    _timer = {};
    _saves.clear();
    _closed = 0;
}

void TestFormattedNoteModal::cleanup()
{
    // Deleting the window can still save a pending edit through the callback in open(), which
    // writes to the board. With the state reset first, that callback would reach a dead object.
    _window.reset();
    _look.reset();
    _state.reset();
}

FormattedNoteModal *TestFormattedNoteModal::open(const Node &note, QSize window)
{
    _window = std::make_unique<QWidget>();
    _window->resize(window);
    _window->show();
    // The save callback captures this reference. It is bound to the AppState object itself and not
    // to a local copy, so it stays valid after open() has returned.
    AppState &state = *_state;
    _modal = new FormattedNoteModal(
        state.board(), state.notes(), note,
        [this, &state](const Node &saved) {
            // The save is recorded before the board takes it, so a test sees it in the list even
            // before the board has told the window about the change.
            _saves.append(saved);
            state.board().updateNode(saved);
        },
        [this] {
            // This plays the owner's part: the window only asks to be closed, and the owner takes
            // it off the stack. Without the stack call a click on the close icon would be counted,
            // but the depth would stay at 1.
            ++_closed;
            KitWindowStack::of(_window.get())->close(_modal);
        },
        _timer.singleShot());
    FormattedNoteModal::open(_window.get(), _modal);
    return _modal;
}

void TestFormattedNoteModal::typeTitle(const QString &text)
{
    // The title's caret stands at its end, so the keys are added to what is there: " B" after
    // "Plan" gives "Plan B". The text is only pending afterwards, until the timer or a close saves
    // it.
    _modal->titleField()->setFocus();
    QTest::keyClicks(_modal->titleField(), text);
}

void TestFormattedNoteModal::cardSize_data()
{
    // The maxima column is the upper bound for the given window and the card column is the size
    // the window opens with. They differ when the normal size is below the bound, or when the
    // minimum is above it.
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("maxima");
    QTest::addColumn<QSize>("card");
    QTest::newRow("roomy window keeps 1040 × 760")
        << QSize(1200, 900) << QSize(1168, 868) << QSize(1040, 760);
    // Less 32 this window would give 468 × 368, but the expected bound goes back to the full 1040
    // × 760, so the card is larger than its window.
    QTest::newRow("tiny window: maxima 1040 and 760")
        << QSize(500, 400) << QSize(1040, 760) << QSize(1040, 760);
    // 1000 − 32 = 968 limits the width, while 800 − 32 = 768 is more than the normal height, so
    // the height stays at 760.
    QTest::newRow("window less 32") << QSize(1000, 800) << QSize(968, 768) << QSize(968, 760);
    // 505 − 32 = 473 and 425 − 32 = 393 are kept as bounds here, unlike in the 500 × 400 row. Both
    // are below the minimum of 480 × 400, and the minimum decides the card's size.
    QTest::newRow("bounds cross: minimum wins")
        << QSize(505, 425) << QSize(473, 393) << QSize(480, 400);
}

void TestFormattedNoteModal::cardSize()
{
    QFETCH(QSize, window);
    const FloatingWindowFrame::Options options = FormattedNoteModal::frameOptions();
    // The bound is computed from the options alone, before a window exists, so a wrong rule shows
    // up apart from a wrong layout of the card.
    QTEST(QSize(FloatingWindowFrame::upperBound(window.width(), options.width),
                FloatingWindowFrame::upperBound(window.height(), options.height)),
          "maxima");
    FormattedNoteModal *modal = open(noteModalNote(), window);
    QTEST(modal->cardRect().size(), "card");
}

void TestFormattedNoteModal::gripsStopAtTheMinimum()
{
    FormattedNoteModal *modal = open(noteModalNote());
    auto *corner = modal->findChild<QWidget *>(QStringLiteral("cornerGrip"));
    QVERIFY(corner);
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(2, 2));
    // The event is built by hand so that it carries the left button as held during the move. Its
    // local position stays at (2, 2) and only the global one travels, so the drag has to be
    // measured globally. 3000 pixels is far more than the 560 × 360 between the normal size and
    // the minimum.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), corner->mapToGlobal(QPointF(-3000, -3000)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(corner, &move);
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(modal->cardRect().size(), QSize(480, 400));
}

void TestFormattedNoteModal::headerShowsSavingUntilTheTimerSaves()
{
    FormattedNoteModal *modal = open(noteModalNote());
    QCOMPARE(modal->statusText(), QStringLiteral("Saved"));
    QCOMPARE(modal->titleField()->text(), QStringLiteral("Plan"));
    typeTitle(QStringLiteral(" B"));
    QCOMPARE(modal->statusText(), QStringLiteral("Saving…"));
    // The wait is 400 ms: at 399 nothing may be saved yet, and the one millisecond after it brings
    // exactly one save.
    _timer.advance(399ms);
    QVERIFY(_saves.isEmpty());
    _timer.advance(1ms);
    QCOMPARE(_saves.size(), 1);
    QCOMPARE(_saves[0].title, QStringLiteral("Plan B"));
    QCOMPARE(modal->statusText(), QStringLiteral("Saved"));
    // The board took the save and the window follows its copy.
    QCOMPARE(_state->board().findNodeById(QStringLiteral("note-1"))->title,
             QStringLiteral("Plan B"));

    // The editor's text starts the same wait.
    modal->editor()->view()->setFocus();
    // Where the caret stands in the body is left open, so the check below only asks that the saved
    // markdown contains the character.
    QTest::keyClicks(modal->editor()->view(), QStringLiteral("!"));
    QCOMPARE(modal->statusText(), QStringLiteral("Saving…"));
    _timer.advance(400ms);
    QCOMPARE(_saves.size(), 2);
    QVERIFY(_saves[1].body->contains(QLatin1Char('!')));
}

void TestFormattedNoteModal::everyCloseSavesTheLatestTextOnce_data()
{
    QTest::addColumn<QString>("way");
    // The number of times the owner's close callback is expected: 1 where the user closes the
    // window, 0 where the window is taken away from outside.
    QTest::addColumn<int>("ownerCloses");
    QTest::newRow("veil") << QStringLiteral("veil") << 1;
    QTest::newRow("save and close") << QStringLiteral("save") << 1;
    QTest::newRow("close icon") << QStringLiteral("icon") << 1;
    QTest::newRow("Escape") << QStringLiteral("escape") << 1;
    // The stack closes it (a window under it closing, the owner): no close call of its own.
    QTest::newRow("windows closes it") << QStringLiteral("windows") << 0;
    // The window is destroyed together with its parent widget, without any close request. The
    // typed text still has to be saved on the way out.
    QTest::newRow("removed with its window") << QStringLiteral("removed") << 0;
}

void TestFormattedNoteModal::everyCloseSavesTheLatestTextOnce()
{
    QFETCH(QString, way);
    FormattedNoteModal *modal = open(noteModalNote());
    // The clock is not moved after typing, so the save counted below can only come from the close
    // itself.
    typeTitle(QStringLiteral(" now"));
    if (way == QLatin1String("veil"))
        QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5));
    else if (way == QLatin1String("save"))
        QTest::mouseClick(modal->saveCloseButton(), Qt::LeftButton);
    else if (way == QLatin1String("icon"))
        QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(modal->titleField(), Qt::Key_Escape);
    else if (way == QLatin1String("windows"))
        KitWindowStack::of(_window.get())->close(modal);
    else
        _window.reset();
    QCOMPARE(_saves.size(), 1);
    QCOMPARE(_saves[0].title, QStringLiteral("Plan now"));
    QTEST(_closed, "ownerCloses");
    // In the row that removes the parent widget there is no stack left to ask.
    if (_window)
        QCOMPARE(KitWindowStack::of(_window.get())->depth(), 0);
    // The wait started by typing would have ended within this second. The count must stay at 1, or
    // the same text would be saved twice.
    _timer.advance(1s);
    QTRY_VERIFY(!_modal);
    QCOMPARE(_saves.size(), 1);
}

void TestFormattedNoteModal::boxesShowFolderAndParent()
{
    Node note = noteModalNote();
    FormattedNoteModal *modal = open(note);
    QCOMPARE(modal->folderText(), QStringLiteral("General Notes"));
    QCOMPARE(modal->parentCaption(), QStringLiteral("TASK"));
    QCOMPARE(modal->parentText(), QStringLiteral("Write the offer"));
    QVERIFY(modal->detachButton());
    QCOMPARE(modal->detachButton()->toolTip(), QStringLiteral("Detach parent"));

    // The parent leaves the board: the standalone look, the id kept in the next save.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({noteModalNote()}));
    // The checks follow without a turn of the event loop, so the change is announced and flushed
    // by hand to reach the window before them.
    _state->board().notify(StateAspect::Nodes);
    _state->board().flushChanges();
    QCOMPARE(modal->parentCaption(), QStringLiteral("PARENT TASK"));
    QCOMPARE(modal->parentText(), QStringLiteral("Standalone note"));
    // The detach button exists only while a parent is shown, so code that uses it has to expect
    // null for a standalone note.
    QVERIFY(!modal->detachButton());
    QTest::mouseClick(modal->saveCloseButton(), Qt::LeftButton);
    // Nothing was typed, and the close saves all the same: one save comes with every close and not
    // only after an edit.
    QCOMPARE(_saves.size(), 1);
    // A parent missing from the board changes only the look of the box. If the save dropped the
    // id, the link would be lost even when the task comes back.
    QCOMPARE(_saves[0].parentId, std::optional<QString>(QStringLiteral("task-1")));
    // The note came in without an area, and the folder shown in the box is written into the saved
    // copy.
    QCOMPARE(_saves[0].area, std::optional<QString>(QStringLiteral("General Notes")));
}

void TestFormattedNoteModal::pickersSaveAtOnce()
{
    FormattedNoteModal *modal = open(noteModalNote());
    KitWindowStack *windows = KitWindowStack::of(_window.get());
    // The detach button: no parent, at once.
    QTest::mouseClick(modal->detachButton(), Qt::LeftButton);
    // The clock has not moved, so the detach did not go through the wait that typing uses.
    QCOMPARE(_saves.size(), 1);
    QCOMPARE(_saves[0].parentId, std::nullopt);
    _state->board().flushChanges();
    QCOMPARE(modal->parentText(), QStringLiteral("Standalone note"));

    // The parent box opens the node picker over the window: the goal, then the none row.
    QTest::mouseClick(modal->parentBox(), Qt::LeftButton);
    auto *nodes = qobject_cast<SearchableNodePicker *>(windows->window());
    QVERIFY(nodes);
    QCOMPARE(windows->depth(), 2);
    QStringList candidates;
    // Note-1 is on the board as well but is not offered, since a note cannot be picked as its own
    // parent.
    for (const NodePtr &node : nodes->shown())
        candidates.append(node->id);
    QCOMPARE(candidates, (QStringList{QStringLiteral("task-1"), QStringLiteral("goal-1")}));
    // Row 0 is the one without a parent, so the candidates start at row 1: the task is at 1 and
    // the goal at 2.
    QTest::mouseClick(nodes->rowWidgets().at(2), Qt::LeftButton);
    QCOMPARE(_saves.size(), 2);
    QCOMPARE(_saves[1].parentId, std::optional<QString>(QStringLiteral("goal-1")));
    // Picking a row closes the picker, and the note window is on top of the stack again.
    QCOMPARE(windows->window(), modal);
    _state->board().flushChanges();
    QCOMPARE(modal->parentCaption(), QStringLiteral("GOAL"));
    QTest::mouseClick(modal->parentBox(), Qt::LeftButton);
    nodes = qobject_cast<SearchableNodePicker *>(windows->window());
    QTest::mouseClick(nodes->rowWidgets().at(0), Qt::LeftButton);
    QCOMPARE(_saves[2].parentId, std::nullopt);

    // The folder box opens the folder picker; a picked folder saves at once.
    typeTitle(QStringLiteral("!"));
    QTest::mouseClick(modal->folderBox(), Qt::LeftButton);
    auto *folders = qobject_cast<SearchableFolderPicker *>(windows->window());
    QVERIFY(folders);
    QCOMPARE(folders->markedFolder(), QStringLiteral("General Notes"));
    // The blanks around the name are there to be trimmed: the stored folder must be "Ideas".
    folders->searchField()->setText(QStringLiteral(" Ideas "));
    QTest::mouseClick(folders->createRow()->findChild<QWidget *>(QStringLiteral("createFolder")),
                      Qt::LeftButton);
    // Creating the folder runs as a coroutine, so the save may come a little later and is waited
    // for. It is the fourth one, after the detach, the goal and the row without a parent.
    QTRY_COMPARE(_saves.size(), 4);
    QCOMPARE(_saves[3].area, std::optional<QString>(QStringLiteral("Ideas")));
    // The title was still waiting when the folder was picked. The folder's save takes it along, so
    // no second save is due when the clock moves on by a second.
    QCOMPARE(_saves[3].title, QStringLiteral("Plan!"));
    QCOMPARE(modal->folderText(), QStringLiteral("Ideas"));
    QCOMPARE(windows->window(), modal);
    _timer.advance(1s);
    QCOMPARE(_saves.size(), 4);
}

void TestFormattedNoteModal::windowClosedWhileTheFolderIsStoredWritesNothing()
{
    FormattedNoteModal *modal = open(noteModalNote());
    KitWindowStack *windows = KitWindowStack::of(_window.get());
    HeldNoteFolderWrite write;
    QTest::mouseClick(modal->folderBox(), Qt::LeftButton);
    auto *folders = qobject_cast<SearchableFolderPicker *>(windows->window());
    // Replaces the picker's own way of storing a folder with the held one, so the click on create
    // leaves the picker waiting.
    folders->addFolder = [&write](QString name) { return write.add(std::move(name)); };
    folders->searchField()->setText(QStringLiteral("Later"));
    QTest::mouseClick(folders->createRow()->findChild<QWidget *>(QStringLiteral("createFolder")),
                      Qt::LeftButton);
    // Both windows close before the folder is stored.
    windows->close(modal);
    // Closing the note window also closes the picker above it, so one call brings the depth from 2
    // to 0.
    QCOMPARE(windows->depth(), 0);
    QCOMPARE(_saves.size(), 1);
    // The waiting folder write goes on only now, with both windows already closed. The one save is
    // that of the close, and the folder "Later" must not reach the note.
    emit write.released();
    QTRY_VERIFY(!_modal);
    QCOMPARE(_saves.size(), 1);
    QCOMPARE(_saves[0].area, std::optional<QString>(QStringLiteral("General Notes")));
}

void TestFormattedNoteModal::anotherNoteHandedInSavesTheOldText()
{
    Node other = noteModalNote(QStringLiteral("note-2"));
    other.title = QStringLiteral("Other");
    other.body = QStringLiteral("Its own text");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({noteModalNote(), other}));
    FormattedNoteModal *modal = open(noteModalNote());
    FormattedNoteEditor *first = modal->editor();
    typeTitle(QStringLiteral(" typed"));
    // The typed title belongs to note-1 and has to be saved under that id before the fields take
    // the new note. Otherwise it would be lost or end up in note-2.
    modal->setNote(other);
    QCOMPARE(_saves.size(), 1);
    QCOMPARE(_saves[0].id, QStringLiteral("note-1"));
    QCOMPARE(_saves[0].title, QStringLiteral("Plan typed"));
    QCOMPARE(modal->titleField()->text(), QStringLiteral("Other"));
    // A note with another id gets a new editor, so a pointer taken from editor() must not be used
    // after setNote().
    QVERIFY(modal->editor() != first);
    QCOMPARE(modal->editor()->lastMarkdown(), QStringLiteral("Its own text"));
    // The wait started for the old note must not fire any more, as it would now save a note that
    // nobody has edited.
    _timer.advance(1s);
    QCOMPARE(_saves.size(), 1);
}

void TestFormattedNoteModal::newNoteTitleIsReplacedAndTabWritesOn_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("typed");
    // init() sets the language to English, yet the German title has to be replaced too: a new note
    // is recognised by either title, whatever the current language is.
    QTest::newRow("new note, German")
        << QStringLiteral("Neue Notiz") << QString() << QStringLiteral("Wochenplan");
    QTest::newRow("new note, English")
        << QStringLiteral("New note") << QString() << QStringLiteral("Wochenplan");
    QTest::newRow("written note") << QStringLiteral("Plan") << QStringLiteral("First line")
                                  << QStringLiteral("PlanWochenplan");
}

// Keys go where the window's focus is, as a keyboard sends them, without a click first.
void TestFormattedNoteModal::newNoteTitleIsReplacedAndTabWritesOn()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, typed);
    Node note = noteModalNote();
    note.title = title;
    // A new note has no body at all, which is not the same as an empty one, so the empty column is
    // turned into nullopt.
    note.body = body.isEmpty() ? std::nullopt : std::optional<QString>(body);
    FormattedNoteModal *modal = open(note);
    QApplication::setActiveWindow(_window.get());
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    // The window gives the focus to the title by itself, and possibly not at once. Focus is
    // reported only for an active window, hence the activation before it.
    QTRY_COMPARE(QApplication::focusWidget(), modal->titleField());
    // For a written note the caret is put at the end without a selection, so the typing is added
    // and gives "PlanWochenplan". The new notes are left as they opened, where typing has to
    // replace the whole title.
    if (!body.isEmpty())
        modal->titleField()->end(false);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Wochenplan"));
    QCOMPARE(modal->titleField()->text(), typed);

    // The key goes to the native window and not to a widget, so Qt finds the receiver itself, as
    // it does for a real keyboard.
    QTest::keyClick(_window->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), modal->editor()->focusProxy());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Montag"));
    QVERIFY(modal->editor()->findChild<NoteRichTextView *>()->toPlainText().contains(
        QStringLiteral("Montag")));
}

// Both classes with Q_OBJECT are declared in this source file, so the generated .moc has to be
// included at its end for the signals and slots to link.
WEXO_WIDGET_TEST_MAIN(TestFormattedNoteModal)
#include "tst_formatted_note_modal.moc"
