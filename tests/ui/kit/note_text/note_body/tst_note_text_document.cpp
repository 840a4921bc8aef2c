// The QTextDocument form of a note: every written form of the note codec read into a document
// and written back gives the text the codec alone gives, images keep their data, and what the
// dialect cannot store never comes out of a document.
#include "markdown/note_markdown_codec.h"
#include "note_text/note_body/note_text_document.h"
#include "widget_test_environment.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The codec parses the Markdown, fill() puts the result into a QTextDocument, noteDocumentOf()
// reads it back and the codec writes it out. Anything the text document loses or adds shows in the
// returned text.
QString throughTextDocument(const QString &markdown)
{
    QTextDocument document;
    note_text_document::fill(document, note_markdown_codec::noteDocumentFromMarkdown(markdown));
    return note_markdown_codec::noteMarkdownFromDocument(
        note_text_document::noteDocumentOf(document));
}

// The same trip without the text document. Comparing with this and not with the raw input keeps
// the codec's own rewriting out of the result.
QString codecAlone(const QString &markdown)
{
    return note_markdown_codec::noteMarkdownFromDocument(
        note_markdown_codec::noteDocumentFromMarkdown(markdown));
}

} // namespace

// The data rows check the whole trip; the other tests look at the formats inside the document and
// at formats that fill() did not put there.
class TestNoteTextDocument : public QObject
{
    Q_OBJECT

private slots:
    void writtenFormsSurvive_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("every construct") << QStringLiteral(
            "# Title\n\nIntro with **bold**, _italic_, `code`, ~~gone~~ and [a "
            "link](https://e.org).\n\n* one\n  * two\n\n1. first\n2. second\n\n- [ ] open\n- [X] "
            "done\n\n> quoted\n\n```\n# not a heading\n\n```\n\n![photo](wexo-file://u/n/p.png)"
            "\n\nEnd");
        QTest::newRow("paragraph, bullets, paragraph") << "Intro\n\n* one\n* two\n\nEnd";
        // Each line inside the fence would be a quote, heading or list item outside it, so the
        // block has to be remembered as code for every line.
        QTest::newRow("code keeps markup lines") << "```\n> q\n# h\n- i\n```";
        QTest::newRow("boxes and indent") << "- [ ] a\n- [X] b\n  - [ ] c";
        QTest::newRow("numbered blocks and a nested one")
            << "1. a\n2. b\n  1. c\n3. d\n\nmid\n\n1. e";
        QTest::newRow("deep heading, quoted heading") << "#### Deep\n\n> ## Said";
        QTest::newRow("blanks outside markers") << "a **bold** b";
        QTest::newRow("trailing blanks") << "x _y_  \n\nz";
        QTest::newRow("web image") << "![a b c](https://e.org/p.png)";
        // An image with an empty alt text whose source is a bare number: neither may make it
        // disappear or turn into text.
        QTest::newRow("image of a number") << "x\n\n![](42)";
        QTest::newRow("one link") << "[onetwo](https://b.org)";
        // Two code runs touch and differ only in weight, so they must not be joined into one.
        QTest::newRow("code beside bold code") << "`x`**`y`**";
        QTest::newRow("markers inside styled text") << "*snake_case* __a**b__";
        QTest::newRow("every style nested") << "[**_~~`a`~~_**](u)";
        // The first line looks like a token but is ordinary text, and must stay so even with a
        // real image in the same note.
        QTest::newRow("token text beside an image") << "WEXONOTEIMAGE0X\n\n![a](wexo-file://p)";
        QTest::newRow("image in code") << "![a](s)\n\n```\n![b](t)\n```";
        QTest::newRow("open box") << "- [ ] a";
        QTest::newRow("bullets") << "* a\n* b";
        QTest::newRow("ticked") << "- [X] a";
        QTest::newRow("italic") << "_x_";
        QTest::newRow("bold italic") << "**_x_**";
        QTest::newRow("numbered") << "1. a\n2. b";
        QTest::newRow("image between") << "a\n\n![i](s)\n\nb";
        QTest::newRow("heading two") << "## x";
        QTest::newRow("paragraph blanks") << "    a";
        QTest::newRow("indented bullet") << "  * a";
        // The block's only line is empty, so nothing but the block itself can carry the fact that
        // it is code.
        QTest::newRow("empty code block") << "```\n\n```";
        QTest::newRow("code") << "```\nx\n```";
        QTest::newRow("token and images") << "WEXONOTEIMAGE0X ![a](b)\n\n![c](d)";
        QTest::newRow("link in bold") << "**see [the plan](https://p.org) now**";
        // QTextDocument::toPlainText() turns a no-break space into a plain one, so this row fails
        // if the text is read back that way.
        QTest::newRow("nbsp and tab") << QString::fromUtf8("a\u00A0b\tc");
        // U+2028 is Qt's own line break inside a block, so the row checks that the trip treats it
        // just as the codec does.
        QTest::newRow("line separator") << QString::fromUtf8("# c\u2028d");
    }
    void writtenFormsSurvive()
    {
        QFETCH(QString, markdown);
        QCOMPARE(throughTextDocument(markdown), codecAlone(markdown));
    }

    void imageKeepsSourceAndAlt()
    {
        QTextDocument document;
        note_text_document::fill(document, note_markdown_codec::noteDocumentFromMarkdown(
                                               "Before\n\n![Plan v2](wexo-file://u/n/plan.png)"));
        // The image is the last line of the note, so its block is the last one however many blocks
        // come before it.
        const QTextBlock image = document.lastBlock();
        // An object takes up a single U+FFFC character in a QTextDocument. The equality also
        // proves that the block holds nothing else, so its first fragment is the image.
        QCOMPARE(image.text(), QString(QChar::ObjectReplacementCharacter));
        const QTextCharFormat format = image.begin().fragment().charFormat();
        QCOMPARE(format.objectType(), note_text_document::kImageObject);
        QCOMPARE(format.stringProperty(note_text_document::kImageSourceProperty),
                 QStringLiteral("wexo-file://u/n/plan.png"));
        QCOMPARE(format.stringProperty(note_text_document::kImageAltProperty),
                 QStringLiteral("Plan v2"));
        // The way back has only the document to go by, so source and alt text must be readable
        // from the character's format.
        const NoteDocument back = note_text_document::noteDocumentOf(document);
        // Checked before the next line dereferences it; QVERIFY leaves the test when the line is
        // not a lone image.
        QVERIFY(back.lines().last().soleEmbed());
        QCOMPARE(back.lines().last().soleEmbed()->data.value("alt").toString(),
                 QStringLiteral("Plan v2"));
    }

    // Qt's own formats that the dialect has no form for are not read as anything.
    void unstorableFormatsAreLeftOut()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        // Underline, colour and font family are set together, and the expected text shows that
        // none of them leaves a mark, not even the fixed-width family as code.
        QTextCharFormat odd;
        odd.setFontUnderline(true);
        odd.setForeground(Qt::red);
        odd.setFontFamilies({QStringLiteral("Courier New")});
        cursor.insertText(QStringLiteral("odd"), odd);
        // This is Qt's own image format, without the properties that fill() sets, so it is dropped
        // while the text in the same block stays.
        cursor.insertImage(QStringLiteral("https://e.org/x.png"));
        QTextBlockFormat rtl;
        rtl.setLayoutDirection(Qt::RightToLeft);
        cursor.insertBlock(rtl);
        cursor.insertText(QStringLiteral("end"));
        // The two blocks come out as two paragraphs with a blank line between them; the
        // right-to-left direction of the second leaves nothing behind.
        QCOMPARE(note_markdown_codec::noteMarkdownFromDocument(
                     note_text_document::noteDocumentOf(document)),
                 QStringLiteral("odd\n\nend"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestNoteTextDocument)

#include "tst_note_text_document.moc"
