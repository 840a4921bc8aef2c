/*
 * Paints a small framed tile by hand: an optional icon with a label on the first line, a value
 * with an optional hint on the second. The width is fixed by the caller and the height follows
 * from the fonts, so text that is too long is elided, never wrapped.
 */
#include "console/admin_stat_tile.h"

#include "console/admin_console_look.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal tileInsetX = 10;
constexpr qreal tileInsetY = 8;
constexpr qreal tileLineGap = 3;
constexpr qreal tileIconSize = 13;

} // namespace

AdminStatTile::AdminStatTile(const QString &label, const QString &value, const QString &hint,
                             Icon icon, int width, QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _value(value)
    , _hint(hint)
    , _icon(icon)
{
    setObjectName(QStringLiteral("adminStatTile"));
    setFixedWidth(width);
    setFixedHeight(sizeHint().height());
}

// Without an icon the label lines up with the value at 10; with one it starts at 10 + 13 + 5 = 28.
qreal AdminStatTile::labelLeft() const
{
    return _icon == Icon::None ? tileInsetX : tileInsetX + tileIconSize + 5;
}

// Has to add up the same insets, fonts and line gap that paintEvent() uses. Font heights of 14 and
// 18 give 16 + 14 + 3 + 18 = 51.
QSize AdminStatTile::sizeHint() const
{
    const KitLook &kit = look();
    const qreal height = 2 * tileInsetY + QFontMetricsF(kit.font(11, 500)).height() + tileLineGap +
                         QFontMetricsF(kit.font(14, 700)).height();
    return QSize(width(), int(std::ceil(height)));
}

void AdminStatTile::lookChanged()
{
    // The height is fixed, so it has to be set again when the look brings other fonts.
    setFixedHeight(sizeHint().height());
}

void AdminStatTile::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 10, admin_console_look::faintFill(kit),
               admin_console_look::faintBorder(kit));
    const QFont labelFont = kit.font(11, 500);
    const QFont valueFont = kit.font(14, 700);
    const QFont hintFont = kit.font(11, 400);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF hintMetrics(hintFont);
    const qreal right = width() - tileInsetX;

    if (_icon != Icon::None)
        icon_painter::paint(painter, _icon,
                            QRectF(tileInsetX,
                                   tileInsetY + (labelMetrics.height() - tileIconSize) / 2,
                                   tileIconSize, tileIconSize),
                            kit.muted);
    painter.setFont(labelFont);
    painter.setPen(kit.muted);
    painter.drawText(QPointF(labelLeft(), tileInsetY + labelMetrics.ascent()),
                     labelMetrics.elidedText(_label, Qt::ElideRight, right - labelLeft()));

    // Value and hint share this baseline, so their different font sizes still stand on one line.
    const qreal baseline = tileInsetY + labelMetrics.height() + tileLineGap + valueMetrics.ascent();
    const QString value = valueMetrics.elidedText(_value, Qt::ElideRight, right - tileInsetX);
    painter.setFont(valueFont);
    painter.setPen(kit.onSurface);
    painter.drawText(QPointF(tileInsetX, baseline), value);
    if (_hint.isEmpty())
        return;
    // Measured from the elided value, with two spaces of the hint font between. In a tile 120 wide
    // the right limit is 110; a value of 70 and spaces of 6 put the hint at 86 and leave it 24.
    const qreal hintLeft = tileInsetX + valueMetrics.horizontalAdvance(value) +
                           hintMetrics.horizontalAdvance(QStringLiteral("  "));
    // The value has priority: if it fills the line, the hint is left out.
    if (hintLeft >= right)
        return;
    painter.setFont(hintFont);
    painter.setPen(kit.muted);
    painter.drawText(QPointF(hintLeft, baseline),
                     hintMetrics.elidedText(_hint, Qt::ElideRight, right - hintLeft));
}
