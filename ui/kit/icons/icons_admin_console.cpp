/*
 * Draws a further set of line icons on the 24-unit grid. Each case adds its figure to one path,
 * which the call at the end strokes with the pen already on the painter; the colour argument is
 * unnamed because that pen carries it. Unhandled icons return without drawing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace icon_drawings {

void adminConsole(QPainter &p, Icon icon, const QColor &)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Group: {
        // One person in front, a second behind on the right.
        path.addEllipse(QPointF(9, 8.5), 3.5, 3.5);
        path.moveTo(2.5, 20);
        // The shoulders peak at y = 15.5, since the curve covers three quarters of the way from 20
        // to its control points at 14.
        path.cubicTo(QPointF(2.5, 14), QPointF(15.5, 14), QPointF(15.5, 20));
        const QRectF behind(13, 5, 7, 7);
        // The arc runs clockwise from 100 to -100 degrees, so only the right side of the second
        // head is drawn and the side facing the front person stays open.
        path.arcMoveTo(behind, 100);
        path.arcTo(behind, 100, -200);
        path.moveTo(17.5, 14.3);
        path.cubicTo(QPointF(20, 14.8), QPointF(21.5, 17), QPointF(21.5, 20));
        break;
    }
    case Icon::Hub:
        // A centre joined to three outer nodes.
        path.addEllipse(QPointF(12, 12), 2.5, 2.5);
        for (int i = 0; i < 3; ++i) {
            // The nodes sit 120 degrees apart, starting at the top. For i = 0 the spoke runs from
            // the centre's rim at (12, 9.5) to (12, 6.5), just short of the node, whose circle of
            // radius 2.2 around (12, 4.2) ends at 6.4.
            const qreal angle = -M_PI / 2 + i * 2 * M_PI / 3;
            const QPointF towards(std::cos(angle), std::sin(angle));
            path.moveTo(QPointF(12, 12) + towards * 2.5);
            path.lineTo(QPointF(12, 12) + towards * 5.5);
            path.addEllipse(QPointF(12, 12) + towards * 7.8, 2.2, 2.2);
        }
        break;
    case Icon::Euro: {
        const QRectF bow(6.5, 4.5, 13, 15);
        // arcMoveTo puts the pen on the arc's start; without it arcTo would add a line from the
        // path's current point. The 270-degree sweep leaves a quarter open on the right.
        path.arcMoveTo(bow, 45);
        path.arcTo(bow, 45, 270);
        path.moveTo(4, 10);
        path.lineTo(13, 10);
        path.moveTo(4, 14);
        path.lineTo(13, 14);
        break;
    }
    case Icon::Campaign:
        // A megaphone with its handle and three lines of sound.
        path.moveTo(3.5, 9.5);
        path.lineTo(3.5, 14.5);
        path.lineTo(7, 14.5);
        path.lineTo(14, 19);
        path.lineTo(14, 5);
        path.lineTo(7, 9.5);
        path.closeSubpath();
        path.moveTo(6, 14.5);
        path.lineTo(7.5, 20);
        path.moveTo(17.5, 12);
        path.lineTo(21, 12);
        path.moveTo(17, 8);
        path.lineTo(20, 6);
        path.moveTo(17, 16);
        path.lineTo(20, 18);
        break;
    // All three bars stand on y = 17, clear of the axis at 20.5, with heights of 6, 11 and 4.
    case Icon::BarChart:
        path.moveTo(3.5, 20.5);
        path.lineTo(20.5, 20.5);
        path.moveTo(7, 17);
        path.lineTo(7, 11);
        path.moveTo(12, 17);
        path.lineTo(12, 6);
        path.moveTo(17, 17);
        path.lineTo(17, 13);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
