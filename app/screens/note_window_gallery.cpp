/*
 * Builds pages with a note window open over the sample board, and one that also has the folder
 * picker on top. The board page is made first, then the notes are added to its stores, and only
 * then is the window created for the note that was written. Opening is queued with zero timers
 * until the page has been returned and placed. The stores of the state passed in are shared by the
 * board and the windows.
 */
#include "screens/note_window_gallery.h"

#include "board/store/board_store.h"
#include "notes/notes_store.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "screens/board_gallery.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"

#include <QLineEdit>
#include <QTimer>

namespace note_window_gallery {

namespace {

// The board's week with a few notes in two folders; the written one is returned.
Node noteWindowGalleryNotes(const ScreenStores &stores, bool withParent)
{
    const bool de = stores.settings.isGerman();
    const QString meetings = de ? QStringLiteral("Besprechungen") : QStringLiteral("Meetings");
    // The meetings name is a shared variable because the notes below are filed by that same text
    // in their area. The travel folder is the one that folderPicker searches for.
    stores.notes.setCustomFolders(
        {QStringLiteral("General Notes"), meetings,
         de ? QStringLiteral("Rezepte") : QStringLiteral("Recipes"),
         de ? QStringLiteral("Reisen 2025") : QStringLiteral("Travel 2025")});
    Node note(QStringLiteral("note-gallery"),
              de ? QStringLiteral("Abstimmung Angebot Müller")
                 : QStringLiteral("Offer review with Miller"),
              QStringLiteral("note"));
    note.area = meetings;
    // Both languages use the same markup: a heading, bullets, bold, italics, a ticked and an open
    // box, and a quote. Keep them in step so that the pictures stay comparable.
    note.body =
        de ? QStringLiteral("## Ergebnisse\n\n* Budget **freigegeben**\n* Start am _1. April_\n\n"
                            "- [X] Entwurf verschickt\n- [ ] Vertrag prüfen lassen\n\n> Nächster "
                            "Termin in zwei Wochen.")
           : QStringLiteral(
                 "## Outcome\n\n* Budget **approved**\n* Start on _1 April_\n\n"
                 "- [X] Draft sent\n- [ ] Have the contract checked\n\n> Next meeting in "
                 "two weeks.");
    // Must happen before the note is copied into the list below, so that the stored note and the
    // returned one agree. It relies on the board holding a node with this id.
    if (withParent)
        note.parentId = QStringLiteral("offer");
    Node second(QStringLiteral("note-gallery-2"),
                de ? QStringLiteral("Wochenrückblick") : QStringLiteral("Weekly review"),
                QStringLiteral("note"));
    second.area = meetings;
    Node third(QStringLiteral("note-gallery-3"),
               de ? QStringLiteral("Einkaufsliste") : QStringLiteral("Shopping list"),
               QStringLiteral("note"));
    // The notes are appended to what the board already holds, so the board has to be filled first.
    // A second call on the same board would add the same three ids again.
    QList<Node> nodes = stores.board.nodes().toNodes();
    nodes.append({note, second, third});
    board_fixture::seedNodes(stores.board, NodeList::fromNodes(nodes));
    return note;
}

// Opened over the page as the program opens it, once the page lies in its window.
FormattedNoteModal *noteWindowGalleryOpen(const ScreenStores &stores, QWidget *page,
                                          const Node &note)
{
    // The window reads the kit's look: it follows the board's mode now, not a turn later.
    stores.settings.flushChanges();
    // Created right away, though it opens later, so that folderPicker has a pointer to hand to its
    // own queued call.
    auto *modal = new FormattedNoteModal(stores.board, stores.notes, note, [](const Node &) {}, {});
    // With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, page, [page, modal] { FormattedNoteModal::open(page, modal); });
    return modal;
}

} // namespace

QWidget *noteWindow(AppState &state, bool dark, bool withParent)
{
    QWidget *page = board_gallery::board(state, dark);
    const ScreenStores stores = ScreenStores::of(state);
    noteWindowGalleryOpen(stores, page, noteWindowGalleryNotes(stores, withParent));
    return page;
}

QWidget *folderPicker(AppState &state, bool dark)
{
    QWidget *page = board_gallery::board(state, dark);
    const ScreenStores stores = ScreenStores::of(state);
    FormattedNoteModal *modal =
        noteWindowGalleryOpen(stores, page, noteWindowGalleryNotes(stores, true));
    const bool de = stores.settings.isGerman();
    // Queued after the window's own opening and relies on that order, since the picker opens over
    // the window. The capture is used once the local stores has gone out of scope, so it also
    // relies on ScreenStores holding its stores by reference.
    QTimer::singleShot(0, page, [&notes = stores.notes, modal, dark, de] {
        SearchableFolderPicker *picker = show_searchable_folder_picker::showSearchableFolderPicker(
            modal, notes, dark, Translator(de), [](const QString &) {},
            modal->controller().folder());
        // The typed word is the start of one folder name, "Reisen 2025" or "Travel 2025", so it
        // has to change along with the folders set above.
        if (picker)
            picker->searchField()->setText(de ? QStringLiteral("Reisen")
                                              : QStringLiteral("Travel"));
    });
    return page;
}

} // namespace note_window_gallery
