#pragma once

#include "home/menus/home_filter_models.h"
#include "look/kit_widget.h"

#include <QPointer>

#include <functional>

class BoardStore;
class FiltersStore;
#include <QMenu>

// Which projects filter the board, and the menu to tick several at once, clear the filter or
// open the project settings. Nothing while there are no projects.
class HomeProjectFilterSwitcher : public KitWidget
{
    Q_OBJECT

public:
    HomeProjectFilterSwitcher(BoardStore &board, FiltersStore &filters,
                              std::function<void(const QString &key)> onOpenSettings,
                              QWidget *parent = nullptr);

    ProjectFilterModel model() const;
    // The close button's part while filtered; empty otherwise.
    QRectF closePart() const;
    QMenu *buildMenu();
    QMenu *openMenu() const { return _menu; }
    // "all" or "__manage__".
    void choose(const QString &value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override { _follow(); }

private:
    void _follow();
    void _fillMenu(QMenu *menu);

    BoardStore &_board;
    FiltersStore &_filters;
    std::function<void(const QString &key)> _onOpenSettings;
    QPointer<QMenu> _menu;
    int _menuProjects = -1;
};
