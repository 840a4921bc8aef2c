#include "markdown/note_markdown_codec.h"
#include "note_sample.h"
#include "note_text/note_body/note_rich_text_controller.h"
#include "note_text/note_body/note_text_document.h"
#include "notes_studio/note_rich_text_view.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// One keystroke in a note of about 50 KB as the editor handles it: the character typed into the
// document shown in the view, the document read into a note (the adapter) and written as stored
// text (the codec's writer). The frame budget is 16 ms.

class BenchNoteEditor : public QObject
{
    Q_OBJECT

private slots:
    void keystroke50k()
    {
        NoteRichTextController *controller =
            createNoteRichTextController(note_sample::makeNote(50 * 1024));
        NoteRichTextView view(controller);
        view.resize(800, 900);
        view.show();
        QTextCursor caret(controller->document());
        caret.setPosition(controller->length() / 2);
        qsizetype written = 0;
        QBENCHMARK
        {
            caret.insertText(QStringLiteral("x"));
            written += note_markdown_codec::noteMarkdownFromDocument(
                           note_text_document::noteDocumentOf(*controller->document()))
                           .size();
        }
        QVERIFY(written > 0);
        view.setController(nullptr);
        delete controller;
    }

    // The two halves alone.
    void adapter50k()
    {
        NoteRichTextController *controller =
            createNoteRichTextController(note_sample::makeNote(50 * 1024));
        qsizetype lines = 0;
        QBENCHMARK
        {
            lines += note_text_document::noteDocumentOf(*controller->document()).lines().size();
        }
        QVERIFY(lines > 0);
        delete controller;
    }

    void writer50k()
    {
        const NoteDocument note =
            note_markdown_codec::noteDocumentFromMarkdown(note_sample::makeNote(50 * 1024));
        qsizetype written = 0;
        QBENCHMARK
        {
            written += note_markdown_codec::noteMarkdownFromDocument(note).size();
        }
        QVERIFY(written > 0);
    }
};

QTEST_MAIN(BenchNoteEditor)

#include "bench_note_editor.moc"
