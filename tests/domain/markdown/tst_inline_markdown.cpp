/*
 * Fixes the behaviour of a small line-based Markdown reader. Text is cut into lines, each gets at
 * most one line marker, and the rest is split into styled runs; describeLine and describeSpan
 * write that result as short strings to compare. Two further tests cover link targets and the
 * plain text preview. Many rows sit right at the edge of a rule, so a changed expectation here
 * means changed behaviour for text already written.
 */
#include "markdown/inline_markdown.h"
#include "test_registry.h"

#include <QTest>

using namespace inline_markdown;

namespace {

// "{flags}text<target>": b bold, i italic, u underline, s struck, c code; plain runs bare.
QString describeSpan(const FormattedSpan &span)
{
    QString flags;
    if (span.bold)
        flags += u'b';
    if (span.italic)
        flags += u'i';
    if (span.underline)
        flags += u'u';
    if (span.strikethrough)
        flags += u's';
    if (span.code)
        flags += u'c';
    QString out = flags.isEmpty() ? span.text : u'{' + flags + u'}' + span.text;
    if (span.linkUrl)
        out += u'<' + *span.linkUrl + u'>';
    return out;
}

// The line kind ("h2", "•", "12.", ">" or nothing), ": ", then the runs joined by "|".
QString describeLine(const FormattedLine &line)
{
    // Adds a dot after the number itself, so "1) one" and "1. one" would look the same here.
    QString kind;
    if (line.headingLevel > 0)
        kind = QStringLiteral("h%1").arg(line.headingLevel);
    else if (line.isBullet)
        kind = QStringLiteral("•");
    else if (line.isQuote)
        kind = QStringLiteral(">");
    else if (line.orderedNumber)
        kind = *line.orderedNumber + u'.';
    QStringList spans;
    for (const FormattedSpan &span : line.spans)
        spans.append(describeSpan(span));
    return kind + QStringLiteral(": ") + spans.join(u'|');
}

} // namespace

class TestInlineMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void parsesText_data();
    void parsesText();
    void runsNeverEmptyAndKeepVisibleText();
    void normalizesLinkUrl_data();
    void normalizesLinkUrl();
    void previewsPlainText_data();
    void previewsPlainText();
};

// Each row maps a text to its described lines. An empty list means that no line comes out at all,
// while ": " is a line without runs.
void TestInlineMarkdown::parsesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const auto row = [](const char *name, const QString &text, const QStringList &lines) {
        QTest::newRow(name) << text << lines;
    };

    row("empty text", "", {});
    row("blank text is a line", "  ", {":   "});
    // Splitting at line breaks keeps empty lines, so the final break yields a fourth, empty line.
    row("empty lines between", "a\n\nb\n", {": a", ": ", ": b", ": "});

    // Line markers.
    row("heading 2", "## Word", {"h2: Word"});
    // Up to three blanks may stand before the hashes. With four, as in the next row, the line is
    // plain text and keeps its blanks.
    row("heading after three blanks", "   # Title", {"h1: Title"});
    row("four blanks keep plain text", "    # Title", {":     # Title"});
    row("six hashes", "###### six", {"h6: six"});
    row("seven hashes", "####### seven", {": ####### seven"});
    row("hash glued to letter", "#a", {": #a"});
    // A heading may be empty, but the blank after the hash is required: "#" alone is plain text.
    row("hash and blank alone", "# ", {"h1: "});
    row("hash alone", "#", {": #"});
    row("no-break space after hash", u"#\u00A0Titel"_qs, {"h1: Titel"});
    // This reader does not know check boxes, so the brackets remain part of the bullet's text.
    row("bullet keeps check box", "- [ ] task", {"•: [ ] task"});
    row("star and plus bullets", "* a\n+ b", {"•: a", "•: b"});
    // Four blanks stop a heading but not a bullet. The nesting depth is not reported.
    row("indented bullet comes out flat", "    - nested", {"•: nested"});
    row("digits with parenthesis", "1) one", {"1.: one"});
    // The number is kept as typed and not counted anew.
    row("ordered twelve", "12. word", {"12.: word"});
    row("ordered needs ASCII digits", u"\u0661. eins"_qs, {u": \u0661. eins"_qs});
    // One marker is taken per line. The dash after the quote sign, like the hash after a bullet
    // below, is then ordinary text.
    row("quote keeps bullet dash", "> - x", {">: - x"});
    row("quote without blank", ">x", {">: x"});
    row("bullet text starting with hash", "- # not a heading", {"•: # not a heading"});
    // A star needs a blank after it to be a bullet, otherwise lines starting in bold would be lost
    // to lists.
    row("bold star line is no bullet", "**a** b", {": {b}a| b"});

    // Inline styles.
    row("five styles and the blanks between", "**bold** *italic* <u>under</u> ~~struck~~ `code`",
        {": {b}bold| |{i}italic| |{u}under| |{s}struck| |{c}code"});
    // A marker without a partner stays visible as typed, so no character disappears from
    // unfinished markup.
    row("unpartnered double star", "**open", {": **open"});
    row("star at end of word", "word*", {": word*"});
    row("star after blank", "a *b", {": a *b"});
    row("empty underline pair", "<u></u>", {": <u></u>"});
    // The line marker is taken first. That uses up the opening star, and the closing one is left
    // as text.
    row("star and blank make a bullet", "* a*", {"•: a*"});
    // Code does not protect its content here: the stars are still read as bold, and the run
    // carries both flags.
    row("bold inside code", "`**x**`", {": {bc}x"});
    row("single underscores stay", "_x_", {": _x_"});
    row("double underscores are bold", "__x__", {": {b}x"});
    // The opening marker must touch the text it styles.
    row("bold pair opening on a blank", "** x**", {": ** x**"});
    // The inner style adds to the outer one, so the text splits into three runs, the middle one
    // with both flags.
    row("nested italic in bold", "**a *b* c**", {": {b}a |{bi}b|{b} c"});
    row("strikethrough in heading", "# a ~~b~~", {"h1: a |{s}b"});

    // Links and images.
    row("link", "see [docs](https://x.org) now", {": see |docs<https://x.org>| now"});
    row("link target trimmed", "[t](  https://x  )", {": t<https://x>"});
    // Without a target the text stays but carries no link.
    row("link with empty target", "[t]()", {": t"});
    row("link with blank target", "[t](   )", {": t"});
    row("bold link text", "[**b**](u)", {": {b}b<u>"});
    row("marker inside target", "[t](a_b_c)", {": t<a_b_c>"});
    // A line holding one image and nothing but blanks or a carriage return around it disappears
    // entirely, unlike an empty line.
    row("image line dropped", "![alt](pic.png)", {});
    row("image line with blanks dropped", "  ![](x)  \nnext", {": next"});
    row("image line with CR dropped", "![a](b)\r", {});
    row("inline image keeps alt text", "a ![pic](x.png) b", {": a pic b"});
    // Two images do not count as an image line. Their alt texts are plain text and merge into a
    // single run.
    row("two images on a line", "![a](x)![b](y)", {": ab"});

    // Positions count UTF-16 code units.
    row("emoji in bold", u"**\U0001F600 ok** \U0001F44D"_qs,
        {u": {b}\U0001F600 ok| \U0001F44D"_qs});
    row("carriage return stays in its line", "**a**\r\nb", {": {b}a|\r", ": b"});
    // Lines are split at "\n" alone, which leaves "\r" inside the text. Bold does not reach across
    // it, while italic in the next row does.
    row("carriage return ends bold", "**a\rb**", {": **a\rb**"});
    row("italic crosses a carriage return", "*a\rb*", {": {i}a\rb"});
    // Half of a surrogate pair is not a valid character, but it must pass through unchanged.
    row("lone surrogate", u"**a**"_qs + QChar(0xD800), {u": {b}a|"_qs + QChar(0xD800)});
}

void TestInlineMarkdown::parsesText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList got;
    for (const FormattedLine &line : parseFormattedText(text))
        got.append(describeLine(line));
    QCOMPARE(got, lines);
}

// Whatever the markup, runs are never empty and, outside markers, keep the text's characters.
void TestInlineMarkdown::runsNeverEmptyAndKeepVisibleText()
{
    // The samples mix nested, empty and unclosed markers, such as "[](z)" and a lone pair of
    // backticks, where an empty run could easily arise.
    const QStringList lines{"plain",       "**a**b*c*",    "[x](y)[](z)", "`a` ``",
                            "~~ ~~ ~~a~~", "<u>a</u><u>b", "***a***",     "*a**b*"};
    for (const QString &line : lines) {
        QString visible;
        for (const FormattedSpan &span : parseInlineFormatting(line)) {
            QVERIFY2(!span.text.isEmpty(), qPrintable(line));
            visible += span.text;
        }
        // Markers can shorten the text but not lengthen it, so this fails if a piece is given out
        // twice.
        QVERIFY2(visible.size() <= line.size(), qPrintable(line));
    }
    QCOMPARE(parseInlineFormatting(QString()).size(), 0);
}

void TestInlineMarkdown::normalizesLinkUrl_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url");

    QTest::newRow("blanks") << "   "
                            << "";
    QTest::newRow("trimmed web address") << "  https://x.org "
                                         << "https://x.org";
    QTest::newRow("http kept") << "http://x"
                               << "http://x";
    QTest::newRow("mail address") << "a@b"
                                  << "mailto:a@b";
    // The scheme has to be looked at before the "@", or the prefix would be added a second time.
    QTest::newRow("mailto kept") << "mailto:a@b"
                                 << "mailto:a@b";
    // A slash rules out a mail address, so the "@" is taken as part of a path.
    QTest::newRow("at sign with slash") << "x/@y"
                                        << "https://x/@y";
    QTest::newRow("relative path") << "docs/x"
                                   << "https://docs/x";
    QTest::newRow("bare host") << "example.org"
                               << "https://example.org";
    // Schemes in any case are recognised and kept as typed.
    QTest::newRow("scheme in capitals") << "HTTPS://x"
                                        << "HTTPS://x";
    QTest::newRow("mailto capitalised") << "Mailto:a@b"
                                        << "Mailto:a@b";
    // Only ASCII letters count: the long s folds to "s" in Unicode case rules.
    QTest::newRow("look-alike scheme") << u"http\u017F://x"_qs << u"https://http\u017F://x"_qs;
    // Schemes other than the three known ones are not recognised, so the target is treated like a
    // bare host.
    QTest::newRow("other scheme") << "ftp://x"
                                  << "https://ftp://x";
}

void TestInlineMarkdown::normalizesLinkUrl()
{
    QFETCH(QString, target);
    QFETCH(QString, url);
    QCOMPARE(inline_markdown::normalizeLinkUrl(target), url);
}

void TestInlineMarkdown::previewsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preview");

    QTest::newRow("empty") << ""
                           << "";
    // Bullets and numbers stay visible in the preview, while the signs for headings and quotes are
    // dropped together with the blank line.
    QTest::newRow("five lines") << "# Plan\n\n- milk\n2. eggs\n> quoted"
                                << "Plan\n• milk\n2. eggs\nquoted";
    // The image line and the empty bullet add nothing, so neither a stray "•" nor a trailing break
    // remains.
    QTest::newRow("markers gone, blanks trimmed") << "  **bold** and [link](x)  \n![img](y)\n- "
                                                  << "bold and link";
    QTest::newRow("blank-only runs left out") << "**a**\n   \n__b__"
                                              << "a\nb";
}

void TestInlineMarkdown::previewsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, preview);
    QCOMPARE(plainTextPreview(text), preview);
}

WEXO_TEST_GUILESS_MAIN(TestInlineMarkdown)
#include "tst_inline_markdown.moc"
