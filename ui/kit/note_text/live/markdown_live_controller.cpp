#include "note_text/live/markdown_live_controller.h"

#include "note_text/reading/code_font.h"

#include <QTextDocument>

using markdown_live_styles::LiveColor;
using markdown_live_styles::LiveStyle;

MarkdownLiveController::MarkdownLiveController(QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
{
    // Not through the document constructor, which would make the document the owner.
    setDocument(document);
}

void MarkdownLiveController::setLogicalDpi(qreal dpi)
{
    if (dpi > 0 && !qFuzzyCompare(dpi, _logicalDpi)) {
        _logicalDpi = dpi;
        rehighlight();
    }
}

void MarkdownLiveController::setLook(const MarkdownLiveLook &look)
{
    _look = look;
    rehighlight();
}

void MarkdownLiveController::setBaseFontSize(std::optional<qreal> size)
{
    _baseFontSize = size;
    rehighlight();
}

qreal MarkdownLiveController::baseFontSize() const
{
    return _baseFontSize.value_or(markdown_live_styles::defaultBaseFontSize);
}

void MarkdownLiveController::highlightBlock(const QString &text)
{
    const bool fenceOpen = previousBlockState() == 1;
    const markdown_live_styles::StyledLine styled =
        markdown_live_styles::styleLine(text, _baseFontSize, fenceOpen);
    for (const markdown_live_styles::LiveRun &run : markdown_live_styles::runsOf(styled.styles))
        setFormat(run.start, run.length, formatFor(run.style));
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

std::unique_ptr<MarkdownLiveController> createMarkdownLiveController(const QString &initialText)
{
    auto *document = new QTextDocument(initialText);
    auto controller = std::make_unique<MarkdownLiveController>(document);
    document->setParent(controller.get());
    return controller;
}

} // namespace markdown_live_controller
