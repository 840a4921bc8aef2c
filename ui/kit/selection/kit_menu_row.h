#pragma once

#include "look/kit_widget.h"

class QMenu;
class QWidgetAction;

// One painted row of a menu, set into it through its action: a tap closes the menu and
// triggers the action. The kind paints what the row shows over paintHover's wash.
class KitMenuRow : public KitWidget
{
public:
    KitMenuRow(QWidgetAction *action, QMenu *menu, int height, int minimumWidth,
               bool tappable = true);

protected:
    // The wash of a tappable row under the pointer or the keyboard focus.
    void paintHover(QPainter &painter) const;
    void tapped(const QPointF &point) override;

private:
    QWidgetAction *_action;
    QMenu *_menu;
};
