/*
 * Draws a flask on the 24-unit grid, stroking its outline, rim and fill level with the pen already
 * set on the painter.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void guestDemo(QPainter &p, Icon icon, const QColor &)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Flask: {
        // A beaker narrowing to a neck, filled a third of the way.
        QPainterPath glass;
        glass.moveTo(9.5, 3);
        glass.lineTo(9.5, 9.5);
        glass.lineTo(4.2, 18.6);
        // The curves round the two bottom corners, and the outline stays open at the neck, where
        // the rim line crosses it.
        glass.quadTo(3.4, 21, 6, 21);
        glass.lineTo(18, 21);
        glass.quadTo(20.6, 21, 19.8, 18.6);
        glass.lineTo(14.5, 9.5);
        glass.lineTo(14.5, 3);
        p.drawPath(glass);
        p.drawLine(QPointF(8, 3), QPointF(16, 3));
        p.drawLine(QPointF(6.8, 15), QPointF(17.2, 15));
        return;
    }
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
