/*
 * Draws the code, quote and list icons with the pen the caller has set, mostly by collecting
 * strokes in one path that is drawn at the end. The three list icons share their text lines and
 * differ only in the markers on the left.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void textFormatting(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Bold:
    case Icon::Italic:
    case Icon::Underline:
    case Icon::Strikethrough:
    case Icon::Heading:
        return;
    case Icon::Code:
        path.moveTo(8.5, 7);
        path.lineTo(3.5, 12);
        path.lineTo(8.5, 17);
        path.moveTo(15.5, 7);
        path.lineTo(20.5, 12);
        path.lineTo(15.5, 17);
        path.moveTo(13.5, 5);
        path.lineTo(10.5, 19);
        break;
    case Icon::Quote:
        // Two closing quotation marks.
        for (const qreal x : {5.0, 13.0}) {
            // For x = 5 the dot spans 5 to 10, and its tail leaves the right edge at (10, 9.5) and
            // curves down to (5, 18).
            path.addEllipse(QPointF(x + 2.5, 9.5), 2.5, 2.5);
            path.moveTo(x + 5, 9.5);
            path.quadTo(x + 5, 15.5, x, 18);
        }
        break;
    case Icon::BulletList:
    case Icon::NumberedList:
    case Icon::Checklist:
        for (const qreal y : {6.0, 12.0, 18.0}) {
            path.moveTo(10, y);
            path.lineTo(20.5, y);
        }
        // The lines are drawn before the markers because the bullets below need the pen switched
        // off, which would make these open lines vanish. Clearing the path keeps them from being
        // drawn twice.
        p.drawPath(path);
        path.clear();
        if (icon == Icon::Checklist) {
            path.moveTo(3, 6.5);
            path.lineTo(4.5, 8);
            path.lineTo(7, 5);
            path.moveTo(3, 12.5);
            path.lineTo(4.5, 14);
            path.lineTo(7, 11);
            // The third row is an unticked box from y = 16 to 20, centred on its line at 18.
            path.addRoundedRect(QRectF(3, 16, 4, 4), 1, 1);
            break;
        }
        if (icon == Icon::NumberedList) {
            // 1, 2 and 3 in strokes.
            path.moveTo(4, 4.5);
            path.lineTo(5.5, 3.5);
            path.lineTo(5.5, 8.5);
            path.moveTo(3.5, 10);
            path.quadTo(6.5, 9, 6.5, 11);
            path.lineTo(3.5, 14);
            path.lineTo(6.8, 14);
            path.moveTo(3.5, 16);
            path.lineTo(6.5, 16);
            path.lineTo(4.8, 18);
            path.quadTo(7.2, 18.2, 6.2, 20);
            path.lineTo(3.5, 20.2);
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(5, y), 1.6, 1.6);
        return;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
