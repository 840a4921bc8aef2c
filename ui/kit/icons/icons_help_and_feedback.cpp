/*
 * Draws help, feedback and related icons on the 24-unit grid. Nearly all cases collect their
 * strokes in one path, which the last line draws with the painter's line pen. The speech bubble
 * with the star is the exception: it draws its outline itself, because filling the star changes
 * the pen and brush, and then returns.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void helpAndFeedback(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Book:
        // An open book seen from above: two pages meeting at the spine.
        path.moveTo(12, 6.5);
        path.cubicTo(QPointF(9.5, 4.8), QPointF(6, 4.5), QPointF(3, 5));
        path.lineTo(3, 18.5);
        path.cubicTo(QPointF(6, 18), QPointF(9.5, 18.3), QPointF(12, 20));
        path.cubicTo(QPointF(14.5, 18.3), QPointF(18, 18), QPointF(21, 18.5));
        path.lineTo(21, 5);
        path.cubicTo(QPointF(18, 4.5), QPointF(14.5, 4.8), QPointF(12, 6.5));
        // The outline has come back to the top of the spine, so this last line draws the fold
        // between the pages.
        path.lineTo(12, 20);
        break;
    case Icon::Reader:
        // A page with lines of text and a bookmark.
        path.addRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        for (qreal y : {8.0, 11.5, 15.0}) {
            path.moveTo(8.5, y);
            path.lineTo(15.5, y);
        }
        break;
    case Icon::SupportAgent:
        // A head with a headset and its microphone arm.
        path.addEllipse(QPointF(12, 12), 4, 4);
        path.moveTo(4.5, 13);
        path.lineTo(4.5, 11);
        // The band runs from the left ear over the top to the right one, continuing the line that
        // ends at (4.5, 11).
        path.arcTo(QRectF(4.5, 3.5, 15, 15), 180, -180);
        path.lineTo(19.5, 15);
        path.cubicTo(QPointF(19.5, 18), QPointF(17, 20), QPointF(13.5, 20));
        break;
    case Icon::Globe:
        path.addEllipse(QPointF(12, 12), 9, 9);
        // A narrow ellipse of the same height gives the two curved meridians, and the line below
        // is the equator.
        path.addEllipse(QPointF(12, 12), 4, 9);
        path.moveTo(3, 12);
        path.lineTo(21, 12);
        break;
    case Icon::AtSign:
        path.addEllipse(QPointF(12, 12), 3.5, 3.5);
        path.moveTo(15.5, 8.5);
        path.lineTo(15.5, 13.5);
        // The tail ends at (20.5, 12), exactly where the outer arc begins, so arcTo adds no
        // joining line. The arc then runs anticlockwise for 330 degrees and leaves a 30-degree gap
        // at the lower right.
        path.cubicTo(QPointF(15.5, 16.5), QPointF(20.5, 16.5), QPointF(20.5, 12));
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 0, 330);
        break;
    case Icon::Copy:
        path.addRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        // The rear sheet is traced only where it shows, from (15.5, 8.5) round to (8.5, 15.5).
        // Nothing is filled, so a whole rectangle would be visible through the front sheet.
        path.moveTo(15.5, 8.5);
        path.lineTo(15.5, 5.5);
        path.quadTo(QPointF(15.5, 3.5), QPointF(13.5, 3.5));
        path.lineTo(5.5, 3.5);
        path.quadTo(QPointF(3.5, 3.5), QPointF(3.5, 5.5));
        path.lineTo(3.5, 13.5);
        path.quadTo(QPointF(3.5, 15.5), QPointF(5.5, 15.5));
        path.lineTo(8.5, 15.5);
        break;
    case Icon::Refresh:
        // Nearly a full turn, its arrowhead at the open end.
        path.arcMoveTo(QRectF(4, 4, 16, 16), 60);
        // A sweep of 280 degrees leaves 80 open at the upper right. The arc's start, about (16,
        // 5.1), is also the point of the arrowhead drawn next.
        path.arcTo(QRectF(4, 4, 16, 16), 60, 280);
        path.moveTo(15, 3.5);
        path.lineTo(16, 5.1);
        path.lineTo(14.2, 6.8);
        break;
    case Icon::Review:
        // A speech bubble holding a star.
        path.moveTo(5, 4);
        path.lineTo(19, 4);
        path.quadTo(QPointF(21, 4), QPointF(21, 6));
        path.lineTo(21, 15);
        path.quadTo(QPointF(21, 17), QPointF(19, 17));
        path.lineTo(8, 17);
        path.lineTo(3, 21);
        path.lineTo(3, 6);
        path.quadTo(QPointF(3, 4), QPointF(5, 4));
        // The bubble has to be stroked before fillPath turns the pen off.
        p.drawPath(path);
        p.save();
        // These act on the star in reverse order: its centre (12, 12.6) goes to the origin, it
        // shrinks to 0.4, and it lands on (12, 10.5). The outer radius of 10 becomes 4, which fits
        // inside the bubble.
        p.translate(12, 10.5);
        p.scale(0.4, 0.4);
        p.translate(-12, -12.6);
        fillPath(p, starPath(), colour);
        p.restore();
        return;
    case Icon::Map:
        // A folded map of three panels.
        path.moveTo(3, 6);
        path.lineTo(9, 3.5);
        path.lineTo(15, 6);
        path.lineTo(21, 3.5);
        path.lineTo(21, 18);
        path.lineTo(15, 20.5);
        path.lineTo(9, 18);
        path.lineTo(3, 20.5);
        path.closeSubpath();
        // The two folds are separate strokes that join the bends in the top and bottom edges.
        path.moveTo(9, 3.5);
        path.lineTo(9, 18);
        path.moveTo(15, 6);
        path.lineTo(15, 20.5);
        break;
    case Icon::Sparkles: {
        // One large four-pointed spark and a small one.
        const auto spark = [&path](QPointF c, qreal r) {
            // Each side bends towards the centre because the centre is its control point. For the
            // large spark, the side from (10, 6) to (17, 13) passes through (11.75, 11.25), only
            // 1.75 from the centre on each axis.
            path.moveTo(c.x(), c.y() - r);
            path.quadTo(c, QPointF(c.x() + r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() + r));
            path.quadTo(c, QPointF(c.x() - r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() - r));
        };
        spark(QPointF(10, 13), 7);
        spark(QPointF(18, 5.5), 3);
        break;
    }
    case Icon::Forum:
        // Two overlapping speech bubbles.
        path.moveTo(3, 4);
        path.lineTo(15, 4);
        path.lineTo(15, 13);
        path.lineTo(7, 13);
        path.lineTo(3, 16);
        path.closeSubpath();
        // The second bubble starts on the first one's right edge and ends on its bottom edge, so
        // the hidden corner is never drawn.
        path.moveTo(15, 8);
        path.lineTo(21, 8);
        path.lineTo(21, 20);
        path.lineTo(17.5, 17);
        path.lineTo(9, 17);
        path.lineTo(9, 13);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
