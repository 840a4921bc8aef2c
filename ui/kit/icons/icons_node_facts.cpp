/*
 * Paints one icon of its group, a broad set of marks for dates, links, flags, folders and the
 * like. Most cases add open or closed outlines to a shared path that is stroked once at the end
 * with the pen then current. Solid shapes go through fillPath and return at once, so they get no
 * stroke from that last line. A few cases stroke first and then switch to a fill, which leaves pen
 * and brush altered for the caller. Icons without a case paint nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void nodeFacts(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Bolt:
        path.moveTo(13.5, 2.5);
        path.lineTo(5.5, 13.5);
        path.lineTo(11.5, 13.5);
        path.lineTo(10.5, 21.5);
        path.lineTo(18.5, 10.5);
        path.lineTo(12.5, 10.5);
        path.closeSubpath();
        // Returning the call's void result leaves the function here, so the bolt is not stroked as
        // well.
        return fillPath(p, path, colour);
    case Icon::Star:
        return fillPath(p, starPath(), colour);
    case Icon::StarOutline:
        // A touch finer than the other lines so the outline keeps its points.
        p.setPen(roundPen(colour, 1.8));
        path = starPath();
        break;
    case Icon::Flag:
        path.moveTo(6, 21);
        path.lineTo(6, 4);
        path.moveTo(6, 4.5);
        path.lineTo(18, 4.5);
        path.lineTo(15, 8.5);
        path.lineTo(18, 12.5);
        path.lineTo(6, 12.5);
        break;
    case Icon::FlagFilled: {
        path.moveTo(5, 21);
        path.lineTo(5, 4);
        // The pole is an open line and has no area to fill, so it is stroked here; only the cloth,
        // in a path of its own, goes to fillPath.
        p.drawPath(path);
        QPainterPath flag;
        flag.moveTo(5, 4);
        flag.lineTo(19, 4);
        flag.lineTo(16, 8.5);
        flag.lineTo(19, 13);
        flag.lineTo(5, 13);
        flag.closeSubpath();
        return fillPath(p, flag, colour);
    }
    case Icon::Block:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        path.moveTo(6, 18);
        path.lineTo(18, 6);
        break;
    case Icon::Hourglass:
        path.moveTo(6.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.moveTo(6.5, 20.5);
        path.lineTo(17.5, 20.5);
        path.moveTo(8, 3.5);
        // Both sides of the glass are separate open lines that touch at (12, 12), which forms the
        // neck.
        path.lineTo(8, 7);
        path.lineTo(12, 12);
        path.lineTo(8, 17);
        path.lineTo(8, 20.5);
        path.moveTo(16, 3.5);
        path.lineTo(16, 7);
        path.lineTo(12, 12);
        path.lineTo(16, 17);
        path.lineTo(16, 20.5);
        break;
    case Icon::HourglassCurved:
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.moveTo(6, 21);
        path.lineTo(18, 21);
        path.moveTo(7, 3);
        // Control points straight below the start and straight above the neck make the curve
        // upright at both, so it passes through (12, 12) without a kink into the lower half.
        path.cubicTo(7, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 7, 15, 7, 21);
        path.moveTo(17, 3);
        path.cubicTo(17, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 17, 15, 17, 21);
        break;
    case Icon::Link:
        // The two loops overlap between x = 11 and 13, which makes them read as joined. The corner
        // radius of 4 is half the height, so the ends are round.
        path.addRoundedRect(QRectF(2.5, 8, 10.5, 8), 4, 4);
        path.addRoundedRect(QRectF(11, 8, 10.5, 8), 4, 4);
        break;
    case Icon::Calendar:
        calendarSheet(path);
        break;
    case Icon::Today:
    case Icon::DateRange:
        calendarSheet(path);
        // The sheet needs the caller's pen, so it is stroked before the pen is dropped for the
        // solid day marks. The return below keeps it from being drawn twice.
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        if (icon == Icon::Today) {
            // One day marked.
            p.drawRoundedRect(QRectF(7, 12.5, 5, 5), 1, 1);
        } else {
            // A row of days.
            for (const qreal x : {8.0, 12.0, 16.0})
                p.drawEllipse(QPointF(x, 15), 1.3, 1.3);
        }
        return;
    case Icon::Timeline: {
        // Four points joined by a line that rises and falls, like a day's schedule.
        const QPointF points[] = {{4.5, 16}, {10, 10}, {14.5, 14.5}, {19.5, 8}};
        for (int i = 0; i < 3; ++i) {
            const QLineF line(points[i], points[i + 1]);
            // Each segment stops short of the rings around the points.
            const qreal cut = 2.6 / line.length();
            path.moveTo(line.pointAt(cut));
            path.lineTo(line.pointAt(1 - cut));
        }
        for (const QPointF &point : points)
            path.addEllipse(point, 1.8, 1.8);
        break;
    }
    case Icon::Send:
        // A paper plane pointing right.
        path.moveTo(3, 4.5);
        path.lineTo(21, 12);
        path.lineTo(3, 19.5);
        path.lineTo(5.5, 12);
        path.closeSubpath();
        // closeSubpath puts the current point back at the plane's first corner, so the fold needs
        // its own move to the notch in the tail.
        path.moveTo(5.5, 12);
        path.lineTo(12, 12);
        break;
    case Icon::LinkOff:
        // The chain of the link, cut by a slash.
        path.addRoundedRect(QRectF(2.5, 8, 8.5, 8), 4, 4);
        // This loop starts at 13 while the other ends at 11, so a gap of 2 stands where the
        // unbroken chain overlaps.
        path.addRoundedRect(QRectF(13, 8, 8.5, 8), 4, 4);
        path.moveTo(4, 3.5);
        path.lineTo(20, 20.5);
        break;
    case Icon::AddLink:
        path.addRoundedRect(QRectF(2, 6, 10, 7.5), 3.75, 3.75);
        path.addRoundedRect(QRectF(9.5, 6, 9, 7.5), 3.75, 3.75);
        path.moveTo(18.5, 15);
        path.lineTo(18.5, 22);
        path.moveTo(15, 18.5);
        path.lineTo(22, 18.5);
        break;
    case Icon::SendLater:
        // A paper plane with a small clock beside its tail.
        path.moveTo(2.5, 4);
        path.lineTo(13, 8.5);
        path.moveTo(2.5, 4);
        path.lineTo(4.5, 11);
        path.lineTo(10, 11);
        path.moveTo(4.5, 11);
        path.lineTo(2.5, 18);
        path.lineTo(9, 15.2);
        path.addEllipse(QPointF(16.5, 15.5), 5, 5);
        path.moveTo(16.5, 13);
        path.lineTo(16.5, 15.5);
        path.lineTo(18, 16.5);
        break;
    case Icon::Clock:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        path.moveTo(12, 7.5);
        path.lineTo(12, 12);
        path.lineTo(15, 14);
        break;
    case Icon::Timer:
        strokeCircle(p, {12, 13.5}, 7.5, colour);
        p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
        return;
    case Icon::LockClock:
        strokeCircle(p, {10, 11}, 7.5, colour);
        p.drawLine(QPointF(10, 11), QPointF(10, 7));
        p.drawLine(QPointF(10, 11), QPointF(13, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(14, 15, 8, 7), 1.2, 1.2);
        // The shackle is finer so it reads apart from the clock's ring.
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half of the oval. Its
        // ends lie at y = 14.5, and the default square caps of this pen add 0.8, enough to reach
        // the lock's body at 15.
        p.drawArc(QRectF(15.5, 11.5, 5, 6), 0, 180 * 16);
        return;
    case Icon::Bell:
        path.moveTo(6, 17);
        path.lineTo(6, 11);
        // The arc starts at (6, 11), where the line before it ends, and runs clockwise over the
        // top to (18, 11), so no joining line appears.
        path.arcTo(QRectF(6, 5, 12, 12), 180, -180);
        path.lineTo(18, 17);
        path.moveTo(4, 17);
        path.lineTo(20, 17);
        path.moveTo(10, 20);
        path.lineTo(14, 20);
        break;
    case Icon::Repeat:
        path.moveTo(5, 11);
        path.lineTo(5, 9);
        path.quadTo(5, 6.5, 7.5, 6.5);
        path.lineTo(18, 6.5);
        path.moveTo(15.5, 4);
        path.lineTo(18, 6.5);
        path.lineTo(15.5, 9);
        // The lower arrow is the upper one given a half turn about (12, 12): (5, 11) becomes (19,
        // 13) and the tip (18, 6.5) becomes (6, 17.5). Change both together to keep the balance.
        path.moveTo(19, 13);
        path.lineTo(19, 15);
        path.quadTo(19, 17.5, 16.5, 17.5);
        path.lineTo(6, 17.5);
        path.moveTo(8.5, 15);
        path.lineTo(6, 17.5);
        path.lineTo(8.5, 20);
        break;
    case Icon::RepeatSquare:
        path.moveTo(4, 11);
        path.lineTo(4, 8);
        path.lineTo(18, 8);
        path.moveTo(15, 5);
        path.lineTo(18, 8);
        path.lineTo(15, 11);
        // Again a half turn of the upper arrow: (4, 11) becomes (20, 13) and the tip (18, 8)
        // becomes (6, 16).
        path.moveTo(20, 13);
        path.lineTo(20, 16);
        path.lineTo(6, 16);
        path.moveTo(9, 13);
        path.lineTo(6, 16);
        path.lineTo(9, 19);
        break;
    case Icon::Tag:
        path.moveTo(3.5, 4.5);
        path.lineTo(3.5, 11.5);
        path.lineTo(12.5, 20.5);
        path.lineTo(20.5, 12.5);
        path.lineTo(11.5, 3.5);
        path.lineTo(4.5, 3.5);
        // This curve rounds the corner and ends on the outline's first point, so the tag is
        // complete without closeSubpath.
        path.quadTo(3.5, 3.5, 3.5, 4.5);
        path.addEllipse(QPointF(8, 8), 1.5, 1.5);
        break;
    case Icon::FolderOpen:
        path.moveTo(3, 18.5);
        path.lineTo(3, 6);
        path.lineTo(9.5, 6);
        path.lineTo(11.5, 8);
        path.lineTo(19, 8);
        path.lineTo(19, 10.5);
        // The front flap is a closed shape of its own that shares the corner (3, 18.5) with the
        // back, which stays open on the right.
        path.moveTo(3, 18.5);
        path.lineTo(6, 10.5);
        path.lineTo(21.5, 10.5);
        path.lineTo(18.5, 18.5);
        path.closeSubpath();
        break;
    case Icon::Note:
        path.addRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        path.moveTo(8.5, 9);
        path.lineTo(15.5, 9);
        path.moveTo(8.5, 13);
        path.lineTo(15.5, 13);
        path.moveTo(8.5, 17);
        path.lineTo(12.5, 17);
        break;
    case Icon::Chat:
        path.moveTo(4, 5);
        path.lineTo(20, 5);
        path.lineTo(20, 16);
        path.lineTo(9, 16);
        path.lineTo(5, 20);
        path.lineTo(5, 16);
        path.lineTo(4, 16);
        path.closeSubpath();
        break;
    case Icon::Folder:
        folderOutline(path);
        break;
    case Icon::History:
        turningBack(path);
        // These hands are what sets this icon apart from Restore, which draws the same turning
        // arrow with a dot instead.
        path.moveTo(13, 8);
        path.lineTo(13, 12.5);
        path.lineTo(16, 14.5);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
