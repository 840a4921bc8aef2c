#pragma once

#include "home/menus/home_menu_row.h"

class BoardStore;
class FiltersStore;

// One project of the filter menu: check box, dot, name and open top-level count. A tap ticks
// or unticks the project and the menu stays open, so several can be ticked in a row.
class HomeProjectFilterMenuRow : public HomeMenuRow
{
    Q_OBJECT

public:
    HomeProjectFilterMenuRow(BoardStore &board, FiltersStore &filters, const QString &projectId,
                             QWidget *parent = nullptr);

    const QString &projectId() const { return _projectId; }
    bool isSelected() const;
    QString name() const;
    int count() const;

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    BoardStore &_board;
    FiltersStore &_filters;
    QString _projectId;
};
