/*
 * Paints a small rounded chip with an icon and a label, coloured by whether it is active. partsFor
 * chooses the colours, while shownLabel cuts the text that both the size hint and the painting
 * use. The constructor does not make the chip tappable, and it is exposed as static text.
 */
#include "selection/ui_quick_chip.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal chipPadX = 9;
constexpr qreal chipPadY = 4;
constexpr qreal chipIconPx = 13;
constexpr qreal chipIconGap = 5;
} // namespace

UiQuickChip::Parts UiQuickChip::partsFor(bool active, const std::optional<QColor> &colour,
                                         const KitLook &look)
{
    using kit_look::withAlpha;
    const QColor c = colour.value_or(look.accent);
    // An active chip has a tinted fill and no border, an inactive one a border and no fill. The
    // given colour has no effect on an inactive chip.
    if (active)
        return {c, withAlpha(c, look.dark ? 0.2 : 0.12), Qt::transparent};
    return {look.muted, Qt::transparent, withAlpha(look.muted, 0.35)};
}

UiQuickChip::UiQuickChip(Icon icon, const QString &label, bool active, std::optional<QColor> colour,
                         QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _label(label)
    , _active(active)
    , _colour(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString UiQuickChip::shownLabel() const
{
    return QFontMetricsF(look().font(12, 600)).elidedText(_label, Qt::ElideRight, maxLabelWidth);
}

QSize UiQuickChip::sizeHint() const
{
    const QFontMetricsF metrics(look().font(12, 600));
    const qreal text = std::min(maxLabelWidth, metrics.horizontalAdvance(shownLabel()));
    // Padding, icon and gap take 18 + 13 + 5 = 36 px; a text of 40.2 px gives 76.2, rounded up to
    // 77 so that the label fits.
    return QSize(int(std::ceil(2 * chipPadX + chipIconPx + chipIconGap + text)),
                 int(std::ceil(2 * chipPadY + std::max(chipIconPx, metrics.height()))));
}

void UiQuickChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor(_active, _colour, look());
    const QRectF box(rect());
    paintFrame(painter, box, box.height() / 2, parts.fill, parts.border);
    icon_painter::paint(painter, _icon,
                        QRectF(chipPadX, box.center().y() - chipIconPx / 2, chipIconPx, chipIconPx),
                        parts.foreground);
    painter.setFont(look().font(12, 600));
    painter.setPen(parts.foreground);
    // The text gets the width left after the fixed parts, plus one pixel of slack against
    // clipping.
    painter.drawText(QRectF(chipPadX + chipIconPx + chipIconGap, 0,
                            width() - 2 * chipPadX - chipIconPx - chipIconGap + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}

KitAccessibility UiQuickChip::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::StaticText;
    // The full label, even where the drawn one is cut.
    facts.name = _label;
    return facts;
}
