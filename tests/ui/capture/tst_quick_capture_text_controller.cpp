// The colouring of the quick-capture line: which runs take which colour, as a pure function of
// the line and its parse, and the highlighter that applies it to the field's document.
#include "capture/quick_capture_text_controller.h"
#include "widget_test_environment.h"

#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The four colours differ, so described() can tell from a piece's colour alone what it was taken
// for.
const QuickCaptureColours colours{QColor(0xFF10B981), QColor(0xFF8B5CF6), QColor(0xFFF59E0B),
                                  QColor(0xFF0284C7)};
// Passed to the parser as today, so "morgen" and "heute" do not depend on the real date.
const QDate captureToday(2025, 3, 12);

QList<Project> projects()
{
    // "#shop" and "#garden" each find one of these, while "#zzz" finds none.
    return {Project("p-shop", "Shopping"), Project("p-garden", "Garden")};
}

// The pieces written as "text|colour" with the colour's letter: P project, G goal, S stars,
// A accent, - base.
QStringList described(const QString &line, const QList<QuickCapturePiece> &pieces)
{
    QStringList out;
    for (const QuickCapturePiece &piece : pieces) {
        // Stays for a piece without a colour, since an empty optional equals none of the four.
        QChar mark = u'-';
        if (piece.colour == colours.project)
            mark = u'P';
        else if (piece.colour == colours.goal)
            mark = u'G';
        else if (piece.colour == colours.stars)
            mark = u'S';
        else if (piece.colour == colours.accent)
            mark = u'A';
        out.append(line.mid(piece.start, piece.length) + u'|' + mark);
    }
    return out;
}

} // namespace

// The first two tests parse a line and look at the pieces directly; the last one goes through the
// controller and its document, where the same colours arrive as layout formats.
class TestQuickCaptureTextController : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void projectWordsTakeTheResolvedProjectsColour();
    void highlighterColoursTheDocumentWithTheGivenParse();
};

void TestQuickCaptureTextController::pieces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("empty line") << "" << QStringList{};
    // The prefix is coloured as soon as it stands there, even with no goal text after it.
    QTest::newRow("goal: alone") << "goal:" << QStringList{"goal:|G"};
    QTest::newRow("ziel: alone, upper case") << "ZIEL:" << QStringList{"ZIEL:|G"};
    // One typed word gives two pieces here, as the prefix is cut off from the text glued to it.
    QTest::newRow("Goal: glued to a word, next word matched after both")
        << "Goal:abc morgen" << QStringList{"Goal:|G", "abc|-", " |-", "morgen|A"};
    QTest::newRow("a whole entry")
        << "Steuer machen morgen 30m !!"
        << QStringList{"Steuer|-", " |-",   "machen|-", " |-", "morgen|A",
                       " |-",      "30m|A", " |-",      "!!|S"};
    // A run of blanks is one piece of its full length, also at both ends of the line.
    QTest::newRow("blanks kept as typed")
        << "  Milk   #shop  " << QStringList{"  |-", "Milk|-", "   |-", "#shop|P", "  |-"};
    // The backslash keeps "morgen" from being read as a date, and stays visible in the line.
    QTest::newRow("escaped and unmatched words stay plain")
        << "\\morgen #zzz !" << QStringList{"\\morgen|-", " |-", "#zzz|-", " |-", "!|S"};
    // Each emoji takes two UTF-16 units, so "heute" starts at 5 and not at 3. Counting by visible
    // characters would shift the colours.
    QTest::newRow("emoji before a token")
        << "😀🎉 heute !!!" << QStringList{"😀🎉|-", " |-", "heute|A", " |-", "!!!|S"};
    // The prefix counts only at the start of the line.
    QTest::newRow("goal: later in the line is a title word")
        << "Run goal:" << QStringList{"Run|-", " |-", "goal:|-"};
}

void TestQuickCaptureTextController::pieces()
{
    QFETCH(QString, line);
    QFETCH(QStringList, pieces);
    const QuickCaptureResult parse =
        quick_capture_parser::parseQuickCapture(line, projects(), captureToday);
    const QList<QuickCapturePiece> painted =
        quick_capture_text_controller::paintedPieces(line, parse, colours);
    QCOMPARE(described(line, painted), pieces);
    // The pieces cover the line exactly, in order.
    qsizetype at = 0;
    for (const QuickCapturePiece &piece : painted) {
        QCOMPARE(piece.start, at);
        at += piece.length;
    }
    QCOMPARE(at, line.size());
}

void TestQuickCaptureTextController::projectWordsTakeTheResolvedProjectsColour()
{
    // Both words are project words; the line resolves to the last, and both show its colour.
    const QString line = QStringLiteral("Seeds #shop #garden");
    const QuickCaptureResult parse =
        quick_capture_parser::parseQuickCapture(line, projects(), captureToday);
    QCOMPARE(parse.projectId, std::optional<QString>("p-garden"));
    // paintedPieces() is given one project colour for the whole line, here that of the resolved
    // project, so "#shop" cannot show a colour of its own.
    QuickCaptureColours garden = colours;
    garden.project = QColor(0xFF22C55E);
    const QList<QuickCapturePiece> painted =
        quick_capture_text_controller::paintedPieces(line, parse, garden);
    // The pieces are "Seeds", a blank, "#shop", a blank and "#garden", so the project words are at
    // 2 and 4.
    QCOMPARE(painted.size(), 5);
    QCOMPARE(painted[2].colour, std::optional<QColor>(garden.project));
    QCOMPARE(painted[4].colour, std::optional<QColor>(garden.project));
}

void TestQuickCaptureTextController::highlighterColoursTheDocumentWithTheGivenParse()
{
    auto controller = quick_capture_text_controller::createQuickCaptureTextController();
    QTextDocument *document = controller->document();
    QVERIFY(document);
    QVERIFY(document->isEmpty());
    int parses = 0;
    // Declared outside the lambda because the lambda returns a reference to it, which has to stay
    // good after the call.
    QuickCaptureResult held;
    controller->setSource(
        [&](const QString &line) -> const QuickCaptureResult & {
            ++parses;
            held = quick_capture_parser::parseQuickCapture(line, projects(), captureToday);
            return held;
        },
        [](const QuickCaptureResult &) { return colours; });
    document->setPlainText(QString());
    // An empty line is not parsed at all.
    QCOMPARE(parses, 0);

    document->setPlainText(QStringLiteral("Pay !! now"));
    // How often the line is parsed is left open; it only has to happen.
    QVERIFY(parses >= 1);
    const QList<QTextLayout::FormatRange> formats = document->firstBlock().layout()->formats();
    // Only "!!" has a format: it starts after "Pay " at 4 and is 2 long. The plain words get none.
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats[0].start, 4);
    QCOMPARE(formats[0].length, 2);
    QCOMPARE(formats[0].format.foreground().color(), colours.stars);
    // Colouring must not change the text itself.
    QCOMPARE(document->toPlainText(), QStringLiteral("Pay !! now"));
}

WEXO_WIDGET_TEST_MAIN(TestQuickCaptureTextController)
#include "tst_quick_capture_text_controller.moc"
