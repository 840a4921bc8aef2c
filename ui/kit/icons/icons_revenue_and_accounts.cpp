/*
 * Paints one icon of its group purely as line work: the chosen case fills a path, and the single
 * call at the end strokes it. The colour argument has no name because nothing here uses it; colour
 * and width come from the pen the caller has set. The painter's state is therefore not changed,
 * and an icon without a case draws nothing.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace icon_drawings {

void revenueAndAccounts(QPainter &p, Icon icon, const QColor &)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Warning:
        // A triangle with an exclamation mark.
        path.moveTo(12, 3);
        path.lineTo(22, 20.5);
        path.lineTo(2, 20.5);
        path.closeSubpath();
        path.moveTo(12, 9.5);
        path.lineTo(12, 14);
        path.moveTo(12, 17.2);
        // A line of 0.1 shows as a dot whose size comes from the pen's width and caps.
        path.lineTo(12, 17.3);
        break;
    case Icon::Verified:
        // A rosette of eight points with a tick.
        for (int i = 0; i < 16; ++i) {
            // Sixteen corners stand 22.5 degrees apart, and the quarter turn taken off puts the
            // first at the top. Radius 10 and 8 alternate: i = 0 gives (12, 2), i = 1 about (15.1,
            // 4.6).
            const qreal angle = i * M_PI / 8 - M_PI / 2;
            const qreal radius = i % 2 == 0 ? 10 : 8;
            const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            // The first corner must be a move, or the outline would begin with a line from (0, 0).
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        path.moveTo(8.2, 12.2);
        path.lineTo(10.8, 14.8);
        path.lineTo(15.8, 9.6);
        break;
    case Icon::Calculator:
        path.addRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        path.moveTo(8.5, 6.5);
        path.lineTo(15.5, 6.5);
        path.moveTo(8.5, 11);
        path.lineTo(8.6, 11);
        path.moveTo(12, 11);
        path.lineTo(12.1, 11);
        path.moveTo(15.5, 11);
        path.lineTo(15.6, 11);
        path.moveTo(8.5, 14.5);
        path.lineTo(8.6, 14.5);
        path.moveTo(12, 14.5);
        path.lineTo(12.1, 14.5);
        // The last column's key is two rows tall and the key below is two columns wide; the others
        // are dots made of very short lines.
        path.moveTo(15.5, 14.5);
        path.lineTo(15.5, 18);
        path.moveTo(8.5, 18);
        path.lineTo(12.1, 18);
        break;
    case Icon::Wallet:
        path.addRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        path.moveTo(5, 6);
        path.lineTo(16, 3);
        path.lineTo(17, 6);
        path.addRoundedRect(QRectF(15, 11, 6, 4), 1.5, 1.5);
        break;
    case Icon::Premium:
        // A medal on two ribbons.
        path.addEllipse(QRectF(6, 2.5, 12, 12));
        path.moveTo(8.5, 13.5);
        path.lineTo(7.5, 21.5);
        path.lineTo(12, 19);
        path.lineTo(16.5, 21.5);
        path.lineTo(15.5, 13.5);
        path.moveTo(12, 6);
        path.lineTo(13.2, 8.1);
        path.lineTo(14.8, 8.4);
        path.lineTo(13.6, 9.9);
        path.lineTo(13.9, 11.5);
        path.lineTo(12, 10.7);
        path.lineTo(10.1, 11.5);
        path.lineTo(10.4, 9.9);
        path.lineTo(9.2, 8.4);
        path.lineTo(10.8, 8.1);
        path.closeSubpath();
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
