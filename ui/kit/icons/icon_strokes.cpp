/*
 * Shapes shared by the section drawings, in coordinates of the 24-unit grid. Functions that take a
 * path only append to it and leave the stroking to the caller; those that take a painter draw at
 * once. strokeCircle and fillPath also leave their own pen and brush set, so whatever is drawn
 * after them must set its own or restore the painter.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace icon_drawings {

QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The ring icons were drawn with a plain pen, so their hands keep square ends.
void strokeCircle(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    p.setPen(QPen(colour, kStroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

// Without a pen the shape keeps its exact outline instead of growing by half a line width on each
// side.
void fillPath(QPainter &p, const QPainterPath &path, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Ten corners 36 degrees apart alternate between the outer and inner radius. The angle starts at
// -90 degrees, which is up because y grows downwards: corner 0 lies at (12, 2.6) and corner 1 at
// about (14.6, 9.0). The centre is (12, 12.6), which anyone scaling the star about its middle must
// use.
QPainterPath starPath()
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 10.0 : 4.4;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(12 + radius * std::cos(angle), 12.6 + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void chevron(QPainterPath &path, bool up)
{
    // A smaller y is higher, so pointing up puts the ends at 14.5 and the tip at 9.5.
    const qreal y1 = up ? 14.5 : 9.5;
    const qreal y2 = up ? 9.5 : 14.5;
    path.moveTo(7, y1);
    path.lineTo(12, y2);
    path.lineTo(17, y1);
}

// The calendar sheet with its two rings; the day icons mark days on it.
void calendarSheet(QPainterPath &path)
{
    path.addRoundedRect(QRectF(4, 5.5, 16, 15), 2.5, 2.5);
    path.moveTo(4, 10);
    path.lineTo(20, 10);
    path.moveTo(8.5, 3.5);
    path.lineTo(8.5, 7);
    path.moveTo(15.5, 3.5);
    path.lineTo(15.5, 7);
}

// A folder with its tab at the top left.
void folderOutline(QPainterPath &path)
{
    path.moveTo(3, 6);
    path.lineTo(10, 6);
    path.lineTo(12, 8);
    path.lineTo(21, 8);
    path.lineTo(21, 19);
    path.lineTo(3, 19);
    path.closeSubpath();
}

void document(QPainterPath &path)
{
    path.moveTo(4.8, 1.92);
    path.lineTo(12, 1.92);
    path.lineTo(19.2, 9.12);
    path.lineTo(19.2, 22.08);
    path.lineTo(4.8, 22.08);
    path.closeSubpath();
}

// Strokes with whatever pen and brush the painter holds, so the caller must set them first.
void picture(QPainter &p, bool broken)
{
    const QRectF frame(2.88, 3.6, 18.24, 16.8);
    p.drawRoundedRect(frame, 1.92, 1.92);
    QPainterPath hills;
    hills.moveTo(frame.left(), frame.bottom() - frame.height() * 0.15);
    hills.lineTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.bottom() - frame.height() * 0.3);
    hills.lineTo(frame.right(), frame.top() + frame.height() * 0.35);
    p.drawPath(hills);
    if (broken)
        p.drawLine(QPointF(2.4, 21.6), QPointF(21.6, 2.4));
}

void eye(QPainter &p)
{
    QPainterPath lid;
    lid.moveTo(1.44, 12);
    // A quadratic curve gets only halfway to its control point, so the lid peaks at y = 4.56
    // rather than -2.88, and its lower half bottoms out at 19.44.
    lid.quadTo(12, -2.88, 22.56, 12);
    lid.quadTo(12, 26.88, 1.44, 12);
    p.drawPath(lid);
    p.drawEllipse(QPointF(12, 12), 3.12, 3.12);
}

// An arrow turning back round a clock face (history and restore).
void turningBack(QPainterPath &path)
{
    path.moveTo(5, 12);
    // The arc starts at the far left, and the negative sweep runs clockwise over the top. It stops
    // after 300 degrees, leaving a 60-degree gap at the lower left below the arrowhead.
    path.arcTo(QRectF(4.5, 3.5, 17, 17), 180, -300);
    path.moveTo(2.5, 9.5);
    path.lineTo(5, 12.5);
    path.lineTo(7.5, 9.5);
}

} // namespace icon_drawings
