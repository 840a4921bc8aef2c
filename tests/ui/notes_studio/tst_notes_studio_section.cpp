// The notes studio as a user meets it: choose folders, search, open, delete and create notes,
// drag a note onto a folder, and create, rename and delete folders in their dialogs.
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "notes/notes_store.h"
#include "notes_fixtures.h"
#include "notes_studio/notes_card_flow.h"
#include "notes_studio/notes_draggable_note_card.h"
#include "notes_studio/notes_folder_dialog.h"
#include "notes_studio/notes_folder_item.h"
#include "notes_studio/notes_studio_section.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTimer>

#include <memory>

using test_support::studioIds;
using test_support::studioNote;

namespace {

// Builds a real NotesStudioSection in a window of its own and works it with clicks, keys and
// hand-made drag events. init() makes clock, state and look; each test then calls open(), which
// seeds the board and builds the section, and cleanup() takes all down in reverse. What the
// section reports outwards lands in two lists and a fake prompter, while folder and note changes
// are read from the stores. Those changes are flushed before the tests look at counts, entries or
// cards that depend on them.
void sectionTap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Holds a drag of the note over the entry and lets go; whether the entry took it.
bool dropNoteOn(NotesFolderItem *item, const QString &noteId, bool *highlighted = nullptr)
{
    // The events carry just a pointer to this data, so it has to live until both have been sent.
    std::unique_ptr<QMimeData> data(new QMimeData);
    // The payload is the note's id as UTF-8 under the card's own type, by which the entry knows a
    // dragged note.
    data->setData(NotesDraggableNoteCard::mimeType, noteId.toUtf8());
    const QPoint at = item->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(item, &enter);
    // Has to be read between entering and dropping, as the drop ends the highlight.
    if (highlighted)
        *highlighted = item->isDropHovered();
    // A refused entry gets no drop, as in a real drag, so a refusal counts as not taken.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(item, &drop);
    return drop.isAccepted();
}

} // namespace

// The pointers to the window and the stores are renewed for each test, while the fake prompter and
// the lists are members that init() empties. The methods with a _data partner run once for each
// row, with init() and cleanup() around every run.
class TestNotesStudioSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void foldersCountsAndTheChosenFolder();
    void theSearchFiltersCardsNotCounts();
    void loadingLineThenEmptyState();
    void aNoteCreatedUnderAllNotesGoesToGeneralNotes();
    void cardsOpenDeleteAndOpenTheirTask();
    void theKeyboardMovesBetweenCardsAndOpensOne();
    void dropsMoveNotesBetweenFolders();
    void entriesOfferTheirActions();
    void createFolderDialog_data();
    void createFolderDialog();
    void renameFolderDialog_data();
    void renameFolderDialog();
    void deletingTheChosenFolderReturnsToAllNotes();
    void aFolderCalledAllIsAFolder();
    void aDialogWhoseOperationOutlivesItChangesNothing();
    void aBoardEditChangesTheCanvasInPlace();

private:
    // Seeds the board and replaces the window. A reference from an earlier call is no longer valid
    // afterwards.
    NotesStudioSection &open(QList<Node> notes, bool loading = false);
    // The folder dialog now open over the section, or null if there is none.
    NotesFolderDialog *dialog() const;

    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // Owned by _window, so it is valid from open() until the window is replaced or cleaned up.
    NotesStudioSection *_section = nullptr;
    // Stands in for the real question windows: answers are queued beforehand, and the questions
    // asked can be read back. The section holds its address, so it has to outlive the section.
    FakePrompter _prompter;
    // Copies of the notes the section asked to open, in order; the next list does the same for
    // tasks.
    QList<Node> _opened;
    QList<Node> _tasksOpened;
};

void TestNotesStudioSection::init()
{
    // Berlin time and a fixed moment keep the dates on the cards the same on any machine.
    _clock = std::make_unique<ScopedClock>(utc(QStringLiteral("2026-01-05T09:00:00.000Z")), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // Clears questions and answers left by the test before, which would otherwise be counted in
    // this one.
    _prompter = FakePrompter();
    _opened.clear();
    _tasksOpened.clear();
}

void TestNotesStudioSection::cleanup()
{
    // The window goes first, because its section still works on the state and the look.
    _window.reset();
    _look.reset();
    _state.reset();
    _clock.reset();
}

NotesStudioSection &TestNotesStudioSection::open(QList<Node> notes, bool loading)
{
    // The board is filled before the section is built, so the first canvas already has the notes.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(std::move(notes)));
    _window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    NotesStudioSection::Inputs inputs;
    // The handlers write to members through this object, so they stay valid for as long as the
    // section can call them.
    inputs.onOpenNote = [this](const Node &note) { _opened.append(note); };
    inputs.onOpenTaskInBoard = [this](const Node &node) { _tasksOpened.append(node); };
    // The value is copied into the function, as the parameter is gone once open() returns. It
    // stays the same for the life of the section.
    inputs.isLoading = [loading] { return loading; };
    _section =
        new NotesStudioSection(NotesStudioStores::of(*_state), std::move(inputs), _window.get());
    _section->setPrompter(&_prompter);
    column->addWidget(_section);
    _window->resize(1200, 800);
    _window->show();
    // A card's texts are read once it is shown, so the window should be on screen before a test
    // goes on. A timeout alone fails nothing here.
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(_window.get());
    return *_section;
}

NotesFolderDialog *TestNotesStudioSection::dialog() const
{
    // Asked afresh on each call, as the stack has a window only while a dialog is open. The cast
    // gives null for no window and for one of another kind.
    KitWindowStack *windows = KitWindowStack::of(_section);
    return windows ? qobject_cast<NotesFolderDialog *>(windows->window()) : nullptr;
}

void TestNotesStudioSection::foldersCountsAndTheChosenFolder()
{
    NotesStudioSection &section =
        open({studioNote("a", "Loose"), studioNote("b", "Trip", QStringLiteral("Travel")),
              studioNote("c", "Budget", QStringLiteral("General Notes"))});
    QCOMPARE(section.titleLabel()->text(), QStringLiteral("All notes (3)"));
    QCOMPARE(section.allNotesItem()->inputs().count, 3);
    QVERIFY(section.allNotesItem()->inputs().selected);
    QStringList names;
    // The entry for all notes is not among the folder entries and has its own accessor. The folder
    // "Travel" is there just because a note names it; no test step created it.
    for (NotesFolderItem *item : section.folderItems())
        names.append(item->inputs().label);
    QCOMPARE(names, (QStringList{"General Notes", "Travel"}));
    // A note without a folder counts under "General Notes".
    QCOMPARE(section.folderItem(QStringLiteral("General Notes"))->inputs().count, 2);

    sectionTap(section.folderItem(QStringLiteral("General Notes")));
    QCOMPARE(section.selectedFolder(), std::optional<QString>(QStringLiteral("General Notes")));
    QCOMPARE(section.titleLabel()->text(), QStringLiteral("General Notes (2)"));
    // Note a has no area and is shown with note c, in line with the count of 2.
    QCOMPARE(studioIds(section.shownNotes()), (QStringList{"a", "c"}));
    QVERIFY(section.folderItem(QStringLiteral("General Notes"))->inputs().selected);
    QVERIFY(!section.allNotesItem()->inputs().selected);

    // The entry for all notes clears the choice, so the selected folder is absent, not a special
    // name.
    sectionTap(section.allNotesItem());
    QVERIFY(!section.selectedFolder());
    QCOMPARE(section.cardFlow()->cards().size(), 3);
}

void TestNotesStudioSection::theSearchFiltersCardsNotCounts()
{
    NotesStudioSection &section =
        open({studioNote("a", "Groceries", std::nullopt, "milk"),
              studioNote("b", "Trip", QStringLiteral("Travel"), "MILK run")});
    // "Milk" finds both "milk" and "MILK run", so case does not matter on either side.
    section.setSearchText(QStringLiteral("Milk"));
    QCOMPARE(studioIds(section.shownNotes()), (QStringList{"a", "b"}));
    section.setSearchText(QStringLiteral("run"));
    QCOMPARE(studioIds(section.shownNotes()), QStringList{"b"});
    // The heading counts the notes shown, here 1, while the entries beside it keep counting all
    // notes of their folder.
    QCOMPARE(section.titleLabel()->text(), QStringLiteral("All notes (1)"));
    QCOMPARE(section.allNotesItem()->inputs().count, 2);
    QCOMPARE(section.folderItem(QStringLiteral("General Notes"))->inputs().count, 1);
    // A search without a hit ends in the same state as a studio without notes.
    section.setSearchText(QStringLiteral("nothing like it"));
    QCOMPARE(section.contentState(), QStringLiteral("empty"));
}

void TestNotesStudioSection::loadingLineThenEmptyState()
{
    // Each open() here builds a new section, so _section is read again on the next line. The
    // loading line needs both: no notes yet, and a load still running.
    QCOMPARE(open({}, true).contentState(), QStringLiteral("loading"));
    QVERIFY(_section->loadingState()->isVisible());
    NotesStudioSection &loaded = open({}, false);
    QCOMPARE(loaded.contentState(), QStringLiteral("empty"));
    QVERIFY(loaded.createNoteButton()->isVisible());
    QCOMPARE(loaded.titleLabel()->text(), QStringLiteral("All notes (0)"));
    // Notes show whether or not a load still runs.
    QCOMPARE(open({studioNote("a", "A")}, true).contentState(), QStringLiteral("cards"));
}

void TestNotesStudioSection::aNoteCreatedUnderAllNotesGoesToGeneralNotes()
{
    NotesStudioSection &section = open({});
    // This button belongs to the canvas without notes, which is why the section was opened with
    // none.
    sectionTap(section.createNoteButton());
    QCOMPARE(_opened.size(), 1);
    // Refers into the list, so it must not be used after a later click has appended another note.
    const Node &created = _opened.first();
    QCOMPARE(created.area, std::optional<QString>(QStringLiteral("General Notes")));
    QCOMPARE(created.title, QStringLiteral("New note"));
    QVERIFY(created.id.startsWith(QStringLiteral("note-")));
    // The board has the note at once, before any flush; the canvas is looked at only after it.
    QVERIFY(_state->board().nodes().contains(created.id));
    // The new note is selected, as every note added with the default options.
    QCOMPARE(_state->board().selectedNode()->id, created.id);
    _state->board().flushChanges();
    QCOMPARE(section.contentState(), QStringLiteral("cards"));

    // A chosen folder that no longer exists takes the new note all the same.
    section.setSelectedFolder(QStringLiteral("Gone"));
    // A folder without an entry can still be the chosen one; the heading takes its name and counts
    // no notes.
    QCOMPARE(section.titleLabel()->text(), QStringLiteral("Gone (0)"));
    sectionTap(section.createNoteButton());
    QCOMPARE(_opened.last().area, std::optional<QString>(QStringLiteral("Gone")));
    _state->board().flushChanges();
    // The entry has come back because a note now lies in that folder.
    QVERIFY(section.folderItem(QStringLiteral("Gone")));
}

void TestNotesStudioSection::cardsOpenDeleteAndOpenTheirTask()
{
    Node task(QStringLiteral("t"), QStringLiteral("Write the offer"));
    Node note = studioNote("n", "Offer notes", std::nullopt, "draft");
    note.parentId = QStringLiteral("t");
    NotesStudioSection &section = open({task, note});
    NotesCardFlow *flow = section.cardFlow();
    // The board has two nodes, but the task gets no card; it appears on the note's card as its
    // task.
    QCOMPARE(flow->cards().size(), 1);
    QCOMPARE(flow->cards().first().task->id, QStringLiteral("t"));
    // Shown, the card has read its texts.
    QTRY_VERIFY(flow->cards().first().textsFilled);
    QCOMPARE(flow->cards().first().date, QStringLiteral("9.12.2025"));
    QCOMPARE(flow->cards().first().preview, QStringLiteral("draft"));
    const QRect card = NotesCardFlow::cardRect(0, flow->width());
    // Where the task line lies depends on the look's measures, so taskRect() has to be given them.
    const NotesCardLook look = NotesCardLook::of(_look->provider().look());

    // This point in the card meets neither the task line nor the bin, so the click opens the note.
    QTest::mouseClick(flow, Qt::LeftButton, {}, card.topLeft() + QPoint(130, 150));
    QCOMPARE(_opened.size(), 1);
    QCOMPARE(_opened.first().id, QStringLiteral("n"));

    // The same click position counts from the card's corner, since taskRect() starts there. The
    // click must reach the task and not also open the note, which the last check of the test
    // confirms.
    QTest::mouseClick(flow, Qt::LeftButton, {},
                      card.topLeft() + flow->cards().first().taskRect(look).center().toPoint());
    QCOMPARE(_tasksOpened.size(), 1);
    QCOMPARE(_tasksOpened.first().id, QStringLiteral("t"));

    // The bin asks first; a declined question deletes nothing, a confirmed one the note.
    _prompter.confirmAnswers = {ConfirmAnswer::Declined, ConfirmAnswer::Confirmed};
    // The bin lies at the same place on each card and needs no look to find it.
    const QPoint bin = card.topLeft() + NotesNoteCard::deleteRect().center().toPoint();
    QTest::mouseClick(flow, Qt::LeftButton, {}, bin);
    QCOMPARE(_prompter.titles(), QStringList{"Delete note?"});
    QCOMPARE(_prompter.asked.first().confirm.text,
             QStringLiteral("\"Offer notes\" will be permanently deleted."));
    // The first answer was Declined, so the note is still there and the same bin can be clicked
    // again.
    QVERIFY(_state->board().nodes().contains(QStringLiteral("n")));
    QTest::mouseClick(flow, Qt::LeftButton, {}, bin);
    QVERIFY(!_state->board().nodes().contains(QStringLiteral("n")));
    _state->board().flushChanges();
    QCOMPARE(section.contentState(), QStringLiteral("empty"));
    // Still the one opening from the first click: task line and bin did not open the note as well.
    QCOMPARE(_opened.size(), 1);
}

void TestNotesStudioSection::theKeyboardMovesBetweenCardsAndOpensOne()
{
    NotesStudioSection &section =
        open({studioNote("a", "A"), studioNote("b", "B"), studioNote("c", "C")});
    NotesCardFlow *flow = section.cardFlow();
    // The first card has the focus from the start, so one step to the right reaches b, at index 1.
    QTest::keyClick(flow, Qt::Key_Right);
    QTest::keyClick(flow, Qt::Key_Return);
    QCOMPARE(_opened.size(), 1);
    QCOMPARE(_opened.first().id, QStringLiteral("b"));
    // Two more steps from index 1 would give 3, but there are three cards, so the focus stops at 2
    // and does not wrap round.
    QTest::keyClick(flow, Qt::Key_Right);
    QTest::keyClick(flow, Qt::Key_Right);
    QCOMPARE(flow->focusIndex(), 2);
    // The key leads to the same question as the bin. What follows the answer is not checked here.
    QTest::keyClick(flow, Qt::Key_Delete);
    QCOMPARE(_prompter.titles(), QStringList{"Delete note?"});
}

void TestNotesStudioSection::dropsMoveNotesBetweenFolders()
{
    NotesStudioSection &section =
        open({studioNote("a", "Loose"), studioNote("b", "Trip", QStringLiteral("Travel"))});
    // Starts as true, so that the first refusal has to set it to false for the check to pass.
    bool highlighted = true;
    QVERIFY(!dropNoteOn(section.allNotesItem(), QStringLiteral("a"), &highlighted));
    QVERIFY(!highlighted);
    // Note a has no folder and therefore already counts as lying in "General Notes".
    QVERIFY(!dropNoteOn(section.folderItem(QStringLiteral("General Notes")), QStringLiteral("a"),
                        &highlighted));
    QVERIFY(!highlighted);
    // The entry checks the id against the board; an unknown one is refused even on a folder that
    // would take other notes.
    QVERIFY(!dropNoteOn(section.folderItem(QStringLiteral("Travel")), QStringLiteral("missing")));

    const QDateTime before = _state->board().nodes().find(QStringLiteral("a"))->updatedAt;
    // One minute in milliseconds. The test's clock has to move for the change time of the moved
    // note to be later than before.
    _clock->advance(60'000);
    QVERIFY(dropNoteOn(section.folderItem(QStringLiteral("Travel")), QStringLiteral("a"),
                       &highlighted));
    // The highlight was on while the note hung over the entry, and the next check sees that the
    // drop has ended it.
    QVERIFY(highlighted);
    QVERIFY(!section.folderItem(QStringLiteral("Travel"))->isDropHovered());
    const NodePtr moved = _state->board().nodes().find(QStringLiteral("a"));
    QCOMPARE(moved->area, std::optional<QString>(QStringLiteral("Travel")));
    QVERIFY(moved->updatedAt > before);
    _state->board().flushChanges();
    // Note b was there already and a has joined it, which makes 2.
    QCOMPARE(section.folderItem(QStringLiteral("Travel"))->inputs().count, 2);
}

void TestNotesStudioSection::entriesOfferTheirActions()
{
    NotesStudioSection &section = open({studioNote("b", "Trip", QStringLiteral("Travel"))});
    // Missing buttons are null here, not merely hidden.
    QVERIFY(!section.allNotesItem()->renameButton() && !section.allNotesItem()->deleteButton());
    NotesFolderItem *general = section.folderItem(QStringLiteral("General Notes"));
    // "General Notes" takes in the notes of deleted folders, so it can be renamed but offers no
    // deletion.
    QVERIFY(general->renameButton() && !general->deleteButton());
    NotesFolderItem *travel = section.folderItem(QStringLiteral("Travel"));
    QVERIFY(travel->renameButton() && travel->deleteButton());
    QCOMPARE(travel->renameButton()->toolTip(), QStringLiteral("Rename"));
    QCOMPARE(travel->deleteButton()->toolTip(), QStringLiteral("Delete"));
}

void TestNotesStudioSection::createFolderDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << "  "
                           << "Name cannot be empty";
    // "Travel" exists here through a note alone, not through the list of custom folders, and still
    // counts as a duplicate.
    QTest::newRow("exact duplicate") << "Travel"
                                     << "Folder already exists";
    QTest::newRow("General Notes") << "General Notes"
                                   << "Folder already exists";
    QTest::newRow("a case-only difference creates") << "travel"
                                                    << "";
    // The blanks are typed into the field and trimmed on the way to the folder, which is stored as
    // "Home".
    QTest::newRow("trimmed") << " Home "
                             << "";
}

void TestNotesStudioSection::createFolderDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    NotesStudioSection &section = open({studioNote("b", "Trip", QStringLiteral("Travel"))});
    sectionTap(section.newFolderButton());
    NotesFolderDialog *shown = dialog();
    QVERIFY(shown);
    QCOMPARE(shown->titleLabel()->text(), QStringLiteral("New folder"));
    QTest::keyClicks(shown->nameField(), typed);
    // Return in the field submits the dialog, so no click on its button is needed.
    QTest::keyClick(shown->nameField(), Qt::Key_Return);
    if (!error.isEmpty()) {
        QCOMPARE(shown->errorLabel()->text(), error);
        QVERIFY(shown->errorLabel()->isVisible());
        // Typing leaves the error until the next attempt.
        QTest::keyClicks(shown->nameField(), QStringLiteral("x"));
        QVERIFY(shown->errorLabel()->isVisible());
        // After an error the same dialog stays open, so the user can go on with what was typed.
        QCOMPARE(dialog(), shown);
        // Nothing was stored: the list still holds "General Notes" alone, and "Travel" is not in
        // it.
        QCOMPARE(_state->notes().customFolders(), QStringList{"General Notes"});
        return;
    }
    // Creating runs as a task, so the dialog closes a little later and has to be waited for.
    QTRY_VERIFY(!dialog());
    const QString name = typed.trimmed();
    QVERIFY(_state->notes().customFolders().contains(name));
    // The new folder also becomes the chosen one.
    QCOMPARE(section.selectedFolder(), std::optional<QString>(name));
    QVERIFY(section.folderItem(name));
    // In the row with "travel" both spellings now stand side by side.
    QVERIFY(section.folderItem(QStringLiteral("Travel")));
}

void TestNotesStudioSection::renameFolderDialog_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("folders"); // after
    // The name is in the list but belongs to the renamed folder, so there is no error and the
    // dialog just closes.
    QTest::newRow("to itself closes and changes nothing")
        << "Travel"
        << "Travel"
        << "" << QStringList{"General Notes", "Travel"};
    QTest::newRow("to another existing name")
        << "Travel"
        << "General Notes"
        << "Folder already exists" << QStringList{"General Notes", "Travel"};
    QTest::newRow("to a new name") << "Travel"
                                   << "Trips"
                                   << "" << QStringList{"General Notes", "Trips"};
    // Note a has no folder and still counts under "General Notes", so that entry remains in front
    // while "Inbox" appears as a folder of its own.
    QTest::newRow("General Notes stays first")
        << "General Notes"
        << "Inbox"
        << "" << QStringList{"General Notes", "Inbox", "Travel"};
}

void TestNotesStudioSection::renameFolderDialog()
{
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QStringList, folders);
    _state->notes().setCustomFolders({QStringLiteral("General Notes"), QStringLiteral("Travel")});
    NotesStudioSection &section =
        open({studioNote("a", "Loose"), studioNote("g", "Listed", QStringLiteral("General Notes")),
              studioNote("b", "Trip", QStringLiteral("Travel"))});
    // The folder is chosen before it is renamed, so that the test can see the choice follow the
    // new name.
    section.setSelectedFolder(folder);
    sectionTap(section.folderItem(folder)->renameButton());
    NotesFolderDialog *shown = dialog();
    QVERIFY(shown);
    QCOMPARE(shown->nameField()->text(), folder);
    // Replaces the old name that the field was filled with; typed keys would be added to it.
    shown->nameField()->setText(typed);
    sectionTap(shown->primaryButton());
    if (!error.isEmpty()) {
        QCOMPARE(shown->errorLabel()->text(), error);
        QCOMPARE(dialog(), shown);
        // For a refused name the test ends here, with the dialog still open.
        return;
    }
    QTRY_VERIFY(!dialog());
    // A rename touches both stores, the area of the notes and the list of folders, so both are
    // flushed before the comparison.
    _state->board().flushChanges();
    _state->notes().flushChanges();
    QCOMPARE(_state->notes().noteFolders(), folders);
    QCOMPARE(section.selectedFolder(), std::optional<QString>(typed));
    if (folder == QLatin1String("General Notes") && typed != folder) {
        // The notes named "General Notes" move; those without a folder stay there.
        QCOMPARE(_state->board().nodes().find(QStringLiteral("g"))->area,
                 std::optional<QString>(typed));
        // A note without an area was never stored under that name, so the rename leaves its area
        // absent.
        QVERIFY(!_state->board().nodes().find(QStringLiteral("a"))->area);
    }
}

void TestNotesStudioSection::deletingTheChosenFolderReturnsToAllNotes()
{
    _state->notes().setCustomFolders({QStringLiteral("General Notes"), QStringLiteral("Travel")});
    NotesStudioSection &section = open({studioNote("b", "Trip", QStringLiteral("Travel")),
                                        studioNote("c", "Hotel", QStringLiteral("Travel"))});
    section.setSelectedFolder(QStringLiteral("Travel"));
    sectionTap(section.folderItem(QStringLiteral("Travel"))->deleteButton());
    NotesFolderDialog *shown = dialog();
    QVERIFY(shown);
    QCOMPARE(shown->titleLabel()->text(), QStringLiteral("Delete folder?"));
    // The number comes from the two notes in the folder. The question names where notes go before
    // anything is changed.
    QVERIFY(shown->textLabel()->text().contains(QStringLiteral("Its 2 notes move")));
    // Deleting asks for no name, so this mode has no field at all.
    QVERIFY(!shown->nameField());
    sectionTap(shown->primaryButton());
    QTRY_VERIFY(!dialog());
    _state->board().flushChanges();
    _state->notes().flushChanges();
    QVERIFY(!section.selectedFolder());
    // The notes outlive their folder: their area becomes "General Notes", written out and not left
    // absent.
    QCOMPARE(_state->board().nodes().find(QStringLiteral("b"))->area,
             std::optional<QString>(QStringLiteral("General Notes")));
    QVERIFY(!section.folderItem(QStringLiteral("Travel")));
    // Both notes of the deleted folder are now counted here.
    QCOMPARE(section.folderItem(QStringLiteral("General Notes"))->inputs().count, 2);
}

void TestNotesStudioSection::aFolderCalledAllIsAFolder()
{
    _state->notes().setCustomFolders({QStringLiteral("General Notes"), QStringLiteral("all")});
    NotesStudioSection &section =
        open({studioNote("a", "Loose"), studioNote("b", "In all", QStringLiteral("all"))});
    NotesFolderItem *all = section.folderItem(QStringLiteral("all"));
    // It has both buttons, unlike the entry for all notes, which has neither.
    QVERIFY(all && all->renameButton() && all->deleteButton());
    sectionTap(all);
    // Only its own note is shown. Were the name taken for all notes, a would appear too.
    QCOMPARE(studioIds(section.shownNotes()), QStringList{"b"});
    QVERIFY(!section.allNotesItem()->inputs().selected);
    // The drop changes the area of a to "all", so the rename and the deletion below act on two
    // notes.
    QVERIFY(dropNoteOn(all, QStringLiteral("a")));

    sectionTap(all->renameButton());
    // dialog() is asked each time, as the dialog of the rename and that of the deletion are
    // different objects.
    dialog()->nameField()->setText(QStringLiteral("Everything"));
    sectionTap(dialog()->primaryButton());
    QTRY_VERIFY(!dialog());
    _state->board().flushChanges();
    _state->notes().flushChanges();
    QCOMPARE(section.selectedFolder(), std::optional<QString>(QStringLiteral("Everything")));
    // Both notes followed the rename, the dropped one as well, and the choice moved along with
    // them.
    QCOMPARE(studioIds(section.shownNotes()), (QStringList{"a", "b"}));

    sectionTap(section.folderItem(QStringLiteral("Everything"))->deleteButton());
    sectionTap(dialog()->primaryButton());
    QTRY_VERIFY(!dialog());
    _state->board().flushChanges();
    _state->notes().flushChanges();
    // With the chosen folder gone, the studio is back at all notes.
    QVERIFY(!section.selectedFolder());
    QVERIFY(!section.folderItem(QStringLiteral("Everything")));
}

void TestNotesStudioSection::aDialogWhoseOperationOutlivesItChangesNothing()
{
    // The operation still runs when the dialog goes: nothing of the dialog is touched after.
    QWidget window;
    window.resize(600, 400);
    window.show();
    bool done = false;
    NotesFolderDialog::Inputs inputs;
    inputs.mode = NotesFolderDialog::Mode::Create;
    // Waits on a 1 ms timer, which leaves room to delete the dialog halfway. The function captures
    // nothing: captures live in the function object, which may go with the dialog while the
    // coroutine is still suspended.
    inputs.operation = [](QString) -> QCoro::Task<> {
        QTimer later;
        later.start(1);
        co_await later;
    };
    inputs.onDone = [&done](const QString &) { done = true; };
    auto *shown = new NotesFolderDialog(std::move(inputs), &window);
    shown->nameField()->setText(QStringLiteral("Later"));
    // The task starts at once and runs until its first wait, so the dialog is already working when
    // the call returns. Keeping the task lets the test wait for its end after the dialog is gone.
    QCoro::Task<> running = shown->submit();
    QVERIFY(shown->isWorking());
    // Deleted while the operation is suspended. The window drops a deleted child from its list, so
    // it will not delete it again.
    delete shown;
    // Lets the operation end, so that the code after its wait runs with the dialog gone.
    test_support::awaitTask(std::move(running));
    // The callback belongs to a dialog that no longer exists, so it must not be called even though
    // the operation finished.
    QVERIFY(!done);
}

// The canvas follows a board edit without being built anew: its entries and its card surface stay,
// and the card shows its task's new title.
void TestNotesStudioSection::aBoardEditChangesTheCanvasInPlace()
{
    const Node task(QStringLiteral("offer"), QStringLiteral("Offer"), QStringLiteral("task"));
    Node note = studioNote("minutes", "Minutes", QStringLiteral("Work"));
    note.parentId = task.id;
    NotesStudioSection &section = open({task, note});
    auto *flow = section.findChild<NotesCardFlow *>();
    QVERIFY(flow);
    // Taken before the edit, so the comparison at the end is one of pointers: the same entries in
    // the same order.
    const QList<NotesFolderItem *> entries = section.findChildren<NotesFolderItem *>();
    QCOMPARE(flow->cards().size(), 1);
    QCOMPARE(flow->cards().first().task->title, QStringLiteral("Offer"));

    // The edit changes the task and not the note, so the card has to follow a node other than its
    // own.
    _state->board().updateNode(task.copyWith({.title = QStringLiteral("Final offer")}));
    _state->board().flushChanges();
    QTRY_COMPARE(flow->cards().first().task->title, QStringLiteral("Final offer"));
    // The same pointer as before, so the new title reached the existing card surface.
    QCOMPARE(section.findChild<NotesCardFlow *>(), flow);
    QCOMPARE(section.findChildren<NotesFolderItem *>(), entries);
}

WEXO_WIDGET_TEST_MAIN(TestNotesStudioSection)
#include "tst_notes_studio_section.moc"
