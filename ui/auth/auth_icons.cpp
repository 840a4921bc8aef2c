/*
 * Draws the sign-in screen's line icons as vector strokes. icon() passes a drawing function to
 * kit_icons::drawn, and paint() sets up the pen before it draws the chosen shape. Offsets are
 * fractions of the box width, vertical ones too, so the shapes are laid out for a square box.
 */
#include "auth/auth_icons.h"

#include "icons/kit_icons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace auth_icons {

namespace {

// Relies on the pen and empty brush set by paint(). A quadratic curve reaches half its control
// point's height: in a box 100 wide the lid bulges 31 above and below the centre.
void paintEye(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const qreal w = r.width();
    QPainterPath lid;
    lid.moveTo(r.left() + w * 0.06, c.y());
    lid.quadTo(c.x(), c.y() - w * 0.62, r.right() - w * 0.06, c.y());
    lid.quadTo(c.x(), c.y() + w * 0.62, r.left() + w * 0.06, c.y());
    p.drawPath(lid);
    p.drawEllipse(c, w * 0.13, w * 0.13);
}

void paint(QPainter &p, AuthIcon kind, const QRectF &r, const QColor &color)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the box but not below 1.2: a width of 22 gives 2, a width of 11 gives
    // 1.2.
    p.setPen(QPen(color, std::max<qreal>(1.2, r.width() / 11), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const qreal w = r.width();
    switch (kind) {
    case AuthIcon::Mail: {
        const QRectF letter = r.adjusted(w * 0.1, w * 0.2, -w * 0.1, -w * 0.2);
        p.drawRoundedRect(letter, w * 0.06, w * 0.06);
        p.drawPolyline(QPolygonF({letter.topLeft() + QPointF(w * 0.04, w * 0.05),
                                  QPointF(c.x(), c.y() + w * 0.02),
                                  letter.topRight() + QPointF(-w * 0.04, w * 0.05)}));
        break;
    }
    case AuthIcon::Eye:
        paintEye(p, r);
        break;
    case AuthIcon::EyeOff:
        paintEye(p, r);
        p.drawLine(QPointF(r.left() + w * 0.15, r.top() + w * 0.15),
                   QPointF(r.right() - w * 0.15, r.bottom() - w * 0.15));
        break;
    case AuthIcon::ArrowBack:
        // In a box of 100 the shaft runs from x 20 to 80, and both strokes of the head meet at its
        // left end.
        p.drawLine(QPointF(r.left() + w * 0.2, c.y()), QPointF(r.right() - w * 0.2, c.y()));
        p.drawPolyline(QPolygonF({QPointF(c.x() - w * 0.02, r.top() + w * 0.24),
                                  QPointF(r.left() + w * 0.2, c.y()),
                                  QPointF(c.x() - w * 0.02, r.bottom() - w * 0.24)}));
        break;
    }
}

} // namespace

QIcon icon(AuthIcon kind, int px, const QColor &color)
{
    // Kind and colour are captured by value, so the function does not depend on this call's
    // arguments.
    return kit_icons::drawn(
        px, [kind, color](QPainter &p, const QRectF &box) { paint(p, kind, box, color); });
}

} // namespace auth_icons
