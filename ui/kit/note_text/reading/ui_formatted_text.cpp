/*
 * Turns a text into parsed lines, lays these out as a column of QTextLayout pieces, paints the
 * column and finds the link or picture under the mouse. The parse is kept until the text or the
 * reading mode changes, while the shown column is rebuilt whenever content, look, fonts or width
 * change. A column grows from the top on demand: a rebuild lays out its upper part, and painting
 * extends it before drawing. Heights asked for at other widths come from short trial columns, with
 * an estimate for what these leave out. Positions are stored in widget coordinates, so drawing and
 * hit testing need no offsets.
 */
#include "note_text/reading/ui_formatted_text.h"

#include "note_text/reading/wrap_mode.h"

#include "look/kit_look_provider.h"
#include "markdown/body_reading.h"
#include "markdown/inline_markdown.h"
#include "note_text/reading/code_font.h"
#include "note_text/reading/formatted_text_images.h"
#include "urls/url_opener.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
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
// Added below a line's box, not counted in it; gaps outside code blocks go without.
constexpr qreal kLineSpacing = 2;
constexpr qreal kQuoteBarAlpha = 0.5;
// A note's own lines: nesting, check boxes, code blocks and pictures.
constexpr qreal kIndentStep = 16;
constexpr qreal kCheckLabelWidth = 20;
constexpr qreal kCheckBoxSize = 12;
constexpr qreal kCodeInset = 8;
constexpr qreal kCodeFillAlpha = 0.08;
// Kept both above and below a picture, inside its box.
constexpr qreal kImageSpacing = 6;

// Clamping keeps the index inside the table: level 6 becomes 4 and reads index 3, a factor of
// 1.06.
qreal headingFactor(int level)
{
    return kFormattedHeadingFactors[std::clamp(level, 1, 4) - 1];
}

QColor orPalette(const QColor &colour, const QColor &fallback)
{
    return colour.isValid() ? colour : fallback;
}

// A paragraph is laid out in pieces of about this many characters: Qt reads a text layout's whole
// string for its breaks and scripts before its first line, so one huge layout costs its whole
// length even for the few lines shown.
constexpr qsizetype kPieceLength = 2000;
// Without a paint to say how far down the text shows, it is laid out this far.
constexpr qreal kEagerDepth = 1200;
// How far down a long text's widest line is looked for.
constexpr qreal kNaturalDepth = 120;
// A height asked for at another width than the shown one lays out no more than this; a wide
// width holds many characters in the same depth.
constexpr qsizetype kMeasuredCharacters = 3000;

// Lays the label out in lines of `width`, each `lineHeight` tall with its text centred in it;
// gives the height used.
qreal layOutLabel(QTextLayout &layout, qreal x, qreal y, qreal width, qreal lineHeight)
{
    // Without the cache QTextLayout drops most of its shaping work at endLayout() and would repeat
    // it for each draw.
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        // A line taller than `lineHeight` grows its box instead of overlapping the next one. A 17
        // px line in a 21 px box starts 2 px down.
        const qreal box = std::max(lineHeight, line.height());
        line.setPosition(QPointF(x, y + height + (box - line.height()) / 2));
        height += box;
    }
    layout.endLayout();
    return height;
}

// The formats of [from, from + length) of a paragraph, as positions in that piece.
QList<QTextLayout::FormatRange> formatsOfPiece(const QList<QTextLayout::FormatRange> &formats,
                                               int from, int length)
{
    // Cuts each range to the piece and shifts it: a range of 30 characters at 1990, for a piece
    // from 2000, becomes 20 characters at 0. A range that crosses a cut so shows up in both
    // pieces.
    QList<QTextLayout::FormatRange> piece;
    for (const QTextLayout::FormatRange &range : formats) {
        const int start = std::max(range.start, from);
        const int end = std::min(range.start + range.length, from + length);
        // Ranges that end before the piece or start after it come out empty or negative here and
        // are dropped.
        if (start < end)
            piece.append({start - from, end - start, range.format});
    }
    return piece;
}

} // namespace

// Once a piece is cut, its layout holds one line more than `lineCount`. Loops over the lines must
// stop at `lineCount`, or the line that the next piece repeats would be drawn and hit twice.
struct UiFormattedText::Piece
{
    std::unique_ptr<QTextLayout> layout;
    int from = 0;      // where the piece begins in its paragraph
    int lineCount = 0; // its lines that show: the last one of a cut piece starts the next
};

// An entry of the column: a gap, a picture or a paragraph. Gaps and pictures have no pieces, which
// is how painting tells a gap from a paragraph.
struct UiFormattedText::LaidLine
{
    QRectF box;
    std::vector<Piece> pieces;
    std::unique_ptr<QTextLayout> label;
    bool isQuote = false;
    bool isCode = false;
    std::optional<bool> checked;
    QRectF checkBox;
    std::optional<FormattedImage> image;
    QRectF imageBox;
    // A paragraph still being laid out: its text and formats, and how far its pieces reach.
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    qreal indent = 0;
    qreal lineBox = 0;
    // The least height of the box, so that a label or check box taller than the text still fits.
    qreal labelHeight = 0;
    qreal linesHeight = 0; // of the pieces laid so far
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    int laidUpTo = 0;
    // Also true for gaps, for pictures and for a finished paragraph whose text was released, since
    // then both sides are 0.
    bool complete() const { return laidUpTo >= text.size(); }
};

// A column laid out from the top down to some depth. Only its last line can be incomplete, because
// a new line begins after the one before it is finished.
struct UiFormattedText::Layout
{
    qreal width = 0;
    std::vector<std::unique_ptr<LaidLine>> lines;
    // Their `line` is an index into `lines`, not into the parsed lines; the two differ once a
    // picture line was skipped.
    QList<Recognizer> recognizers;
    qsizetype nextLine = 0; // the first parsed line not yet begun
    qreal height = 0;       // of what is laid out
    qreal naturalWidth = 0;
    qsizetype characters = 0; // laid out so far
};

// The first layout comes before the look is followed, so `_shown` is set even when the provider's
// look equals the default one and setLook() returns early. Mouse tracking brings move events
// without a pressed button, which the link cursor needs.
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

// Defined here because the unique_ptr to Layout needs the complete type to destroy it, and the
// header only declares that type.
UiFormattedText::~UiFormattedText()
{
    _disposeRecognizers();
}

void UiFormattedText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    // The parse has to go before _contentChanged(), which lays out from it at once. Changes of
    // size or look keep it, as they do not alter how the text is read.
    _parsed.reset();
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
    // A field added to FormattedTextLook has to be compared here too, or a change of it alone
    // would be ignored.
    if (look.text == _look.text && look.muted == _look.muted && look.accent == _look.accent &&
        look.monospaceFamily == _look.monospaceFamily)
        return;
    _look = look;
    _contentChanged();
}

void UiFormattedText::setNoteBody(bool noteBody)
{
    if (noteBody == _noteBody)
        return;
    _noteBody = noteBody;
    // The two modes use different parsers, so the kept lines do not serve the other one.
    _parsed.reset();
    _contentChanged();
}

void UiFormattedText::setImages(FormattedTextImages *images)
{
    if (images == _images)
        return;
    // The QPointer is null once the previous source was destroyed, and its connection went with
    // it.
    if (_images)
        disconnect(_images, nullptr, this, nullptr);
    _images = images;
    if (images)
        connect(images, &FormattedTextImages::imagesChanged, this,
                &UiFormattedText::_contentChanged);
    // Picture lines take up room only with a source, so setting or removing one changes the whole
    // column below them.
    _contentChanged();
}

void UiFormattedText::setUrlOpener(OpenUrl openUrl)
{
    _openUrl = std::move(openUrl);
}

void UiFormattedText::setUrlOpener(UrlOpener *opener)
{
    // The lambda keeps the bare pointer: the opener must outlive this view or be replaced before
    // it goes.
    if (opener)
        _openUrl = [opener](const QUrl &url) { opener->open(url); };
    else
        _openUrl = nullptr;
}

// Lays out again whenever the state notifies or its theme changes.
void UiFormattedText::_followKitLook()
{
    const KitLookProvider &provider = KitLookProvider::current();
    // Replaces the three colours but hands back the current code family, so a family given to
    // setLook() survives a change of the kit's look.
    const auto apply = [this, &provider] {
        const KitLook &kit = provider.look();
        // The theme has no on-surface-variant, so quotes use on-surface; links and markers take
        // the user's primary accent.
        setLook({QColor::fromRgba(kit.theme.onSurface), QColor::fromRgba(kit.theme.onSurface),
                 kit.accent, _look.monospaceFamily});
    };
    // The signal tells only of later changes, so the present look is taken by hand.
    apply();
    connect(&provider, &KitLookProvider::lookChanged, this, apply);
}

qsizetype UiFormattedText::entryCount() const
{
    return qsizetype(_shown->lines.size());
}

qsizetype UiFormattedText::linkCount() const
{
    return _shown->recognizers.size();
}

UiFormattedText::Entry UiFormattedText::entry(qsizetype index) const
{
    // The index must be below entryCount(); at() throws otherwise. The layout pointers in the
    // entry last until the next relayout, which destroys the lines.
    const LaidLine &line = *_shown->lines.at(size_t(index));
    const QTextLayout *paragraph = line.pieces.empty() ? nullptr : line.pieces.front().layout.get();
    return {line.box,    paragraph,    line.label.get(), line.isQuote,
            line.isCode, line.checked, line.image,       line.imageBox};
}

qreal UiFormattedText::pixelSizeOf(const QFont &font) const
{
    // A font sized in points reports a pixel size of -1, so the points are converted: 15.225 pt at
    // 96 dpi is 20.3 px.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * logicalDpiY() / 72.0;
}

QFont UiFormattedText::_fontOfSize(qreal pixels, int weight) const
{
    // QFont takes whole pixels only; points keep the fraction (20.3 px for a level-1 heading).
    QFont f = font();
    // The inverse of pixelSizeOf(): 20.3 px at 96 dpi becomes 15.225 pt.
    f.setPointSizeF(pixels * 72.0 / logicalDpiY());
    f.setWeight(QFont::Weight(weight));
    return f;
}

int UiFormattedText::heightForWidth(int width) const
{
    // The shown column answers for its own width and is not put in the cache, because its height
    // can change as painting replaces estimates with real lines.
    if (width == int(_shown->width))
        return int(std::ceil(_heightOf(*_shown)));
    const auto known = _measured.constFind(width);
    if (known != _measured.cend())
        return *known;
    Layout layout = _begin(width);
    // Stops at whichever limit comes first; _heightOf() then estimates the rest, so a long text
    // costs little at each new width.
    _extend(layout, kEagerDepth, kMeasuredCharacters);
    const int height = int(std::ceil(_heightOf(layout)));
    _measured.insert(width, height);
    return height;
}

QSize UiFormattedText::sizeHint() const
{
    // Unbroken, a line is as wide as its text: a short text is laid out whole; of a long one the
    // first lines tell, wider than any screen already or not.
    const bool shortText = _text.size() <= kPieceLength;
    // At this width lines practically never wrap, so the natural width is that of the longest line
    // laid out.
    Layout unbroken = _begin(QWIDGETSIZE_MAX);
    _extend(unbroken, shortText ? QWIDGETSIZE_MAX : kNaturalDepth, kMeasuredCharacters);
    // Rounded up, since a width cut to whole pixels could be a fraction too narrow and wrap the
    // last word.
    const qreal natural = std::ceil(unbroken.naturalWidth);
    return {int(natural), heightForWidth(int(natural))};
}

QSize UiFormattedText::minimumSizeHint() const
{
    // Lets a parent shrink the view as far as it likes; the text area is kept at least one pixel
    // wide while laying out.
    return {0, 0};
}

const QList<FormattedLine> &UiFormattedText::_parsedLines() const
{
    // Parsed on first use. The optional tells "not parsed yet" from a text that gave no lines, so
    // an empty result is kept as well.
    if (!_parsed)
        _parsed =
            _noteBody ? body_reading::noteLines(_text) : inline_markdown::parseFormattedText(_text);
    return *_parsed;
}

UiFormattedText::Layout UiFormattedText::_begin(qreal width) const
{
    Layout layout;
    layout.width = width;
    return layout;
}

// Can be called again to go on where the last call stopped. It finishes the open paragraph first
// and only then begins further parsed lines, so the column stays in order.
void UiFormattedText::_extend(Layout &layout, qreal bottom, qsizetype characters) const
{
    const QList<FormattedLine> &lines = _parsedLines();
    // Checked between pieces, not inside one, so a column may pass either limit by up to a piece.
    const auto wanted = [&] { return layout.height < bottom && layout.characters < characters; };
    if (!layout.lines.empty() && !layout.lines.back()->complete()) {
        LaidLine &open = *layout.lines.back();
        while (!open.complete() && wanted())
            _extendParagraph(layout, open);
        if (!open.complete())
            return;
    }
    if (layout.nextLine >= lines.size() || !wanted())
        return;

    const qreal width = layout.width;
    const QPalette &palette = this->palette();
    // The colours are written into the text formats below, so a new palette shows only after a
    // relayout; changeEvent() sees to that.
    const QColor textColour = orPalette(_look.text, palette.color(QPalette::WindowText));
    const QColor mutedColour = orPalette(_look.muted, textColour);
    const QColor accent = orPalette(_look.accent, palette.color(QPalette::Link));
    const QFont lineFont = _fontOfSize(_baseFontSize, 400);
    const qreal lineBox = _baseFontSize * kBodyLineHeight;

    while (layout.nextLine < lines.size() && wanted()) {
        // Advanced before the line is looked at, so a skipped picture line is passed for good and
        // not met again by the next call.
        const FormattedLine &line = lines.at(layout.nextLine++);
        qreal y = layout.height;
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
            // A picture 200 px tall gets a box of 212 px and moves the column on by 214 px.
            laid->box = QRectF(0, y, width, size.height() + 2 * kImageSpacing);
            layout.naturalWidth = std::max(layout.naturalWidth, size.width());
            layout.height += laid->box.height() + kLineSpacing;
            layout.lines.push_back(std::move(laid));
            continue;
        }
        if (line.spans.isEmpty()) {
            // An empty line of a code block keeps the block's height and its fill.
            const qreal gap = line.isCode ? lineBox : kGapFactor * _baseFontSize;
            laid->box = QRectF(0, y, width, gap);
            laid->isCode = line.isCode;
            // A code line keeps the spacing that paintEvent() fills as well, so the fill of a
            // block has no stripes at its empty lines.
            layout.height += gap + (line.isCode ? kLineSpacing : 0);
            layout.lines.push_back(std::move(laid));
            continue;
        }

        QFont paragraphFont = lineFont;
        qreal paragraphBox = lineBox;
        if (line.headingLevel > 0) {
            // At a base of 14 px a level-2 heading is 17.92 px, in line boxes of about 23.3 px.
            const qreal size = _baseFontSize * headingFactor(line.headingLevel);
            paragraphFont = _fontOfSize(size, 700);
            paragraphBox = size * kHeadingLineHeight;
        }
        const bool checkItem = line.checked.has_value();
        const bool listItem = line.isBullet || line.orderedNumber.has_value() || checkItem;
        // A list item inside a quote is shown as a list item, without the bar and the muted
        // colour.
        laid->isQuote = line.isQuote && !listItem;
        laid->isCode = line.isCode;
        laid->checked = line.checked;
        const qreal nesting = listItem ? kIndentStep * line.indent : 0;
        const qreal labelWidth = checkItem ? kCheckLabelWidth : kLabelWidth;
        // Where the text begins: a bullet nested two levels deep starts at 2 * 16 + 18 = 50 px, a
        // check item at 52 px. Wrapped lines start there too, clear of the label.
        laid->indent = listItem        ? nesting + labelWidth
                       : laid->isQuote ? kQuoteBarWidth + kQuoteInset
                       : laid->isCode  ? kCodeInset
                                       : 0;

        if (checkItem) {
            // Centred in the first body line: with a 21 px line the 12 px box starts 4.5 px down.
            laid->checkBox = QRectF(nesting + 1, y + (lineBox - kCheckBoxSize) / 2, kCheckBoxSize,
                                    kCheckBoxSize);
            laid->labelHeight = lineBox;
        } else if (listItem) {
            const QString label =
                line.isBullet ? QStringLiteral("•") : *line.orderedNumber + QLatin1Char('.');
            laid->label = std::make_unique<QTextLayout>(label, lineFont);
            QTextCharFormat labelFormat;
            labelFormat.setForeground(accent);
            laid->label->setFormats({{0, int(label.size()), labelFormat}});
            laid->labelHeight = layOutLabel(*laid->label, nesting, y, labelWidth, lineBox);
        }

        // A ticked item reads as done: muted and struck.
        const bool ticked = line.checked.value_or(false);
        const QColor colour = laid->isQuote || ticked ? mutedColour : textColour;
        for (const FormattedSpan &span : line.spans) {
            // Offsets count in the joined text of the whole paragraph; formatsOfPiece() and
            // _recognizerAt() translate them to and from a piece.
            const int start = int(laid->text.size());
            laid->text += span.text;
            QTextCharFormat format = _spanFor(span, paragraphFont, colour, accent);
            if (ticked)
                format.setFontStrikeOut(true);
            laid->formats.append({start, int(span.text.size()), format});
            // The line is not in the column yet, so the present size is the index it will get.
            // This has to stay ahead of the push_back() below.
            if (span.linkUrl)
                layout.recognizers.append(
                    {qsizetype(layout.lines.size()), start, int(laid->text.size()), *span.linkUrl});
        }
        laid->font = paragraphFont;
        laid->lineBox = paragraphBox;
        laid->wrap = wrap_mode::wrapModeFor(laid->text);
        // Starts with the label's height only. _extendParagraph() takes its top as the paragraph's
        // top and replaces the height.
        laid->box = QRectF(0, y, width, std::max<qreal>(laid->labelHeight, 0));
        layout.lines.push_back(std::move(laid));
        LaidLine &open = *layout.lines.back();
        // The paragraph's height so far counts toward the column; its spacing once complete.
        layout.height = y + open.box.height();
        // The first piece is laid out whatever the limits say, so a paragraph in the column has at
        // least one piece and paintEvent() does not take it for a gap.
        do
            _extendParagraph(layout, open);
        while (!open.complete() && wanted());
    }
}

void UiFormattedText::_extendParagraph(Layout &layout, LaidLine &laid) const
{
    // Lays out the next piece from where the last one ended, places its lines below those already
    // there, and updates the paragraph's box and the column's height. The paragraph must be the
    // last line of the column and still have work left.
    const int from = laid.laidUpTo;
    const int length = int(std::min<qsizetype>(laid.text.size() - from, kPieceLength));
    const bool last = from + length >= laid.text.size();
    const QString pieceText = laid.text.mid(from, length);
    Piece piece;
    piece.from = from;
    piece.layout = std::make_unique<QTextLayout>(pieceText, laid.font);
    piece.layout->setFormats(formatsOfPiece(laid.formats, from, length));
    QTextOption option;
    option.setWrapMode(laid.wrap);
    piece.layout->setTextOption(option);
    piece.layout->setCacheEnabled(true);

    // A column narrower than the indent would leave a negative width; one pixel still lets the
    // text break and the layout end.
    const qreal width = std::max<qreal>(layout.width - laid.indent, 1);
    const qreal top = laid.box.top();
    // Below the pieces laid before; the label lies beside the first lines.
    qreal height = laid.linesHeight;
    piece.layout->beginLayout();
    QList<qreal> boxes;
    for (QTextLine line = piece.layout->createLine(); line.isValid();
         line = piece.layout->createLine()) {
        line.setLineWidth(width);
        const qreal box = std::max(laid.lineBox, line.height());
        line.setPosition(QPointF(laid.indent, top + height + (box - line.height()) / 2));
        height += box;
        boxes.append(box);
    }
    piece.layout->endLayout();
    piece.lineCount = piece.layout->lineCount();
    // A cut piece's last line may end inside a word: the next piece starts with it again.
    if (!last && piece.lineCount > 1) {
        // A piece from 0 whose last line starts at 1960 gives that line up: `laidUpTo` becomes
        // 1960 and the next piece begins there, breaking the line with the text that follows it.
        --piece.lineCount;
        height -= boxes.last();
        laid.laidUpTo = from + piece.layout->lineAt(piece.lineCount).textStart();
    } else {
        // The paragraph's last piece counts in full. So does a cut piece of a single line, as in a
        // very wide column: giving that line up would leave `laidUpTo` where it was, and the
        // callers' loops would not end.
        laid.laidUpTo = from + length;
    }
    // Counts what was kept only, so a line laid out again in the next piece is not counted twice.
    layout.characters += laid.laidUpTo - from;
    qreal widest = 0;
    for (int l = 0; l < piece.lineCount; ++l)
        widest = std::max(widest, piece.layout->lineAt(l).naturalTextWidth());
    layout.naturalWidth = std::max(layout.naturalWidth, laid.indent + widest);
    laid.pieces.push_back(std::move(piece));
    laid.linesHeight = height;

    const qreal boxHeight = std::max(height, laid.labelHeight);
    laid.box = QRectF(0, top, layout.width, boxHeight);
    // Set from the paragraph's top rather than added to, because the same box grows with each of
    // its pieces.
    layout.height = top + boxHeight + (laid.complete() ? kLineSpacing : 0);
    // The pieces hold their own copies by now, so the joined text is freed. Resetting `laidUpTo`
    // with it keeps complete() true; nothing may read the text or formats after this.
    if (laid.complete()) {
        laid.text.clear();
        laid.text.squeeze();
        laid.formats.clear();
        laid.laidUpTo = 0;
    }
}

// Exact once the whole text is laid out; until then each part left adds an estimate, which later
// layouts replace.
qreal UiFormattedText::_heightOf(const Layout &layout) const
{
    // The rest at the body font's average advance, wrapped at the width.
    const QFontMetricsF metrics(_fontOfSize(_baseFontSize, 400));
    const qreal advance = std::max<qreal>(metrics.averageCharWidth(), 1);
    const qreal lineBox = _baseFontSize * kBodyLineHeight;
    // At an average advance of 7 px, 1000 characters in 350 px make 20 lines. Even an empty
    // remainder counts as one.
    const auto linesFor = [&](qsizetype characters, qreal indent) {
        const qreal width = std::max<qreal>(layout.width - indent, advance);
        return std::max<qreal>(1, std::ceil(qreal(characters) * advance / width));
    };
    qreal height = layout.height;
    if (!layout.lines.empty() && !layout.lines.back()->complete()) {
        const LaidLine &open = *layout.lines.back();
        height +=
            linesFor(open.text.size() - open.laidUpTo, open.indent) * open.lineBox + kLineSpacing;
    }
    const QList<FormattedLine> &lines = _parsedLines();
    // Follows the heights that _extend() gives gaps and code lines. Paragraphs are simplified:
    // headings count at body size, and no indent is taken off.
    for (qsizetype i = layout.nextLine; i < lines.size(); ++i) {
        const FormattedLine &line = lines.at(i);
        if (line.image)
            continue; // shown when laid out
        if (line.spans.isEmpty()) {
            height += line.isCode ? lineBox + kLineSpacing : kGapFactor * _baseFontSize;
            continue;
        }
        qsizetype characters = 0;
        for (const FormattedSpan &span : line.spans)
            characters += span.text.size();
        height += linesFor(characters, 0) * lineBox + kLineSpacing;
    }
    return height;
}

QTextCharFormat UiFormattedText::_spanFor(const FormattedSpan &span, const QFont &lineFont,
                                          const QColor &color, const QColor &accent) const
{
    QTextCharFormat format;
    // A link's accent wins over the line's colour, so links stand out in quotes and ticked items
    // too.
    format.setForeground(span.linkUrl ? accent : color);
    if (span.bold)
        format.setFontWeight(QFont::Bold);
    if (span.italic)
        format.setFontItalic(true);
    if (span.code) {
        const QString family =
            _look.monospaceFamily.isEmpty() ? codeFontFamily() : _look.monospaceFamily;
        format.setFontFamilies(QStringList{family});
        // Relative to the paragraph's font, so code in a heading grows with it. This relies on
        // that font being sized in points, as _fontOfSize() makes it.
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
    // Heights measured for the earlier content no longer hold. A mere resize keeps them, as they
    // are stored by width.
    _measured.clear();
    updateGeometry();
    _relayout();
}

void UiFormattedText::_relayout()
{
    // The pressed indices point into the column about to be replaced; kept, they could open
    // another link on release.
    _disposeRecognizers();
    _shown = std::make_unique<Layout>(_begin(width()));
    // A hidden widget has an empty visible region, so the eager depth decides then.
    _extend(*_shown, std::max<qreal>(kEagerDepth, visibleRegion().boundingRect().bottom() + 1));
    update();
}

void UiFormattedText::_showDownTo(qreal bottom)
{
    if (_shown->height >= bottom)
        return;
    // Parents are asked again only if the height changes by a whole pixel. A short text in a
    // taller widget gets here on each paint with nothing left to lay out, and must not request a
    // new layout every time.
    const int before = int(std::ceil(_heightOf(*_shown)));
    _extend(*_shown, bottom);
    if (int(std::ceil(_heightOf(*_shown))) != before)
        updateGeometry();
}

void UiFormattedText::_disposeRecognizers()
{
    _pressed = -1;
    _pressedImage = -1;
    unsetCursor();
}

void UiFormattedText::_openLink(const QString &target) const
{
    const QUrl url(inline_markdown::normalizeLinkUrl(target), QUrl::TolerantMode);
    // Without an opener, or with a target that makes no valid URL, a click does nothing.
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
    for (size_t i = 0; i < _shown->lines.size(); ++i)
        if (_shown->lines[i]->image && _shown->lines[i]->imageBox.contains(point))
            return qsizetype(i);
    return -1;
}

// Finds the text position under the point and compares it with each link's range, so a link
// wrapped over several lines or pieces is hit in all its parts.
qsizetype UiFormattedText::_recognizerAt(const QPointF &point) const
{
    for (qsizetype i = 0; i < _shown->recognizers.size(); ++i) {
        const Recognizer &link = _shown->recognizers.at(i);
        const LaidLine &laid = *_shown->lines.at(size_t(link.line));
        if (!laid.box.contains(point))
            continue;
        for (const Piece &piece : laid.pieces) {
            for (int l = 0; l < piece.lineCount; ++l) {
                const QTextLine line = piece.layout->lineAt(l);
                if (!line.rect().contains(point))
                    continue;
                // A line's rectangle spans the full text width, so without this the empty space
                // after the text would count as its last character.
                if (point.x() > line.x() + line.naturalTextWidth())
                    break;
                // Back to an offset in the paragraph: position 50 in a piece from 1960 is 2010,
                // inside a link from 2000 to 2020. The end itself is outside.
                const int position =
                    piece.from + line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
                if (position >= link.start && position < link.end)
                    return i;
            }
        }
    }
    return -1;
}

void UiFormattedText::paintEvent(QPaintEvent *event)
{
    const QRect shown = event->rect();
    // Comes before painting so that the exposed area has its lines. QRect's bottom is the last row
    // inside, hence the 1: rows 0 to 99 need a depth of 100.
    _showDownTo(shown.bottom() + 1);
    QPainter painter(this);
    const QColor accent = orPalette(_look.accent, palette().color(QPalette::Link));
    QColor bar = accent;
    bar.setAlphaF(kQuoteBarAlpha);
    const QColor muted = orPalette(_look.muted, palette().color(QPalette::WindowText));
    QColor codeFill = muted;
    codeFill.setAlphaF(kCodeFillAlpha);
    for (const auto &line : _shown->lines) {
        // The spacing counts as part of the line here because a code line's fill reaches into it.
        if (line->box.bottom() + kLineSpacing < shown.top() || line->box.top() > shown.bottom())
            continue;
        if (line->isCode)
            painter.fillRect(line->box.adjusted(0, 0, 0, kLineSpacing), codeFill);
        if (line->image) {
            _paintImage(painter, *line);
            continue;
        }
        // What is left without pieces is a gap; its fill, if it is code, is already painted.
        if (line->pieces.empty())
            continue;
        if (line->checked)
            _paintCheckBox(painter, line->checkBox, *line->checked, accent);
        if (line->isQuote)
            painter.fillRect(QRectF(0, line->box.top(), kQuoteBarWidth, line->box.height()), bar);
        if (line->label)
            line->label->draw(&painter, QPointF());
        // Clipped to its box when a line cannot wrap any further.
        painter.save();
        // Set after the bar, check box and label, which are drawn without this clip.
        painter.setClipRect(line->box);
        for (const Piece &piece : line->pieces)
            for (int l = 0; l < piece.lineCount; ++l)
                piece.layout->lineAt(l).draw(&painter, QPointF());
        painter.restore();
    }
}

void UiFormattedText::_paintImage(QPainter &painter, const LaidLine &line) const
{
    // Restores the render hint, and whatever the picture source changes on the painter, before the
    // next line is drawn.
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
        // The tick is given in fractions of the box: at 12 px it starts 3 px in and 6.24 px down.
        tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.7);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(accent, 1.3));
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the pen's 1.3 px, so the stroke stays inside the box and both states
        // look equally large.
        painter.drawRoundedRect(box.adjusted(0.65, 0.65, -0.65, -0.65), 3, 3);
    }
    painter.restore();
}

// A change of height alone keeps the column and any press in progress; rows that come into view
// are laid out by the next paint.
void UiFormattedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The lines depend on the width alone; a new height only shows more or less of them.
    if (event->size().width() != event->oldSize().width() || width() != int(_shown->width))
        _relayout();
}

void UiFormattedText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    // Fonts and palette colours are fixed in the layouts, so a repaint alone would show the old
    // ones.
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
    // A link takes precedence; a picture is looked for only when no link was hit. A press on
    // neither goes to QWidget, which leaves it to the parent.
    _pressed = left ? _recognizerAt(event->position()) : -1;
    _pressedImage = left && _pressed < 0 ? _imageAt(event->position()) : -1;
    if (_pressed < 0 && _pressedImage < 0)
        QWidget::mousePressEvent(event);
}

void UiFormattedText::mouseReleaseEvent(QMouseEvent *event)
{
    // The release ends the press whichever button it was. The link opens only if the release lands
    // on the same one, so dragging away cancels it.
    const qsizetype pressed = std::exchange(_pressed, -1);
    if (pressed >= 0 && event->button() == Qt::LeftButton &&
        _recognizerAt(event->position()) == pressed) {
        _openLink(_shown->recognizers.at(pressed).target);
        return;
    }
    // Reached after a cancelled link press as well, but then this is -1, as a press sets at most
    // one of the two.
    const qsizetype pressedImage = std::exchange(_pressedImage, -1);
    if (pressedImage >= 0 && event->button() == Qt::LeftButton &&
        _imageAt(event->position()) == pressedImage) {
        const LaidLine &line = *_shown->lines.at(size_t(pressedImage));
        _images->openImage(this, line.image->source, line.image->alt);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
