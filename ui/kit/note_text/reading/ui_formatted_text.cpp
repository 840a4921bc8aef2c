#include "note_text/reading/ui_formatted_text.h"

#include "note_text/reading/wrap_mode.h"

#include "look/kit_look_provider.h"
#include "markdown/body_reading.h"
#include "markdown/inline_markdown.h"
#include "note_text/reading/code_font.h"
#include "note_text/reading/formatted_text_images.h"
#include "urls/url_opener.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLine>

#include <algorithm>

namespace {

// Heading sizes relative to body text, levels 1 to 3; levels 4 to 6 share the last.
constexpr qreal kFormattedHeadingFactors[] = {1.45, 1.28, 1.14, 1.06};
constexpr qreal kBodyLineHeight = 1.5;
constexpr qreal kHeadingLineHeight = 1.3;
constexpr qreal kGapFactor = 0.55;
constexpr qreal kFormattedCodeFactor = 0.94;
constexpr qreal kLabelWidth = 18;
constexpr qreal kQuoteBarWidth = 2;
constexpr qreal kQuoteInset = 10;
constexpr qreal kLineSpacing = 2;
constexpr qreal kQuoteBarAlpha = 0.5;
// A note's own lines: nesting, check boxes, code blocks and pictures.
constexpr qreal kIndentStep = 16;
constexpr qreal kCheckLabelWidth = 20;
constexpr qreal kCheckBoxSize = 12;
constexpr qreal kCodeInset = 8;
constexpr qreal kCodeFillAlpha = 0.08;
constexpr qreal kImageSpacing = 6;

qreal headingFactor(int level)
{
    return kFormattedHeadingFactors[std::clamp(level, 1, 4) - 1];
}

QColor orPalette(const QColor &colour, const QColor &fallback)
{
    return colour.isValid() ? colour : fallback;
}

// Lays the paragraph out in lines of `width`, each `lineHeight` tall with its text centred in it;
// gives the height used and the widest line.
std::pair<qreal, qreal> layOut(QTextLayout &layout, qreal x, qreal y, qreal width, qreal lineHeight)
{
    QTextOption option;
    option.setWrapMode(wrap_mode::wrapModeFor(layout.text()));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        const qreal box = std::max(lineHeight, line.height());
        line.setPosition(QPointF(x, y + height + (box - line.height()) / 2));
        height += box;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {height, widest};
}

} // namespace

struct UiFormattedText::LaidLine
{
    QRectF box;
    std::unique_ptr<QTextLayout> paragraph;
    std::unique_ptr<QTextLayout> label;
    bool isQuote = false;
    bool isCode = false;
    std::optional<bool> checked;
    QRectF checkBox;
    std::optional<FormattedImage> image;
    QRectF imageBox;
};

struct UiFormattedText::Layout
{
    std::vector<std::unique_ptr<LaidLine>> lines;
    QList<Recognizer> recognizers;
    qreal height = 0;
    qreal naturalWidth = 0;
};

UiFormattedText::UiFormattedText(const QString &text, qreal baseFontSize, QWidget *parent)
    : QWidget(parent)
    , _text(text)
    , _baseFontSize(baseFontSize)
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _relayout();
    _followKitLook();
}

UiFormattedText::~UiFormattedText()
{
    _disposeRecognizers();
}

void UiFormattedText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _contentChanged();
}

void UiFormattedText::setBaseFontSize(qreal size)
{
    if (qFuzzyCompare(size, _baseFontSize))
        return;
    _baseFontSize = size;
    _contentChanged();
}

void UiFormattedText::setLook(const FormattedTextLook &look)
{
    _look = look;
    _contentChanged();
}

void UiFormattedText::setNoteBody(bool noteBody)
{
    if (noteBody == _noteBody)
        return;
    _noteBody = noteBody;
    _contentChanged();
}

void UiFormattedText::setImages(FormattedTextImages *images)
{
    if (images == _images)
        return;
    if (_images)
        disconnect(_images, nullptr, this, nullptr);
    _images = images;
    if (images)
        connect(images, &FormattedTextImages::imagesChanged, this,
                &UiFormattedText::_contentChanged);
    _contentChanged();
}

void UiFormattedText::setUrlOpener(OpenUrl openUrl)
{
    _openUrl = std::move(openUrl);
}

void UiFormattedText::setUrlOpener(UrlOpener *opener)
{
    if (opener)
        _openUrl = [opener](const QUrl &url) { opener->open(url); };
    else
        _openUrl = nullptr;
}

// Lays out again whenever the state notifies or its theme changes.
void UiFormattedText::_followKitLook()
{
    const KitLookProvider &provider = KitLookProvider::current();
    const auto apply = [this, &provider] {
        const KitLook &kit = provider.look();
        // The theme has no on-surface-variant, so quotes use on-surface; links and markers take
        // the user's primary accent.
        setLook({QColor::fromRgba(kit.theme.onSurface), QColor::fromRgba(kit.theme.onSurface),
                 kit.accent, _look.monospaceFamily});
    };
    apply();
    connect(&provider, &KitLookProvider::lookChanged, this, apply);
}

qsizetype UiFormattedText::entryCount() const
{
    return qsizetype(_lines.size());
}

UiFormattedText::Entry UiFormattedText::entry(qsizetype index) const
{
    const LaidLine &line = *_lines.at(size_t(index));
    return {line.box,    line.paragraph.get(), line.label.get(), line.isQuote,
            line.isCode, line.checked,         line.image,       line.imageBox};
}

qreal UiFormattedText::pixelSizeOf(const QFont &font) const
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * logicalDpiY() / 72.0;
}

QFont UiFormattedText::_fontOfSize(qreal pixels, int weight) const
{
    // QFont takes whole pixels only; points keep the fraction (20.3 px for a level-1 heading).
    QFont f = font();
    f.setPointSizeF(pixels * 72.0 / logicalDpiY());
    f.setWeight(QFont::Weight(weight));
    return f;
}

int UiFormattedText::heightForWidth(int width) const
{
    if (width != _measuredWidth) {
        _measuredHeight = int(std::ceil(_build(width).height));
        _measuredWidth = width;
    }
    return _measuredHeight;
}

QSize UiFormattedText::sizeHint() const
{
    const qreal natural = std::ceil(_build(QWIDGETSIZE_MAX).naturalWidth);
    return {int(natural), heightForWidth(int(natural))};
}

QSize UiFormattedText::minimumSizeHint() const
{
    return {0, 0};
}

UiFormattedText::Layout UiFormattedText::_build(qreal width) const
{
    Layout layout;
    const QPalette &palette = this->palette();
    const QColor textColour = orPalette(_look.text, palette.color(QPalette::WindowText));
    const QColor mutedColour = orPalette(_look.muted, textColour);
    const QColor accent = orPalette(_look.accent, palette.color(QPalette::Link));
    const QFont lineFont = _fontOfSize(_baseFontSize, 400);
    const qreal lineBox = _baseFontSize * kBodyLineHeight;

    qreal y = 0;
    const QList<FormattedLine> lines =
        _noteBody ? body_reading::noteLines(_text) : inline_markdown::parseFormattedText(_text);
    for (const FormattedLine &line : lines) {
        auto laid = std::make_unique<LaidLine>();
        if (line.image) {
            // Without a way to the pictures the text shows none and keeps no room for them.
            if (!_images)
                continue;
            // A picture stands alone, as wide as it is (never wider than the line).
            const qreal available = std::max<qreal>(width, 1);
            const QSizeF size = _images->imageSize(line.image->source, available);
            laid->image = line.image;
            laid->imageBox = QRectF(QPointF(0, y + kImageSpacing), size);
            laid->box = QRectF(0, y, width, size.height() + 2 * kImageSpacing);
            layout.naturalWidth = std::max(layout.naturalWidth, size.width());
            y += laid->box.height() + kLineSpacing;
            layout.lines.push_back(std::move(laid));
            continue;
        }
        if (line.spans.isEmpty()) {
            // An empty line of a code block keeps the block's height and its fill.
            const qreal gap = line.isCode ? lineBox : kGapFactor * _baseFontSize;
            laid->box = QRectF(0, y, width, gap);
            laid->isCode = line.isCode;
            y += gap + (line.isCode ? kLineSpacing : 0);
            layout.lines.push_back(std::move(laid));
            continue;
        }

        QFont paragraphFont = lineFont;
        qreal paragraphBox = lineBox;
        if (line.headingLevel > 0) {
            const qreal size = _baseFontSize * headingFactor(line.headingLevel);
            paragraphFont = _fontOfSize(size, 700);
            paragraphBox = size * kHeadingLineHeight;
        }
        const bool checkItem = line.checked.has_value();
        const bool listItem = line.isBullet || line.orderedNumber.has_value() || checkItem;
        laid->isQuote = line.isQuote && !listItem;
        laid->isCode = line.isCode;
        laid->checked = line.checked;
        const qreal nesting = listItem ? kIndentStep * line.indent : 0;
        const qreal labelWidth = checkItem ? kCheckLabelWidth : kLabelWidth;
        const qreal indent = listItem        ? nesting + labelWidth
                             : laid->isQuote ? kQuoteBarWidth + kQuoteInset
                             : laid->isCode  ? kCodeInset
                                             : 0;

        qreal labelHeight = 0;
        if (checkItem) {
            laid->checkBox = QRectF(nesting + 1, y + (lineBox - kCheckBoxSize) / 2, kCheckBoxSize,
                                    kCheckBoxSize);
            labelHeight = lineBox;
        } else if (listItem) {
            const QString label =
                line.isBullet ? QStringLiteral("•") : *line.orderedNumber + QLatin1Char('.');
            laid->label = std::make_unique<QTextLayout>(label, lineFont);
            QTextCharFormat labelFormat;
            labelFormat.setForeground(accent);
            laid->label->setFormats({{0, int(label.size()), labelFormat}});
            labelHeight = layOut(*laid->label, nesting, y, labelWidth, lineBox).first;
        }

        QString paragraphText;
        QList<QTextLayout::FormatRange> formats;
        // A ticked item reads as done: muted and struck.
        const bool ticked = line.checked.value_or(false);
        const QColor colour = laid->isQuote || ticked ? mutedColour : textColour;
        for (const FormattedSpan &span : line.spans) {
            const int start = int(paragraphText.size());
            paragraphText += span.text;
            QTextCharFormat format = _spanFor(span, paragraphFont, colour, accent);
            if (ticked)
                format.setFontStrikeOut(true);
            formats.append({start, int(span.text.size()), format});
            if (span.linkUrl)
                layout.recognizers.append({qsizetype(layout.lines.size()), start,
                                           int(paragraphText.size()), *span.linkUrl});
        }
        laid->paragraph = std::make_unique<QTextLayout>(paragraphText, paragraphFont);
        laid->paragraph->setFormats(formats);
        const auto [height, widest] =
            layOut(*laid->paragraph, indent, y, width - indent, paragraphBox);
        const qreal boxHeight = std::max(height, labelHeight);
        laid->box = QRectF(0, y, width, boxHeight);
        layout.naturalWidth = std::max(layout.naturalWidth, indent + widest);
        y += boxHeight + kLineSpacing;
        layout.lines.push_back(std::move(laid));
    }
    layout.height = y;
    return layout;
}

QTextCharFormat UiFormattedText::_spanFor(const FormattedSpan &span, const QFont &lineFont,
                                          const QColor &color, const QColor &accent) const
{
    QTextCharFormat format;
    format.setForeground(span.linkUrl ? accent : color);
    if (span.bold)
        format.setFontWeight(QFont::Bold);
    if (span.italic)
        format.setFontItalic(true);
    if (span.code) {
        const QString family =
            _look.monospaceFamily.isEmpty() ? codeFontFamily() : _look.monospaceFamily;
        format.setFontFamilies(QStringList{family});
        format.setFontPointSize(lineFont.pointSizeF() * kFormattedCodeFactor);
    }
    if (span.underline || span.linkUrl) {
        format.setFontUnderline(true);
        format.setUnderlineColor(span.linkUrl ? accent : color);
    }
    if (span.strikethrough)
        format.setFontStrikeOut(true);
    return format;
}

void UiFormattedText::_contentChanged()
{
    _measuredWidth = -1;
    updateGeometry();
    _relayout();
}

void UiFormattedText::_relayout()
{
    _disposeRecognizers();
    Layout layout = _build(width());
    _lines = std::move(layout.lines);
    _recognizers = std::move(layout.recognizers);
    update();
}

void UiFormattedText::_disposeRecognizers()
{
    _recognizers.clear();
    _pressed = -1;
    _pressedImage = -1;
    unsetCursor();
}

void UiFormattedText::_openLink(const QString &target) const
{
    const QUrl url(inline_markdown::normalizeLinkUrl(target), QUrl::TolerantMode);
    if (!url.isValid() || !_openUrl)
        return;
    // The opener's outcome, failure included, is not this view's concern.
    try {
        _openUrl(url);
    } catch (...) {
    }
}

qsizetype UiFormattedText::_imageAt(const QPointF &point) const
{
    if (!_images)
        return -1;
    for (size_t i = 0; i < _lines.size(); ++i)
        if (_lines[i]->image && _lines[i]->imageBox.contains(point))
            return qsizetype(i);
    return -1;
}

qsizetype UiFormattedText::_recognizerAt(const QPointF &point) const
{
    for (qsizetype i = 0; i < _recognizers.size(); ++i) {
        const Recognizer &link = _recognizers.at(i);
        const QTextLayout &paragraph = *_lines.at(size_t(link.line))->paragraph;
        for (int l = 0; l < paragraph.lineCount(); ++l) {
            const QTextLine line = paragraph.lineAt(l);
            if (!line.rect().contains(point))
                continue;
            if (point.x() > line.x() + line.naturalTextWidth())
                break;
            const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
            if (position >= link.start && position < link.end)
                return i;
        }
    }
    return -1;
}

void UiFormattedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor accent = orPalette(_look.accent, palette().color(QPalette::Link));
    QColor bar = accent;
    bar.setAlphaF(kQuoteBarAlpha);
    const QColor muted = orPalette(_look.muted, palette().color(QPalette::WindowText));
    QColor codeFill = muted;
    codeFill.setAlphaF(kCodeFillAlpha);
    for (const auto &line : _lines) {
        if (line->isCode)
            painter.fillRect(line->box.adjusted(0, 0, 0, kLineSpacing), codeFill);
        if (line->image) {
            _paintImage(painter, *line);
            continue;
        }
        if (!line->paragraph)
            continue;
        if (line->checked)
            _paintCheckBox(painter, line->checkBox, *line->checked, accent);
        if (line->isQuote)
            painter.fillRect(QRectF(0, line->box.top(), kQuoteBarWidth, line->box.height()), bar);
        if (line->label)
            line->label->draw(&painter, QPointF());
        // Clipped to its box when a line cannot wrap any further.
        painter.save();
        painter.setClipRect(line->box);
        line->paragraph->draw(&painter, QPointF());
        painter.restore();
    }
}

void UiFormattedText::_paintImage(QPainter &painter, const LaidLine &line) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    _images->paintImage(painter, line.imageBox, line.image->source);
    painter.restore();
}

void UiFormattedText::_paintCheckBox(QPainter &painter, const QRectF &box, bool ticked,
                                     const QColor &accent) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (ticked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.7);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(accent, 1.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.65, 0.65, -0.65, -0.65), 3, 3);
    }
    painter.restore();
}

void UiFormattedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _relayout();
}

void UiFormattedText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange)
        _contentChanged();
}

void UiFormattedText::mouseMoveEvent(QMouseEvent *event)
{
    if (_recognizerAt(event->position()) >= 0 || _imageAt(event->position()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void UiFormattedText::mousePressEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    _pressed = left ? _recognizerAt(event->position()) : -1;
    _pressedImage = left && _pressed < 0 ? _imageAt(event->position()) : -1;
    if (_pressed < 0 && _pressedImage < 0)
        QWidget::mousePressEvent(event);
}

void UiFormattedText::mouseReleaseEvent(QMouseEvent *event)
{
    const qsizetype pressed = std::exchange(_pressed, -1);
    if (pressed >= 0 && event->button() == Qt::LeftButton &&
        _recognizerAt(event->position()) == pressed) {
        _openLink(_recognizers.at(pressed).target);
        return;
    }
    const qsizetype pressedImage = std::exchange(_pressedImage, -1);
    if (pressedImage >= 0 && event->button() == Qt::LeftButton &&
        _imageAt(event->position()) == pressedImage) {
        const LaidLine &line = *_lines.at(size_t(pressedImage));
        _images->openImage(this, line.image->source, line.image->alt);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
