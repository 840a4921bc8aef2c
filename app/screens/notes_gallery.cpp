#include "screens/notes_gallery.h"

#include "app_state/app_state.h"
#include "look/state_look_feed.h"
#include "notes/formatted_note_editor.h"
#include "settings/settings_store.h"

#include <QVBoxLayout>

namespace notes_gallery {

namespace {

QString sampleNote(bool german)
{
    if (german)
        return QStringLiteral(
            "# Umzug planen\n\nDie **Kartons** kommen am _Freitag_, der Schlüssel ~~Montag~~ "
            "Dienstag.\n\n## Vorher erledigen\n\n* Strom ummelden\n  * Zählerstand notieren\n* "
            "Nachsendeauftrag bei der [Post](https://www.deutschepost.de)\n\n1. Küche abbauen\n2. "
            "`Router` einpacken\n\n- [X] Transporter mieten\n- [ ] Helfer fragen\n\n> Nichts "
            "Schweres in die oberen Kisten.\n\n```\nkisten = 24\nhelfer = 3\n```");
    return QStringLiteral(
        "# Plan the move\n\nThe **boxes** arrive on _Friday_, the keys ~~Monday~~ Tuesday.\n\n"
        "## Before that\n\n* Move the power contract\n  * Note the meter reading\n* Mail "
        "forwarding at the [post office](https://www.usps.com)\n\n1. Take the kitchen down\n2. "
        "Pack the `router`\n\n- [X] Rent a van\n- [ ] Ask for helpers\n\n> Nothing heavy in the "
        "top boxes.\n\n```\nboxes = 24\nhelpers = 3\n```");
}

} // namespace

QWidget *noteEditor(AppState &state)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, state_look::lookOf(state).card);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    FormattedNoteEditor::Params params;
    params.markdown = sampleNote(state.settings().isGerman());
    params.placeholder = state.settings().tr(QStringLiteral("formatted_note_write_document_here"));
    params.noteId = QStringLiteral("note-gallery");
    auto *editor = new FormattedNoteEditor(state.settings(), params, page);
    column->addWidget(editor);
    return page;
}

} // namespace notes_gallery
