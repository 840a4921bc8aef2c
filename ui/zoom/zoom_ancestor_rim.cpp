/*
 * Draws a tappable rim whose lift and colours follow a single hover tween. hoverChanged() sets the
 * tween's target, the tween's steps ask for a repaint, and paintEvent() derives the box, the
 * border and the ink from the value at that moment. setBox() keeps the widget taller than the box
 * it is given, so the raised shape stays inside the widget.
 */
#include "zoom/zoom_ancestor_rim.h"

#include "app_translations.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "zoom/zoom_window_rules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

ZoomAncestorRim::ZoomAncestorRim(QString title, Colors colors, const Translator &texts,
                                 std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _title(std::move(title))
    , _colors(std::move(colors))
    , _onTap(std::move(onTap))
    , _hover(new KitTween(
          0, 140, [this] { update(); }, this, QEasingCurve::OutCubic))
{
    setTappable(true);
    setToolTip(texts(QStringLiteral("zoom_back_to_level"), {{QStringLiteral("title"), _title}}));
}

void ZoomAncestorRim::setBox(const QRectF &box)
{
    // Only the top edge moves: a box at y 100, 60 high, gives a widget at y 97, 63 high. Fractions
    // round outwards, so no part of the box is cut off.
    setGeometry(box.adjusted(0, -lift, 0, 0).toAlignedRect());
}

qreal ZoomAncestorRim::hoverProgress() const
{
    return _hover->value();
}

void ZoomAncestorRim::hoverChanged()
{
    _hover->setTarget(isHovered() ? 1 : 0);
}

void ZoomAncestorRim::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

void ZoomAncestorRim::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal lit = _hover->value();
    // At rest the box starts 3 px down, fully hovered at 0. Its height stays the same, so the
    // bottom edge rises with it.
    const QRectF box(0, lift - lift * lit, width(), height() - lift);
    const qreal radius = 14;
    QPainterPath shape;
    // Only the top corners are rounded: the window covers the rest.
    shape.moveTo(box.left(), box.bottom());
    shape.lineTo(box.left(), box.top() + radius);
    shape.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
    shape.lineTo(box.right() - radius, box.top());
    shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
    shape.lineTo(box.right(), box.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(_colors.fill);
    painter.drawPath(shape);
    const qreal borderWidth = 1 + 0.4 * lit;
    painter.setPen(QPen(kit_look::mix(_colors.border, _colors.hover, lit), borderWidth));
    painter.setBrush(Qt::NoBrush);
    // Shifted by half the pen so the top stroke lies inside the box and is not clipped when fully
    // lifted. The path is left open, so the bottom gets no border.
    painter.drawPath(shape.translated(0, borderWidth / 2));
    paintFocusFrame(painter, QRectF(box.left(), box.top(), box.width(), zoom_window_rules::rimBand),
                    6);

    const QColor ink = kit_look::mix(_colors.text, _colors.hover, lit);
    const QFont font = look().font(10, 600);
    const QFontMetricsF metrics(font);
    // Takes off 24 px of margin, the 13 px arrow and the 3 px gap; a very narrow box gives 0, not
    // a negative width.
    const qreal room = std::max<qreal>(0, box.width() - 24 - 13 - 3);
    const QString text = metrics.elidedText(_title, Qt::ElideRight, room);
    const qreal rowWidth = 13 + 3 + metrics.horizontalAdvance(text);
    const QRectF band(box.left(), box.top(), box.width(), zoom_window_rules::rimBand);
    const qreal left = band.center().x() - rowWidth / 2;
    icon_painter::paint(painter, Icon::ArrowUp, QRectF(left, band.center().y() - 6.5, 13, 13), ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + 16, band.top(), rowWidth - 16 + 1, band.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}
