#pragma once

#include "home/menus/home_filter_models.h"
#include "home/menus/home_menu_switcher.h"

#include <functional>

class BoardStore;
class FiltersStore;

// Which projects filter the board, and the menu to tick several at once, clear the filter or
// open the project settings. Nothing while there are no projects.
class HomeProjectFilterSwitcher : public HomeMenuSwitcher
{
    Q_OBJECT

public:
    HomeProjectFilterSwitcher(BoardStore &board, FiltersStore &filters,
                              std::function<void(const QString &key)> onOpenSettings,
                              QWidget *parent = nullptr);

    ProjectFilterModel model() const;
    // The close button's part while filtered; empty otherwise.
    QRectF closePart() const;
    // "all" or "__manage__".
    void choose(const QString &value);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override { _follow(); }
    void fillChoices(QMenu *menu) override;

private:
    void _follow();

    BoardStore &_board;
    FiltersStore &_filters;
    int _menuProjects = -1;
};
