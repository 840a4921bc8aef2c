// What the formatted text view shows and what its links do, at the announcement's base size 14.
#include "look/kit_look_provider.h"
#include "note_text/reading/ui_formatted_text.h"
#include "note_text/reading/wrap_mode.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextLine>

#include <memory>

namespace {

const QColor kText(0xFF, 0x11, 0x18, 0x27);
const QColor kMuted(0xFF, 0x64, 0x74, 0x8B);
const QColor kAccent(0xFF, 0x1E, 0x88, 0xE5);

// The format in force at a paragraph position.
QTextCharFormat formatAt(const QTextLayout *layout, int position)
{
    // Ranges are half-open: one with start 4 and length 4 covers positions 4 to 7. The first range
    // that covers the position wins.
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    // A position outside the ranges gets an empty format whose properties are unset, which the
    // inline code test relies on for plain text.
    return {};
}

// Where a user clicks on a paragraph's character.
QPoint pointAt(const QTextLayout *layout, int position)
{
    const QTextLine line = layout->lineForTextPosition(position);
    // Aims at the middle of the character, halfway between its left edge and that of the next:
    // edges at 30 and 38 give 34. A click on the edge itself could hit the neighbour.
    const qreal x = (line.cursorToX(position) + line.cursorToX(position + 1)) / 2;
    // The layout's coordinates are used as the view's own. The tests here pass only the paragraph
    // of entry 0.
    return QPointF(x, line.y() + line.height() / 2).toPoint();
}

} // namespace

class TestUiFormattedText : public QObject
{
    Q_OBJECT

private:
    // One view at a time: show() and showWhole() replace it, which destroys the earlier view and
    // leaves references to it dangling.
    std::unique_ptr<UiFormattedText> _view;
    // The addresses the view asked to open, in order. The tests check this list, so no browser is
    // started.
    QList<QUrl> _opened;

    UiFormattedText &show(const QString &text)
    {
        _view = std::make_unique<UiFormattedText>(text, 14);
        // The look is given directly, with different colours for text, muted and accent, so that a
        // check can tell which one was used.
        _view->setLook({kText, kMuted, kAccent, {}});
        _view->setUrlOpener([this](const QUrl &url) { _opened.append(url); });
        _view->resize(400, 300);
        _view->show();
        // The result is only kept to avoid a warning: a window that is never exposed does not end
        // the test here.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(_view.get());
        return *_view;
    }

    // A view as tall as its text without a window behind it, painted at its bottom: all of it
    // is laid out then.
    UiFormattedText &showWhole(const QString &text)
    {
        _view = std::make_unique<UiFormattedText>(text, 14);
        _view->setLook({kText, kMuted, kAccent, {}});
        // Has to be set before show(), which would otherwise put a real window on the screen.
        _view->setAttribute(Qt::WA_DontShowOnScreen);
        _view->show();
        // Painting the bottom can lay out more text and so change the height, which moves the
        // bottom. The steps repeat until the height agrees with heightForWidth(), eight times at
        // most so that a height that never settles cannot hang the test.
        for (int i = 0; i < 8 && _view->height() != _view->heightForWidth(400); ++i) {
            _view->resize(400, _view->heightForWidth(400));
            QImage bottom(400, 50, QImage::Format_ARGB32_Premultiplied);
            // Only the lowest 50 px are painted, and max() keeps the strip from starting above a
            // shorter view. The picture itself is thrown away; the painting is what counts.
            _view->render(&bottom, QPoint(),
                          QRegion(0, std::max(0, _view->height() - 50), 400, 50));
        }
        return *_view;
    }

private slots:
    // Qt Test calls this after every test function and every data row, so no view or opened
    // address reaches the next one.
    void cleanup()
    {
        _view.reset();
        _opened.clear();
    }

    void headingSizes_data();
    void headingSizes();
    void inlineCodeIsSmallerAndMonospace();
    void emptyLinesAreGaps();
    void nothingToShow_data();
    void nothingToShow();
    void listLabelsAndQuotes();
    void linkOpensNormalisedTarget();
    void unparsableTargetDoesNothing();
    void onlyTheLastLayoutsLinksReact();
    void pointerShowsClickOverLinks();
    void followsTheKitLook();
    void longParagraphWrapsAsOne_data();
    void longParagraphWrapsAsOne();
    void longTextIsLaidOutAsItShows();
};

void TestUiFormattedText::headingSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("pixels");
    QTest::addColumn<int>("weight");
    QTest::addColumn<qreal>("lineHeight");

    // The sizes are the base of 14 times 1.45, 1.28, 1.14 and 1.06: for example 14 x 1.45 = 20.3.
    // Headings use a line height of 1.3, body text 1.5.
    QTest::newRow("level 1") << "# Plan" << 20.3 << 700 << 1.3;
    QTest::newRow("level 2") << "## Plan" << 17.92 << 700 << 1.3;
    QTest::newRow("level 3") << "### Plan" << 15.96 << 700 << 1.3;
    QTest::newRow("level 5") << "##### Plan" << 14.84 << 700 << 1.3;
    QTest::newRow("body") << "Plan" << 14.0 << 400 << 1.5;
}

void TestUiFormattedText::headingSizes()
{
    QFETCH(QString, text);
    QFETCH(qreal, pixels);
    QFETCH(int, weight);
    QFETCH(qreal, lineHeight);

    UiFormattedText &view = show(text);
    QCOMPARE(view.entryCount(), 1);
    const UiFormattedText::Entry entry = view.entry(0);
    QCOMPARE(entry.paragraph->text(), QStringLiteral("Plan"));
    QVERIFY(qAbs(view.pixelSizeOf(entry.paragraph->font()) - pixels) < 0.01);
    QCOMPARE(entry.paragraph->font().weight(), weight);
    QVERIFY(qAbs(entry.box.height() - pixels * lineHeight) < 0.01);
    // The box leaves out the 2 px below the line, while the view's height counts them and rounds
    // up: level 1 gives 20.3 x 1.3 + 2 = 28.39, so 29.
    QCOMPARE(view.heightForWidth(400), int(std::ceil(pixels * lineHeight + 2)));
}

void TestUiFormattedText::inlineCodeIsSmallerAndMonospace()
{
    UiFormattedText &view = show(QStringLiteral("run `make` now"));
    const QTextLayout *paragraph = view.entry(0).paragraph;
    QCOMPARE(paragraph->text(), QStringLiteral("run make now"));
    QFont code = paragraph->font();
    // The range carries only its point size, so it is put on a copy of the paragraph's font for
    // pixelSizeOf() to convert. Position 4 is the "m" of "make", as the backticks are not shown,
    // and 14 x 0.94 = 13.16.
    code.setPointSizeF(formatAt(paragraph, 4).fontPointSize());
    QVERIFY(qAbs(view.pixelSizeOf(code) - 13.16) < 0.01);
    // Asks the font that is really found whether it is fixed-pitch and does not compare names,
    // since the installed families differ between systems.
    QVERIFY(QFontInfo(QFont(formatAt(paragraph, 4).fontFamilies().toStringList().value(0)))
                .fixedPitch());
    // The text before the code has no family of its own, so the monospace font does not spread
    // over the paragraph.
    QVERIFY(formatAt(paragraph, 0).fontFamilies().isNull());
}

void TestUiFormattedText::emptyLinesAreGaps()
{
    UiFormattedText &view = show(QStringLiteral("a\n\n\nb"));
    QCOMPARE(view.entryCount(), 4);
    // Each of the two empty lines is an entry of its own without a paragraph, 0.55 x 14 = 7.7 px
    // high. Code that walks the entries must expect the null paragraph.
    for (int i : {1, 2}) {
        QVERIFY(!view.entry(i).paragraph);
        QVERIFY(qAbs(view.entry(i).box.height() - 0.55 * 14) < 0.01);
    }
    // Each text line keeps 2 px below it; the gaps follow one another directly.
    QVERIFY(qAbs(view.entry(1).box.top() - (view.entry(0).box.bottom() + 2)) < 0.01);
    QVERIFY(qAbs(view.entry(3).box.top() - view.entry(2).box.bottom()) < 0.01);
}

void TestUiFormattedText::nothingToShow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noteBody");
    QTest::newRow("empty") << "" << false;
    // In a text that is not a note body a line holding only an image gives no entry at all,
    // whatever blanks surround it, and not a gap.
    QTest::newRow("image only") << "  ![plan](wexo-file://a.png) " << false;
    // A note's picture lines show only where the text is given a way to the pictures.
    QTest::newRow("note picture, no pictures given") << "![plan](wexo-file://a.png)" << true;
}

void TestUiFormattedText::nothingToShow()
{
    QFETCH(QString, text);
    QFETCH(bool, noteBody);
    UiFormattedText &view = show(text);
    // Set after the view is already shown, so the switch has to take effect on an existing layout.
    view.setNoteBody(noteBody);
    QCOMPARE(view.entryCount(), 0);
    // With no entries the height is 0; the 2 px below a line come only with a line.
    QCOMPARE(view.heightForWidth(400), 0);
    // A new text is measured anew: one body line of 14 x 1.5 px and the 2 px below it.
    view.setText(QStringLiteral("Plan"));
    QCOMPARE(view.heightForWidth(400), 23);
}

void TestUiFormattedText::listLabelsAndQuotes()
{
    UiFormattedText &view =
        show(QStringLiteral("- milk\n3. eggs\n> said [so](x.org)\n- # not a heading"));
    QCOMPARE(view.entryCount(), 4);

    // Must not be called for entry 2: a quote has no label, and the pointer would be null.
    const auto labelOf = [&](int i) { return view.entry(i).label->text(); };
    QCOMPARE(labelOf(0), QStringLiteral("•"));
    QCOMPARE(labelOf(1), QStringLiteral("3."));
    QCOMPARE(labelOf(3), QStringLiteral("•"));
    QCOMPARE(formatAt(view.entry(0).label, 0).foreground().color(), kAccent);
    // The label is a layout of its own, so the item's text starts at 18 px and holds neither the
    // bullet nor the number.
    QCOMPARE(view.entry(0).paragraph->lineAt(0).x(), 18.0);
    QCOMPARE(formatAt(view.entry(0).paragraph, 0).foreground().color(), kText);
    // A list item's text is not read again for line markup: the hash stays visible and the size
    // remains 14.
    QCOMPARE(view.entry(3).paragraph->text(), QStringLiteral("# not a heading"));
    QCOMPARE(view.pixelSizeOf(view.entry(3).paragraph->font()), 14.0);

    // A quote: muted text 12 px in (bar and inset), its link in the accent colour, underlined.
    const UiFormattedText::Entry quote = view.entry(2);
    QVERIFY(quote.isQuote && !quote.label);
    QCOMPARE(quote.paragraph->lineAt(0).x(), 12.0);
    QCOMPARE(formatAt(quote.paragraph, 0).foreground().color(), kMuted);
    // Position 5 of the shown text "said so" is the first letter of the link.
    const QTextCharFormat link = formatAt(quote.paragraph, 5);
    QCOMPARE(link.foreground().color(), kAccent);
    QVERIFY(link.fontUnderline());
}

void TestUiFormattedText::linkOpensNormalisedTarget()
{
    UiFormattedText &view = show(QStringLiteral("see [docs](docs/x) and *more*"));
    const QTextLayout *paragraph = view.entry(0).paragraph;
    // A click on plain text comes first, to show that the opener answers to the link and not to
    // the paragraph as a whole.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(paragraph, 0));
    QCOMPARE(_opened, QList<QUrl>());
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(paragraph, 5));
    QCOMPARE(_opened, QList<QUrl>{QUrl(QStringLiteral("https://docs/x"))});
}

void TestUiFormattedText::unparsableTargetDoesNothing()
{
    UiFormattedText &view = show(QStringLiteral("[bad](http://[x)"));
    // The unclosed bracket makes the address invalid, yet the link is still laid out and counted.
    // It is the click that must come to nothing, without calling the opener.
    QCOMPARE(view.linkCount(), 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(view.entry(0).paragraph, 1));
    QCOMPARE(_opened, QList<QUrl>());
}

void TestUiFormattedText::onlyTheLastLayoutsLinksReact()
{
    UiFormattedText &view = show(QStringLiteral("[one](a.org)"));
    // Each round replaces the text and changes the width, so the view lays itself out many times.
    // Click areas kept from an earlier round would pile up at the same place.
    for (int i = 2; i <= 6; ++i) {
        view.setText(QStringLiteral("[link %1](%1.org)").arg(i));
        view.resize(300 + i, 300);
    }
    // One more layout with the text unchanged: the link must be replaced here too and not added a
    // second time.
    view.setBaseFontSize(16);
    QCOMPARE(view.linkCount(), 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(view.entry(0).paragraph, 1));
    // Exactly one address, that of the last round; a leftover area would open one of the earlier
    // targets instead or as well.
    QCOMPARE(_opened, QList<QUrl>{QUrl(QStringLiteral("https://6.org"))});

    view.setText(QStringLiteral("no link"));
    QCOMPARE(view.linkCount(), 0);
    // The click lands where the link used to be, so the count must stay at the one address opened
    // before.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(view.entry(0).paragraph, 1));
    QCOMPARE(_opened.size(), 1);
}

void TestUiFormattedText::pointerShowsClickOverLinks()
{
    UiFormattedText &view = show(QStringLiteral("plain [link](x.org)"));
    const QTextLayout *paragraph = view.entry(0).paragraph;
    // In the shown text "plain link" position 7 lies inside the link and position 1 in the plain
    // word.
    QTest::mouseMove(&view, pointAt(paragraph, 7));
    QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&view, pointAt(paragraph, 1));
    // Moving off the link has to bring the arrow back; the hand must not stay once it has been
    // set.
    QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
}

void TestUiFormattedText::followsTheKitLook()
{
    // Declared before the view and so destroyed after it. The view gets no setLook() call here and
    // must take its colours from the installed provider.
    KitLookProvider provider;
    KitLookProvider::install(&provider);
    UiFormattedText view(QStringLiteral("- [docs](docs/x)"), 14);
    view.resize(400, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(formatAt(view.entry(0).label, 0).foreground().color(), provider.look().accent);

    // The user's accent, not the theme's primary role.
    KitLook green = provider.look();
    green.accent = QColor(0xFF2E7D32);
    green.theme.primary = 0xFF0284C7;
    provider.setLook(green);
    // Nothing is set on the view itself, so the new colour can only have arrived through the
    // provider's change.
    QCOMPARE(formatAt(view.entry(0).label, 0).foreground().color(), QColor(0xFF2E7D32));
}

void TestUiFormattedText::longParagraphWrapsAsOne_data()
{
    QTest::addColumn<QString>("text");
    // 46 characters repeated 260 times give 11,960, with blanks to break at; the other row is
    // 9,000 characters without a single one.
    QTest::newRow("prose")
        << QStringLiteral("Numbers of the last quarter go out on Friday. ").repeated(260);
    QTest::newRow("one word") << QStringLiteral("x").repeated(9000);
}

// A paragraph of many thousand characters is laid out in pieces; fully shown it has the lines,
// and so the height, of the same text laid out as one.
void TestUiFormattedText::longParagraphWrapsAsOne()
{
    QFETCH(QString, text);
    UiFormattedText &view = showWhole(text);

    // The reference layout borrows the view's font and takes its wrap mode from wrapModeFor(), so
    // that only the cutting into pieces can make a difference.
    QTextLayout whole(text, view.entry(0).paragraph->font());
    QTextOption option;
    option.setWrapMode(wrap_mode::wrapModeFor(text));
    whole.setTextOption(option);
    qreal height = 0;
    whole.beginLayout();
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        line.setLineWidth(400);
        // A line counts for at least 14 x 1.5 = 21 px, or for its natural height where the font
        // needs more.
        height += std::max(14 * 1.5, line.height());
    }
    whole.endLayout();
    // Makes sure the text really wraps many times; with only a few lines the comparison would say
    // little.
    QVERIFY(whole.lineCount() > 20);
    // However many pieces the layout uses, they still count as one entry.
    QCOMPARE(view.entryCount(), 1);
    QCOMPARE(view.heightForWidth(400), int(std::ceil(height + 2)));
    QCOMPARE(view.height(), view.heightForWidth(400));
}

// Of 4,000 lines only those down to the shown part are laid out; the height counts the rest
// until they show, and painting further down lays them out.
void TestUiFormattedText::longTextIsLaidOutAsItShows()
{
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines.append(QStringLiteral("Line %1 of the minutes").arg(i));
    const QString text = lines.join(u'\n');
    UiFormattedText &view = show(text);
    const qsizetype shown = view.entryCount();
    // The view is 300 px high and a line takes 21 + 2 = 23 px, so about 13 lines fit. The wide
    // limits leave room for lines laid out ahead but not for the whole text.
    QVERIFY(shown > 10);
    QVERIFY(shown < 200);
    // The lines not yet laid out must already count towards the height: 3000 x 21 = 63,000 px is
    // far more than the entries so far could fill.
    QVERIFY(view.heightForWidth(400) > 3000 * 14 * 1.5);

    // This replaces the view, so the reference taken above must not be used from here on.
    UiFormattedText &whole = showWhole(text);
    QCOMPARE(whole.entryCount(), 4000);
    // Once all is laid out the estimate gives way to the exact sum, 4000 x 23 = 92,000 px.
    QCOMPARE(whole.heightForWidth(400), int(std::ceil(4000 * (14 * 1.5 + 2))));
}

WEXO_WIDGET_TEST_MAIN(TestUiFormattedText)
#include "tst_ui_formatted_text.moc"
