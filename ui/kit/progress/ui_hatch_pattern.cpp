/*
 * Computes diagonal lines for an area and draws them through a rounded clip. HatchPainter holds
 * the settings and does the work on a given painter; UiHatchPattern is a widget around it that
 * lets mouse events through.
 */
#include "progress/ui_hatch_pattern.h"

#include <QPainter>
#include <QPainterPath>

QList<QLineF> HatchPainter::lines(const QSizeF &size, qreal spacing)
{
    QList<QLineF> result;
    const qreal w = size.width();
    const qreal h = size.height();
    // A spacing of zero or less would keep the loop below from ever ending.
    if (w <= 0 || h <= 0 || spacing <= 0)
        return result;
    // Starting one height to the left lets the first lines cover the lower left corner.
    for (qreal x = -h; x < w; x += spacing)
        result.append(QLineF(x, h, x + h, 0));
    return result;
}

void HatchPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QList<QLineF> all = lines(size, spacing);
    if (all.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    // The lines begin left of the area and may end right of it; the clip cuts them off.
    painter.setClipPath(clip);
    painter.setPen(QPen(color, strokeWidth));
    painter.drawLines(all);
    painter.restore();
}

UiHatchPattern::UiHatchPattern(const QColor &color, qreal spacing, qreal strokeWidth, qreal radius,
                               QWidget *parent)
    : QWidget(parent)
    , _painter{color, spacing, strokeWidth, radius}
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UiHatchPattern::setColor(const QColor &color)
{
    HatchPainter next = _painter;
    next.color = color;
    // Comparing the colour is enough here, since nothing else in the copy changes.
    const bool repaint = next.shouldRepaint(_painter);
    _painter = next;
    if (repaint)
        update();
}

void UiHatchPattern::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _painter.paint(painter, size());
}
