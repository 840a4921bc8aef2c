#pragma once

#include "look/kit_look.h"

class QMenu;
class QWidget;

// The frame's pop-up menus: card-coloured, a thin border in the divider colour, rounded corners.
namespace home_popup_menu {

QMenu *make(QWidget *parent, const KitLook &look, int radius, int itemHeight,
            const QString &objectName);

} // namespace home_popup_menu
