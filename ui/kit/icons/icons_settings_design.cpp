/*
 * Paints one icon of its group, from stacked sheets to a field of fading dots. Outline icons fill
 * a path that is stroked at the end with the caller's pen, while the two with solid areas paint
 * directly and return. Only the dots change the painter's pen and brush, and they do not put them
 * back.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace icon_drawings {

void settingsDesign(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Layers:
        path.moveTo(12, 3.5);
        path.lineTo(21, 8.5);
        path.lineTo(12, 13.5);
        path.lineTo(3, 8.5);
        path.closeSubpath();
        path.moveTo(3, 12.5);
        path.lineTo(12, 17.5);
        path.lineTo(21, 12.5);
        path.moveTo(3, 16);
        path.lineTo(12, 21);
        path.lineTo(21, 16);
        break;
    case Icon::ZoomIn:
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        path.moveTo(15.2, 15.2);
        path.lineTo(20.5, 20.5);
        path.moveTo(7.5, 10.5);
        path.lineTo(13.5, 10.5);
        path.moveTo(10.5, 7.5);
        path.lineTo(10.5, 13.5);
        break;
    case Icon::Blur:
        // Dots that fade outwards: large in the middle, small at the rim.
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const qreal distance = std::hypot(row - 2.0, column - 2.0);
                // The radius shrinks by 0.5 per grid step from the middle dot's 1.9. A corner lies
                // 2.83 steps away and would get 0.49, so the floor of 0.6 keeps it visible.
                const qreal radius = std::max(0.6, 1.9 - 0.5 * distance);
                p.drawEllipse(QPointF(4 + 4 * column, 4 + 4 * row), radius, radius);
            }
        }
        return;
    case Icon::TextFields:
        path.moveTo(3.5, 6);
        path.lineTo(3.5, 4.5);
        path.lineTo(14.5, 4.5);
        path.lineTo(14.5, 6);
        path.moveTo(9, 4.5);
        path.lineTo(9, 19.5);
        path.moveTo(12.5, 11);
        path.lineTo(20.5, 11);
        path.moveTo(16.5, 11);
        path.lineTo(16.5, 19.5);
        break;
    case Icon::Contrast:
        // A circle, its right half filled.
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        {
            QPainterPath half;
            half.moveTo(12, 3.5);
            // The sweep runs clockwise from the top through the right side to the bottom; closing
            // the path then adds the straight edge down the middle.
            half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, -180);
            half.closeSubpath();
            // fillPath takes the colour as an argument and draws no outline, so pen and brush stay
            // as they were.
            p.fillPath(half, colour);
        }
        return;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
