// The live styling of raw Markdown, line by line as the editor's highlighter runs it: every row
// styles a whole text and lists its runs, "|" between lines.
#include "note_text/live/markdown_live_styles.h"
#include "test_registry.h"

#include <QTest>

using namespace markdown_live_styles;

namespace {

// Turns a colour role into the word that the expected rows spell out, so renaming one here means
// changing the rows that use it.
QString colorName(LiveColor color)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when LiveColor grows.
    switch (color) {
    case LiveColor::Text:
        return QStringLiteral("text");
    case LiveColor::Muted:
        return QStringLiteral("muted");
    case LiveColor::Marker:
        return QStringLiteral("marker");
    case LiveColor::Link:
        return QStringLiteral("link");
    }
    // Reached only by a value outside the cases above; the colour word is then empty and the
    // description matches no row that names a colour.
    return {};
}

// "«# » 25.5 w400 muted@0.6": the run's text, size, weight, colour (with its alpha when not 1)
// and what else it carries: italic, underline with its colour, strike, mono.
QString describe(const QString &text, const LiveStyle &s)
{
    // With 'g' and six digits the size loses trailing zeros and floating point noise: 15.0 is
    // written "15", and 15 x 0.92 is written "13.8".
    QString out = QStringLiteral("«%1» %2 w%3 %4")
                      .arg(text)
                      .arg(s.size, 0, 'g', 6)
                      .arg(s.weight)
                      .arg(colorName(s.color));
    // A computed alpha need not be exactly 1, hence the fuzzy comparison. Full opacity stays
    // unwritten, which keeps the plain rows short.
    if (!qFuzzyCompare(s.alpha, 1.0))
        out += u'@' + QString::number(s.alpha);
    if (s.italic)
        out += QStringLiteral(" i");
    // The underline's colour is looked at only when the run is underlined, so a colour set without
    // an underline goes unnoticed by the rows.
    if (s.underline)
        out += QStringLiteral(" u:") + colorName(s.underlineColor);
    if (s.strike)
        out += QStringLiteral(" s");
    if (s.monospace)
        out += QStringLiteral(" mono");
    return out;
}

// The text styled line by line, the fence carried from each line to the next.
QStringList styleText(const QString &text, std::optional<qreal> base, bool *fenceOpenAtEnd)
{
    QStringList runs;
    bool fence = false;
    // split() keeps empty parts: an empty text is one empty line that yields no runs, and a blank
    // line in the middle leaves two "|" next to each other.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            runs << QStringLiteral("|");
        const StyledLine styled = styleLine(lines[i], base, fence);
        // Styles are counted per QChar of the line. A wrong count adds an entry that no row
        // expects, so the comparison fails and names the reason.
        if (styled.styles.size() != lines[i].size())
            runs << QStringLiteral("one style per position");
        // A run's start and length are positions within its own line, so the text is cut from that
        // line and not from the whole text.
        for (const LiveRun &run : runsOf(styled.styles))
            runs << describe(lines[i].mid(run.start, run.length), run.style);
        // Each line starts from the state the one before left behind. Without this, the "# not"
        // after an opening fence would be styled as if no fence were open.
        fence = styled.fenceOpenAfter;
    }
    *fenceOpenAtEnd = fence;
    return runs;
}

} // namespace

// The first test pins exact runs for short texts; the second compares two ways of styling the same
// line and needs no expected values.
class TestMarkdownLiveStyles : public QObject
{
    Q_OBJECT

private slots:
    void stylesLines_data();
    void stylesLines();
    void longLinesKeepTheirLineStyle_data();
    void longLinesKeepTheirLineStyle();
};

void TestMarkdownLiveStyles::stylesLines_data()
{
    QTest::addColumn<QString>("text");
    // The column holds a plain qreal and cannot be empty, so 0 stands in and stylesLines() turns
    // it into no value at all.
    QTest::addColumn<qreal>("base"); // 0: none
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<bool>("fenceOpen");

    QTest::newRow("empty text") << "" << 15.0 << QStringList{} << false;
    // The size is 15 x 1.7 = 25.5. The hashes and the blank after them share the heading's size
    // but keep normal weight and are muted.
    QTest::newRow("level 1 heading")
        << "# Word" << 15.0 << QStringList{"«# » 25.5 w400 muted@0.6", "«Word» 25.5 w700 text"}
        << false;
    QTest::newRow("leading blanks before a heading")
        << "  # Word" << 15.0 << QStringList{"«  # » 25.5 w400 muted@0.6", "«Word» 25.5 w700 text"}
        << false;
    // The limit on leading blanks: two still make a heading in the row above, four leave the whole
    // line as plain text in one run.
    QTest::newRow("four leading blanks are no heading")
        << "    # Word" << 15.0 << QStringList{"«    # Word» 15 w400 text"} << false;
    QTest::newRow("seven hashes") << "####### Word" << 15.0
                                  << QStringList{"«####### Word» 15 w400 text"} << false;
    QTest::newRow("hash without blank")
        << "#Word" << 15.0 << QStringList{"«#Word» 15 w400 text"} << false;
    QTest::newRow("levels 4 to 6 share 1.1")
        << "#### a\n##### b\n###### c" << 10.0
        << QStringList{"«#### » 11 w400 muted@0.6",   "«a» 11 w700 text", "|",
                       "«##### » 11 w400 muted@0.6",  "«b» 11 w700 text", "|",
                       "«###### » 11 w400 muted@0.6", "«c» 11 w700 text"}
        << false;
    // Level 2 takes 1.4 and level 3 takes 1.2 of the base, so a base of 10 gives 14 and 12.
    QTest::newRow("levels 2 and 3")
        << "## a\n### b" << 10.0
        << QStringList{"«## » 14 w400 muted@0.6", "«a» 14 w700 text", "|",
                       "«### » 12 w400 muted@0.6", "«b» 12 w700 text"}
        << false;
    // Ticking changes both parts: the box takes the marker colour, and the text after it is muted
    // and struck through.
    QTest::newRow("ticked check box")
        << "- [x] done" << 15.0
        << QStringList{"«- [x] » 15 w600 marker", "«done» 15 w400 muted@0.6 s"} << false;
    QTest::newRow("ticked with capital X")
        << "- [X] done" << 15.0
        << QStringList{"«- [X] » 15 w600 marker", "«done» 15 w400 muted@0.6 s"} << false;
    // Only a hyphen starts a check box in these rows. After a star or a plus the brackets are
    // ordinary text, and the bullet has weight 700 instead of the box's 600.
    QTest::newRow("star with brackets is a plain bullet")
        << "* [x] a" << 15.0 << QStringList{"«* » 15 w700 marker", "«[x] a» 15 w400 text"} << false;
    QTest::newRow("unticked check box")
        << "  - [ ] open" << 15.0
        << QStringList{"«  - [ ] » 15 w600 muted@0.6", "«open» 15 w400 text"} << false;
    QTest::newRow("plus with brackets is a plain bullet")
        << "+ [x] a" << 15.0 << QStringList{"«+ » 15 w700 marker", "«[x] a» 15 w400 text"} << false;
    QTest::newRow("ordered item") << "12. a" << 15.0
                                  << QStringList{"«12. » 15 w600 marker", "«a» 15 w400 text"}
                                  << false;
    QTest::newRow("quote") << " > said" << 15.0
                           << QStringList{"« > » 15 w400 marker", "«said» 15 w400 text@0.85 i"}
                           << false;
    // The fence line keeps the base size while the code below takes 15 x 0.92 = 13.8. Bold is
    // still styled inside, and the fence is open at the end.
    QTest::newRow("bold inside a fence")
        << "```\n**b**" << 15.0
        << QStringList{"«```» 15 w400 muted@0.6 mono", "|", "«**» 13.8 w400 muted@0.6 mono",
                       "«b» 13.8 w700 text mono", "«**» 13.8 w400 muted@0.6 mono"}
        << true;
    // The blank line adds no run, hence the two bars in a row. The fence stays open across it, so
    // the "- no" below is code and not a list item.
    QTest::newRow("unclosed fence keeps every later line")
        << "  ```js\n# not\n\n- no" << 10.0 << QStringList{"«  ```js» 10 w400 muted@0.6 mono",
                                                           "|",
                                                           "«# not» 9.2 w400 text mono",
                                                           "|",
                                                           "|",
                                                           "«- no» 9.2 w400 text mono"}
        << true;
    // The closing fence is styled like the opening one and the state ends with it, so the last
    // line is a heading again at 10 x 1.7 = 17.
    QTest::newRow("closed fence ends the block")
        << "```\nx\n```\n# h" << 10.0
        << QStringList{"«```» 10 w400 muted@0.6 mono", "|",
                       "«x» 9.2 w400 text mono",       "|",
                       "«```» 10 w400 muted@0.6 mono", "|",
                       "«# » 17 w400 muted@0.6",       "«h» 17 w700 text"}
        << false;
    QTest::newRow("double underscores stay plain")
        << "__x__" << 15.0 << QStringList{"«__x__» 15 w400 text"} << false;
    QTest::newRow("link") << "see [a](u)" << 15.0
                          << QStringList{"«see » 15 w400 text", "«[» 15 w400 muted@0.6",
                                         "«a» 15 w400 link u:link", "«](u)» 15 w400 muted@0.6"}
                          << false;
    // The alt text takes the link colour in italics but has no underline, which sets it apart from
    // the text of a link.
    QTest::newRow("image") << "![alt](p)" << 15.0
                           << QStringList{"«![» 15 w400 muted@0.6", "«alt» 15 w400 link i",
                                          "«](p)» 15 w400 muted@0.6"}
                           << false;
    QTest::newRow("italic, strike, underline")
        << "*i* ~~s~~ <u>u</u>" << 15.0
        << QStringList{"«*» 15 w400 muted@0.6",   "«i» 15 w400 text i",
                       "«*» 15 w400 muted@0.6",   "« » 15 w400 text",
                       "«~~» 15 w400 muted@0.6",  "«s» 15 w400 text s",
                       "«~~» 15 w400 muted@0.6",  "« » 15 w400 text",
                       "«<u>» 15 w400 muted@0.6", "«u» 15 w400 text u:text",
                       "«</u>» 15 w400 muted@0.6"}
        << false;
    // Neighbours with equal styles form one run, so "# " and the opening backtick are described
    // together. The code is 10 x 1.7 x 0.92 = 15.64 and keeps the heading's weight of 700.
    QTest::newRow("code in a heading takes 0.92 of its size")
        << "# `c`" << 10.0
        << QStringList{"«# `» 17 w400 muted@0.6", "«c» 15.64 w700 marker mono",
                       "«`» 17 w400 muted@0.6"}
        << false;
    QTest::newRow("no base size styles at 15")
        << "x" << 0.0 << QStringList{"«x» 15 w400 text"} << false;
}

void TestMarkdownLiveStyles::stylesLines()
{
    QFETCH(QString, text);
    QFETCH(qreal, base);
    QFETCH(QStringList, runs);
    QFETCH(bool, fenceOpen);

    bool open = false;
    // Only a base above 0 is passed on; the row with 0 checks the size used when none is given.
    const QStringList actual =
        styleText(text, base > 0 ? std::optional<qreal>(base) : std::nullopt, &open);
    QCOMPARE(actual, runs);
    QCOMPARE(open, fenceOpen);
}

// A line too long for inline styles is styled by runs alone; they must be those of the line
// pass over every position.
void TestMarkdownLiveStyles::longLinesKeepTheirLineStyle_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fenceOpen");

    // 21 characters repeated 300 times make 6,300. The bold markup is there on purpose: any inline
    // styling would split the runs and show up as a difference.
    const QString words = QStringLiteral("words **not** styled ").repeated(300);
    QTest::newRow("plain") << words << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("heading after blanks") << "  ## " + words << false;
    QTest::newRow("marker alone") << "#" << false;
    QTest::newRow("quote") << "> " + words << false;
    QTest::newRow("ticked") << "- [x] " + words << false;
    QTest::newRow("open box") << "- [ ] " + words << false;
    QTest::newRow("numbered") << "12. " + words << false;
    QTest::newRow("bullet") << "* " + words << false;
    QTest::newRow("fence opening") << "```" + words << false;
    // The same three backticks close a fence here because one is already open, so the state after
    // the line is compared in both directions.
    QTest::newRow("fence closing") << QStringLiteral("```") << true;
    // With a fence open the leading "# " is code, so both ways must leave out the heading style.
    QTest::newRow("inside a fence") << "# " + words << true;
}

void TestMarkdownLiveStyles::longLinesKeepTheirLineStyle()
{
    QFETCH(QString, line);
    QFETCH(bool, fenceOpen);

    // The last argument leaves the inline styles out. Without it the bold words would get styles
    // that lineRuns() does not give to a long line.
    const StyledLine every = styleLine(line, 13.0, fenceOpen, false);
    const StyledRuns runs = lineRuns(line, 13.0, fenceOpen);
    // runsOf() joins equal neighbours, so lineRuns() has to return joined runs as well: two
    // adjacent runs of the same style would fail here.
    QCOMPARE(runs.runs, runsOf(every.styles));
    QCOMPARE(runs.fenceOpenAfter, every.fenceOpenAfter);
}

// The moc include has to come after the class: Q_OBJECT in a .cpp file needs its generated code
// compiled in the same file.
WEXO_TEST_GUILESS_MAIN(TestMarkdownLiveStyles)
#include "tst_markdown_live_styles.moc"
