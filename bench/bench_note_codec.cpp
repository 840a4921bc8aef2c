/*
 * Times the two directions of the note codec separately, Markdown into a NoteDocument and back.
 * Both tests take their size from the rows sizes() adds and build their input before QBENCHMARK,
 * so only the conversion is measured.
 */
#include "markdown/note_markdown_codec.h"
#include "note_sample.h"

#include <QTest>

// Notes of about 20 KB and 200 KB. The writer runs on the whole note after every change.

class BenchNoteCodec : public QObject
{
    Q_OBJECT

private slots:
    void read_data() { sizes(); }
    void read()
    {
        QFETCH(qsizetype, size);
        const QString note = note_sample::makeNote(size);
        qsizetype lines = 0;
        QBENCHMARK
        {
            lines += note_markdown_codec::noteDocumentFromMarkdown(note).lines().size();
        }
        QVERIFY(lines > 0);
    }

    void write_data() { sizes(); }
    void write()
    {
        QFETCH(qsizetype, size);
        const NoteDocument document =
            note_markdown_codec::noteDocumentFromMarkdown(note_sample::makeNote(size));
        qsizetype characters = 0;
        QBENCHMARK
        {
            characters += note_markdown_codec::noteMarkdownFromDocument(document).size();
        }
        QVERIFY(characters > 0);
    }

private:
    static void sizes()
    {
        // The name and type must match QFETCH(qsizetype, size) in both tests, which is why the
        // rows spell out qsizetype instead of passing a plain int.
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("20 KB") << qsizetype(20'000);
        QTest::newRow("200 KB") << qsizetype(200'000);
    }
};

QTEST_GUILESS_MAIN(BenchNoteCodec)
#include "bench_note_codec.moc"
