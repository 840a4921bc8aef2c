#include "rules/note_markdown_codec.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

// Notes of about 20 KB and 200 KB as people write them: paragraphs with some markup, lists,
// checklists, headings, code and images. The writer runs on the whole note after every change.
namespace {

QString makeNote(qsizetype size)
{
    QRandomGenerator random(65);
    const QStringList blocks{
        QStringLiteral("## Next steps"),
        QStringLiteral("Call the supplier about the **delayed delivery** and confirm the _new_ "
                       "date; notes are in [the folder](https://drive.example.org/f/123)."),
        QStringLiteral("* check the `catering` order\n* book the room\n  * ask for a projector"),
        QStringLiteral("1. collect receipts\n2. fill in the ~~old~~ new form"),
        QStringLiteral("- [ ] send the invitation\n- [X] draft the agenda"),
        QStringLiteral("> Keep it short and ship in May."),
        QStringLiteral("```\nmake check\n# not a heading\n```"),
        QStringLiteral("![plan](wexo-file://ws/node/plan.png)"),
    };
    QString note;
    while (note.size() < size)
        note += blocks.at(int(random.bounded(blocks.size()))) + QStringLiteral("\n\n");
    return note.trimmed();
}

} // namespace

class BenchNoteCodec : public QObject
{
    Q_OBJECT

private slots:
    void read_data() { sizes(); }
    void read()
    {
        QFETCH(qsizetype, size);
        const QString note = makeNote(size);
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
        const NoteDocument document = note_markdown_codec::noteDocumentFromMarkdown(makeNote(size));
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
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("20 KB") << qsizetype(20'000);
        QTest::newRow("200 KB") << qsizetype(200'000);
    }
};

QTEST_GUILESS_MAIN(BenchNoteCodec)
#include "bench_note_codec.moc"
