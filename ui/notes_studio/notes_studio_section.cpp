/*
 * Builds the two-column notes view and keeps it in step with the stores. Store changes, search
 * text and folder choice lead to refresh(), which reads the notes once, filters them, updates the
 * folder entries and shows cards, the loading line or the empty state. A store change or new
 * search text that arrives while the view is hidden only sets a dirty flag, which the next show
 * event works off. Fonts, colours and fixed texts take a separate path through _applyLook().
 * Deleting a note and the folder dialogs can finish after the widget is gone, so their callbacks
 * check a QPointer first.
 */
#include "notes_studio/notes_studio_section.h"

#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"
#include "note_images/store_note_images.h"
#include "notes/notes_store.h"
#include "notes_studio/notes_folder_dialog.h"
#include "notes_studio/notes_folder_item.h"
#include "progress/ui_busy_spinner.h"
#include "prompts/window_prompter.h"
#include "records/client_id.h"
#include "session/session_store.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The inset comes out of the fixed width: 250 less 16 on each side leaves 218 pixels for the
// folder entries.
constexpr int kFolderColumnWidth = 250;
constexpr int kFolderColumnInset = 16;
constexpr int kContentInset = 24;

// What the canvas shows moves with these.
constexpr StateAspects notesStudioAspects = StateAspect::Nodes | StateAspect::Edges |
                                            StateAspect::Notes | StateAspect::Session |
                                            StateAspect::Workspaces;

// The colour as "#aarrggbb", so that a translucent one keeps its alpha in a style sheet; opaque
// red gives "#ffff0000".
QString notesStudioCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

QScrollArea *notesStudioScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the content's background filling on; set earlier,
    // it would be undone and the content would cover what lies behind it.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// Builds every widget first, then subscribes, then applies the look and refreshes, since both of
// those write to the labels, the entries and the card flow. The first refresh() runs although the
// section is not visible yet; it clears the dirty flag, so the first show repeats it only if
// something changed in between.
NotesStudioSection::NotesStudioSection(NotesStudioStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(std::move(stores))
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("notesStudioSection"));

    // The folder column.
    _folderColumn = new QWidget(this);
    _folderColumn->setObjectName(QStringLiteral("notesFolderColumn"));
    _folderColumn->setFixedWidth(kFolderColumnWidth);
    _heading = new QLabel(_folderColumn);
    _heading->setObjectName(QStringLiteral("notesFoldersHeading"));
    _newFolder = new NotesFolderActionButton(
        Icon::NewFolder, QStringLiteral("notes_studio_new_folder"),
        [this] { _showCreateFolderDialog(); }, _folderColumn);
    _newFolder->setObjectName(QStringLiteral("newFolder"));
    _newFolder->setFixedSize(26, 26);
    auto *headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(_heading, 1);
    headingRow->addWidget(_newFolder);

    NotesFolderItem::Inputs all;
    all.icon = Icon::Folders;
    all.onTap = [this] { setSelectedFolder(std::nullopt); };
    // This entry lives as long as the section; _refreshFolders() only gives it new inputs, while
    // the named folders' entries can be replaced.
    _allItem = new NotesFolderItem(_stores.board, all, _folderColumn);
    _allItem->setObjectName(QStringLiteral("allNotesItem"));

    auto *divider = new QWidget(_folderColumn);
    divider->setObjectName(QStringLiteral("notesFolderDivider"));
    divider->setFixedHeight(12);

    auto *folderHolder = new QWidget;
    _folderList = new QVBoxLayout(folderHolder);
    _folderList->setContentsMargins(0, 0, 0, 0);
    _folderList->setSpacing(4);
    // The stretch stays the last item of the list: _refreshFolders() inserts entries just before
    // it, which keeps them packed at the top.
    _folderList->addStretch(1);
    QScrollArea *folderScroll = notesStudioScroll(folderHolder, _folderColumn);

    auto *folderColumn = new QVBoxLayout(_folderColumn);
    folderColumn->setContentsMargins(kFolderColumnInset, kFolderColumnInset, kFolderColumnInset,
                                     kFolderColumnInset);
    folderColumn->setSpacing(0);
    folderColumn->addLayout(headingRow);
    folderColumn->addSpacing(12);
    folderColumn->addWidget(_allItem);
    folderColumn->addSpacing(6);
    folderColumn->addWidget(divider);
    folderColumn->addSpacing(6);
    folderColumn->addWidget(folderScroll, 1);

    // The content: title, then the cards, the loading line or the empty state.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("notesContent"));
    _title = new QLabel(content);
    _title->setObjectName(QStringLiteral("notesTitle"));
    // The title holds a folder name the user typed; as plain text, a name like "<b>x</b>" shows as
    // it is instead of being read as markup.
    _title->setTextFormat(Qt::PlainText);
    _body = new QStackedWidget(content);
    NotesCardFlow::Inputs flowInputs;
    flowInputs.onOpen = [this](const NodePtr &note) { _openNoteEditor(*note); };
    flowInputs.onDelete = [this](const NodePtr &note) { _confirmDeleteNote(*note); };
    // A note without a held parent or a fitting relation has a null task, so the pointer is tested
    // before it is followed.
    flowInputs.onOpenTask = [this](const NodePtr &task) {
        if (task)
            _openTaskInBoard(*task);
    };
    _flow = new NotesCardFlow(std::move(flowInputs));
    // The flow works with the section's own cache, so the texts outlast a change of cards;
    // refresh() prunes it.
    _flow->setTextCache(&_texts);

    _loading = new QWidget;
    _loading->setObjectName(QStringLiteral("notesLoading"));
    _spinner = new UiBusySpinner(20, _loading);
    _loadingText = new QLabel(_loading);
    _loadingText->setObjectName(QStringLiteral("notesLoadingText"));
    auto *loadingRow = new QHBoxLayout(_loading);
    loadingRow->setContentsMargins(0, 36, 0, 36);
    loadingRow->setSpacing(12);
    loadingRow->addWidget(_spinner);
    loadingRow->addWidget(_loadingText);
    loadingRow->addStretch(1);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("notesEmpty"));
    _emptyIcon = new QLabel(_empty);
    _emptyTitle = new QLabel(_empty);
    _emptyTitle->setObjectName(QStringLiteral("notesEmptyTitle"));
    _emptyText = new QLabel(_empty);
    _emptyText->setObjectName(QStringLiteral("notesEmptyText"));
    auto *create = new QPushButton(_empty);
    create->setObjectName(QStringLiteral("createNote"));
    create->setCursor(Qt::PointingHandCursor);
    create->setFixedHeight(36);
    connect(create, &QPushButton::clicked, this, [this] { _createNewNote(); });
    _createButton = create;
    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(0, 24, 0, 24);
    emptyColumn->setSpacing(0);
    emptyColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(12);
    emptyColumn->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(6);
    emptyColumn->addWidget(_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(16);
    emptyColumn->addWidget(create, 0, Qt::AlignHCenter);

    _body->addWidget(_flow);
    _body->addWidget(_loading);
    _body->addWidget(_empty);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(kContentInset, kContentInset, kContentInset, kContentInset);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(_title);
    contentColumn->addSpacing(16);
    contentColumn->addWidget(_body);
    contentColumn->addStretch(1);
    _contentScroll = notesStudioScroll(content, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_folderColumn);
    row->addWidget(_contentScroll, 1);

    StateStore::subscribe(_stores.board, this, notesStudioAspects, [this] { _scheduleRefresh(); });
    StateStore::subscribe(_stores.notes, this, notesStudioAspects, [this] { _scheduleRefresh(); });
    StateStore::subscribe(_stores.session, this, StateAspect::Session,
                          [this] { _scheduleRefresh(); });
    // The look alone is not enough: the title and the all-notes label are translated in refresh(),
    // and the cards are made there too.
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] {
        _applyLook();
        _scheduleRefresh();
    });
    _applyLook();
    kit_look::againWhenShown(this, [this] { _applyLook(); });
    refresh();
}

NotesStudioSection::~NotesStudioSection() = default;

// The same text again costs nothing. While hidden, the text is only kept and the next show filters
// with it.
void NotesStudioSection::setSearchText(const QString &text)
{
    if (text == _inputs.searchText)
        return;
    _inputs.searchText = text;
    // A keystroke filters at once: the search waits for nothing else.
    _dirty = true;
    if (isVisible())
        refresh();
}

// Unlike the search, this refreshes even while hidden, so shownNotes() and the title fit the new
// folder as soon as it returns. The key is taken as given, without a look at the folder list.
void NotesStudioSection::setSelectedFolder(const notes_studio_rules::FolderKey &folder)
{
    if (folder == _selectedFolder)
        return;
    _selectedFolder = folder;
    _dirty = true;
    refresh();
}

// _folderNames and _folderItems run in parallel, one entry for each name at the same index, so the
// position of the name finds the widget. The name must match exactly; an unknown one gives null.
NotesFolderItem *NotesStudioSection::folderItem(const QString &name) const
{
    const qsizetype at = _folderNames.indexOf(name);
    return at < 0 ? nullptr : _folderItems.at(at);
}

QString NotesStudioSection::contentState() const
{
    return _body->currentWidget() == _flow      ? QStringLiteral("cards")
           : _body->currentWidget() == _loading ? QStringLiteral("loading")
                                                : QStringLiteral("empty");
}

// Nothing is queued: a visible section is refreshed before this returns. A hidden one is only
// marked, so five changes while hidden cost one refresh at the next show.
void NotesStudioSection::_scheduleRefresh()
{
    _dirty = true;
    if (isVisible())
        refresh();
}

void NotesStudioSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_dirty)
        refresh();
}

void NotesStudioSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the canvas forgets the choice; a minimised window does not.
    if (!event->spontaneous() && _selectedFolder) {
        // Reset directly and not through setSelectedFolder(), which would work out all the cards
        // for a view that has just gone. The flag leaves that to the next show.
        _selectedFolder.reset();
        _dirty = true;
    }
}

// The single place where the shown notes are worked out. The same list of notes feeds the filter,
// the folder counts and the pruning of the cache, so the three cannot disagree within one pass.
void NotesStudioSection::refresh()
{
    // Cleared before the stores are read, so that a change reported during the work can set it
    // again instead of being wiped at the end.
    _dirty = false;
    ++_refreshes;
    const Translator texts = kit_look::current().translator();
    const QList<NodePtr> notes = _stores.notes.allNotes();
    _shown = notes_studio_rules::shownNotes(notes, _selectedFolder, _inputs.searchText);
    _refreshFolders(notes);

    // The number here is that of the shown notes, after the search, while the folder entries count
    // all their notes: with 12 notes in "Work" and 3 that match, the title says "Work (3)" and the
    // entry 12. In the second case arg() works on the literal alone, so a "%1" inside a folder
    // name is left as typed.
    _title->setText(!_selectedFolder
                        ? texts(QStringLiteral("notes_studio_all_notes_2"),
                                {{QStringLiteral("count"), int(_shown.size())}})
                        : *_selectedFolder + QStringLiteral(" (%1)").arg(_shown.size()));

    if (!_shown.isEmpty()) {
        // Grouping the relations once spares a walk through all of them for each note. A note
        // without relations gets an empty list from value(), and its task can then only be its
        // parent.
        const NodeList &nodes = _stores.board.nodes();
        const QHash<QString, QList<Edge>> edges =
            notes_studio_rules::edgesByNode(_stores.relations.edges());
        QList<NotesNoteCard> cards;
        cards.reserve(_shown.size());
        for (const NodePtr &note : std::as_const(_shown))
            cards.append(NotesNoteCard::of(
                note, notes_studio_rules::noteTaskOf(*note, nodes, edges.value(note->id))));
        _flow->setCards(std::move(cards));
        _body->setCurrentWidget(_flow);
    } else {
        // The flow is emptied even though another page will cover it, so no cards of the former
        // choice stay behind.
        _flow->setCards({});
        // The section's own callback wins over the stores' one; with neither, nothing counts as
        // loading. This is asked only when no note is shown, so notes that are already there
        // appear as cards while the rest still loads.
        const bool loading = _inputs.isLoading   ? _inputs.isLoading()
                             : _stores.isLoading ? _stores.isLoading()
                                                 : false;
        _body->setCurrentWidget(loading ? _loading : _empty);
    }
    // Given all notes and not just the shown ones, so a note that the search or the folder hides
    // for now does not count as gone.
    _texts.keepOnly(notes);
}

// Works in two steps: the widgets are made anew only when the list of names or its order changed,
// then every entry gets its label, count, mark and actions. An ordinary change of notes therefore
// keeps the widgets.
void NotesStudioSection::_refreshFolders(const QList<NodePtr> &notes)
{
    const Translator texts = kit_look::current().translator();
    const QHash<QString, int> counts = notes_studio_rules::folderCounts(notes);
    NotesFolderItem::Inputs all = _allItem->inputs();
    all.label = texts(QStringLiteral("notes_studio_all_notes"));
    all.count = int(notes.size());
    all.selected = !_selectedFolder;
    _allItem->setInputs(all);

    const QStringList names = _stores.notes.noteFolders();
    if (names != _folderNames) {
        // The entries' buttons depend on the name: the list is made anew.
        for (NotesFolderItem *item : std::as_const(_folderItems))
            item->deleteLater();
        _folderItems.clear();
        _folderNames = names;
        for (const QString &name : names) {
            NotesFolderItem::Inputs inputs;
            inputs.folderKey = name;
            inputs.icon = Icon::Folder;
            auto *item = new NotesFolderItem(_stores.board, inputs);
            // The old entries may still sit in the layout. With three of them and the stretch,
            // count() is 4 and the new entry goes to index 3: behind the old ones, before the
            // stretch.
            _folderList->insertWidget(_folderList->count() - 1, item);
            _folderItems.append(item);
        }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        // A folder without notes is not in the hash, and value() then gives 0.
        const int count = counts.value(name);
        NotesFolderItem::Inputs inputs = _folderItems.at(i)->inputs();
        inputs.label = name;
        inputs.count = count;
        // Without a chosen folder the optional equals no name, so under all notes no named entry
        // is marked.
        inputs.selected = _selectedFolder == name;
        // The name and the count are caught by value, since both locals end with this turn of the
        // loop. The delete dialog thus names the count of the latest refresh.
        inputs.onTap = [this, name] { setSelectedFolder(name); };
        inputs.onRename = [this, name] { _showRenameFolderDialog(name); };
        inputs.onDelete = [this, name, count] { _showDeleteFolderDialog(name, count); };
        _folderItems.at(i)->setInputs(inputs);
    }
}

// Sets what depends on the theme, the language and the screen's pixel ratio but not on the notes.
// It can run any number of times, because each value is set outright and not added to the last
// one.
void NotesStudioSection::_applyLook()
{
    const KitLook &kit = kit_look::current();
    // Kept as a member because paintEvent() takes the line colour from it and the delete question
    // its danger colour.
    _look = NotesCardLook::of(kit, devicePixelRatioF());
    _flow->setLook(_look);
    const Translator texts = kit.translator();
    _heading->setText(texts(QStringLiteral("notes_studio_folders_categories")));
    QFont heading = kit.font(10, 700);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    _heading->setFont(heading);
    _title->setFont(kit.font(15, 700));
    _newFolder->setColours(kit.note, kit_look::withAlpha(kit.note, 0.15));
    _loadingText->setText(texts(QStringLiteral("notes_studio_loading_notes")));
    _loadingText->setFont(kit.font(13, 600));
    _spinner->setColor(kit.note);
    _emptyIcon->setPixmap(icon_cache::pixmap(
        Icon::NoteAdd, 44, kit_look::withAlpha(kit.secondaryText(), 0.5), devicePixelRatioF()));
    _emptyTitle->setText(texts(QStringLiteral("notes_studio_notes_folder")));
    _emptyTitle->setFont(kit.font(15, 700));
    _emptyText->setText(texts(QStringLiteral("notes_studio_create_new_note_or")));
    _emptyText->setFont(kit.font(12, 400));
    // The member is declared as a plain QWidget; the cast holds because the constructor stores
    // nothing but a QPushButton there.
    auto *create = static_cast<QPushButton *>(_createButton);
    create->setText(texts(QStringLiteral("notes_studio_create_note")));
    create->setIcon(icon_cache::icon(Icon::Add, 16, Qt::white));
    create->setFont(kit.font(13, 600));
    // Colours through the palette: a style sheet here would take the labels' fonts back.
    for (QLabel *label : {_heading, _loadingText, _emptyText, _title, _emptyTitle}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label == _title || label == _emptyTitle
                                                   ? kit.onSurface
                                                   : kit.secondaryText());
        label->setPalette(palette);
    }
    // The button does take a style sheet, for its corners and hover fill, so size and weight are
    // named again in it with the same 13 and 600 as its font. darker(110) divides the brightness
    // by 1.1: 220 becomes 200.
    create->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #ffffff; border: none;"
                       " border-radius: 10px; padding: 0 16px; font-size: %3px;"
                       " font-weight: 600; }"
                       "QPushButton:hover { background: %2; }")
            .arg(notesStudioCss(kit.note), notesStudioCss(kit.note.darker(110)), kit.scaledPx(13)));
    update();
}

// Drawn on the section itself, beneath its children, so the folder column and the divider must
// stay unfilled for the lines to show. right() is the last pixel inside the column: at x 0 and 250
// wide, the line lies at 249. The divider is found by its object name, and its line runs at half
// its height, 6 of 12 pixels down.
void NotesStudioSection::paintEvent(QPaintEvent *)
{
    // The line along the folder column's right edge, and the divider under all notes.
    QPainter painter(this);
    const QColor line = _look.kit.border();
    painter.fillRect(QRect(_folderColumn->geometry().right(), 0, 1, height()), line);
    if (auto *divider = _folderColumn->findChild<QWidget *>(QStringLiteral("notesFolderDivider"))) {
        const QRect at(divider->mapTo(this, QPoint(0, divider->height() / 2)), divider->size());
        painter.fillRect(QRect(at.left(), at.top(), divider->width(), 1), line);
    }
}

// The id is made here and not awaited from the store, so the same complete node can go to the
// store and to the note window at once. The chosen folder goes into the note; the search stays as
// it is, so the new card shows only if it matches.
void NotesStudioSection::_createNewNote()
{
    const Node note = notes_studio_rules::newNote(
        client_id::next(QStringLiteral("note-")),
        kit_look::current().text(QStringLiteral("notes_studio_new_note")), _selectedFolder,
        DomainClock::now().toUTC());
    // Not awaited: the note window opens while the note is written.
    _stores.board.addNode(note);
    _openNoteEditor(note);
}

void NotesStudioSection::_openNoteEditor(const Node &note)
{
    if (_inputs.onOpenNote)
        _inputs.onOpenNote(note);
}

// Takes the note by value: the coroutine goes on after the caller has returned, and a reference
// could then point to a note that is gone.
QCoro::Task<> NotesStudioSection::_confirmDeleteNote(Node note)
{
    const Translator texts = kit_look::current().translator();
    ConfirmRequest request;
    request.icon = Icon::Delete;
    request.iconColor = _look.danger;
    request.title = texts(QStringLiteral("note_delete_title"));
    request.text =
        texts(QStringLiteral("note_delete_body"), {{QStringLiteral("title"), note.title}});
    request.declineLabel = texts(QStringLiteral("cancel"));
    request.confirmLabel = texts(QStringLiteral("note_delete_confirm"));
    request.confirmColor = _look.danger;
    Prompter &prompter = _prompter ? *_prompter : WindowPrompter::shared();
    // Taken before the wait, because the section may be destroyed while the question is open.
    // Afterwards self is tested before anything else, and any answer but a confirmation ends here
    // without a change.
    const QPointer<NotesStudioSection> self(this);
    BoardStore *board = &_stores.board;
    const ConfirmAnswer answer = co_await prompter.confirm(this, request);
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    // Not awaited: the card goes at once; a failure is the state's to report.
    board->deleteNode(note.id);
}

void NotesStudioSection::_openTaskInBoard(const Node &node)
{
    if (_inputs.onOpenTaskInBoard)
        _inputs.onOpenTaskInBoard(node);
}

// Opens the dialog in the window stack around the section; without a stack nothing happens.
void NotesStudioSection::_openFolderDialog(NotesFolderDialog::Inputs inputs)
{
    KitWindowStack *windows = KitWindowStack::of(this);
    if (!windows)
        return;
    // The close handler has to name the dialog, but it goes into the inputs before the dialog
    // exists. The shared slot bridges that: it is caught empty and filled below. It holds a
    // QPointer, so the handler neither keeps the dialog alive nor closes one that is already gone.
    auto dialog = std::make_shared<QPointer<NotesFolderDialog>>();
    inputs.onClose = [windows = QPointer<KitWindowStack>(windows), dialog] {
        if (windows && *dialog)
            windows->close(*dialog);
    };
    *dialog = new NotesFolderDialog(std::move(inputs));
    _dialog = *dialog;
    windows->open(*dialog, {});
}

void NotesStudioSection::_showCreateFolderDialog()
{
    NotesFolderDialog::Inputs inputs;
    inputs.mode = NotesFolderDialog::Mode::Create;
    inputs.folders = _stores.notes.noteFolders();
    NotesStore *notes = &_stores.notes;
    // Catches the store and not the section, so the operation does not depend on the section still
    // being there; only onDone needs it and checks.
    inputs.operation = [notes](QString name) { return notes->addNoteFolder(name); };
    const QPointer<NotesStudioSection> self(this);
    inputs.onDone = [self](const QString &name) {
        if (self)
            self->setSelectedFolder(name);
    };
    _openFolderDialog(std::move(inputs));
}

void NotesStudioSection::_showRenameFolderDialog(const QString &folderName)
{
    NotesFolderDialog::Inputs inputs;
    inputs.mode = NotesFolderDialog::Mode::Rename;
    inputs.folderName = folderName;
    inputs.folders = _stores.notes.noteFolders();
    NotesStore *notes = &_stores.notes;
    inputs.operation = [notes, folderName](QString name) {
        return notes->renameNoteFolder(folderName, name);
    };
    const QPointer<NotesStudioSection> self(this);
    // The choice is kept by name, so it has to follow a rename: with "Work" chosen and renamed to
    // "Job", "Job" becomes the choice. If another folder is chosen by then, it stays.
    inputs.onDone = [self, folderName](const QString &name) {
        if (self && self->_selectedFolder == folderName)
            self->setSelectedFolder(name);
    };
    _openFolderDialog(std::move(inputs));
}

// The operation ignores the typed name, as there is none to give here. The view falls back to all
// notes only if the deleted folder is still the chosen one when the dialog is done.
void NotesStudioSection::_showDeleteFolderDialog(const QString &folderName, int noteCount)
{
    NotesFolderDialog::Inputs inputs;
    inputs.mode = NotesFolderDialog::Mode::Delete;
    inputs.folderName = folderName;
    inputs.noteCount = noteCount;
    NotesStore *notes = &_stores.notes;
    inputs.operation = [notes, folderName](QString) { return notes->deleteNoteFolder(folderName); };
    const QPointer<NotesStudioSection> self(this);
    inputs.onDone = [self, folderName](const QString &) {
        if (self && self->_selectedFolder == folderName)
            self->setSelectedFolder(std::nullopt);
    };
    _openFolderDialog(std::move(inputs));
}
