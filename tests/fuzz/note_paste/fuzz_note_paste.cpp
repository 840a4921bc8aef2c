// HTML pasted into a note, as Qt reads it and the editor keeps it: never a crash, only the
// attributes the note format stores, and the kept note survives the editor's own document form
// unchanged.
#include "fuzz_input.h"
#include "markdown/note_markdown_codec.h"
#include "note_text/note_body/note_text_document.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace {

bool storable(const NoteAttribute &attribute)
{
    static const QStringList keys{
        QStringLiteral("heading"), QStringLiteral("block"),         QStringLiteral("ticked"),
        QStringLiteral("indent"),  QStringLiteral("bold"),          QStringLiteral("italic"),
        QStringLiteral("code"),    QStringLiteral("strikethrough"), QStringLiteral("link")};
    return keys.contains(attribute.key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Qt's HTML reader lays out nothing here, but its fonts want an application.
    static int argc = 1;
    static char name[] = "fuzz_note_paste";
    static char *argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    Q_UNUSED(platform);
    if (size > 65536)
        return 0;
    QTextDocument pasted;
    pasted.setHtml(fuzz_input::textOf(data, size));
    const NoteDocument note =
        note_text_document::noteDocumentOf(pasted, note_text_document::Origin::Foreign);
    for (const NoteLine &line : note.lines()) {
        fuzz_input::require(!line.hasEmbed(), "outside images are dropped");
        for (const NoteAttribute &attribute : line.attributes)
            fuzz_input::require(storable(attribute), "line attributes the note stores");
        for (const NoteRun &run : line.runs) {
            for (const NoteAttribute &attribute : run.attributes)
                fuzz_input::require(storable(attribute), "styles the note stores");
        }
    }
    const QString written = note_markdown_codec::noteMarkdownFromDocument(note);
    QTextDocument own;
    note_text_document::fill(own, note);
    fuzz_input::require(note_markdown_codec::noteMarkdownFromDocument(
                            note_text_document::noteDocumentOf(own)) == written,
                        "the kept note reads back from the editor's document");
    return 0;
}
