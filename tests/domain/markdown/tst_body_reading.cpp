/*
 * Checks how a node's Markdown body is read, once as structured lines and once as a plain preview.
 * The first test turns the output of noteLines into short strings through readLine and readSpan,
 * so a failure shows a readable difference. The second builds a node with bodyNode and compares
 * its preview and its one-line form. The node's facets matter there, because notes and
 * descriptions follow different Markdown dialects.
 */
#include "markdown/body_reading.h"
#include "records/node.h"
#include "test_registry.h"

#include <QTest>

using namespace body_reading;

namespace {

// "{flags}text<target>": b bold, i italic, s struck, c code; plain runs bare.
QString readSpan(const FormattedSpan &span)
{
    QString flags;
    if (span.bold)
        flags += u'b';
    if (span.italic)
        flags += u'i';
    if (span.strikethrough)
        flags += u's';
    if (span.code)
        flags += u'c';
    QString out = flags.isEmpty() ? span.text : u'{' + flags + u'}' + span.text;
    if (span.linkUrl)
        out += u'<' + *span.linkUrl + u'>';
    return out;
}

// Nesting as ">" per level, the kind ("h2", "•", "3.", "☐", "☑", "quote", "code", "img"), ": ",
// then the runs joined by "|" (a picture: its alt text and source).
QString readLine(const FormattedLine &line)
{
    QString kind = QString(line.indent, u'>');
    // A picture returns early, so any other property set on the same line would not show in the
    // result.
    if (line.image)
        return kind + QStringLiteral("img: ") + line.image->alt + u'|' + line.image->source;
    // The first match wins. A check box is tested before the bullet, so an item that is both reads
    // as "☐" or "☑".
    if (line.headingLevel > 0)
        kind += QStringLiteral("h%1").arg(line.headingLevel);
    else if (line.checked)
        kind += *line.checked ? QStringLiteral("☑") : QStringLiteral("☐");
    else if (line.isBullet)
        kind += QStringLiteral("•");
    else if (line.orderedNumber)
        kind += *line.orderedNumber + u'.';
    else if (line.isQuote)
        kind += QStringLiteral("quote");
    else if (line.isCode)
        kind += QStringLiteral("code");
    QStringList spans;
    for (const FormattedSpan &span : line.spans)
        spans.append(readSpan(span));
    return kind + QStringLiteral(": ") + spans.join(u'|');
}

// Without explicit facets the node gets its kind as its one facet, so a plain "note" row is read
// as a note.
Node bodyNode(const QString &kind, const QString &body, const QStringList &facets = {})
{
    Node node(QStringLiteral("n"), QStringLiteral("Title"), kind);
    node.facets = facets.isEmpty() ? QStringList{kind} : facets;
    node.body = body;
    return node;
}

} // namespace

class TestBodyReading : public QObject
{
    Q_OBJECT

private slots:
    void readsNoteLines_data();
    void readsNoteLines();
    void previewsEachDialect_data();
    void previewsEachDialect();
};

void TestBodyReading::readsNoteLines_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");

    const auto row = [](const char *name, const QString &body, const QStringList &lines) {
        QTest::newRow(name) << body << lines;
    };

    // Blank lines between blocks produce no line, so a body made of blanks yields an empty list.
    row("blank body", QStringLiteral(" \n\n "), {});
    row("italics with underscores", QStringLiteral("Bitte _jetzt_ und *auch* __fett__"),
        {QStringLiteral(": Bitte |{i}jetzt| und |{i}auch| |{b}fett")});
    // Both "x" and "X" tick the box, and the bracket marker is gone from the text.
    row("check boxes", QStringLiteral("- [ ] Lohnsteuer\n- [X] ELSTER\n- [x] Belege"),
        {QStringLiteral("☐: Lohnsteuer"), QStringLiteral("☑: ELSTER"),
         QStringLiteral("☑: Belege")});
    // The blanks around a picture that stands alone leave no text line behind.
    row("a picture between paragraphs",
        QStringLiteral("Scan:\n\n  ![beleg.png](wexo-file://ws/note-1/beleg.png) \n\nEnde."),
        {QStringLiteral(": Scan:"),
         QStringLiteral("img: beleg.png|wexo-file://ws/note-1/beleg.png"),
         QStringLiteral(": Ende.")});
    // A picture inside a line is shown between the text before and after it; the item's marker
    // stays with its first text.
    row("pictures inside lines",
        QStringLiteral("* Scan ![a](wexo-file://ws/n/a.png) **dazu** ![b](wexo-file://ws/n/b.png)"
                       "\n* ![c](wexo-file://ws/n/c.png) Ende"),
        {QStringLiteral("•: Scan "), QStringLiteral("img: a|wexo-file://ws/n/a.png"),
         QStringLiteral(":  |{b}dazu| "), QStringLiteral("img: b|wexo-file://ws/n/b.png"),
         QStringLiteral("img: c|wexo-file://ws/n/c.png"), QStringLiteral("•:  Ende")});
    // Numbers count per block and per level, whatever was written.
    row("numbers per level", QStringLiteral("7. a\n7. b\n  7. c\n  7. d\n7. e\n\nText\n\n9. f"),
        {QStringLiteral("1.: a"), QStringLiteral("2.: b"), QStringLiteral(">1.: c"),
         QStringLiteral(">2.: d"), QStringLiteral("3.: e"), QStringLiteral(": Text"),
         QStringLiteral("1.: f")});
    // Inside a fence, blank lines are kept, as a code line without runs, and neither styles nor
    // check boxes are recognised.
    row("code keeps its markers", QStringLiteral("```\n**x** _y_\n\n- [ ] z\n```"),
        {QStringLiteral("code: {c}**x** _y_"), QStringLiteral("code: "),
         QStringLiteral("code: {c}- [ ] z")});
    // The blanks around the link target are trimmed away.
    row("heading, quote, struck, link",
        QStringLiteral("## Plan\n\n> ~~alt~~ neu\n\nSiehe [Doku]( https://x.org )"),
        {QStringLiteral("h2: Plan"), QStringLiteral("quote: {s}alt| neu"),
         QStringLiteral(": Siehe |Doku<https://x.org>")});
    // Ordinary Markdown would join the two adjacent lines into one paragraph and turn "---" into a
    // rule. Here each line stays its own, and "---" stays as text.
    row("a mail's header lines stay apart",
        QStringLiteral("**Von:** Anna (a@x.de)\n**Empfangen:** 5.3.2025 09:07\n\n---\n\nHallo"),
        {QStringLiteral(": {b}Von:| Anna (a@x.de)"),
         QStringLiteral(": {b}Empfangen:| 5.3.2025 09:07"), QStringLiteral(": ---"),
         QStringLiteral(": Hallo")});
}

// Runs once per row of the data function. Comparing whole lists also catches surplus, missing or
// reordered lines.
void TestBodyReading::readsNoteLines()
{
    QFETCH(QString, body);
    QFETCH(QStringList, lines);
    QStringList described;
    for (const FormattedLine &line : noteLines(body))
        described.append(readLine(line));
    QCOMPARE(described, lines);
}

void TestBodyReading::previewsEachDialect_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("facets");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("preview");

    const auto row = [](const char *name, const char *kind, const QStringList &facets,
                        const QString &body, const QString &preview) {
        QTest::newRow(name) << QString::fromLatin1(kind) << facets << body << preview;
    };

    // Blank lines vanish and list items get a bullet and a blank, while the breaks between lines
    // remain.
    row("note list keeps its breaks", "note", {},
        QStringLiteral("Unterlagen _prüfen_:\n\n* Lohnsteuer\n* ELSTER\n\nEnde."),
        QStringLiteral("Unterlagen prüfen:\n• Lohnsteuer\n• ELSTER\nEnde."));
    // A picture on its own line leaves nothing in the preview, not even its alt text.
    row("note boxes, numbers and pictures", "note", {},
        QStringLiteral("- [ ] offen\n- [X] erledigt\n\n![a](https://x.org/a.png)\n\n1. eins"),
        QStringLiteral("☐ offen\n☑ erledigt\n1. eins"));
    // The picture splits the line in two, and the blanks next to it are trimmed from both halves.
    row("note text beside a picture", "note", {},
        QStringLiteral("Vorher ![a](wexo-file://ws/n/a.png) nachher"),
        QStringLiteral("Vorher\nnachher"));
    // The facet decides the dialect, not the kind: the underscores are taken as italics although
    // this is a task.
    row("a task with a note facet reads as a note", "task",
        {QStringLiteral("task"), QStringLiteral("note")}, QStringLiteral("_kursiv_"),
        QStringLiteral("kursiv"));
    // A description keeps its own dialect: single underscores are no markers there.
    row("description", "task", {}, QStringLiteral("**fett** _bleibt_\n- Punkt"),
        QStringLiteral("fett _bleibt_\n• Punkt"));
    // The trailing line break adds no empty line at the end.
    row("mail-made task", "task", {},
        QStringLiteral("**Von:** Anna\n**Konto:** Büro\n\n---\n\nText\n"),
        QStringLiteral("Von: Anna\nKonto: Büro\n---\nText"));
}

void TestBodyReading::previewsEachDialect()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, facets);
    QFETCH(QString, body);
    QFETCH(QString, preview);
    const Node node = bodyNode(kind, body, facets);
    // The qualified name is needed, because the local variable fetched above hides the function of
    // the same name.
    QCOMPARE(body_reading::preview(node), preview);
    // One line: the same lines, a blank between them.
    QCOMPARE(plainLine(node), QString(preview).replace(u'\n', u' '));
    // Single underscores are missing from this list because the description row rightly keeps
    // them.
    for (const char *marker : {"**", "~~", "](", "[ ]", "[X]"})
        QVERIFY2(!body_reading::preview(node).contains(QLatin1String(marker)), marker);
}

// The .moc file included after this line holds the generated code for the Q_OBJECT class, which is
// declared in a source file and not in a header.
WEXO_TEST_GUILESS_MAIN(TestBodyReading)
#include "tst_body_reading.moc"
