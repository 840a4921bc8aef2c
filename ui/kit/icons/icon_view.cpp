/*
 * A fixed square widget that lets mouse events through and paints by asking icon_cache for its
 * icon at the current width and pixel ratio; the setters just store a value and schedule a
 * repaint.
 */
#include "icons/icon_view.h"

#include "icons/icon_cache.h"

#include <QPainter>

IconView::IconView(Icon icon, int px, QColor colour, QWidget *parent)
    : QWidget(parent)
    , _icon(icon)
    , _colour(std::move(colour))
{
    setFixedSize(px, px);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(Icon icon)
{
    _icon = icon;
    update();
}

void IconView::setColor(const QColor &colour)
{
    _colour = colour;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, icon_cache::pixmap(_icon, width(), _colour, devicePixelRatioF()));
}
