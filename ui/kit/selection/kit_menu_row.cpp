#include "selection/kit_menu_row.h"

#include "look/kit_look.h"

#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

KitMenuRow::KitMenuRow(QWidgetAction *action, QMenu *menu, int height, int minimumWidth,
                       bool tappable)
    : KitWidget(menu)
    , _action(action)
    , _menu(menu)
{
    setTappable(tappable);
    setMouseTracking(true);
    setFixedHeight(height);
    // The menu lays a row out by its size hint: without a width it would not show.
    setMinimumWidth(minimumWidth);
}

void KitMenuRow::paintHover(QPainter &painter) const
{
    if (isTappable() && (isHovered() || hasFocus()))
        painter.fillRect(rect(), kit_look::withAlpha(look().onSurface, 0.06));
}

void KitMenuRow::tapped(const QPointF &)
{
    _menu->close();
    _action->trigger();
}
