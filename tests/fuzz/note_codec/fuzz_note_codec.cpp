// A note body, stored or from a mail: its document's images are exactly the pictures the file
// scan finds, and writing keeps every image. Nothing is escaped, so a run holding its own marker
// can read back otherwise; the written form is only required stable when it has no such marker.
#include "fuzz_input.h"
#include "markdown/note_markdown_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace note_markdown_codec;
    const QString body = fuzz_input::textOf(data, size);
    const NoteDocument document = noteDocumentFromMarkdown(body);
    QStringList shown;
    for (const NoteLine &line : document.lines()) {
        for (const NoteRun &run : line.runs) {
            const QString source =
                run.embed ? run.embed->data.value(QStringLiteral("source")).toString() : QString();
            if (source.startsWith(QStringLiteral("wexo-file://"))) {
                const QString path = source.sliced(12).trimmed();
                if (!path.isEmpty())
                    shown.append(path);
            }
        }
    }
    fuzz_input::require(shown == noteImagePathsIn(body), "images are the scanned pictures");
    const QString written = noteMarkdownFromDocument(document);
    fuzz_input::require(noteImagePathsIn(written) == shown, "writing keeps every image");
    const QString twice = noteMarkdownFromDocument(noteDocumentFromMarkdown(written));
    const bool markup = written.contains(u'*') || written.contains(u'_') ||
                        written.contains(u'~') || written.contains(u'`') || written.contains(u'[');
    fuzz_input::require(markup || twice == written, "written form stable after one round");
    return 0;
}
