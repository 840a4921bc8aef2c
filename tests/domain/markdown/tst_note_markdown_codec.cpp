#include "markdown/note_markdown_codec.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

using namespace note_attribute;

// The text may hold line breaks of its own, so text("Intro\n") is a complete line without
// attributes.
NoteOperation text(const QString &text, const NoteAttributes &attributes = {})
{
    return NoteOperation::insert(text, attributes);
}

// Line attributes sit on the break that ends a line, not on its text, so this comes after the runs
// it shapes: text("one"), lineEnd({block(kBullet)}) is one bullet.
NoteOperation lineEnd(const NoteAttributes &attributes = {})
{
    return NoteOperation::insert(QStringLiteral("\n"), attributes);
}

// An invalid QVariant leaves its key out of the data, which lets a row test a missing value as
// well as one that is not text, such as the number 42.
NoteOperation image(const QVariant &alt, const QVariant &source)
{
    QVariantMap data;
    if (alt.isValid())
        data.insert(QStringLiteral("alt"), alt);
    if (source.isValid())
        data.insert(QStringLiteral("source"), source);
    return NoteOperation::insertEmbed(NoteEmbed{QStringLiteral("image"), data});
}

const NoteAttribute bold = style(kBold);
const NoteAttribute italic = style(kItalic);
const NoteAttribute code = style(kCode);
const NoteAttribute strike = style(kStrikethrough);

// A true flag prints as its bare key and other values as key=value. The order is that of the list,
// so expectations also pin which style was opened first: bold,italic and italic,bold are different
// results.
QString describe(const NoteAttributes &attributes)
{
    QStringList parts;
    for (const NoteAttribute &attribute : attributes) {
        parts.append(attribute.value.typeId() == QMetaType::Bool && attribute.value.toBool()
                         ? attribute.key
                         : attribute.key + u'=' + attribute.value.toString());
    }
    return parts.join(u',');
}

// A document as one line of text: "attributes: run|run{styles}" per line, lines joined by " / ".
QString describe(const NoteDocument &document)
{
    QStringList lines;
    for (const NoteLine &line : document.lines()) {
        QStringList runs;
        for (const NoteRun &run : line.runs) {
            // Embeds print as image(alt,source) whatever their type, and attributes on them are
            // not shown, so a row cannot detect those.
            if (run.embed) {
                runs.append("image(" + run.embed->data.value("alt").toString() + u',' +
                            run.embed->data.value("source").toString() + u')');
                continue;
            }
            const QString styles = describe(run.attributes);
            runs.append(styles.isEmpty() ? run.text : run.text + u'{' + styles + u'}');
        }
        // The colon and blank appear even when the line has no text. An empty code line is
        // therefore "block=code: ", and the joined form has two blanks before the slash. A line
        // without attributes and text prints as nothing, so a leading empty line gives " / a".
        const QString attributes = describe(line.attributes);
        lines.append((attributes.isEmpty() ? QString() : attributes + QStringLiteral(": ")) +
                     runs.join(u'|'));
    }
    return lines.join(QStringLiteral(" / "));
}

QString roundTrip(const QString &text)
{
    return note_markdown_codec::noteMarkdownFromDocument(
        note_markdown_codec::noteDocumentFromMarkdown(text));
}

// Collects from a document what noteImagePathsIn finds in the Markdown, in document order and with
// duplicates kept, so the two lists can be compared directly.
QStringList embeddedPaths(const NoteDocument &document)
{
    QStringList paths;
    for (const NoteLine &line : document.lines()) {
        for (const NoteRun &run : line.runs) {
            const QString source =
                run.embed ? run.embed->data.value("source").toString() : QString();
            if (source.startsWith("wexo-file://") && source.size() > 12)
                paths.append(source.sliced(12));
        }
    }
    return paths;
}

} // namespace

class TestNoteMarkdownCodec : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        QTest::addColumn<QList<NoteOperation>>("operations");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("blanks and empty lines only")
            << QList{text("  \n\n\t"), lineEnd(), lineEnd()} << "";
        QTest::newRow("an image alone") << QList{image("plan", "wexo-file://u/n/a.png"), lineEnd()}
                                        << "![plan](wexo-file://u/n/a.png)";
        // Neighbouring items of one list are joined by a single line break, while different blocks
        // get an empty line between them. The two blanks after End are lost because they end the
        // document.
        QTest::newRow("paragraph, two bullets, paragraph")
            << QList{text("Intro\n"),           text("one"),
                     lineEnd({block(kBullet)}), text("two"),
                     lineEnd({block(kBullet)}), text("End  \n")}
            << "Intro\n\n* one\n* two\n\nEnd";
        // Nothing inside the fence is escaped; the lines are written as they stand, since the
        // reader takes no markup there either.
        QTest::newRow("code block keeps markup lines")
            << QList{text("> q"), lineEnd({block(kCodeBlock)}),
                     text("# h"), lineEnd({block(kCodeBlock)}),
                     text("- i"), lineEnd({block(kCodeBlock)})}
            << "```\n> q\n# h\n- i\n```";
        // Each level of indentation is written as two blanks, and a ticked box gets the capital X,
        // although the reader accepts both letters.
        QTest::newRow("open and ticked boxes")
            << QList{text("a"), lineEnd({block(kChecklist)}),
                     text("b"), lineEnd({block(kChecklist), ticked()}),
                     text("c"), lineEnd({block(kChecklist), indent(1)})}
            << "- [ ] a\n- [X] b\n  - [ ] c";
        // The nested item has a count of its own, and the outer one goes on after it: d is 3. The
        // paragraph ends the block, so e starts again at 1.
        QTest::newRow("two numbered blocks restart at 1")
            << QList{text("a"),
                     lineEnd({block(kNumbered)}),
                     text("b"),
                     lineEnd({block(kNumbered)}),
                     text("c"),
                     lineEnd({block(kNumbered), indent(1)}),
                     text("d"),
                     lineEnd({block(kNumbered)}),
                     text("mid\n"),
                     text("e"),
                     lineEnd({block(kNumbered)})}
            << "1. a\n2. b\n  1. c\n3. d\n\nmid\n\n1. e";
        QTest::newRow("four #, quote heading")
            << QList{text("Deep"), lineEnd({heading(4)}), text("Said"),
                     lineEnd({block(kQuote), heading(2)})}
            << "#### Deep\n\n> ## Said";
        // The reader would otherwise meet markers with blanks on their inner side, so the blanks
        // of the run " bold " are written before and after the stars.
        QTest::newRow("blanks move outside the markers")
            << QList{text("a"), text(" bold ", {bold}), text("b"), lineEnd()} << "a **bold** b";
        // These two blanks move behind the closing marker and stay, since another paragraph
        // follows them.
        QTest::newRow("trailing blank at the end of the line")
            << QList{text("x "), text("y  ", {italic}), lineEnd(), text("z\n")} << "x _y_  \n\nz";
        // A ] inside the alt text would end it early when read back, so brackets are dropped
        // rather than escaped.
        QTest::newRow("alt brackets removed")
            << QList{image("a [b] c", "https://e.org/p.png"), lineEnd()}
            << "![a b c](https://e.org/p.png)";
        QTest::newRow("missing and non-text image data")
            << QList{text("x\n"), image(QVariant(), 42), lineEnd()} << "x\n\n![](42)";
        // Two link runs that touch are written as one link, and the address of the last run wins.
        QTest::newRow("adjacent links make one, the later address")
            << QList{text("one", {link("https://a.org")}), text("two", {link("https://b.org")}),
                     lineEnd()}
            << "[onetwo](https://b.org)";
        QTest::newRow("unknown attributes dropped")
            << QList{text("u", {NoteAttribute{"underline", true}}), text("v", {bold}),
                     lineEnd({NoteAttribute{"align", "center"}})}
            << "u**v**";
        // Code is the innermost style, so adding bold to a code run means closing the backtick,
        // opening the stars outside it and opening the backtick again.
        QTest::newRow("code inside bold closes and reopens")
            << QList{text("x", {code}), text("y", {code, bold}), lineEnd()} << "`x`**`y`**";
        // Italic is normally written with _ and bold with **. Text that holds that marker gets the
        // other one, since an underscore inside snake_case would close the italics early.
        QTest::newRow("markers the text holds are not used")
            << QList{text("snake_case", {italic}), text(" "), text("a**b", {bold}), lineEnd()}
            << "*snake_case* __a**b__";
        // The order of nesting is fixed from link on the outside through bold, italic and
        // strikethrough to code, whatever order the attributes were given in.
        QTest::newRow("styles nest in one order")
            << QList{text("a", {code, italic, strike, bold, link("u")}), lineEnd()}
            << "[**_~~`a`~~_**](u)";
        QTest::newRow("blank-only styled run writes no markers")
            << QList{text("a"), text(" ", {bold}), text("b"), lineEnd()} << "a b";
        // The embed is dropped but its line stays as an empty paragraph, which is why four line
        // breaks stand between a and b.
        QTest::newRow("other embeds write nothing")
            << QList{text("a\n"), NoteOperation::insertEmbed({"video", {}}), lineEnd(), text("b\n")}
            << "a\n\n\n\nb";
        QTest::newRow("literal token text beside an image")
            << QList{text("WEXONOTEIMAGE0X\n"), image("a", "wexo-file://p"), lineEnd()}
            << "WEXONOTEIMAGE0X\n\n![a](wexo-file://p)";
        QTest::newRow("lost: indentation outside a block")
            << QList{text("a"), lineEnd({indent(2)})} << "a";
        // A line holding just an image that is not stored loses its bullet and indentation; a code
        // block keeps its fence around it.
        QTest::newRow("an image keeps its line bare")
            << QList{image("a", "s"), lineEnd({block(kBullet), indent(1)}), image("b", "t"),
                     lineEnd({block(kCodeBlock)})}
            << "![a](s)\n\n```\n![b](t)\n```";
        // Empty items, and lines holding nothing but blanks, are cut from the end whatever block
        // or heading they carry.
        QTest::newRow("empty items at the end left out")
            << QList{text("a"), lineEnd({block(kChecklist)}), lineEnd({block(kChecklist)}),
                     text(" "), lineEnd({heading(1)})}
            << "- [ ] a";
        QTest::newRow("line ends in alt text removed")
            << QList{image("a\nb", "s"), lineEnd()} << "![ab](s)";
        QTest::newRow("stored pictures stay beside their text")
            << QList{text("See "), image("a", "wexo-file://p/1.png"), text(" and "),
                     image("b", "wexo-file://p/2.png"), lineEnd()}
            << "See ![a](wexo-file://p/1.png) and ![b](wexo-file://p/2.png)";
        // Unlike the image with source s above, a stored picture is written inside its line, so
        // the indented bullet and the heading remain.
        QTest::newRow("a stored picture keeps its line's shape")
            << QList{image("a", "wexo-file://p"), lineEnd({block(kBullet), indent(1)}), text("T "),
                     image("b", "wexo-file://q"), lineEnd({heading(2)})}
            << "  * ![a](wexo-file://p)\n\n## T ![b](wexo-file://q)";
        // A picture takes no style, so the bold run has to end before it and start again after it.
        QTest::newRow("styles close around a picture")
            << QList{text("a", {bold}), image("p", "wexo-file://q"), text("b", {bold}), lineEnd()}
            << "**a**![p](wexo-file://q)**b**";
        // The line is split in three: the text on either side keeps the bullet, and the picture
        // between them stands as a block of its own.
        QTest::newRow("a web picture beside text takes a line of its own")
            << QList{text("a"), image("w", "https://e.org/w.png"), text("b"),
                     lineEnd({block(kBullet)})}
            << "* a\n\n![w](https://e.org/w.png)\n\n* b";
        // Styles are closed before U+2028 and opened again after it, and a link run that begins
        // with the separator starts behind it. The reader joins such pieces again.
        QTest::newRow("markers close at a line separator")
            << QList{text(u"a\u2028b"_qs, {bold}), text(u"\u2028c"_qs, {link("u")}), lineEnd()}
            << u"**a**\u2028**b**\u2028[c](u)"_qs;
    }
    void write()
    {
        QFETCH(QList<NoteOperation>, operations);
        QFETCH(QString, markdown);
        // The operations become a document first, so these rows also depend on how fromOperations
        // splits lines and joins runs.
        QCOMPARE(
            note_markdown_codec::noteMarkdownFromDocument(NoteDocument::fromOperations(operations)),
            markdown);
    }

    void read_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("document");
        QTest::newRow("blank text") << " \n\t\n"
                                    << "";
        QTest::newRow("hash without blank is a paragraph") << "#text"
                                                           << "#text";
        // Two blanks before the # still give a heading; with four, as in the next row, the line is
        // a paragraph that keeps its blanks.
        QTest::newRow("blanks before #") << "  # x"
                                         << "heading=1: x";
        QTest::newRow("four blanks before # is a paragraph") << "    # x"
                                                             << "    # x";
        QTest::newRow("four #") << "#### x"
                                << "heading=4: x";
        // The numbers themselves are not kept. The writer counts afresh, so 12. comes back as 2.
        QTest::newRow("numbers with ) and any value") << "1) a\n12. b"
                                                      << "block=numbered: a / block=numbered: b";
        // Two leading blanks make one level, rounded down: three blanks give indent 1 and four
        // give indent 2. Extra blanks after the marker are dropped.
        QTest::newRow("bullet markers and indent")
            << "- a\n+  b\n   * c\n    * d"
            << "block=bullet: a / block=bullet: b / block=bullet,indent=1: c / "
               "block=bullet,indent=2: d";
        // A box is read after - but not after *, so the brackets stay as text of the bullet.
        QTest::newRow("bullet before a box") << "* [ ] x"
                                             << "block=bullet: [ ] x";
        QTest::newRow("boxes x and X")
            << "- [x] a\n- [X] b\n- [ ] c\n  -  [x]  d"
            << "block=checklist,ticked: a / block=checklist,ticked: b / block=checklist: c / "
               "block=checklist,ticked,indent=1: d";
        // The blank after > is optional, and the empty quote line at the end leaves no line
        // behind.
        QTest::newRow("quote without blank") << ">a\n> # b\n>"
                                             << "block=quote: a / block=quote,heading=1: b";
        // Between the fences the # and the stars stay text and the empty line counts. The js after
        // the opening fence is not carried into the document.
        QTest::newRow("fence with leading blanks and info")
            << "  ```js\n# x\n\n**y**\n```\nz"
            << "block=code: # x / block=code:  / block=code: **y** / z";
        // A fence that is not closed takes in the rest of the text, while a fence line with
        // nothing after it, as in the next row, is a paragraph.
        QTest::newRow("unclosed fence") << "a\n```\nb\n- c"
                                        << "a / block=code: b / block=code: - c";
        QTest::newRow("lone fence line") << "```"
                                         << "```";
        QTest::newRow("code block starting with an empty line") << "```\n\nx\n```"
                                                                << "block=code:  / block=code: x";
        QTest::newRow("blank lines only separate") << "a\n\n\n\nb"
                                                   << "a / b";
        // Empty lines between paragraphs merely separate them, but before the first paragraph they
        // leave one empty line in the document.
        QTest::newRow("leading empty line kept") << "\n\na"
                                                 << " / a";
        // With three markers italic is opened first and bold inside it, the reverse of the next
        // row. The writer's fixed order turns both into **_x_**.
        QTest::newRow("three * and three _") << "***x*** ___y___"
                                             << "x{italic,bold}| |y{italic,bold}";
        QTest::newRow("bold then italic markers") << "**_x_**"
                                                  << "x{bold,italic}";
        QTest::newRow("__ bold, * italic") << "__x__ *y*"
                                           << "x{bold}| |y{italic}";
        QTest::newRow("strike and code") << "~~s~~ `c **d**`"
                                         << "s{strikethrough}| |c **d**{code}";
        QTest::newRow("link inside bold")
            << "**see [the plan](https://p.org) now**"
            << "see {bold}|the plan{bold,link=https://p.org}| now{bold}";
        QTest::newRow("bold inside a link") << "[a **b** c](u)"
                                            << "a {link=u}|b{link=u,bold}| c{link=u}";
        QTest::newRow("link then bold later") << "[a](u) and **b**"
                                              << "a{link=u}| and |b{bold}";
        // The opening star is used up inside the link without giving a style, and its partner
        // outside the link stays as text.
        QTest::newRow("link takes a style run that follows its [") << "[*a](u)*"
                                                                   << "*a{link=u}|*";
        // Backticks keep stars as text, but a link inside them is still read, so the run carries
        // both attributes.
        QTest::newRow("link inside code") << "`[a](u)`"
                                          << "a{code,link=u}";
        // The reader takes underscores inside a word as italics, which is why the writer changes
        // to stars for a run whose text holds them.
        QTest::newRow("snake_case_name") << "snake_case_name"
                                         << "snake|case{italic}|name";
        // A backslash is ordinary text and does not protect the star behind it: *y\* is italic
        // with the backslash inside. Tags and entities stay as they are.
        QTest::newRow("no other markup") << "<u>x</u> \\*y\\* &amp;"
                                         << "<u>x</u> \\|y\\{italic}| &amp;";
        // An image that is not stored and has text beside it is no embed. It is read as ! and a
        // link, which write back as the same characters.
        QTest::newRow("inline image is ! and a link") << "see ![a](b)"
                                                      << "see !|a{link=b}";
        QTest::newRow("image lines with blanks and tabs") << " \t![a](wexo-file://p/1.png)\t \ntext"
                                                          << "image(a,wexo-file://p/1.png) / text";
        QTest::newRow("image with other text") << "![a](b) c"
                                               << "!|a{link=b}| c";
        // An image's source may not hold a blank, yet a link's address may, so this line falls
        // back to ! and a link.
        QTest::newRow("blank in the source") << "![a](b c)"
                                             << "!|a{link=b c}";
        QTest::newRow("image inside a code block") << "```\n![a](s)\n```"
                                                   << "block=code: image(a,s)";
        QTest::newRow("literal token text beside an image") << "WEXONOTEIMAGE0X\n![a](s)"
                                                            << "WEXONOTEIMAGE0X / image(a,s)";
        // Lines are split at the line feed alone; a carriage return or U+2028 remains a character
        // of its line.
        QTest::newRow("carriage return is text") << "* a\rb\n# c\u2028d"
                                                 << "block=bullet: a\rb / heading=1: c\u2028d";
        QTest::newRow("quote of a carriage return keeps it") << ">\rx"
                                                             << "block=quote: \rx";
        QTest::newRow("stored picture inside text")
            << "See ![a](wexo-file://p) here![b](wexo-file://q)"
            << "See |image(a,wexo-file://p)| here|image(b,wexo-file://q)";
        QTest::newRow("stored pictures in an item and a heading")
            << "- [ ] ![a](wexo-file://p) x\n\n# T ![b](wexo-file://q)"
            << "block=checklist: image(a,wexo-file://p)| x / heading=1: T |image(b,wexo-file://q)";
        // Stored pictures are lifted out whatever surrounds them. Code and link keep the text
        // before the picture, and the stars around the last one vanish because no text is left
        // between them.
        QTest::newRow("text around a picture cannot take it")
            << "`x ![a](wexo-file://p)` [y ![b](wexo-file://q)](u) *![c](wexo-file://r)*"
            << "x {code}|image(a,wexo-file://p)| |y {link=u}|image(b,wexo-file://q)| "
               "|image(c,wexo-file://r)";
        // The counterpart of closing markers at a separator when writing: between two runs of
        // equal style the separator takes that style, so a, U+2028 and b become one bold run. The
        // separator before c has plain text beside it and stays plain.
        QTest::newRow("a line break between runs of one style is theirs")
            << u"**a**\u2028**b**\u2028c [d](u)\u2028[e](u)"_qs
            << u"a\u2028b{bold}|\u2028c |d\u2028e{link=u}"_qs;
        QTest::newRow("stored picture in a line of code")
            << "```\nint a; ![a](wexo-file://p)\n```"
            << "block=code: int a; |image(a,wexo-file://p)";
    }
    void read()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, document);
        QCOMPARE(describe(note_markdown_codec::noteDocumentFromMarkdown(markdown)), document);
    }

    // Written forms read back to themselves; other accepted forms reach the written form in one
    // round; the lost ones lose exactly what is named.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("written");
        // Uses the writer's own choice of form throughout, such as * for bullets, [X] for ticked
        // boxes and _ for italic, so reading and writing it must change nothing.
        const QString fixed = QStringLiteral(
            "# Title\n\nIntro with **bold**, _italic_, `code`, ~~gone~~ and [a "
            "link](https://e.org)."
            "\n\n* one\n  * two\n\n1. first\n2. second\n\n- [ ] open\n- [X] done\n\n> quoted\n\n"
            "```\n# not a heading\n\n```\n\n![photo](wexo-file://u/n/p.png)\n\nEnd");
        QTest::newRow("written form is a fixed point") << fixed << fixed;
        QTest::newRow("- bullets") << "- a\n+ b"
                                   << "* a\n* b";
        QTest::newRow("[x] boxes") << "- [x] a"
                                   << "- [X] a";
        QTest::newRow("* italic") << "*x*"
                                  << "_x_";
        QTest::newRow("__ bold") << "__x__"
                                 << "**x**";
        QTest::newRow("*** bold italic") << "***x***"
                                         << "**_x_**";
        QTest::newRow("numbering") << "7) a\n7) b"
                                   << "1. a\n2. b";
        // The image line loses its surrounding blanks and becomes a block of its own, with an
        // empty line on both sides.
        QTest::newRow("blanks around image lines") << "a\n  ![i](s)\t\nb"
                                                   << "a\n\n![i](s)\n\nb";
        QTest::newRow("paragraph then list without blank") << "a\n* b"
                                                           << "a\n\n* b";
        QTest::newRow("heading blanks") << "##   x"
                                        << "## x";
        QTest::newRow("lost: empty lines") << "a\n\n\n\nb"
                                           << "a\n\nb";
        QTest::newRow("a paragraph's blanks stay text") << "    a"
                                                        << "    a";
        // Three blanks round down to one level, and one level is written as two blanks.
        QTest::newRow("lost: odd item blanks") << "   * a"
                                               << "  * a";
        // An empty code block comes back with one empty line of code in it.
        QTest::newRow("fence lines alone") << "```\n```"
                                           << "```\n\n```";
        QTest::newRow("unclosed fence") << "```\nx"
                                        << "```\nx\n```";
        QTest::newRow("token-like text with images") << "WEXONOTEIMAGE0X ![a](b)\n![c](d)"
                                                     << "WEXONOTEIMAGE0X ![a](b)\n\n![c](d)";
        QTest::newRow("pictures among text")
            << "a ![p](wexo-file://p) b ![q](wexo-file://q)\n\n> ![r](wexo-file://r) c"
            << "a ![p](wexo-file://p) b ![q](wexo-file://q)\n\n> ![r](wexo-file://r) c";
        QTest::newRow("line breaks in styled text")
            << u"**a**\u2028**b** `c`\u2028`d`"_qs << u"**a**\u2028**b** `c`\u2028`d`"_qs;
    }
    void roundTrip()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, written);
        // The :: reaches the helper above the class; the plain name would mean this slot.
        QCOMPARE(::roundTrip(markdown), written);
        // One round has to be enough: reading the written form and writing it again may not change
        // it further.
        QCOMPARE(::roundTrip(written), written);
    }

    // The files a note names and the images it shows never disagree, whatever the line ends.
    void imagesAgreeWithTheFileScan_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("crlf") << "Intro\r\n![a](wexo-file://p/1.png)\r\n![b](wexo-file://p/2.png) "
                                 "\r\n* ![c](wexo-file://p/3.png)\r\nEnd\r\n";
        // The reader keeps these characters inside a line while the scan ends lines at them, and
        // both still have to find the same pictures.
        QTest::newRow("lone cr and separators")
            << u"x\r![a](wexo-file://p/1.png)\u2028![b](wexo-file://p/2.png)\u2029y"_qs;
        QTest::newRow("image after an item's cr") << "* a\r![a](wexo-file://p/1.png)";
        QTest::newRow("private-use text") << u"\uE000\uE0010\uE001\n![a](wexo-file://p/1.png)"_qs;
        // Both pictures stand inside the parentheses of a link. They still become embeds, and the
        // link text around them may not swallow them.
        QTest::newRow("picture in a link's address")
            << "[**](> **![a](wexo-file://p/1.png)](u) [x](![b](wexo-file://p/2.png))";
        QTest::newRow("picture on a fence line")
            << "```js ![a](wexo-file://p/1.png)\nx ![b](wexo-file://p/2.png)\n```";
    }
    void imagesAgreeWithTheFileScan()
    {
        QFETCH(QString, body);
        const NoteDocument document = note_markdown_codec::noteDocumentFromMarkdown(body);
        // Compares order and duplicates as well, since both sides are lists in the order of the
        // text.
        QCOMPARE(embeddedPaths(document), note_markdown_codec::noteImagePathsIn(body));
        const QString written = note_markdown_codec::noteMarkdownFromDocument(document);
        QCOMPARE(note_markdown_codec::noteImagePathsIn(written),
                 note_markdown_codec::noteImagePathsIn(body));
        // U+E000 may appear in the result just when the body held it already.
        QVERIFY(!written.contains(QChar(0xE000)) || body.contains(QChar(0xE000)));
    }

    void documentOperations()
    {
        const QList<NoteOperation> operations{text("a"),         text("b", {bold}),
                                              text("c", {bold}), image("i", "s"),
                                              text("tail"),      lineEnd({block(kBullet)})};
        const NoteDocument document = NoteDocument::fromOperations(operations);
        // The two bold runs b and c have equal attributes and touch, so they are joined into one,
        // and the single line end gives its block to the whole line.
        QCOMPARE(describe(document), "block=bullet: a|bc{bold}|image(i,s)|tail");
        // The image counts as the one character U+FFFC, and the line end after the last line is
        // not part of the plain text.
        QCOMPARE(document.plainText(), u"abc\uFFFCtail"_qs);
        QCOMPARE(NoteDocument::fromOperations(document.operations()), document);
        QCOMPARE(describe(NoteDocument::fromOperations({})), "");
        // A document without operations still has one empty line, so callers may read the first
        // line without asking.
        QCOMPARE(NoteDocument::fromOperations({}).lines().size(), 1);
    }

    // Every prefix of the fixtures is stable after one round; random flips of them may not be,
    // since nothing is escaped (a flip can leave a marker inside a run that closes it early on
    // the next read), but they never crash and never lose or gain an image.
    void prefixesAndFlips()
    {
        const QStringList fixtures{
            "# T\n\n**b _i_ `c`** [l **x**](u) ~~s~~ snake_case\n\n* a\n  - [x] b\n"
            "1) c\n> d\n```\ne\n",
            "***x*** __y__ *z* _w_ snake_case ![a](wexo-file://p)\n  ![b](s) \r\n```",
            "[*a](u)* ` ` ~~ ~~ #\n##\n> \n>#x\n- [ ]\n* \n1. "};
        // The fixed seed makes the flips the same on each run, so a failure can be repeated.
        QRandomGenerator random(65);
        const QString alphabet = QStringLiteral("*_~`[]()#>-+ \n\r!x1.X");
        for (const QString &fixture : fixtures) {
            // The <= takes in both the empty prefix and the full fixture; between them the text is
            // cut in the middle of markers, links and fences.
            for (qsizetype n = 0; n <= fixture.size(); ++n) {
                const QString once = ::roundTrip(fixture.first(n));
                QVERIFY2(::roundTrip(once) == once, qPrintable(fixture.first(n)));
            }
            for (int flip = 0; flip < 300; ++flip) {
                QString changed = fixture;
                // Three positions are overwritten, so the length stays the same. The same position
                // may be drawn twice, and a character may be replaced by itself. bounded excludes
                // its upper limit, which keeps both indexes valid.
                for (int k = 0; k < 3; ++k) {
                    changed[random.bounded(int(changed.size()))] =
                        alphabet[random.bounded(int(alphabet.size()))];
                }
                // The paths before and after a round have to match even if the flips broke the
                // picture, in which case both lists lack it.
                QCOMPARE(note_markdown_codec::noteImagePathsIn(::roundTrip(changed)),
                         note_markdown_codec::noteImagePathsIn(changed));
            }
        }
    }

    // A long line of openers without closes (a mail's one-line body) once took time growing
    // with the square of its length.
    void unclosedMarkersStayFast_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("*") << "*a ";
        QTest::newRow("_") << "_a ";
        QTest::newRow("[") << "[a ";
    }
    void unclosedMarkersStayFast()
    {
        QFETCH(QString, unit);
        const QString body = unit.repeated(20000);
        QElapsedTimer timer;
        timer.start();
        // Apart from speed this checks the result: no opener finds its partner, so the 60000
        // characters come back as plain text, markers included.
        QCOMPARE(note_markdown_codec::noteDocumentFromMarkdown(body).plainText(), body);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void imagePaths_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("plain text") << "Just words\nand more" << QStringList();
        QTest::newRow("one image")
            << "Intro\n![photo](wexo-file://u1/n1/a.png)\nOutro" << QStringList{"u1/n1/a.png"};
        QTest::newRow("indented and trailing blanks")
            << " \t![a](wexo-file://p/1.png)  \n\t![](wexo-file://p/2.png)\t"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("crlf line ends")
            << "Intro\r\n![a](wexo-file://p/1.png)\r\n![b](wexo-file://p/2.png)\r\nEnd"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("crlf with trailing blanks") << "![a](wexo-file://p/1.png) \r\n"
                                                   << QStringList{"p/1.png"};
        QTest::newRow("inside a sentence")
            << "See ![a](wexo-file://p/1.png) here ![b](wexo-file://p/2.png)"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("text after image")
            << "* ![a](wexo-file://p/1.png) caption" << QStringList{"p/1.png"};
        QTest::newRow("web image inside a sentence")
            << "See ![a](https://e.org/a.png)" << QStringList();
        // The first picture fails on the blank in its source and the last has no parentheses.
        // Neither may use up the characters of the stored one between them.
        QTest::newRow("failed picture before a stored one")
            << "![a](x y) ![b](wexo-file://p/1.png) ![c]d" << QStringList{"p/1.png"};
        QTest::newRow("scheme only") << "![a](wexo-file://)" << QStringList();
        QTest::newRow("capital scheme") << "![a](WEXO-FILE://p/1.png)" << QStringList();
        QTest::newRow("web image") << "![a](https://example.org/a.png)" << QStringList();
        QTest::newRow("same path twice") << "![a](wexo-file://p/1.png)\n![b](wexo-file://p/1.png)"
                                         << QStringList{"p/1.png", "p/1.png"};
        // The first ] ends the alt text and has to be followed by (, so this is not a picture.
        QTest::newRow("alt text with bracket") << "![a]b](wexo-file://p/1.png)" << QStringList();
        QTest::newRow("blank in source") << "![a](wexo-file://p/1 2.png)" << QStringList();
        // Lines end at every line terminator, not only at "\n".
        QTest::newRow("lone carriage returns")
            << "Intro\r![a](wexo-file://p/1.png)\r![b](wexo-file://p/2.png)"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("line and paragraph separators")
            << u"Intro\u2028![a](wexo-file://p/1.png)\u2029End"_qs << QStringList{"p/1.png"};
        // U+FEFF in a source is refused just like the blank in the row above.
        QTest::newRow("byte order mark in source")
            << u"![a](wexo-file://p/1\uFEFF.png)"_qs << QStringList();
        QTest::newRow("order of lines")
            << "![z](wexo-file://z)\nx\n![a](wexo-file://a)" << QStringList{"z", "a"};
        // Alt text may not run over a line terminator, so the opening on the first line and the
        // rest on the second make no picture.
        QTest::newRow("alt text across a carriage return")
            << "![a\rb](wexo-file://p/1.png)" << QStringList();
        QTest::newRow("alt text across a line separator")
            << u"![a\u2028b](wexo-file://p/1.png)"_qs << QStringList();
        QTest::newRow("lone surrogate elsewhere")
            << QString::fromUtf16(u"Intro \xD800\n![a](wexo-file://p/1.png)")
            << QStringList{"p/1.png"};
        QTest::newRow("lone surrogate in alt text")
            << QString::fromUtf16(u"![\xDC00](wexo-file://p/1.png)") << QStringList{"p/1.png"};
    }
    void imagePaths()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paths);
        QCOMPARE(note_markdown_codec::noteImagePathsIn(body), paths);
    }

    // Unclosed images on many short lines once took time growing with the square of the length.
    void manyUnclosedImagesStayFast_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("carriage return") << "\r";
        QTest::newRow("line separator") << u"\u2028"_qs;
        QTest::newRow("paragraph separator") << u"\u2029"_qs;
    }
    void manyUnclosedImagesStayFast()
    {
        QFETCH(QString, lineEnd);
        // 64001 openers on as many lines, 256004 characters in all, with a single ) at the very
        // end. A search from each opener that ran on over the line ends would reach that far each
        // time.
        const QString body = "![a" + (lineEnd + "![a").repeated(64000) + ")";
        // Started after the body is built, so the limit covers the scan and the comparison but not
        // the repetition of the text.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(note_markdown_codec::noteImagePathsIn(body), QStringList());
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNoteMarkdownCodec)
#include "tst_note_markdown_codec.moc"
