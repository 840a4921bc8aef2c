// The highlighter on a document draws exactly the runs of the style rules, and an edit restyles
// only what it can change: its own block, or with a fence line every block below.
#include "note_text/live/markdown_live_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "widget_test_environment.h"

using namespace markdown_live_styles;

namespace {

// Counts the blocks it styles; the one numbered `slowAt` (from 1) takes longer than a slice.
class CountingController : public MarkdownLiveController
{
public:
    using MarkdownLiveController::MarkdownLiveController;
    int styled = 0;
    int slowAt = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        if (++styled == slowAt) {
            QElapsedTimer spent;
            spent.start();
            while (spent.elapsed() <= 10) {
            }
        }
        MarkdownLiveController::highlightBlock(text);
    }
};

const MarkdownLiveLook kLook{QColor(0x1E, 0x29, 0x3B), QColor(0x64, 0x74, 0x8B),
                             QColor(0x7C, 0x3A, 0xED), QColor(0x02, 0x84, 0xC7),
                             QStringLiteral("JetBrains Mono")};

} // namespace

class TestMarkdownLiveController : public QObject
{
    Q_OBJECT

private:
    // Every block drawn with the rule's runs, the fence carried down the document.
    static void checkMatchesRules(const QTextDocument &document,
                                  const MarkdownLiveController &controller)
    {
        bool fence = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const StyledLine styled = styleLine(block.text(), controller.baseFontSize(), fence);
            const QList<QTextLayout::FormatRange> drawn = block.layout()->formats();
            // Plain text is left to the editor's own font and colour.
            LiveStyle pass;
            pass.size = controller.baseFontSize();
            QList<LiveRun> runs = runsOf(styled.styles);
            runs.removeIf([&](const LiveRun &run) { return run.style == pass; });
            QCOMPARE(drawn.size(), runs.size());
            for (qsizetype i = 0; i < runs.size(); ++i) {
                QCOMPARE(drawn[i].start, runs[i].start);
                QCOMPARE(drawn[i].length, runs[i].length);
                QCOMPARE(drawn[i].format, controller.formatFor(runs[i].style));
            }
            fence = styled.fenceOpenAfter;
        }
    }

    static bool isMonospace(const QTextBlock &block)
    {
        const QList<QTextLayout::FormatRange> drawn = block.layout()->formats();
        return !drawn.isEmpty() && drawn.first().format.fontFamilies().toStringList() ==
                                       QStringList{kLook.monospaceFamily};
    }

private slots:
    void drawsTheRulesRuns();
    void formatCarriesSizeColourAndDecoration();
    void editingRestylesOnlyWhatChanges();
    void slicedRestyleSurvivesPauseAndEdits_data();
    void slicedRestyleSurvivesPauseAndEdits();
};

void TestMarkdownLiveController::drawsTheRulesRuns()
{
    auto controller = markdown_live_controller::createMarkdownLiveController(QStringLiteral(
        "# Plan\n- [x] **done** and [docs](x.de)\n```\n*code*\n```\n> quote ~~old~~\n"));
    controller->setLook(kLook);
    controller->setBaseFontSize(13);
    QTextDocument &document = *controller->document();
    QCOMPARE(document.blockCount(), 7);
    checkMatchesRules(document, *controller);
}

void TestMarkdownLiveController::formatCarriesSizeColourAndDecoration()
{
    auto controller = markdown_live_controller::createMarkdownLiveController({});
    controller->setLook(kLook);
    controller->setLogicalDpi(72); // points equal pixels
    LiveStyle muted;
    muted.size = 25.5;
    muted.color = LiveColor::Muted;
    muted.alpha = mutedAlpha;
    const QTextCharFormat mutedFormat = controller->formatFor(muted);
    QCOMPARE(mutedFormat.fontPointSize(), 25.5);
    QCOMPARE(mutedFormat.fontWeight(), 400);
    QColor expected = kLook.mutedColor;
    expected.setAlphaF(0.6f);
    QCOMPARE(mutedFormat.foreground().color(), expected);

    LiveStyle link;
    link.weight = 700;
    link.color = LiveColor::Link;
    link.underline = true;
    link.underlineColor = LiveColor::Link;
    link.strike = true;
    link.italic = true;
    const QTextCharFormat linkFormat = controller->formatFor(link);
    QCOMPARE(linkFormat.fontPointSize(), 15.0);
    QCOMPARE(linkFormat.fontWeight(), 700);
    QCOMPARE(linkFormat.foreground().color(), kLook.linkColor);
    QVERIFY(linkFormat.fontUnderline());
    QCOMPARE(linkFormat.underlineColor(), kLook.linkColor);
    QVERIFY(linkFormat.fontStrikeOut());
    QVERIFY(linkFormat.fontItalic());
}

void TestMarkdownLiveController::editingRestylesOnlyWhatChanges()
{
    QTextDocument document(QStringLiteral("intro\n**b**\nc\nd"));
    // Changes are announced to the highlighter once the document is laid out, as in an editor.
    document.documentLayout();
    CountingController controller(&document);
    controller.setLook(kLook);
    // The styling of the whole document that installing schedules.
    QCoreApplication::processEvents();

    // Typing in a plain line restyles that line alone.
    controller.styled = 0;
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("!"));
    QCOMPARE(controller.styled, 1);
    QVERIFY(!isMonospace(document.findBlockByNumber(2)));

    // Turning the first line into a fence restyles every block below it.
    controller.styled = 0;
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("```"));
    QCOMPARE(controller.styled, 4);
    for (int i = 1; i < 4; ++i)
        QVERIFY(isMonospace(document.findBlockByNumber(i)));
    checkMatchesRules(document, controller);

    // Undoing it brings them back.
    document.undo();
    QVERIFY(!isMonospace(document.findBlockByNumber(3)));
    checkMatchesRules(document, controller);
}

void TestMarkdownLiveController::slicedRestyleSurvivesPauseAndEdits_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("hidden and shown again") << true;
    QTest::newRow("lines above deleted") << false;
}

void TestMarkdownLiveController::slicedRestyleSurvivesPauseAndEdits()
{
    QFETCH(bool, pause);
    // Long enough to be styled in slices.
    QStringList lines;
    for (int i = 0; i < 2'000; ++i)
        lines << QStringLiteral("**line** %1").arg(i);
    QTextDocument document(lines.join(QLatin1Char('\n')));
    CountingController controller(&document);
    QCoreApplication::processEvents();

    // The first slice stops after the third block.
    controller.styled = 0;
    controller.slowAt = 3;
    controller.setLook(kLook);
    QCOMPARE(controller.styled, 3);
    if (pause) {
        controller.setPaused(true);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(controller.styled, 3);
        controller.setPaused(false);
    } else {
        // Moves the blocks not styled yet up by one.
        QTextCursor cursor(&document);
        cursor.setPosition(document.findBlockByNumber(1).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Done once the last block has the new look.
    const auto lastBlockFormat = [&document] {
        return document.lastBlock().layout()->formats().first().format;
    };
    const LiveStyle lastStyle =
        runsOf(styleLine(document.lastBlock().text(), controller.baseFontSize(), false).styles)
            .first()
            .style;
    QTRY_COMPARE(lastBlockFormat(), controller.formatFor(lastStyle));
    checkMatchesRules(document, controller);
}

WEXO_WIDGET_TEST_MAIN(TestMarkdownLiveController)
#include "tst_markdown_live_controller.moc"
