/*
 * Measures, paints and takes input for a chip whose width follows its text. setContent stores what
 * is shown, and whether it was given a clear callback decides if there is a cross. sizeHint,
 * clearBox and paintEvent lay the chip out from the same constants, so a change of spacing has to
 * hold in all three.
 */
#include "detail/detail_chip_button.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal buttonChipHeight = 30;
constexpr qreal chipPadX = 10;
constexpr qreal buttonChipIconPx = 15;
constexpr qreal chipIconGap = 6;
constexpr qreal chipClearGap = 4;
constexpr qreal chipClearPx = 14;
constexpr qreal chipRadius = 8;
constexpr qreal chipFontPx = 12.5;
} // namespace

DetailChipButton::Colours DetailChipButton::accented(const QColor &accent, bool dark)
{
    return {kit_look::withAlpha(accent, dark ? 0.18 : 0.10),
            kit_look::withAlpha(accent, dark ? 0.45 : 0.40), accent};
}

DetailChipButton::Colours DetailChipButton::neutral(const QColor &muted, bool dark)
{
    return {dark ? QColor(0x1E, 0x20, 0x2E) : QColor(0xF1, 0xF5, 0xF9),
            dark ? QColor(0x2E, 0x33, 0x4D) : QColor(0xE2, 0xE8, 0xF0), muted};
}

DetailChipButton::DetailChipButton(Icon icon, std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _onTap(std::move(onTap))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void DetailChipButton::setContent(const QString &text, const Colours &colours,
                                  std::function<void()> onClear)
{
    // Only the text and the presence of the cross enter sizeHint; new colours need a repaint but
    // no new layout.
    const bool resized = text != _text || bool(onClear) != bool(_onClear);
    _text = text;
    _colours = colours;
    _onClear = std::move(onClear);
    setAccessibleName(text);
    if (resized)
        updateGeometry();
    update();
}

QRectF DetailChipButton::clearBox() const
{
    if (!_onClear)
        return {};
    return QRectF(width() - chipPadX - chipClearPx, (height() - chipClearPx) / 2, chipClearPx,
                  chipClearPx);
}

QSize DetailChipButton::sizeHint() const
{
    // Padding, icon and gap take 20 + 15 + 6 = 41 px, and a cross adds 4 + 14 = 18. A text 50.3 px
    // wide gives 92 without a cross and 110 with one, rounded up so that the text is not cut.
    qreal width = 2 * chipPadX + buttonChipIconPx + chipIconGap +
                  QFontMetricsF(look().font(chipFontPx, 600)).horizontalAdvance(_text);
    if (_onClear)
        width += chipClearGap + chipClearPx;
    return QSize(int(std::ceil(width)), int(buttonChipHeight));
}

void DetailChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor fill = _colours.fill;
    if (isHovered())
        fill = kit_look::mix(fill, _colours.foreground, 0.08);
    paintFrame(painter, box, chipRadius, fill, _colours.border);
    paintFocusFrame(painter, box, chipRadius);
    qreal x = chipPadX;
    icon_painter::paint(
        painter, _icon,
        QRectF(x, (height() - buttonChipIconPx) / 2, buttonChipIconPx, buttonChipIconPx),
        _colours.foreground);
    x += buttonChipIconPx + chipIconGap;
    painter.setFont(look().font(chipFontPx, 600));
    painter.setPen(_colours.foreground);
    const QRectF clear = clearBox();
    const qreal right = clear.isEmpty() ? width() - chipPadX : clear.left() - chipClearGap;
    painter.drawText(QRectF(x, 0, right - x + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     _text);
    if (!clear.isEmpty())
        icon_painter::paint(painter, Icon::Close, clear.adjusted(1, 1, -1, -1),
                            _colours.foreground);
}

void DetailChipButton::tapped(const QPointF &point)
{
    // A slightly larger target than the drawn cross.
    const QRectF clear = clearBox().adjusted(-3, -6, chipPadX, 6);
    // The callback is checked first because the widened box is not empty even without a cross: an
    // empty clearBox() becomes 13 by 12 px over the chip's top left corner.
    if (_onClear && clear.contains(point)) {
        // The copy keeps the callable alive while it runs, even if it calls setContent and so
        // replaces _onClear.
        const std::function<void()> onClear = _onClear;
        onClear();
        return;
    }
    if (_onTap) {
        const std::function<void()> onTap = _onTap;
        onTap();
    }
}

void DetailChipButton::keyPressEvent(QKeyEvent *event)
{
    // Without a cross both keys go on to the base class like any other.
    if (_onClear && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        event->accept();
        const std::function<void()> onClear = _onClear;
        onClear();
        return;
    }
    KitWidget::keyPressEvent(event);
}
