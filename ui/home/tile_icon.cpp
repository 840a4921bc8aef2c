/*
 * Draws one vector icon, scaled into the given box. paint() enters a 24-unit grid, the chosen case
 * draws in grid coordinates, and the restore() at the end puts the painter back as it was. Outline
 * cases such as Add or Folder draw with the pen that enterIconGrid left; the others set their own
 * pen and brush first.
 */
#include "home/tile_icon.h"

#include "icons/kit_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tile_icon {

namespace {

// Icons are drawn on a 24-unit grid, as the usual icon sets are.
void strokeCircle(QPainter &p, QPointF centre, qreal radius, qreal width, const QColor &colour)
{
    // The pen stays on the painter, and callers draw their hands and bars with it afterwards. The
    // radius runs to the middle of the stroke: 9 with a width of 2 reaches out to 10.
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

} // namespace

void paint(QPainter &painter, TileIcon icon, const QRectF &box, const QColor &colour)
{
    // Leaves before the grid is entered. Once inside, a case must end with break rather than
    // return, or restore() would be skipped.
    if (icon == TileIcon::None)
        return;
    kit_icon::enterIconGrid(painter, box, colour);
    QPainterPath path;
    switch (icon) {
    case TileIcon::None:
        break;
    case TileIcon::Circle:
        strokeCircle(painter, {12, 12}, 9, 2, colour);
        break;
    case TileIcon::CheckCircle:
        // Without a pen the disc keeps its exact radius of 10, the same outer size as the stroked
        // circle of 9. The tick is white whatever the colour, so it stands out from the disc.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        path.moveTo(7.5, 12.3);
        path.lineTo(10.6, 15.3);
        path.lineTo(16.5, 9.2);
        painter.drawPath(path);
        break;
    case TileIcon::PauseCircle:
        strokeCircle(painter, {12, 12}, 9, 2, colour);
        painter.drawLine(QPointF(10, 8.5), QPointF(10, 15.5));
        painter.drawLine(QPointF(14, 8.5), QPointF(14, 15.5));
        break;
    case TileIcon::Pause:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
        painter.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
        break;
    case TileIcon::Flag:
        path.moveTo(5, 21);
        path.lineTo(5, 4);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        // The pole above is stroked, the cloth is filled without a pen. It has its own path so
        // that the pole is not drawn again, and the point at x = 16 cuts a notch 3 units deep into
        // its free edge.
        painter.setBrush(colour);
        {
            QPainterPath flag;
            flag.moveTo(5, 4);
            flag.lineTo(19, 4);
            flag.lineTo(16, 8.5);
            flag.lineTo(19, 13);
            flag.lineTo(5, 13);
            flag.closeSubpath();
            painter.drawPath(flag);
        }
        break;
    case TileIcon::Timer:
        // The centre sits below the middle to leave room for the button on top: the outer edge
        // runs from 13.5 - 8.5 = 5 down to 22, and the button lies at 2.5.
        strokeCircle(painter, {12, 13.5}, 7.5, 2, colour);
        painter.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
        painter.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
        break;
    case TileIcon::Repeat:
        path.moveTo(4, 11);
        path.lineTo(4, 8);
        path.lineTo(18, 8);
        path.moveTo(15, 5);
        path.lineTo(18, 8);
        path.lineTo(15, 11);
        // The second arrow is the first turned half round the centre, each point (x, y) becoming
        // (24 - x, 24 - y): (4, 11) gives (20, 13). Change both together.
        path.moveTo(20, 13);
        path.lineTo(20, 16);
        path.lineTo(6, 16);
        path.moveTo(9, 13);
        path.lineTo(6, 16);
        path.lineTo(9, 19);
        painter.drawPath(path);
        break;
    case TileIcon::LockClock:
        strokeCircle(painter, {10, 11}, 7.5, 2, colour);
        painter.drawLine(QPointF(10, 11), QPointF(10, 7));
        painter.drawLine(QPointF(10, 11), QPointF(13, 12.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(14, 15, 8, 7), 1.2, 1.2);
        painter.setPen(QPen(colour, 1.6));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half turn, from the
        // right over the top to the left. It ends at y = 14.5, where its stroke meets the lock's
        // body at 15.
        painter.drawArc(QRectF(15.5, 11.5, 5, 6), 0, 180 * 16);
        break;
    case TileIcon::Hourglass:
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.moveTo(6, 21);
        path.lineTo(18, 21);
        path.moveTo(7, 3);
        path.cubicTo(7, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 7, 15, 7, 21);
        // The right side mirrors the left about x = 12, and both pass through (12, 12), which
        // makes the neck.
        path.moveTo(17, 3);
        path.cubicTo(17, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 17, 15, 17, 21);
        painter.drawPath(path);
        break;
    case TileIcon::Chat:
        path.moveTo(4, 5);
        path.lineTo(20, 5);
        path.lineTo(20, 16);
        path.lineTo(9, 16);
        path.lineTo(5, 20);
        path.lineTo(5, 16);
        path.lineTo(4, 16);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    case TileIcon::Folder:
        path.moveTo(3, 6);
        path.lineTo(10, 6);
        path.lineTo(12, 8);
        path.lineTo(21, 8);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    // The braces give star its own scope; without them the later case labels would jump past its
    // initialisation, which does not compile.
    case TileIcon::Star: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points lie 36 degrees apart, with outer and inner radius in turn. The quarter
            // turn taken off starts them at the top, as y grows downwards: i = 0 gives (12, 2.5)
            // and i = 1 about (14.5, 9.1).
            const qreal angle = M_PI / 5 * i - M_PI / 2;
            const qreal radius = i % 2 == 0 ? 10 : 4.2;
            star << QPointF(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
        }
        painter.drawPolygon(star);
        break;
    }
    case TileIcon::OpenInFull:
        path.moveTo(14, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 10);
        path.moveTo(20, 4);
        path.lineTo(13.5, 10.5);
        // The lower arrow is the upper one turned half round the centre: (14, 4) becomes (10, 20).
        path.moveTo(10, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 14);
        path.moveTo(4, 20);
        path.lineTo(10.5, 13.5);
        painter.drawPath(path);
        break;
    case TileIcon::SearchOff:
        strokeCircle(painter, {10, 10}, 6.5, 2, colour);
        painter.drawLine(QPointF(15, 15), QPointF(21, 21));
        painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case TileIcon::Dashboard:
        // Both columns run from 3 to 21 with a gap of 2: heights 10 and 6 on the left, 6 and 10 on
        // the right.
        painter.drawRoundedRect(QRectF(3, 3, 8, 10), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(13, 3, 8, 6), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(3, 15, 8, 6), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(13, 11, 8, 10), 1.5, 1.5);
        break;
    case TileIcon::Add:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    }
    painter.restore();
}

} // namespace tile_icon
