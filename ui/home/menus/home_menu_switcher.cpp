/*
 * Runs the life of a switcher's menu: a tap goes through popUp() to buildMenu(), where _fill()
 * takes the subclass's choices and adds the settings row. The QPointer to the menu turns null once
 * the menu has deleted itself, and that is how popUp() and refillMenu() tell whether there is one.
 */
#include "home/menus/home_menu_switcher.h"

#include "home/menus/home_popup_menu.h"
#include "icons/icon.h"
#include "icons/icon_cache.h"

#include <QMenu>

namespace {

// The value the settings row carries.
const QString manageValue = QStringLiteral("__manage__");

} // namespace

HomeMenuSwitcher::HomeMenuSwitcher(Kind kind,
                                   std::function<void(const QString &page)> onOpenSettings,
                                   QWidget *parent)
    : KitWidget(parent)
    , _kind(std::move(kind))
    , _onOpenSettings(std::move(onOpenSettings))
{
    setTappable(true);
    setFixedHeight(32);
}

QMenu *HomeMenuSwitcher::buildMenu()
{
    QMenu *menu = home_popup_menu::make(this, look(), 12, _kind.itemHeight, _kind.menuName);
    if (_kind.menuMinWidth > 0)
        menu->setMinimumWidth(_kind.menuMinWidth);
    _fill(menu);
    _menu = menu;
    return menu;
}

void HomeMenuSwitcher::refillMenu()
{
    if (!_menu)
        return;
    // Clearing deletes the actions the menu owns, so pointers to its former rows must not be kept
    // across a refill.
    _menu->clear();
    _fill(_menu);
}

void HomeMenuSwitcher::_fill(QMenu *menu)
{
    fillChoices(menu);
    menu->addSeparator();
    const KitLook &l = look();
    QAction *manage = menu->addAction(icon_cache::icon(Icon::Settings, _kind.manageIconPx, l.muted),
                                      l.text(_kind.manageLabelKey));
    manage->setData(manageValue);
    manage->setFont(l.font(12, 500));
    connect(manage, &QAction::triggered, this, &HomeMenuSwitcher::openSettings);
}

void HomeMenuSwitcher::openSettings() const
{
    if (_onOpenSettings)
        _onOpenSettings(_kind.settingsPage);
}

void HomeMenuSwitcher::popUp()
{
    // The button is 32 px high, so the menu starts 6 px below it.
    if (!_menu)
        buildMenu()->popup(mapToGlobal(QPoint(0, 38)));
}

void HomeMenuSwitcher::tapped(const QPointF &)
{
    popUp();
}
