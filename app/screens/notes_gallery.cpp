/*
 * Builds three widgets for pictures of the notes screens, all on the same card-coloured page. Two
 * hold a formatted note editor with a Markdown sample; the third seeds the board and notes stores
 * of the given state and then puts the notes studio over them. Language and colours come from the
 * current kit look and are read while a page is being built, so the look has to be set before the
 * call. The returned pages have no parent and pass to the caller.
 */
#include "screens/notes_gallery.h"

#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "look/kit_look_provider.h"
#include "note_images/note_image_host.h"
#include "note_images/store_note_images.h"
#include "notes/notes_store.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/notes_studio_section.h"
#include "screens/screen_stores.h"
#include "session/session_store.h"

#include <QVBoxLayout>

namespace notes_gallery {

namespace {

// The two texts mirror each other construct by construct, so a change to one needs the same change
// in the other for the pictures to stay comparable. The two spaces before the second bullet make
// it a child of the first.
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

QWidget *notesGalleryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    QPalette palette = page->palette();
    // The Window role is the colour that autoFillBackground paints with. Without that flag a page
    // placed inside another widget would let its parent show through.
    palette.setColor(QPalette::Window, kit_look::current().card);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    return page;
}

// Dates the note back from a fixed instant, 9 December 2025 at 10:00 UTC, so its timestamp is the
// same on every run. With daysAgo 12 the note was last changed on 27 November at 10:00 UTC.
Node galleryNote(const QString &id, const QString &title, const QString &area, const QString &body,
                 int daysAgo)
{
    Node note(id, title, QStringLiteral("note"));
    // An empty area or body leaves the node's own default untouched instead of writing an empty
    // string over it.
    if (!area.isEmpty())
        note.area = area;
    if (!body.isEmpty())
        note.body = body;
    note.updatedAt = QDateTime(QDate(2025, 12, 9).addDays(-daysAgo), QTime(10, 0), Qt::UTC);
    return note;
}

// Pictures of the note: the stored one comes signed by the given addresses; nothing uploads.
class GalleryNoteImages : public NoteImageHost
{
public:
    // Only a reference is kept, so the addresses must outlive this host.
    explicit GalleryNoteImages(FileAddresses &addresses)
        : _addresses(addresses)
    {}
    // Finishes at once with no result and leaves the callback uncalled; the picked-file variant
    // below does the same.
    QCoro::Task<std::optional<QString>> uploadNoteImage(QString, Uploaded) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString, PickedAttachment,
                                                              Uploaded) override
    {
        co_return std::nullopt;
    }
    // Lends out the borrowed object; ownership stays with whoever passed it to the constructor.
    FileAddresses *imageAddresses() override { return &_addresses; }
    UrlOpener *imageUrlOpener() override { return nullptr; }
    void previewImage(QWidget *, Node) override {}
    void showImageMessage(const QString &, int) override {}

private:
    FileAddresses &_addresses;
};

} // namespace

// Fills the state first and builds the section last, so the notes and folders are already in the
// stores when the studio is constructed. The stores belong to the caller's state, which keeps the
// seeded content after the page is gone.
QWidget *notesCanvas(AppState &state, bool emptyFolder)
{
    const bool de = kit_look::current().german;
    const auto pick = [de](const char *german, const char *english) {
        return QString::fromUtf8(de ? german : english);
    };
    const QString travel = pick("Reisen", "Travel");
    const QString research = pick("Recherche", "Research");
    const QString finance = pick("Finanzen", "Finance");
    Node task(QStringLiteral("task-offer"),
              pick("Angebot für Müller schreiben", "Write the offer"));
    Node offer = galleryNote(QStringLiteral("note-offer"), pick("Angebot: Notizen", "Offer notes"),
                             QString(),
                             pick("Umfang **drei Räume**, Termin _Mitte Januar_, Anzahlung 30 %.",
                                  "Scope **three rooms**, date _mid January_, 30 % up front."),
                             0);
    // This note has no area and hangs under the task through its parent id. The last note, in
    // contrast, has neither area, body nor parent.
    offer.parentId = task.id;
    QList<Node> nodes{
        task,
        offer,
        galleryNote(QStringLiteral("note-lisbon"), pick("Lissabon im März", "Lisbon in March"),
                    travel,
                    pick("# Unterkunft\n\n* Alfama, nahe Tram 28\n* Frühstück inklusive\n\n"
                         "Flug am 14. buchen.",
                         "# Stay\n\n* Alfama, near tram 28\n* Breakfast included\n\nBook the "
                         "flight on the 14th."),
                    1),
        galleryNote(QStringLiteral("note-packing"), pick("Packliste", "Packing list"), travel,
                    pick("- [x] Pass\n- [ ] Adapter\n- [ ] Regenjacke",
                         "- [x] Passport\n- [ ] Adapter\n- [ ] Rain jacket"),
                    3),
        galleryNote(QStringLiteral("note-heat"),
                    pick("Wärmepumpen im Altbau", "Heat pumps in old houses"), research,
                    pick("Vorlauftemperatur unter 55 °C halten; Heizkörper prüfen. Quelle: "
                         "[Studie](https://example.org/studie).",
                         "Keep the flow temperature under 55 °C; check the radiators. Source: "
                         "[study](https://example.org/study)."),
                    6),
        galleryNote(QStringLiteral("note-budget"), pick("Budget 2026", "Budget 2026"), finance,
                    pick("Miete, Versicherungen und Rücklagen zuerst.",
                         "Rent, insurance and savings first."),
                    12),
        galleryNote(QStringLiteral("note-empty"), pick("Ideen", "Ideas"), QString(), QString(), 20),
    };
    const ScreenStores stores = ScreenStores::of(state);
    board_fixture::seedNodes(stores.board, NodeList::fromNodes(nodes));
    // No note above uses the last folder as its area, so it is the one without notes that
    // emptyFolder picks. The first name is the same in both languages.
    stores.notes.setCustomFolders(
        {QStringLiteral("General Notes"), travel, research, finance, pick("Rezepte", "Recipes")});
    auto *page = notesGalleryPage();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    StoreNoteImages::of(stores.notes, stores.messages, stores.urlOpener, stores.files);
    auto *section = new NotesStudioSection(
        {stores.board, stores.notes, stores.relations, stores.session, {}}, {}, page);
    // The text must equal the folder name set above, in the same language, for the choice to hit
    // that folder.
    if (emptyFolder)
        section->setSelectedFolder(pick("Rezepte", "Recipes"));
    column->addWidget(section);
    return page;
}

QWidget *noteWithImages(FileAddresses &addresses)
{
    const bool de = kit_look::current().german;
    auto *page = notesGalleryPage();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    // Wraps the storage path in the app's own file scheme. The path comes from the shared constant
    // because the picture is registered under an address made from it; a literal here could drift
    // apart from that.
    const QString stored = QStringLiteral("![balkon.png](wexo-file://") +
                           QString::fromLatin1(galleryImagePath) + QStringLiteral(")");
    FormattedNoteEditor::Inputs inputs;
    inputs.markdown =
        de ? QStringLiteral("# Balkon bepflanzen\n\nSo sah es im Mai aus:\n\n") + stored +
                 QStringLiteral("\n\nDas Bild aus der Mail lädt nicht:\n\n![Skizze](skizze.png)")
           : QStringLiteral("# Plant the balcony\n\nThis is how it looked in May:\n\n") + stored +
                 QStringLiteral("\n\nThe picture from the mail does not load:\n\n"
                                "![Sketch](sketch.png)");
    inputs.placeholder =
        kit_look::current().text(QStringLiteral("formatted_note_write_document_here"));
    inputs.noteId = QStringLiteral("note-gallery");
    // The host has no parent, and the editor only gets a pointer to it. The page's destroyed
    // signal is emitted after the QWidget destructor has deleted the child widgets, so the editor
    // is gone before the host is deleted.
    auto *images = new GalleryNoteImages(addresses);
    inputs.images = images;
    auto *editor = new FormattedNoteEditor(inputs, page);
    // The host lives as long as the picture's page.
    QObject::connect(page, &QObject::destroyed, [images] { delete images; });
    column->addWidget(editor);
    return page;
}

// Unlike noteWithImages it leaves inputs.images at its default, since the sample text holds no
// picture.
QWidget *noteEditor()
{
    QWidget *page = notesGalleryPage();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    FormattedNoteEditor::Inputs inputs;
    inputs.markdown = sampleNote(kit_look::current().german);
    inputs.placeholder =
        kit_look::current().text(QStringLiteral("formatted_note_write_document_here"));
    inputs.noteId = QStringLiteral("note-gallery");
    auto *editor = new FormattedNoteEditor(inputs, page);
    column->addWidget(editor);
    return page;
}

} // namespace notes_gallery
