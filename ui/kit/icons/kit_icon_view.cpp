/*
 * Holds an icon and a colour, asks for a repaint when either is set, and has kit_icons::paint fill
 * the whole widget.
 */
#include "icons/kit_icon_view.h"

#include <QPainter>

KitIconView::KitIconView(ViewIcon icon, int px, QColor color, QWidget *parent)
    : QWidget(parent)
    , _icon(icon)
    , _color(std::move(color))
{
    setFixedSize(px, px);
    // Pointer events go to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitIconView::setIcon(ViewIcon icon)
{
    _icon = icon;
    update();
}

void KitIconView::setColor(const QColor &color)
{
    _color = color;
    update();
}

void KitIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    kit_icons::paint(p, _icon, QRectF(rect()), _color);
}
