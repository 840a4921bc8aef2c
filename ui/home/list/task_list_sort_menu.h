#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QList>

class BoardStore;
class QMenu;

// The list's sort button: the direction's arrow, the current key's label and a chevron. A tap
// opens the menu of the seven keys and the two directions, 36 px below the button's top.
class TaskListSortMenu : public KitWidget
{
    Q_OBJECT

public:
    struct Key
    {
        QString key;
        Icon icon;
    };
    // The keys in menu order.
    static const QList<Key> &keys();

    explicit TaskListSortMenu(BoardStore &board, QWidget *parent = nullptr);

    // A key, "__asc" or "__desc", as the menu's items choose them.
    static void choose(BoardStore &board, const QString &value);
    // The menu as it opens now; the caller owns it.
    QMenu *buildMenu();
    QString label() const;

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    BoardStore &_board;
};
