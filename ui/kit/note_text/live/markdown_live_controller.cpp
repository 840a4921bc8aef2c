#include "note_text/live/markdown_live_controller.h"

#include "note_text/reading/code_font.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

using markdown_live_styles::LiveColor;
using markdown_live_styles::LiveStyle;

namespace {

// A document up to this long is styled in one go, well inside a frame.
constexpr int kStyledAtOnce = 20'000;
constexpr int kSliceMs = 8;
// A line longer than this keeps its line style only: its inline runs (tens of thousands in a
// line of markers) would make every key lay the whole line out again with each of them.
constexpr qsizetype kLongestInlineStyledLine = 4'000;

markdown_live_styles::StyledRuns runsOfLine(const QString &text, std::optional<qreal> baseFontSize,
                                            bool fenceOpen)
{
    if (text.size() > kLongestInlineStyledLine)
        return markdown_live_styles::lineRuns(text, baseFontSize, fenceOpen);
    const markdown_live_styles::StyledLine styled =
        markdown_live_styles::styleLine(text, baseFontSize, fenceOpen);
    return {markdown_live_styles::runsOf(styled.styles), styled.fenceOpenAfter};
}

} // namespace

MarkdownLiveController::MarkdownLiveController(QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , _slices(new QTimer(this))
{
    _slices->setSingleShot(true);
    _slices->setInterval(0);
    connect(_slices, &QTimer::timeout, this, [this] { _styleSlice(kSliceMs); });
    // Not through the document constructor, which would make the document the owner.
    setDocument(document);
}

void MarkdownLiveController::setPaused(bool paused)
{
    if (paused == _paused)
        return;
    _paused = paused;
    if (paused && !_next.isNull()) {
        // Slicing on would only keep each block as it was; resuming restyles from the top.
        _slices->stop();
        _next = QTextCursor();
        _restyleWanted = true;
    }
    if (!paused && _restyleWanted)
        _restyle();
}

void MarkdownLiveController::setLogicalDpi(qreal dpi)
{
    if (dpi > 0 && !qFuzzyCompare(dpi, _logicalDpi)) {
        _logicalDpi = dpi;
        _restyle();
    }
}

void MarkdownLiveController::setLook(const MarkdownLiveLook &look)
{
    _look = look;
    _restyle();
}

void MarkdownLiveController::setBaseFontSize(std::optional<qreal> size)
{
    _baseFontSize = size;
    _restyle();
}

void MarkdownLiveController::_restyle()
{
    QTextDocument *document = this->document();
    if (!document)
        return;
    if (_paused) {
        _restyleWanted = true;
        return;
    }
    _restyleWanted = false;
    if (document->characterCount() <= kStyledAtOnce) {
        _next = QTextCursor();
        _slices->stop();
        const QScopedValueRollback restyling(_restyling, true);
        rehighlight();
        return;
    }
    // Styling a block goes on to the next while its state changes: blocks never styled get the
    // state most lines end with, so each slice styles its own blocks and a fence what it opens.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.userState() < 0)
            block.setUserState(0);
    _next = QTextCursor(document);
    // The top, which the editor shows first, at once; the rest in later turns.
    _styleSlice(kSliceMs);
}

void MarkdownLiveController::_styleSlice(int budgetMs)
{
    if (!document() || _next.isNull())
        return;
    QElapsedTimer timer;
    timer.start();
    QTextBlock block = _next.block();
    const QScopedValueRollback restyling(_restyling, true);
    while (block.isValid() && timer.elapsed() < budgetMs) {
        rehighlightBlock(block);
        block = block.next();
    }
    if (block.isValid()) {
        _next.setPosition(block.position());
        _slices->start();
    } else {
        _next = QTextCursor();
    }
}

qreal MarkdownLiveController::baseFontSize() const
{
    return _baseFontSize.value_or(markdown_live_styles::defaultBaseFontSize);
}

void MarkdownLiveController::highlightBlock(const QString &text)
{
    if (_paused) {
        // Keeps what the block had; the restyle on resuming sets it right.
        setCurrentBlockState(currentBlockState());
        _restyleWanted = true;
        return;
    }
    const bool fenceOpen = previousBlockState() == 1;
    const markdown_live_styles::StyledRuns styled = runsOfLine(text, _baseFontSize, fenceOpen);
    // Plain text is drawn in the editor's own font and colour, which are the pass style's: a run
    // without a format leaves its block as it is laid out, so a restyle lays out only the blocks
    // whose markup changed.
    LiveStyle pass;
    pass.size = baseFontSize();
    for (const markdown_live_styles::LiveRun &run : styled.runs) {
        if (!(run.style == pass))
            setFormat(run.start, run.length, formatFor(run.style));
    }
    setCurrentBlockState(styled.fenceOpenAfter ? 1 : 0);
}

QColor MarkdownLiveController::_colorOf(LiveColor color, qreal alpha) const
{
    QColor c;
    switch (color) {
    case LiveColor::Text:
        c = _look.textColor;
        break;
    case LiveColor::Muted:
        c = _look.mutedColor.isValid() ? _look.mutedColor : _look.textColor;
        break;
    case LiveColor::Marker:
        c = _look.markerColor;
        break;
    case LiveColor::Link:
        c = _look.linkColor;
        break;
    }
    if (!c.isValid())
        c = QColor(Qt::black);
    c.setAlphaF(float(alpha));
    return c;
}

QTextCharFormat MarkdownLiveController::formatFor(const LiveStyle &style) const
{
    QTextCharFormat format;
    // Points keep the fraction of a pixel size (25.5 px for a level-1 heading at 15).
    format.setFontPointSize(style.size * 72.0 / _logicalDpi);
    format.setFontWeight(style.weight);
    format.setFontItalic(style.italic);
    format.setForeground(_colorOf(style.color, style.alpha));
    if (style.underline) {
        format.setFontUnderline(true);
        format.setUnderlineColor(_colorOf(style.underlineColor, 1.0));
    }
    format.setFontStrikeOut(style.strike);
    if (style.monospace) {
        const QString family =
            _look.monospaceFamily.isEmpty() ? codeFontFamily() : _look.monospaceFamily;
        format.setFontFamilies(QStringList{family});
    }
    return format;
}

namespace markdown_live_controller {

std::unique_ptr<MarkdownLiveController> createMarkdownLiveController(const QString &initialText,
                                                                     bool paused)
{
    // Taken empty, so installing schedules no styling of the whole text; a long text then comes
    // in without the highlighter hearing of it, and its restyle styles it in slices.
    auto *document = new QTextDocument;
    auto controller = std::make_unique<MarkdownLiveController>(document);
    document->setParent(controller.get());
    controller->setPaused(paused);
    if (!initialText.isEmpty()) {
        const char *changed = SIGNAL(contentsChange(int, int, int));
        const char *restyle = SLOT(_q_reformatBlocks(int, int, int));
        QObject::disconnect(document, changed, controller.get(), restyle);
        document->setPlainText(initialText);
        QObject::connect(document, changed, controller.get(), restyle);
        controller->_restyle();
    }
    return controller;
}

} // namespace markdown_live_controller
