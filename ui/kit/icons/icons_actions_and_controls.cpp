/*
 * Draws the icons for buttons and other controls on the 24-unit grid. Most cases only build up the
 * shared path and break, so the single drawPath at the end strokes them with the line pen the
 * painter came with. Cases that need a fill, or that draw their parts directly, do so themselves
 * and return before that last call. An icon without a case draws nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void actionsAndControls(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Add:
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case Icon::Close:
        path.moveTo(6.5, 6.5);
        path.lineTo(17.5, 17.5);
        path.moveTo(17.5, 6.5);
        path.lineTo(6.5, 17.5);
        break;
    case Icon::Check:
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19, 7);
        break;
    // The tick stays inside the frame, which spans 4 to 20 on both axes.
    case Icon::CheckBox:
        path.addRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        path.moveTo(8, 12.5);
        path.lineTo(11, 15.5);
        path.lineTo(16.5, 9);
        break;
    case Icon::ChevronUp:
        chevron(path, true);
        break;
    case Icon::ChevronDown:
        chevron(path, false);
        break;
    case Icon::ChevronRight:
        path.moveTo(9.5, 6);
        path.lineTo(15.5, 12);
        path.lineTo(9.5, 18);
        break;
    case Icon::ChevronLeft:
        path.moveTo(14.5, 6);
        path.lineTo(8.5, 12);
        path.lineTo(14.5, 18);
        break;
    // A filled triangle, unlike the open chevrons; fillPath does the drawing, so the shared stroke
    // at the end is skipped.
    case Icon::DropDown:
        path.moveTo(7, 10);
        path.lineTo(17, 10);
        path.lineTo(12, 15);
        path.closeSubpath();
        return fillPath(p, path, colour);
    case Icon::ArrowBack:
        // The shaft starts at the head's tip, (4.8, 12), so the two pieces meet there without a
        // gap.
        p.drawLine(QPointF(4.8, 12), QPointF(19.2, 12));
        p.drawPolyline(QPolygonF({QPointF(11.52, 5.76), QPointF(4.8, 12), QPointF(11.52, 18.24)}));
        return;
    case Icon::Edit:
        path.moveTo(4, 20);
        path.lineTo(4.8, 15.6);
        path.lineTo(15.5, 4.9);
        path.lineTo(19.1, 8.5);
        path.lineTo(8.4, 19.2);
        path.closeSubpath();
        // A separate stroke across the pencil, parallel to its top end: both run 3.6 right and 3.6
        // down.
        path.moveTo(13.2, 7.2);
        path.lineTo(16.8, 10.8);
        break;
    case Icon::EditNote:
        // Three lines of text and a pencil across the last.
        p.drawLine(QPointF(2.88, 6), QPointF(16.8, 6));
        p.drawLine(QPointF(2.88, 10.8), QPointF(14.4, 10.8));
        p.drawLine(QPointF(2.88, 15.6), QPointF(9.12, 15.6));
        p.drawLine(QPointF(12.48, 21.12), QPointF(21.6, 12));
        return;
    // The line at 6.5 is the lid, with the handle above it. The body is left open at the top
    // because the lid already closes it, and two short strokes mark its front.
    case Icon::Delete:
        path.moveTo(4, 6.5);
        path.lineTo(20, 6.5);
        path.moveTo(9.5, 6.5);
        path.lineTo(10, 3.5);
        path.lineTo(14, 3.5);
        path.lineTo(14.5, 6.5);
        path.moveTo(6, 6.5);
        path.lineTo(7, 20.5);
        path.lineTo(17, 20.5);
        path.lineTo(18, 6.5);
        path.moveTo(10, 10.5);
        path.lineTo(10, 16.5);
        path.moveTo(14, 10.5);
        path.lineTo(14, 16.5);
        break;
    // Three lines of 16, 10 and 4 units, all centred on x = 12.
    case Icon::Filter:
        path.moveTo(4, 6);
        path.lineTo(20, 6);
        path.moveTo(7, 12);
        path.lineTo(17, 12);
        path.moveTo(10, 18);
        path.lineTo(14, 18);
        break;
    case Icon::Play:
        // The triangle sits to the right in the grid, with 7 units free on the left and 4.5 on the
        // right, which brings its centre of area to about 11.2, near the middle.
        path.moveTo(7, 4.5);
        path.lineTo(19.5, 12);
        path.lineTo(7, 19.5);
        path.closeSubpath();
        return fillPath(p, path, colour);
    case Icon::Pause:
        // With the pen off each bar is exactly 4 wide and the gap is 4. The 2-unit line would
        // widen the bars to 6 and leave a gap of only 2.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
        return;
    case Icon::OpenInFull:
        // Two corners pointing outwards.
        path.moveTo(14, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 10);
        path.moveTo(20, 4);
        // The shafts stop at (13.5, 10.5) and (10.5, 13.5), so the middle stays open and they read
        // as two arrows.
        path.lineTo(13.5, 10.5);
        path.moveTo(10, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 14);
        path.moveTo(4, 20);
        path.lineTo(10.5, 13.5);
        break;
    case Icon::OpenInNew:
        // The frame is one open line of five points that leaves out the top right corner, where
        // the arrow passes through.
        p.drawPolyline(QPolygonF({QPointF(12, 4.32), QPointF(4.32, 4.32), QPointF(4.32, 19.68),
                                  QPointF(19.68, 19.68), QPointF(19.68, 12)}));
        p.drawLine(QPointF(12, 12), QPointF(21.12, 2.88));
        p.drawPolyline(QPolygonF({QPointF(14.4, 2.88), QPointF(21.12, 2.88), QPointF(21.12, 9.6)}));
        return;
    case Icon::OpenExternal:
        path.moveTo(13, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 11);
        path.moveTo(20, 4);
        path.lineTo(11, 13);
        // The box is traced from (17, 14) round to (10, 7) and not closed, which keeps the top
        // right free for the arrow.
        path.moveTo(17, 14);
        path.lineTo(17, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 7);
        path.lineTo(10, 7);
        break;
    case Icon::Remove:
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case Icon::DragHandle:
        // Two columns of three dots: the grip of a card that can be moved.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The dots are filled circles with centres 6 apart both ways, which leaves 2.4 between
        // neighbours.
        for (qreal x : {9.0, 15.0})
            for (qreal y : {6.0, 12.0, 18.0})
                p.drawEllipse(QPointF(x, y), 1.8, 1.8);
        return;
    case Icon::AddBox:
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        return;
    // Returns before the shared stroke, so an enum value added to this section stays blank until
    // it gets a case.
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
