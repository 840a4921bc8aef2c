/*
 * Paints the icons of the shared controls as vector paths on a 24-unit grid. Painting first enters
 * the grid, which saves the painter and sets scale and pen, then collects the chosen shape in one
 * path, and at the end strokes or fills it and restores the painter. The shapes therefore know
 * nothing of the target box, and pen widths are in grid units and grow with the icon.
 */
#include "icons/kit_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit_icon {

namespace {

// Paths are written on a 24 × 24 grid; `stroke` marks line icons, the rest are filled.
QPainterPath starPath()
{
    QPainterPath path;
    // Ten corners, 36° apart, lie in turn on radius 10 and 4.4. As y grows downwards, -90° points
    // up: corner 0 is the top tip at (12, 2.6) and corner 5 the lower notch at (12, 17). The
    // centre at 12.6 makes up for the lower tips reaching less far than the top one.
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

// Adds an open angle to the path. Pointing up, its ends lie at y = 14.5 and its tip at 9.5;
// pointing down, the two values change places.
void chevron(QPainterPath &path, bool up)
{
    const qreal y1 = up ? 14.5 : 9.5;
    const qreal y2 = up ? 9.5 : 14.5;
    path.moveTo(7, y1);
    path.lineTo(12, y2);
    path.lineTo(17, y1);
}

} // namespace

// The shorter side of the box sets the scale. A 48 × 24 box at the origin gives side 24, so the
// grid moves right by 12 and keeps scale 1. The move must come before the scaling, or the offset
// would be scaled as well.
void enterIconGrid(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

void paint(QPainter &painter, KitIcon icon, const QRectF &box, const QColor &colour)
{
    // Returns before the painter is saved, so there is nothing to restore.
    if (icon == KitIcon::None)
        return;
    enterIconGrid(painter, box, colour);
    QPainterPath path;
    bool fill = false;
    switch (icon) {
    // Dealt with above, but named here so that the switch covers every icon and the compiler can
    // warn when a new one is missing.
    case KitIcon::None:
        break;
    case KitIcon::Close:
        path.moveTo(6.5, 6.5);
        path.lineTo(17.5, 17.5);
        // A moveTo starts a new stroke without joining it to the last one, which is how one path
        // holds several separate lines.
        path.moveTo(17.5, 6.5);
        path.lineTo(6.5, 17.5);
        break;
    case KitIcon::ChevronUp:
        chevron(path, true);
        break;
    case KitIcon::ChevronDown:
        chevron(path, false);
        break;
    case KitIcon::DropDown:
        path.moveTo(7, 10);
        path.lineTo(17, 10);
        path.lineTo(12, 15);
        path.closeSubpath();
        fill = true;
        break;
    case KitIcon::Edit:
        path.moveTo(4, 20);
        path.lineTo(4.8, 15.6);
        path.lineTo(15.5, 4.9);
        path.lineTo(19.1, 8.5);
        path.lineTo(8.4, 19.2);
        path.closeSubpath();
        // This line crosses the pencil's body from edge to edge, parallel to its blunt end.
        path.moveTo(13.2, 7.2);
        path.lineTo(16.8, 10.8);
        break;
    case KitIcon::Flag:
        path.moveTo(6, 21);
        path.lineTo(6, 4);
        path.moveTo(6, 4.5);
        path.lineTo(18, 4.5);
        path.lineTo(15, 8.5);
        path.lineTo(18, 12.5);
        path.lineTo(6, 12.5);
        break;
    case KitIcon::Play:
        path.moveTo(7, 4.5);
        path.lineTo(19.5, 12);
        path.lineTo(7, 19.5);
        path.closeSubpath();
        fill = true;
        break;
    case KitIcon::Star:
        path = starPath();
        fill = true;
        break;
    case KitIcon::StarOutline:
        path = starPath();
        // Replaces the 2-unit pen of the grid with a thinner one; the star stays unfilled.
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    case KitIcon::Block:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        // Both ends lie about 8.49 from the centre, so the bar just meets the circle of radius
        // 8.5.
        path.moveTo(6, 18);
        path.lineTo(18, 6);
        break;
    case KitIcon::Hourglass:
        path.moveTo(6.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.moveTo(6.5, 20.5);
        path.lineTo(17.5, 20.5);
        path.moveTo(8, 3.5);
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
    case KitIcon::Link:
        // The corner radius is half the height, which rounds the ends fully, and the two links
        // overlap between x = 11 and 13.
        path.addRoundedRect(QRectF(2.5, 8, 10.5, 8), 4, 4);
        path.addRoundedRect(QRectF(11, 8, 10.5, 8), 4, 4);
        break;
    case KitIcon::Check:
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19, 7);
        break;
    case KitIcon::CheckBox:
        path.addRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        path.moveTo(8, 12.5);
        path.lineTo(11, 15.5);
        path.lineTo(16.5, 9);
        break;
    case KitIcon::Calendar:
        path.addRoundedRect(QRectF(4, 5.5, 16, 15), 2.5, 2.5);
        path.moveTo(4, 10);
        path.lineTo(20, 10);
        path.moveTo(8.5, 3.5);
        path.lineTo(8.5, 7);
        path.moveTo(15.5, 3.5);
        path.lineTo(15.5, 7);
        break;
    case KitIcon::Clock:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        path.moveTo(12, 7.5);
        path.lineTo(12, 12);
        path.lineTo(15, 14);
        break;
    case KitIcon::Bolt:
        // The outline maps onto itself when turned by half about (12, 12), so moving one corner
        // means moving its opposite too.
        path.moveTo(13.5, 2.5);
        path.lineTo(5.5, 13.5);
        path.lineTo(11.5, 13.5);
        path.lineTo(10.5, 21.5);
        path.lineTo(18.5, 10.5);
        path.lineTo(12.5, 10.5);
        path.closeSubpath();
        fill = true;
        break;
    case KitIcon::Add:
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case KitIcon::Filter:
        path.moveTo(4, 6);
        path.lineTo(20, 6);
        path.moveTo(7, 12);
        path.lineTo(17, 12);
        path.moveTo(10, 18);
        path.lineTo(14, 18);
        break;
    case KitIcon::Tag:
        path.moveTo(3.5, 4.5);
        path.lineTo(3.5, 11.5);
        path.lineTo(12.5, 20.5);
        path.lineTo(20.5, 12.5);
        path.lineTo(11.5, 3.5);
        path.lineTo(4.5, 3.5);
        // The control point sits in the corner, which rounds it, and the curve ends where the
        // outline began, so no closeSubpath is needed.
        path.quadTo(3.5, 3.5, 3.5, 4.5);
        path.addEllipse(QPointF(8, 8), 1.5, 1.5);
        break;
    case KitIcon::Note:
        path.addRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        path.moveTo(8.5, 9);
        path.lineTo(15.5, 9);
        path.moveTo(8.5, 13);
        path.lineTo(15.5, 13);
        path.moveTo(8.5, 17);
        path.lineTo(12.5, 17);
        break;
    case KitIcon::Repeat:
        path.moveTo(5, 11);
        path.lineTo(5, 9);
        path.quadTo(5, 6.5, 7.5, 6.5);
        path.lineTo(18, 6.5);
        path.moveTo(15.5, 4);
        path.lineTo(18, 6.5);
        path.lineTo(15.5, 9);
        // The second arrow is the first turned by half about (12, 12): (5, 11) becomes (19, 13).
        path.moveTo(19, 13);
        path.lineTo(19, 15);
        path.quadTo(19, 17.5, 16.5, 17.5);
        path.lineTo(6, 17.5);
        path.moveTo(8.5, 15);
        path.lineTo(6, 17.5);
        path.lineTo(8.5, 20);
        break;
    }
    // Filled shapes drop the pen, or its width would make them larger than their path.
    if (fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    }
    painter.drawPath(path);
    // Pairs with the save in enterIconGrid.
    painter.restore();
}

} // namespace kit_icon
