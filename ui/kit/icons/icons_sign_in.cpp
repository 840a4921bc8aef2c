/*
 * Strokes the sign-in icons in 24-unit grid coordinates with whatever pen the caller has set,
 * leaving the colour argument unused.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void signIn(QPainter &p, Icon icon, const QColor &)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Mail: {
        const QRectF letter(2.4, 4.8, 19.2, 14.4);
        p.drawRoundedRect(letter, 1.44, 1.44);
        p.drawPolyline(QPolygonF({QPointF(3.36, 6), QPointF(12, 12.48), QPointF(20.64, 6)}));
        return;
    }
    case Icon::Eye:
        eye(p);
        return;
    case Icon::EyeOff:
        eye(p);
        p.drawLine(QPointF(3.6, 3.6), QPointF(20.4, 20.4));
        return;
    case Icon::Lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse, ending at y = 8 where the two sides begin.
        p.drawArc(QRectF(8, 3.5, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(8, 8), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 8), QPointF(16, 10.5));
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        return;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
