/*
 * Gives menu rows their tap handling and fixed height, and draws hover wash and focus frame on one
 * shared box with one radius.
 */
#include "home/menus/home_menu_row.h"

#include <QPainter>

namespace {

constexpr qreal homeMenuRowRadius = 8;

} // namespace

HomeMenuRow::HomeMenuRow(int height, QWidget *parent)
    : KitWidget(parent)
{
    setTappable(true);
    setFixedHeight(height);
}

QRectF HomeMenuRow::_box() const
{
    // A row of 240 x 36 gets a box of 232 x 34.
    return QRectF(rect()).adjusted(4, 1, -4, -1);
}

void HomeMenuRow::paintWash(QPainter &painter) const
{
    if (isHovered())
        KitWidget::paintFrame(painter, _box(), homeMenuRowRadius,
                              kit_look::withAlpha(look().muted, 0.1), Qt::transparent);
}

void HomeMenuRow::paintFocus(QPainter &painter) const
{
    paintFocusFrame(painter, _box(), homeMenuRowRadius);
}
