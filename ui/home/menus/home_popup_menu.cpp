/*
 * Makes frameless pop-up menus and writes their style sheet from the look handed in. The colours
 * are fixed into the sheet when the menu is made.
 */
#include "home/menus/home_popup_menu.h"
#include "look/kit_popup.h"

#include <QMenu>

namespace home_popup_menu {

QMenu *make(QWidget *parent, const KitLook &look, int radius, int itemHeight,
            const QString &objectName)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    kit_popup::prepare(menu, radius);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    menu->setStyleSheet(styleSheet(look, radius, itemHeight));
    return menu;
}

QString styleSheet(const KitLook &look, int radius, int itemHeight, int endPadding)
{
    // The first arg() fills %1 to %4 at once; each later one fills the lowest number left, so
    // their order must stay radius, item height, end padding. Radius 12 and height 36 give
    // "border-radius: 12px" and "min-height: 36px". The selection colour is written as HexArgb
    // because a plain name() would drop its alpha.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: %5px;"
                          " padding: 6px; color: %3; }"
                          "QMenu::item { min-height: %6px; padding: 0 %7px 0 10px;"
                          " border-radius: 8px; }"
                          "QMenu::item:selected { background: %4; }"
                          "QMenu::icon { padding-left: 10px; }"
                          "QMenu::separator { height: 1px; margin: 7px 8px; background: %2; }")
        .arg(look.card.name(), look.divider.name(), look.onSurface.name(),
             kit_look::withAlpha(look.muted, 0.1).name(QColor::HexArgb))
        .arg(radius)
        .arg(itemHeight)
        .arg(endPadding);
}

} // namespace home_popup_menu
