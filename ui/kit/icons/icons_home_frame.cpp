/*
 * Paints one icon of its group in a square of about 24 units centred on (12, 12), y growing
 * downwards. Plain outlines gather in one path, which the last line strokes with the painter's
 * current pen and brush, so the caller must set both beforehand. Cases that need solid parts or
 * another pen paint directly and return before that last stroke. They leave pen and brush changed,
 * so a caller that paints on must reset them. An icon with no case here paints nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace icon_drawings {

void homeFrame(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Insights:
        // A rising line of three points over a baseline.
        path.moveTo(3.5, 20.5);
        path.lineTo(20.5, 20.5);
        path.moveTo(4.5, 16);
        path.lineTo(9.5, 10.5);
        path.lineTo(13.5, 14);
        path.lineTo(20, 6.5);
        p.drawPath(path);
        // The line has to be stroked before the pen is dropped; the dots on its last three corners
        // are then filled without an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const QPointF &dot : {QPointF(9.5, 10.5), QPointF(13.5, 14), QPointF(20, 6.5)})
            p.drawEllipse(dot, 1.7, 1.7);
        return;
    case Icon::AgendaView:
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
        p.drawLine(QPointF(7.5, 7.75), QPointF(16.5, 7.75));
        p.drawLine(QPointF(7.5, 16.25), QPointF(16.5, 16.25));
        return;
    case Icon::GridView:
        for (const qreal x : {3.5, 13.5})
            for (const qreal y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
        return;
    case Icon::AdminPanel:
        // A shield with a person's head and shoulders.
        path.moveTo(12, 2.5);
        path.lineTo(19.5, 5.5);
        path.lineTo(19.5, 11.5);
        path.cubicTo(QPointF(19.5, 16.5), QPointF(16, 20), QPointF(12, 21.5));
        path.cubicTo(QPointF(8, 20), QPointF(4.5, 16.5), QPointF(4.5, 11.5));
        path.lineTo(4.5, 5.5);
        path.closeSubpath();
        path.addEllipse(QPointF(12, 10), 2.3, 2.3);
        path.moveTo(8.5, 16.5);
        path.quadTo(12, 12.5, 15.5, 16.5);
        break;
    case Icon::LightMode:
        strokeCircle(p, {12, 12}, 4, colour);
        p.setPen(roundPen(colour));
        for (int i = 0; i < 8; ++i) {
            // Rays stand 45 degrees apart. For i = 1 the ray runs from about (16.95, 16.95) to
            // (18.72, 18.72), starting 3 units outside the circle of radius 4.
            const qreal angle = i * M_PI / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(angle), 12 + 7 * std::sin(angle)),
                       QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle)));
        }
        return;
    case Icon::DarkMode:
        // A crescent: the outer arc and the bite taken out of it.
        path.moveTo(19.5, 14.5);
        // Qt counts arc angles anticlockwise from three o'clock, so the negative sweep runs
        // clockwise from the lower right round to 50 degrees, about (17.4, 5). The cubic then
        // bends back to the starting point.
        path.arcTo(QRectF(3, 3, 17.5, 17.5), -20, -290);
        path.cubicTo(QPointF(8.5, 9), QPointF(12, 16.5), QPointF(19.5, 14.5));
        break;
    case Icon::Settings:
        // A cog: eight teeth round a ring.
        strokeCircle(p, {12, 12}, 3, colour);
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        // Flat caps end the teeth exactly at radius 6.5 and 9.5; round caps would push this 3 wide
        // pen another 1.5 out at both ends.
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle)),
                       QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle)));
        }
        return;
    case Icon::Person:
    case Icon::PersonAdd: {
        // Shifting the figure 2.5 to the left makes room for the plus: the shoulders then span 2.5
        // to 16.5, where the plus begins, instead of 5 to 19.
        const qreal x = icon == Icon::PersonAdd ? 9.5 : 12;
        path.addEllipse(QPointF(x, 8), 3.8, 3.8);
        path.moveTo(x - 7, 20.5);
        path.cubicTo(QPointF(x - 7, 14), QPointF(x + 7, 14), QPointF(x + 7, 20.5));
        if (icon == Icon::PersonAdd) {
            path.moveTo(19.5, 7);
            path.lineTo(19.5, 13);
            path.moveTo(16.5, 10);
            path.lineTo(22.5, 10);
        }
        break;
    }
    case Icon::Logout:
        path.moveTo(10, 3.5);
        path.lineTo(4.5, 3.5);
        path.lineTo(4.5, 20.5);
        path.lineTo(10, 20.5);
        path.moveTo(9.5, 12);
        path.lineTo(20.5, 12);
        path.moveTo(16.5, 8);
        path.lineTo(20.5, 12);
        path.lineTo(16.5, 16);
        break;
    case Icon::Sparkle:
        // A four-pointed star with a small one beside it.
        path.moveTo(10, 3);
        path.quadTo(11, 10, 17, 11);
        path.quadTo(11, 12, 10, 19);
        path.quadTo(9, 12, 3, 11);
        path.quadTo(9, 10, 10, 3);
        path.closeSubpath();
        path.moveTo(18, 15.5);
        path.lineTo(18, 21);
        path.moveTo(15.25, 18.25);
        path.lineTo(20.75, 18.25);
        break;
    case Icon::WifiOff:
        for (const qreal radius : {4.0, 8.5, 13.0}) {
            const QRectF ring(12 - radius, 19 - radius, 2 * radius, 2 * radius);
            // Moving to the arc's start first keeps the rings apart; arcTo alone would draw a line
            // from the previous one. The sweep from 45 to 135 degrees is centred straight above
            // (12, 19).
            path.arcMoveTo(ring, 45);
            path.arcTo(ring, 45, 90);
        }
        path.moveTo(3.5, 3.5);
        path.lineTo(20.5, 20.5);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 19), 1.6, 1.6);
        return;
    case Icon::Undo:
    case Icon::Redo: {
        const bool undo = icon == Icon::Undo;
        // Redo is Undo mirrored about x = 12: the arrow tip at x(4) stays at 4 for Undo and lands
        // on 20 for Redo.
        const auto x = [undo](qreal value) { return undo ? value : 24 - value; };
        path.moveTo(x(8.5), 5.5);
        path.lineTo(x(4), 10);
        path.lineTo(x(8.5), 14.5);
        path.moveTo(x(4), 10);
        path.lineTo(x(14), 10);
        path.cubicTo(QPointF(x(22), 10), QPointF(x(22), 19.5), QPointF(x(14), 19.5));
        path.lineTo(x(8), 19.5);
        break;
    }
    case Icon::MarkUnread: {
        const QRectF letter(2.4, 6, 16.5, 13);
        p.drawRoundedRect(letter, 1.44, 1.44);
        p.drawPolyline(QPolygonF({QPointF(3.4, 7.2), QPointF(10.65, 12.6), QPointF(17.9, 7.2)}));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(19, 5.5), 3.2, 3.2);
        return;
    }
    case Icon::UnfoldMore:
        chevron(path, true);
        path.translate(0, -3.5);
        {
            // The lower chevron needs its own path, because translate moves all that a path
            // already holds and would shift the upper one again.
            QPainterPath lower;
            chevron(lower, false);
            lower.translate(0, 3.5);
            path.addPath(lower);
        }
        break;
    case Icon::SidePanel:
        // A window with a panel along its right side.
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2.5, 2.5);
        p.drawLine(QPointF(14.5, 4.5), QPointF(14.5, 19.5));
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
