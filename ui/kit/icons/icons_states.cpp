/*
 * Draws the status icons in 24-unit grid coordinates. Some cases stroke at once and return, while
 * the filled check circle leaves its tick in the path for the drawPath at the end. Icons not
 * listed here draw nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void states(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Info:
        strokeCircle(p, {12, 12}, 9, colour);
        p.setPen(roundPen(colour));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.drawPoint(QPointF(12, 7.8));
        return;
    case Icon::Circle:
        strokeCircle(p, {12, 12}, 9, colour);
        return;
    case Icon::CheckCircle:
        // Without an outline the disc keeps its radius of exactly 10.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(roundPen(Qt::white, 2.2));
        // The brush must be cleared again, or drawPath would fill the open tick as a triangle.
        p.setBrush(Qt::NoBrush);
        path.moveTo(7.5, 12.3);
        path.lineTo(10.6, 15.3);
        path.lineTo(16.5, 9.2);
        break;
    case Icon::CheckCircleOutline:
        // The box ends at 1.92 + 20.16 = 22.08, so the circle is centred on 12 with radius 10.08.
        p.drawEllipse(QRectF(1.92, 1.92, 20.16, 20.16));
        p.drawPolyline(QPolygonF({QPointF(7.2, 12), QPointF(10.8, 15.6), QPointF(17.28, 8.4)}));
        return;
    case Icon::PauseCircle:
        strokeCircle(p, {12, 12}, 9, colour);
        p.drawLine(QPointF(10, 8.5), QPointF(10, 15.5));
        p.drawLine(QPointF(14, 8.5), QPointF(14, 15.5));
        return;
    case Icon::ErrorOutline:
        p.drawEllipse(QRectF(1.92, 1.92, 20.16, 20.16));
        p.drawLine(QPointF(12, 6.72), QPointF(12, 13.44));
        p.drawPoint(QPointF(12, 17.28));
        return;
    case Icon::LightBulb:
        p.drawEllipse(QRectF(5.76, 1.92, 12.48, 12.48));
        p.drawLine(QPointF(8.64, 18.24), QPointF(15.36, 18.24));
        p.drawLine(QPointF(9.6, 21.6), QPointF(14.4, 21.6));
        return;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
