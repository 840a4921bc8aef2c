// One line, three readers: the reading view (inline_markdown), the live styles of the
// description editor and the note codec must take every line for the same kind, with the same
// content behind the same marker.
#include "markdown/inline_markdown.h"
#include "markdown/markdown_lines.h"
#include "markdown/note_markdown_codec.h"
#include "note_text/live/markdown_live_styles.h"
#include "test_registry.h"

#include <QTest>

using markdown_lines::LineKind;
using markdown_live_styles::LiveColor;
using markdown_live_styles::LiveStyle;
using namespace note_attribute;

// Runs a table of single Markdown lines through three readers and holds each against the expected
// kind, level and content. The readers answer in different forms, so an adapter for each
// translates its output into one Reading: spans and flags from the reading view, line attributes
// from the codec, per-character styles from the live styles. The data slot fills the table; the
// test slot calls the adapters for a row and then asks markdown_lines::readLine the same question
// directly. LineKind is declared a metatype because it is a column type of that table.
Q_DECLARE_METATYPE(markdown_lines::LineKind)

namespace {

// The common form the adapters fill. A kind other than Heading keeps level 0, and content is the
// text behind the marker, or for a plain line the whole line with its leading blanks.
struct Reading
{
    LineKind kind = LineKind::Plain;
    int level = 0; // heading level
    QString content;
};

// Joins the text of all spans, so inline formatting that splits a line does not affect the
// comparison, then derives the kind from the flags.
Reading readingView(const QString &line)
{
    const QList<FormattedLine> lines = inline_markdown::parseFormattedText(line);
    // Anything but exactly one line comes back as Fence, a kind that no row expects, so the kind
    // check fails. It also guarantees that first() below has an element.
    if (lines.size() != 1)
        return {LineKind::Fence, 0, QStringLiteral("%1 lines").arg(lines.size())};
    const FormattedLine &read = lines.first();
    Reading reading;
    for (const FormattedSpan &span : read.spans)
        reading.content += span.text;
    // The heading level is asked first and replaces the whole Reading, carrying over the text
    // collected so far. A line without any of the flags stays Plain.
    if (read.headingLevel > 0)
        reading = {LineKind::Heading, read.headingLevel, reading.content};
    else if (read.isQuote)
        reading.kind = LineKind::Quote;
    else if (read.orderedNumber)
        reading.kind = LineKind::Ordered;
    else if (read.isBullet && reading.content.startsWith(u'[') &&
             markdown_lines::readLine(line).kind == LineKind::Checklist) {
        // The reading view draws a check box as the bullet it is, its box kept as text.
        reading.kind = LineKind::Checklist;
        // Drops the three characters of the box and then the blank behind it: "[ ] open" becomes
        // "open". For "* [ ] x" readLine reports a bullet, so this branch is skipped and the box
        // stays in the content.
        reading.content = reading.content.sliced(3).trimmed();
    } else if (read.isBullet)
        reading.kind = LineKind::Bullet;
    return reading;
}

// Reads the kind from the attributes of the parsed line: a heading level above 0 wins, otherwise
// the block value decides, and a block value matching none of the four leaves the line Plain.
Reading noteCodec(const QString &line)
{
    const NoteDocument document = note_markdown_codec::noteDocumentFromMarkdown(line);
    if (document.lines().size() != 1)
        return {LineKind::Fence, 0, QStringLiteral("%1 lines").arg(document.lines().size())};
    const NoteLine &read = document.lines().first();
    Reading reading{LineKind::Plain, valueOf(read.attributes, kHeading).toInt(), read.plainText()};
    const QString block = valueOf(read.attributes, kBlock).toString();
    if (reading.level > 0)
        reading.kind = LineKind::Heading;
    else if (block == kQuote)
        reading.kind = LineKind::Quote;
    else if (block == kNumbered)
        reading.kind = LineKind::Ordered;
    else if (block == kChecklist)
        reading.kind = LineKind::Checklist;
    else if (block == kBullet)
        reading.kind = LineKind::Bullet;
    return reading;
}

// The kind as the live styles draw it: told by the marker's style; the content begins where
// the marker's style ends.
Reading liveStyles(const QString &line)
{
    // The list is indexed like the characters of the line, which is why a count of styles can
    // serve below as a cut position in the text.
    const QList<LiveStyle> styles = markdown_live_styles::styleLine(line, 15, false).styles;
    const LiveStyle pass;
    // Default styles throughout mean that no marker was recognised. An empty list passes this test
    // too, so styles.first() below is reached only with at least one element.
    if (std::all_of(styles.begin(), styles.end(), [&](const LiveStyle &s) { return s == pass; }))
        return {LineKind::Plain, 0, line};
    const LiveStyle marker = styles.first();
    qsizetype contentStart = 0;
    // Counts the leading characters that share the first one's style. For "  # Title" to give
    // "Title", both blanks, the hash and the blank after it must look the same, which puts
    // contentStart at 4.
    while (contentStart < styles.size() && styles[contentStart] == marker)
        ++contentStart;
    Reading reading{LineKind::Plain, 0, line.sliced(contentStart)};
    if (marker.size > pass.size) {
        reading.kind = LineKind::Heading;
        // Turns the marker's size back into a level: above 25 is 1, above 20 is 2, above 17 is 3.
        // Everything smaller ends as 4, so deeper levels cannot be told apart here; the table
        // stays within 1 to 3.
        reading.level = marker.size > 25 ? 1 : marker.size > 20 ? 2 : marker.size > 17 ? 3 : 4;
    } else if (marker.color == LiveColor::Marker && marker.weight == 400) {
        reading.kind = LineKind::Quote;
    } else if (marker.weight == 600 && marker.color == LiveColor::Muted) {
        reading.kind = LineKind::Checklist; // open
    } else if (marker.weight == 600) {
        // A ticked box and an ordered number share this marker weight, so the first content
        // character decides: struck through means ticked. With no content behind the marker the
        // line counts as Ordered.
        const bool struck = contentStart < styles.size() && styles[contentStart].strike;
        reading.kind = struck ? LineKind::Checklist : LineKind::Ordered;
    } else if (marker.weight == 700) {
        reading.kind = LineKind::Bullet;
    }
    return reading;
}

} // namespace

class TestMarkdownLineGrammar : public QObject
{
    Q_OBJECT

private slots:
    void oneReadingForAll_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<LineKind>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("content");

        // The values must be streamed in the order and with the types of the columns above, as
        // QTest matches them by position.
        const auto row = [](const char *name, const QString &line, LineKind kind, int level,
                            const QString &content) {
            QTest::newRow(name) << line << kind << level << content;
        };
        row("heading", "# Title", LineKind::Heading, 1, "Title");
        row("heading after two blanks", "  # Title", LineKind::Heading, 1, "Title");
        row("heading after three blanks", "   ### Title", LineKind::Heading, 3, "Title");
        // Three leading blanks are the limit for a heading, while the plus bullet below is still
        // one after four.
        row("four blanks are text", "    # Title", LineKind::Plain, 0, "    # Title");
        row("blanks after the hashes", "##   Title", LineKind::Heading, 2, "Title");
        row("seven hashes are text", "####### Title", LineKind::Plain, 0, "####### Title");
        row("hash without a blank is text", "#Title", LineKind::Plain, 0, "#Title");
        row("quote", "> said", LineKind::Quote, 0, "said");
        row("indented quote without blank", "  >said", LineKind::Quote, 0, "said");
        row("dash bullet", "- item", LineKind::Bullet, 0, "item");
        row("star bullet", "* item", LineKind::Bullet, 0, "item");
        row("plus bullet after blanks", "    + item", LineKind::Bullet, 0, "item");
        row("dash without blank is text", "-item", LineKind::Plain, 0, "-item");
        row("ordered", "12. twelfth", LineKind::Ordered, 0, "twelfth");
        row("ordered with a parenthesis", "3) third", LineKind::Ordered, 0, "third");
        row("a decimal is text", "1.5 litres", LineKind::Plain, 0, "1.5 litres");
        row("open box", "- [ ] open", LineKind::Checklist, 0, "open");
        row("ticked box indented", "  - [x] done", LineKind::Checklist, 0, "done");
        row("star before a box is a bullet", "* [ ] x", LineKind::Bullet, 0, "[ ] x");
        // Without a blank behind it the box is no box: the dash alone is the marker and "[x]done"
        // is the bullet's text.
        row("box without a blank after it", "- [x]done", LineKind::Bullet, 0, "[x]done");
    }

    void oneReadingForAll()
    {
        QFETCH(QString, line);
        QFETCH(LineKind, kind);
        QFETCH(int, level);
        QFETCH(QString, content);
        // All three readers run before the first check; the name paired with each goes into the
        // failure message, since one row covers them all.
        for (const auto &[reader, read] : {std::pair{"reading view", readingView(line)},
                                           std::pair{"note codec", noteCodec(line)},
                                           std::pair{"live styles", liveStyles(line)}}) {
            const QByteArray where = QByteArray("in the ") + reader;
            QVERIFY2(read.kind == kind, where.constData());
            QVERIFY2(read.level == level, where.constData());
            // Descriptions keep a plain line's blanks; the note codec keeps them too.
            QVERIFY2(read.content == content,
                     qPrintable(QString::fromLatin1(where) + QStringLiteral(": «") + read.content +
                                QStringLiteral("»")));
        }
        const markdown_lines::LineForm form = markdown_lines::readLine(line);
        QCOMPARE(form.kind, kind);
        // contentStart is applied only to lines with a marker; a plain line is compared whole,
        // leading blanks included.
        QCOMPARE(form.kind == LineKind::Plain ? line : line.sliced(form.contentStart), content);
    }
};

WEXO_TEST_GUILESS_MAIN(TestMarkdownLineGrammar)
#include "tst_markdown_line_grammar.moc"
