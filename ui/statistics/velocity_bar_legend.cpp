/*
 * Paints a colour swatch with its caption to the right. The size hint and the painting use the
 * same font, swatch size and gap, which keeps the caption inside the fixed size.
 */
#include "statistics/velocity_bar_legend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal legendSwatch = 10;
constexpr qreal legendGap = 5;
} // namespace

VelocityBarLegend::VelocityBarLegend(const QColor &color, const QString &label, QWidget *parent)
    : KitWidget(parent)
    , _color(color)
    , _label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VelocityBarLegend::sizeHint() const
{
    const QFontMetricsF metrics(look().font(11, 400));
    // The taller of swatch and text sets the height, and rounding up keeps a fractional text width
    // from being cut.
    return QSize(int(std::ceil(legendSwatch + legendGap + metrics.horizontalAdvance(_label))),
                 int(std::ceil(std::max(legendSwatch, metrics.height()))));
}

void VelocityBarLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    // Swatch and caption are centred vertically each on its own, so they stay aligned whichever is
    // taller.
    painter.drawRoundedRect(QRectF(0, (height() - legendSwatch) / 2, legendSwatch, legendSwatch), 2,
                            2);
    const QFont font = look().font(11, 400);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(look().muted);
    painter.drawText(
        QPointF(legendSwatch + legendGap, (height() - metrics.height()) / 2 + metrics.ascent()),
        _label);
}
