#pragma once

#include "look/kit_look.h"

class QMenu;
class QWidget;

// The frame's pop-up menus: card-coloured, a thin border in the divider colour, rounded corners.
namespace home_popup_menu {

// A menu that deletes itself when it closes.
QMenu *make(QWidget *parent, const KitLook &look, int radius, int itemHeight,
            const QString &objectName);
// The style sheet of such a menu; endPadding leaves room after an item's text (a check mark).
QString styleSheet(const KitLook &look, int radius, int itemHeight, int endPadding = 16);

} // namespace home_popup_menu
