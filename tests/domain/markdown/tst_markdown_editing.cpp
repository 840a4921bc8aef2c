/*
 * Pins the operations that edit Markdown around a selection, and the plain text and word counts
 * derived from Markdown. The three edit tests share one table layout: a row holds the text, the
 * selection and an inserted string, then the expected text and selection, which checkEdit fetches
 * and compares together. Selections are character offsets with an exclusive end; -1 stands for no
 * selection, and the two ends may come in either order. The remaining tests compare a row's
 * converted text or word count with the expected one.
 */
#include "markdown/markdown_editing.h"
#include "test_registry.h"

#include <QTest>

using namespace markdown_editing;

// Qt Test runs the slot ending in _data first to fill the table, then calls its partner once per
// row, so the two names have to match.
class TestMarkdownEditing : public QObject
{
    Q_OBJECT

private slots:
    void insertsSnippet_data();
    void insertsSnippet();
    void togglesInlineFormat_data();
    void togglesInlineFormat();
    void togglesUnderline_data();
    void togglesUnderline();
    void convertsToPlainText_data();
    void convertsToPlainText();
    void dropsUnderscoreItalicsOfNotes_data();
    void dropsUnderscoreItalicsOfNotes();
    void countsWords_data();
    void countsWords();
};

namespace {

// Names and types have to match the QFETCH lines in checkEdit, and the order has to match the
// values streamed in editRow.
void editColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultStart");
    QTest::addColumn<int>("resultEnd");
}

void editRow(const char *name, const QString &text, int start, int end, const QString &insert,
             const QString &result, int resultStart, int resultEnd)
{
    QTest::newRow(name) << text << start << end << insert << result << resultStart << resultEnd;
}

// Applies the operation to the row's text, selection and inserted text or marker.
void checkEdit(MarkdownEdit (*operation)(const QString &, int, int, const QString &))
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, insert);
    QFETCH(QString, result);
    QFETCH(int, resultStart);
    QFETCH(int, resultEnd);
    // Comparing the whole struct checks text and selection together. The outer parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(operation(text, start, end, insert), (MarkdownEdit{result, resultStart, resultEnd}));
}

} // namespace

void TestMarkdownEditing::insertsSnippet_data()
{
    editColumns();
    // The caret lands behind the inserted text: position 1 plus the six characters of [t](u) gives
    // 7.
    editRow("between two characters", "ab", 1, 1, "[t](u)", "a[t](u)b", 7, 7);
    editRow("no selection appends", "ab", -1, -1, "[t](u)", "ab[t](u)", 8, 8);
    editRow("replaces the selection", "a word b", 2, 6, "X", "a X b", 3, 3);
    editRow("backwards selection", "a word b", 6, 2, "X", "a X b", 3, 3);
    // Offsets beyond the text are cut to its length: 1 to 99 replaces just the b, and a start of 9
    // appends.
    editRow("end past the text", "ab", 1, 99, "X", "aX", 2, 2);
    editRow("start past the text", "ab", 9, -1, "X", "abX", 3, 3);
    editRow("into empty text", "", 0, 0, "X", "X", 1, 1);
}

void TestMarkdownEditing::insertsSnippet()
{
    checkEdit(insertSnippet);
}

void TestMarkdownEditing::togglesInlineFormat_data()
{
    editColumns();
    // A caret gets the pair with the caret between.
    editRow("bold at a caret", "ab", 1, 1, "**", "a****b", 3, 3);
    editRow("italic with no selection", "ab", -1, -1, "*", "ab**", 3, 3);
    // Anything else is wrapped, keeping the same words selected.
    editRow("bold wraps a word", "a word b", 2, 6, "**", "a **word** b", 4, 8);
    // Both ends move right by the length of the opening marker, from 2 and 6 to 4 and 8.
    editRow("backwards selection wraps", "a word b", 6, 2, "**", "a **word** b", 4, 8);
    editRow("end past the text", "word", 0, 99, "*", "*word*", 1, 5);
    // One star cannot be the opening and the closing marker at once, so it is wrapped like
    // ordinary text.
    editRow("lone star is too short to unwrap", "*", 0, 1, "*", "***", 1, 2);
    // The selection holds both markers.
    editRow("selected with its stars", "a **word** b", 2, 10, "**", "a word b", 2, 6);
    // The selection starts and ends with the given marker, so one star goes from each side
    // although the pairs mean bold.
    editRow("italic on a bold pair takes one star", "**w**", 0, 5, "*", "*w*", 0, 3);
    // Markers just outside the selection.
    editRow("bold again removes the stars", "a **word** b", 4, 8, "**", "a word b", 2, 6);
    editRow("markers at the text's edges", "**w**", 2, 3, "**", "w", 0, 1);
    // Behind the w stand a star and a blank, not two stars, so the selection is wrapped once more
    // and moves from 2 to 4.
    editRow("marker before but not after", "**w* x", 2, 3, "**", "****w*** x", 4, 5);
}

void TestMarkdownEditing::togglesInlineFormat()
{
    checkEdit(toggleInlineFormat);
}

void TestMarkdownEditing::togglesUnderline_data()
{
    // The insert column stays empty in these rows, since the tags are fixed.
    editColumns();
    // A caret gets the empty pair, the caret between the tags.
    editRow("caret", "ab", 1, 1, {}, "a<u></u>b", 4, 4);
    editRow("no selection appends", "ab", -1, -1, {}, "ab<u></u>", 5, 5);
    // The selection holds both tags; seven characters is the shortest it takes.
    editRow("one wrapped character", "<u>a</u>", 0, 8, {}, "a", 0, 1);
    // The seven characters are the three of <u> and the four of </u>, with nothing between them.
    editRow("the empty pair goes", "x<u></u>y", 1, 8, {}, "xy", 1, 1);
    editRow("six characters are too short", "<u></u", 0, 6, {}, "<u><u></u</u>", 3, 9);
    // The tags sit right outside the selection.
    editRow("character between the tags", "<u>a</u>", 3, 4, {}, "a", 0, 1);
    // The ends are put in order first: 5 to 7 is ab, and removing the three characters of <u>
    // shifts it to 2 to 4.
    editRow("backwards between the tags", "x <u>ab</u>", 7, 5, {}, "x ab", 2, 4);
    // What follows the selection is </u, one character short of the tag, so the text is wrapped
    // again.
    editRow("closing tag cut off", "<u>a</u", 3, 4, {}, "<u><u>a</u></u", 6, 7);
    // Anything else is wrapped, the same words selected.
    editRow("wraps a word", "a word b", 2, 6, {}, "a <u>word</u> b", 5, 9);
    editRow("equal markers do not count", "**w**", 2, 3, {}, "**<u>w</u>**", 5, 6);
}

void TestMarkdownEditing::togglesUnderline()
{
    // checkEdit takes a plain function pointer with four parameters. The lambda drops the fourth
    // and has to stay without captures, or it would not convert.
    checkEdit([](const QString &text, int start, int end, const QString &) {
        return toggleUnderline(text, start, end);
    });
}

void TestMarkdownEditing::convertsToPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("heading, empty line, ticked box") << "# Title\n\n- [x] done"
                                                     << "Title done";
    QTest::newRow("link gives its text") << "see [docs](https://x.org)"
                                         << "see docs";
    QTest::newRow("image gives its alt text") << "![chart](c.png) below"
                                              << "chart below";
    // Table rows and fenced code go with their contents, while links and images above keep their
    // visible text.
    QTest::newRow("table row disappears") << "a\n| x | y |\nb"
                                          << "a b";
    QTest::newRow("blanks around words on two lines") << "  one  \n  two  "
                                                      << "one two";
    QTest::newRow("fenced code becomes one blank") << "a\n```\nlet x;\n```\nb"
                                                   << "a b";
    QTest::newRow("line markers") << "> quote\n1. first\n* star\n+ plus\n   ## deep"
                                  << "quote first star plus deep";
    QTest::newRow("inline markup") << "**b** __u__ ~~s~~ <u>t</u> `c`"
                                   << "b u s t c";
    // Without the tags the text reads **bold**, so stars that stand side by side only then have to
    // go as well.
    QTest::newRow("markers meeting where a tag went") << "*<u>*bold*<u>*"
                                                      << "bold";
    QTest::newRow("single underscores stay") << "_x_ and __y__"
                                             << "_x_ and y";
    QTest::newRow("single stars of emphasis") << "*word* here"
                                              << "word here";
    // A star with blanks on both sides, or with letters on both sides as in the next row, is not a
    // marker.
    QTest::newRow("star between blanks stays") << "2 * 3"
                                               << "2 * 3";
    QTest::newRow("star inside a word stays") << "a*b"
                                              << "a*b";
    QTest::newRow("unicode blanks collapse") << u"a\u00A0\u3000b\r\nc"_qs << "a b c";
}

void TestMarkdownEditing::convertsToPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(markdownToPlainText(text), plain);
}

// Note bodies write italics with underscores; their previews drop those markers too.
void TestMarkdownEditing::dropsUnderscoreItalicsOfNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");

    QTest::newRow("italic word") << "on _Friday_ at noon"
                                 << "on Friday at noon";
    QTest::newRow("italic words at the ends") << "_two words_"
                                              << "two words";
    // An underscore with letters on both sides belongs to a name and stays.
    QTest::newRow("inside a name stays") << "snake_case and a_b_c"
                                         << "snake_case and a_b_c";
    QTest::newRow("alone between blanks stays") << "a _ b"
                                                << "a _ b";
    QTest::newRow("with bold around") << "**_both_**"
                                      << "both";
}

void TestMarkdownEditing::dropsUnderscoreItalicsOfNotes()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(markdownToPlainText(text, true), plain);
}

void TestMarkdownEditing::countsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");

    QTest::newRow("empty") << "" << 0;
    // An image counts through its alt text, and with that empty no word is left.
    QTest::newRow("markup only") << "![](x.png)" << 0;
    QTest::newRow("pairs only") << "** __ ~~" << 0;
    // The plain text of this row is "Title done", so the #, the bullet and the box add no words.
    QTest::newRow("heading, empty line, ticked box") << "# Title\n\n- [x] done" << 2;
    QTest::newRow("table row") << "| a | b |" << 0;
    QTest::newRow("words and blanks") << " one  two\tthree\n" << 3;
}

void TestMarkdownEditing::countsWords()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QCOMPARE(countMarkdownWords(text), words);
}

WEXO_TEST_GUILESS_MAIN(TestMarkdownEditing)
#include "tst_markdown_editing.moc"
