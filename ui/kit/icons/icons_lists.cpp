/*
 * Paints one icon of its group, mostly arrows, ticks and marks for list actions, by collecting
 * strokes in a path that is drawn once after the switch. That stroke uses the pen the caller has
 * set. Two cases paint for themselves and return early, leaving the painter with another pen or
 * brush. An icon not handled here leaves the painter untouched.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void lists(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Restore:
        // Restoring leaves out the hands.
        turningBack(path);
        // The arrow is stroked while the caller's pen is still set; the dot after it is fill only.
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(13, 12), 1.6, 1.6);
        return;
    case Icon::Sweep:
        // A broom: handle, binding and bristles.
        path.moveTo(17, 3);
        path.lineTo(12.5, 11);
        path.addRoundedRect(QRectF(8.5, 11, 8, 3.5), 1, 1);
        path.moveTo(9, 14.5);
        path.lineTo(6, 21);
        path.moveTo(12.5, 14.5);
        path.lineTo(11, 21);
        path.moveTo(16, 14.5);
        path.lineTo(16, 21);
        break;
    case Icon::Search:
        strokeCircle(p, {10, 10}, 6.5, colour);
        p.setPen(roundPen(colour));
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        return;
    case Icon::ArrowUp:
    case Icon::ArrowDown: {
        const bool up = icon == Icon::ArrowUp;
        // Down is up with y replaced by 24 - y: the tip moves from 4 to 20 and the barbs from 10
        // to 14.
        path.moveTo(12, up ? 20 : 4);
        path.lineTo(12, up ? 4 : 20);
        path.moveTo(6, up ? 10 : 14);
        path.lineTo(12, up ? 4 : 20);
        path.lineTo(18, up ? 10 : 14);
        break;
    }
    case Icon::ArrowSouthEast:
        // A diagonal arrow pointing down to the right: the resize corner.
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 9);
        path.lineTo(18, 18);
        path.lineTo(9, 18);
        break;
    case Icon::SortByAlpha:
        // An A over a Z beside a downward arrow.
        path.moveTo(3, 11);
        path.lineTo(6, 3);
        path.lineTo(9, 11);
        path.moveTo(4.2, 8);
        path.lineTo(7.8, 8);
        path.moveTo(3.5, 14);
        path.lineTo(9, 14);
        path.lineTo(3.5, 21);
        path.lineTo(9, 21);
        path.moveTo(17, 4);
        path.lineTo(17, 20);
        path.moveTo(13.5, 16.5);
        path.lineTo(17, 20);
        path.lineTo(20.5, 16.5);
        break;
    case Icon::DoneAll:
        path.moveTo(1.5, 12.5);
        path.lineTo(6, 17);
        path.lineTo(15, 7);
        // The second tick's short arm starts at (10.5, 15.5), clear of the first tick's long arm,
        // so the two do not cross.
        path.moveTo(10.5, 15.5);
        path.lineTo(12, 17);
        path.lineTo(21.5, 7);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
