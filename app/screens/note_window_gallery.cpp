#include "screens/note_window_gallery.h"

#include "app_state/app_state.h"
#include "board/board_store.h"
#include "notes/notes_store.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "screens/board_gallery.h"
#include "settings/settings_store.h"

#include <QLineEdit>
#include <QTimer>

namespace note_window_gallery {

namespace {

// The board's week with a few notes in two folders; the written one is returned.
Node noteWindowGalleryNotes(AppState &state, bool withParent)
{
    const bool de = state.settings().isGerman();
    const QString meetings = de ? QStringLiteral("Besprechungen") : QStringLiteral("Meetings");
    state.notes()._setCustomFolders(
        {QStringLiteral("General Notes"), meetings,
         de ? QStringLiteral("Rezepte") : QStringLiteral("Recipes"),
         de ? QStringLiteral("Reisen 2025") : QStringLiteral("Travel 2025")});
    Node note(QStringLiteral("note-gallery"),
              de ? QStringLiteral("Abstimmung Angebot Müller")
                 : QStringLiteral("Offer review with Miller"),
              QStringLiteral("note"));
    note.area = meetings;
    note.body =
        de ? QStringLiteral("## Ergebnisse\n\n* Budget **freigegeben**\n* Start am _1. April_\n\n"
                            "- [X] Entwurf verschickt\n- [ ] Vertrag prüfen lassen\n\n> Nächster "
                            "Termin in zwei Wochen.")
           : QStringLiteral(
                 "## Outcome\n\n* Budget **approved**\n* Start on _1 April_\n\n"
                 "- [X] Draft sent\n- [ ] Have the contract checked\n\n> Next meeting in "
                 "two weeks.");
    if (withParent)
        note.parentId = QStringLiteral("offer");
    Node second(QStringLiteral("note-gallery-2"),
                de ? QStringLiteral("Wochenrückblick") : QStringLiteral("Weekly review"),
                QStringLiteral("note"));
    second.area = meetings;
    Node third(QStringLiteral("note-gallery-3"),
               de ? QStringLiteral("Einkaufsliste") : QStringLiteral("Shopping list"),
               QStringLiteral("note"));
    QList<Node> nodes = state.board().nodes().toNodes();
    nodes.append({note, second, third});
    state.board().setNodes(NodeList::fromNodes(nodes));
    return note;
}

// Opened over the page as the program opens it, once the page lies in its window.
FormattedNoteModal *noteWindowGalleryOpen(AppState &state, QWidget *page, const Node &note)
{
    auto *modal = new FormattedNoteModal(state, note, [](const Node &) {}, {});
    QTimer::singleShot(0, page, [page, modal] { FormattedNoteModal::open(page, modal); });
    return modal;
}

} // namespace

QWidget *noteWindow(AppState &state, bool dark, bool withParent)
{
    QWidget *page = board_gallery::board(state, dark);
    noteWindowGalleryOpen(state, page, noteWindowGalleryNotes(state, withParent));
    return page;
}

QWidget *folderPicker(AppState &state, bool dark)
{
    QWidget *page = board_gallery::board(state, dark);
    FormattedNoteModal *modal =
        noteWindowGalleryOpen(state, page, noteWindowGalleryNotes(state, true));
    const bool de = state.settings().isGerman();
    QTimer::singleShot(0, page, [&state, modal, dark, de] {
        SearchableFolderPicker *picker = show_searchable_folder_picker::showSearchableFolderPicker(
            modal, state, dark, de, [](const QString &) {}, modal->controller().folder());
        if (picker)
            picker->searchField()->setText(de ? QStringLiteral("Reisen")
                                              : QStringLiteral("Travel"));
    });
    return page;
}

} // namespace note_window_gallery
