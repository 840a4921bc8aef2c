/*
 * Paints an icon centred on a rounded square, both coloured from the one colour given to setColor,
 * which asks for a repaint only when that colour differs.
 */
#include "console/admin_icon_badge.h"

#include "console/admin_console_look.h"
#include "icons/icon_painter.h"

#include <QPainter>

AdminIconBadge::AdminIconBadge(Icon icon, int side, int iconSize, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _iconSize(iconSize)
{
    setFixedSize(side, side);
}

void AdminIconBadge::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void AdminIconBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintFrame(painter, box, box.width() / 4, admin_console_look::badgeTint(look(), _color),
               Qt::transparent);
    // Centres the icon: 20 on a side of 38 leaves 9 pixels all round.
    const QRectF square(box.center().x() - _iconSize / 2.0, box.center().y() - _iconSize / 2.0,
                        _iconSize, _iconSize);
    icon_painter::paint(painter, _icon, square, _color);
}
