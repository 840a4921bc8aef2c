#pragma once

#include "note_images/store_note_images.h"
#include "notes_studio/notes_card_flow.h"
#include "notes_studio/notes_folder_dialog.h"
#include "notes_studio/notes_note_card.h"
#include "notes_studio/notes_studio_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BoardStore;
class NotesStore;
class RelationsStore;
class SessionStore;
class UiBusySpinner;
class NotesFolderItem;
class NotesFolderActionButton;
class Prompter;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// What the notes canvas reads and writes: the notes and folders, the board they hang on and its
// connections, and the session, whose changes bring the loading flag.
struct NotesStudioStores
{
    BoardStore &board;
    NotesStore &notes;
    RelationsStore &relations;
    SessionStore &session;
    std::function<bool()> isLoading;

    // Filled where the program is put together; a template so that the canvas does not see the
    // state itself. Note windows opened from here (or anywhere later) find their image host.
    template<typename State> static NotesStudioStores of(State &state)
    {
        StoreNoteImages::of(state);
        return {state.board(), state.notes(), state.relations(), state.session(),
                [&state] { return state.isLoading(); }};
    }
};

// The notes canvas of the home page: the folder column on the left (all notes, then every
// folder with its count, rename and delete) and the cards of the chosen folder's notes on the
// right, filtered by the top bar's search. It keeps only the chosen folder; notes and folders
// are the state's. While hidden it does no work; shown again (after the board), it starts at all
// notes.
class NotesStudioSection : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString searchText;
        // Back to the board with the node selected.
        std::function<void(const Node &node)> onOpenTaskInBoard;
        // Opens the note window for the note.
        std::function<void(const Node &note)> onOpenNote;
        // Whether the user's data is still loading; the stores' when not set (tests give their
        // own).
        std::function<bool()> isLoading;
    };

    NotesStudioSection(NotesStudioStores stores, Inputs inputs, QWidget *parent = nullptr);
    ~NotesStudioSection() override;

    void setSearchText(const QString &text);
    const QString &searchText() const { return _inputs.searchText; }
    // Questions go to this one (tests); the shared prompter otherwise. Not owned.
    void setPrompter(Prompter *prompter) { _prompter = prompter; }

    const notes_studio_rules::FolderKey &selectedFolder() const { return _selectedFolder; }
    void setSelectedFolder(const notes_studio_rules::FolderKey &folder);
    const QList<NodePtr> &shownNotes() const { return _shown; }

    QLabel *titleLabel() const { return _title; }
    NotesCardFlow *cardFlow() const { return _flow; }
    NotesFolderItem *allNotesItem() const { return _allItem; }
    // The folder entries in their order.
    const QList<NotesFolderItem *> &folderItems() const { return _folderItems; }
    NotesFolderItem *folderItem(const QString &name) const;
    NotesFolderActionButton *newFolderButton() const { return _newFolder; }
    // "cards", "loading" or "empty".
    QString contentState() const;
    QWidget *emptyState() const { return _empty; }
    QWidget *loadingState() const { return _loading; }
    QWidget *createNoteButton() const { return _createButton; }
    // The folder dialog open now, if any.
    NotesFolderDialog *openDialog() const { return _dialog; }
    NotesCardTextCache &textCache() { return _texts; }
    // How often the shown notes and cards were worked out.
    int refreshes() const { return _refreshes; }

    // Works out the shown notes, counts and cards now (the section does it on each change).
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _createNewNote();
    void _openNoteEditor(const Node &note);
    QCoro::Task<> _confirmDeleteNote(Node note);
    void _openTaskInBoard(const Node &node);
    void _showCreateFolderDialog();
    void _showRenameFolderDialog(const QString &folderName);
    void _showDeleteFolderDialog(const QString &folderName, int noteCount);

    void _scheduleRefresh();
    void _refreshFolders(const QList<NodePtr> &notes);
    void _applyLook();
    void _openFolderDialog(NotesFolderDialog::Inputs inputs);

    NotesStudioStores _stores;
    Inputs _inputs;
    notes_studio_rules::FolderKey _selectedFolder;
    Prompter *_prompter = nullptr;
    QList<NodePtr> _shown;
    NotesCardTextCache _texts;
    NotesCardLook _look;
    bool _dirty = true;
    int _refreshes = 0;

    QWidget *_folderColumn;
    QLabel *_heading;
    NotesFolderActionButton *_newFolder;
    NotesFolderItem *_allItem;
    QVBoxLayout *_folderList;
    QList<NotesFolderItem *> _folderItems;
    QStringList _folderNames;
    QScrollArea *_contentScroll;
    QLabel *_title;
    QStackedWidget *_body;
    NotesCardFlow *_flow;
    QWidget *_loading;
    UiBusySpinner *_spinner;
    QLabel *_loadingText;
    QWidget *_empty;
    QLabel *_emptyIcon;
    QLabel *_emptyTitle;
    QLabel *_emptyText;
    QWidget *_createButton;
    QPointer<NotesFolderDialog> _dialog;
};
