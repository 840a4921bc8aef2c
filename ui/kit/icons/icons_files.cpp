/*
 * Draws attachment and file icons on the 24-unit grid with the painter's own pen, sharing the page
 * outline and the picture frame from icon_drawings. Cases either fill the common path for the
 * final stroke or draw directly and return.
 */
#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void files(QPainter &p, Icon icon, const QColor &)
{
    QPainterPath path;
    switch (icon) {
    case Icon::AttachFile:
        // A paper clip as two nested loops, for the small file hints.
        p.drawRoundedRect(QRectF(7.2, 2.4, 9.6, 19.2), 4.8, 4.8);
        p.drawLine(QPointF(12, 7.68), QPointF(12, 18));
        return;
    case Icon::PaperClip:
        path.moveTo(16.5, 7);
        path.lineTo(16.5, 16.5);
        // A sweep of -180 from angle 0 goes clockwise under the bottom, from the right side to the
        // left; starting at 180 it goes over the top instead. Alternating the two winds the wire
        // inwards.
        path.arcTo(QRectF(8, 12.5, 8.5, 8.5), 0, -180);
        path.lineTo(8, 6.5);
        path.arcTo(QRectF(8, 3, 6, 6), 180, -180);
        path.lineTo(14, 16);
        path.arcTo(QRectF(10.5, 14, 3.5, 3.5), 0, -180);
        path.lineTo(10.5, 8);
        break;
    case Icon::Image:
    case Icon::BrokenImage:
        picture(p, icon == Icon::BrokenImage);
        return;
    case Icon::Document:
        document(path);
        p.drawPath(path);
        for (qreal y : {10.8, 14.4, 18.0})
            p.drawLine(QPointF(7.68, y), QPointF(16.32, y));
        return;
    // Only the page is drawn here; icon_painter adds the letters over it afterwards.
    case Icon::PdfDocument:
        document(path);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
