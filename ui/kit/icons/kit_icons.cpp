/*
 * Draws the line icons of the file views at fractions of the target box instead of on a fixed
 * grid, so they scale with its width. The paint function sets one pen for the whole icon and
 * leaves the painter as it found it. For buttons, icon wraps that painting in a callback, and
 * drawn runs it on a transparent pixmap of double density. Choosing the icon for a file type is a
 * separate mapping.
 */
#include "icons/kit_icons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kit_icons {

namespace {

// Outlines a page with its top right corner cut off. In a 100 × 100 box at the origin the page
// spans x 20 to 80 and y 8 to 92, and with a fold of 30 the cut runs from (50, 8) to (80, 38).
void paintDocument(QPainter &p, const QRectF &r)
{
    QPainterPath page;
    const qreal fold = r.width() * 0.3;
    page.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.08);
    page.lineTo(r.right() - r.width() * 0.2 - fold, r.top() + r.height() * 0.08);
    page.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.08 + fold);
    page.lineTo(r.right() - r.width() * 0.2, r.bottom() - r.height() * 0.08);
    page.lineTo(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.08);
    page.closeSubpath();
    p.drawPath(page);
}

// Draws a frame with a zigzag of hills from its left to its right edge. The hills are an open path
// and stay a mere line because paint has cleared the brush. A broken picture gets a stroke across
// it from bottom left to top right.
void paintPicture(QPainter &p, const QRectF &r, bool broken)
{
    const QRectF frame =
        r.adjusted(r.width() * 0.12, r.height() * 0.15, -r.width() * 0.12, -r.height() * 0.15);
    p.drawRoundedRect(frame, r.width() * 0.08, r.width() * 0.08);
    QPainterPath hills;
    hills.moveTo(frame.left(), frame.bottom() - frame.height() * 0.15);
    hills.lineTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.bottom() - frame.height() * 0.3);
    hills.lineTo(frame.right(), frame.top() + frame.height() * 0.35);
    p.drawPath(hills);
    if (broken)
        p.drawLine(QPointF(r.left() + r.width() * 0.1, r.bottom() - r.height() * 0.1),
                   QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.1));
}

} // namespace

void paint(QPainter &p, ViewIcon icon, const QRectF &box, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is an eleventh of the width but at least 1.2, so it stops thinning below a width of
    // 13.2: 22 gives 2, while 11 gives 1.2 instead of 1.
    QPen pen(color, std::max<qreal>(1.2, box.width() / 11), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = box;
    const QPointF c = r.center();
    // Most vertical offsets are fractions of the width too, so the shapes keep their proportions
    // only in a square box.
    const qreal w = r.width();
    switch (icon) {
    case ViewIcon::AttachFile: {
        // A paper clip: two nested rounded loops.
        const QRectF outer(c.x() - w * 0.2, r.top() + w * 0.1, w * 0.4, w * 0.8);
        p.drawRoundedRect(outer, w * 0.2, w * 0.2);
        p.drawLine(QPointF(c.x(), r.top() + w * 0.32), QPointF(c.x(), r.bottom() - w * 0.25));
        break;
    }
    case ViewIcon::CheckCircle:
        p.drawEllipse(r.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08));
        p.drawPolyline(QPolygonF({QPointF(r.left() + w * 0.3, c.y()),
                                  QPointF(r.left() + w * 0.45, c.y() + w * 0.15),
                                  QPointF(r.left() + w * 0.72, c.y() - w * 0.15)}));
        break;
    case ViewIcon::ErrorOutline:
        p.drawEllipse(r.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08));
        p.drawLine(QPointF(c.x(), r.top() + w * 0.28), QPointF(c.x(), c.y() + w * 0.06));
        // With round caps a point becomes a dot as wide as the pen.
        p.drawPoint(QPointF(c.x(), r.bottom() - w * 0.28));
        break;
    case ViewIcon::Image:
    case ViewIcon::BrokenImage:
        paintPicture(p, r, icon == ViewIcon::BrokenImage);
        break;
    case ViewIcon::PdfDocument:
    case ViewIcon::Document:
        paintDocument(p, r);
        if (icon == ViewIcon::PdfDocument) {
            QFont font = p.font();
            // The floor of 4 keeps the size valid in tiny boxes: width 24 gives 6, while width 12
            // would give 3 and gets 4.
            font.setPixelSize(std::max(4, int(w * 0.26)));
            font.setBold(true);
            p.setFont(font);
            // Lowering only the top edge by 0.2 of the width moves the centred text down by 0.1.
            p.drawText(r.adjusted(0, w * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("PDF"));
        } else {
            for (qreal y : {0.45, 0.6, 0.75})
                p.drawLine(QPointF(r.left() + w * 0.32, r.top() + w * y),
                           QPointF(r.right() - w * 0.32, r.top() + w * y));
        }
        break;
    case ViewIcon::Close:
        p.drawLine(QPointF(r.left() + w * 0.25, r.top() + w * 0.25),
                   QPointF(r.right() - w * 0.25, r.bottom() - w * 0.25));
        p.drawLine(QPointF(r.right() - w * 0.25, r.top() + w * 0.25),
                   QPointF(r.left() + w * 0.25, r.bottom() - w * 0.25));
        break;
    case ViewIcon::OpenInNew:
        // The frame starts at the middle of the top edge and runs round by the left to the middle
        // of the right edge, leaving the top right corner open for the arrow.
        p.drawPolyline(QPolygonF({QPointF(c.x(), r.top() + w * 0.18),
                                  QPointF(r.left() + w * 0.18, r.top() + w * 0.18),
                                  QPointF(r.left() + w * 0.18, r.bottom() - w * 0.18),
                                  QPointF(r.right() - w * 0.18, r.bottom() - w * 0.18),
                                  QPointF(r.right() - w * 0.18, c.y())}));
        p.drawLine(QPointF(c.x(), c.y()), QPointF(r.right() - w * 0.12, r.top() + w * 0.12));
        p.drawPolyline(QPolygonF({QPointF(r.right() - w * 0.4, r.top() + w * 0.12),
                                  QPointF(r.right() - w * 0.12, r.top() + w * 0.12),
                                  QPointF(r.right() - w * 0.12, r.top() + w * 0.4)}));
        break;
    case ViewIcon::LightBulb:
        p.drawEllipse(QRectF(c.x() - w * 0.26, r.top() + w * 0.08, w * 0.52, w * 0.52));
        p.drawLine(QPointF(c.x() - w * 0.14, r.bottom() - w * 0.24),
                   QPointF(c.x() + w * 0.14, r.bottom() - w * 0.24));
        p.drawLine(QPointF(c.x() - w * 0.1, r.bottom() - w * 0.1),
                   QPointF(c.x() + w * 0.1, r.bottom() - w * 0.1));
        break;
    }
    // Also undoes the font that the PDF label set.
    p.restore();
}

ViewIcon forFile(file_utils::FileIcon icon)
{
    switch (icon) {
    case file_utils::FileIcon::Picture:
        return ViewIcon::Image;
    case file_utils::FileIcon::PdfDocument:
        return ViewIcon::PdfDocument;
    case file_utils::FileIcon::PaperClip:
        return ViewIcon::AttachFile;
    // File types without an icon of their own show the plain document.
    default:
        return ViewIcon::Document;
    }
}

} // namespace kit_icons

namespace kit_icons {

QIcon icon(ViewIcon kind, int px, const QColor &color)
{
    // The callback runs before drawn returns, so nothing it captures has to outlive this call.
    return drawn(px, [kind, color](QPainter &p, const QRectF &box) { paint(p, kind, box, color); });
}

QIcon drawn(int px, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    // For px = 16 the pixmap has 32 × 32 device pixels. The ratio must be set before the painter
    // opens, so that painting still happens in 16 × 16 logical units.
    QPixmap pixmap(px * 2, px * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // This is the parameter, which hides the function of the same name.
    paint(p, QRectF(0, 0, px, px));
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

} // namespace kit_icons
