/*
 * Paints one icon of its group, among them folders, sheets, search and sync marks, sliders and a
 * gauge. Line work is collected in a path and stroked after the switch with the caller's pen.
 * Cases built from painter calls, or that need a fill or a fresh pen, finish the drawing
 * themselves and return. Of these, the gauge leaves the painter with a brush and no pen. An icon
 * without a case draws nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace icon_drawings {

void notesStudio(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::AccountTree:
        // Three boxes joined as a small tree.
        path.addRoundedRect(QRectF(3, 3, 7, 5.5), 1.2, 1.2);
        path.addRoundedRect(QRectF(14, 9.25, 7, 5.5), 1.2, 1.2);
        path.addRoundedRect(QRectF(14, 15.5, 7, 5.5), 1.2, 1.2);
        // The trunk leaves the first box at its lower edge, 3 + 5.5 = 8.5. The branches meet the
        // other boxes at half height: 9.25 + 2.75 = 12 and 15.5 + 2.75 = 18.25. Moving a box means
        // moving its branch too.
        path.moveTo(6.5, 8.5);
        path.lineTo(6.5, 18.25);
        path.lineTo(14, 18.25);
        path.moveTo(6.5, 12);
        path.lineTo(14, 12);
        break;
    case Icon::LayersClear:
        // Two stacked sheets, struck through.
        path.moveTo(12, 3.5);
        path.lineTo(21, 8.5);
        path.lineTo(12, 13.5);
        path.lineTo(3, 8.5);
        path.closeSubpath();
        path.moveTo(3, 13);
        path.lineTo(12, 18);
        path.lineTo(21, 13);
        path.moveTo(3, 3);
        path.lineTo(21, 21);
        break;
    case Icon::Folders:
        // A folder with a second one behind it.
        path.moveTo(2.5, 9);
        path.lineTo(2.5, 20);
        path.lineTo(17.5, 20);
        path.moveTo(6, 4);
        path.lineTo(11, 4);
        path.lineTo(13, 6);
        path.lineTo(21.5, 6);
        path.lineTo(21.5, 16.5);
        path.lineTo(6, 16.5);
        path.closeSubpath();
        break;
    case Icon::NewFolder:
        folderOutline(path);
        path.moveTo(12, 10.5);
        path.lineTo(12, 16.5);
        path.moveTo(9, 13.5);
        path.lineTo(15, 13.5);
        break;
    case Icon::NoteAdd:
        // A sheet with a folded corner and a plus on it.
        path.moveTo(5, 3);
        path.lineTo(14, 3);
        path.lineTo(19, 8);
        path.lineTo(19, 21);
        path.lineTo(5, 21);
        path.closeSubpath();
        path.moveTo(14, 3);
        path.lineTo(14, 8);
        path.lineTo(19, 8);
        path.moveTo(12, 11);
        path.lineTo(12, 18);
        path.moveTo(8.5, 14.5);
        path.lineTo(15.5, 14.5);
        break;
    case Icon::ArrowForward:
        path.moveTo(4, 12);
        path.lineTo(20, 12);
        path.moveTo(13, 5);
        path.lineTo(20, 12);
        path.lineTo(13, 19);
        break;
    case Icon::Dashboard:
        // Tall and short tiles swap places between the columns, yet both run from 3 to 21: 10 + 2
        // + 6 on the left and 6 + 2 + 10 on the right.
        p.drawRoundedRect(QRectF(3, 3, 8, 10), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 3, 8, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(3, 15, 8, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 11, 8, 10), 1.5, 1.5);
        return;
    case Icon::SearchOff:
        strokeCircle(p, {10, 10}, 6.5, colour);
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        return;
    case Icon::Update:
        // A clock face inside an arrow turning forward.
        path.moveTo(20.5, 12);
        // A positive sweep runs anticlockwise from three o'clock, over the top and round to the
        // lower right, leaving a gap of 60 degrees before the arrow head's side.
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 0, 300);
        path.moveTo(20.5, 5.5);
        path.lineTo(20.5, 10.5);
        path.lineTo(15.5, 10.5);
        path.moveTo(12, 8);
        path.lineTo(12, 12.5);
        path.lineTo(14.5, 14);
        break;
    case Icon::Sync:
        // Two arrows chasing each other round a circle.
        path.arcMoveTo(QRectF(4, 4, 16, 16), 30);
        // The arc ends at 30 + 150 = 180 degrees, the point (4, 12), which is also the corner of
        // the arrow head. The second arc and head are the same shapes after a half turn, ending at
        // (20, 12).
        path.arcTo(QRectF(4, 4, 16, 16), 30, 150);
        path.moveTo(4, 8.5);
        path.lineTo(4, 12);
        path.lineTo(7.5, 12);
        path.arcMoveTo(QRectF(4, 4, 16, 16), 210);
        path.arcTo(QRectF(4, 4, 16, 16), 210, 150);
        path.moveTo(20, 15.5);
        path.lineTo(20, 12);
        path.lineTo(16.5, 12);
        break;
    case Icon::Help:
        strokeCircle(p, {12, 12}, 9, colour);
        p.setPen(roundPen(colour));
        path.moveTo(9.5, 9.5);
        // The hook goes clockwise from the left over the top to about (13.6, 11.4), and the cubic
        // brings it down to the stem at x = 12.
        path.arcTo(QRectF(9.5, 7, 5, 5), 180, -230);
        path.cubicTo(QPointF(12.5, 12.5), QPointF(12, 13), QPointF(12, 14));
        p.drawPath(path);
        // A point is painted as wide as the pen, so the dot follows the stroke width.
        p.drawPoint(QPointF(12, 17.2));
        return;
    case Icon::Tune:
        // Three sliders, each with its knob at another place.
        for (const auto &[y, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
            path.moveTo(3.5, y);
            // The track stops at the knob's ring, as an unfilled ring would let it show through.
            // For the knob at 15 it covers 3.5 to 12.5 and 17.5 to 20.5.
            path.lineTo(knob - 2.5, y);
            path.moveTo(knob + 2.5, y);
            path.lineTo(20.5, y);
            path.addEllipse(QPointF(knob, y), 2.5, 2.5);
        }
        break;
    case Icon::Speed:
        // A gauge's upper arc with its needle leaning right.
        path.arcMoveTo(QRectF(3, 5, 18, 18), 200);
        // The sweep goes clockwise from 200 to -20 degrees, so both ends dip slightly below the
        // pivot at (12, 14), the centre of the arc.
        path.arcTo(QRectF(3, 5, 18, 18), 200, -220);
        path.moveTo(12, 14);
        path.lineTo(16, 9.5);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 14), 1.8, 1.8);
        return;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
