#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"
#include "zoom/zoom_children_view.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_stores.h"
#include "zoom/zoom_tile_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class ZoomSubnodeTile;

// One kind's card: a dot, the title with its count, and the members' tiles, or "no items yet".
class ZoomTypeColumn : public KitWidget
{
    Q_OBJECT

public:
    ZoomTypeColumn(const ZoomStores &stores, QString label, QList<NodePtr> nodes, QColor color,
                   const Node &parent, const std::optional<QString> &selectedId,
                   const ZoomTileLook &look, const ZoomChildInputs &actions,
                   QWidget *parent_ = nullptr);

    QString title() const;
    int count() const { return int(_nodes.size()); }
    const QList<NodePtr> &nodes() const { return _nodes; }
    QList<ZoomSubnodeTile *> tiles() const { return _tiles; }
    bool showsEmptyText() const { return _nodes.isEmpty(); }

    void refresh(const QList<NodePtr> &nodes, const Node &parent,
                 const std::optional<QString> &selectedId, const ZoomTileLook &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZoomStores _stores;
    QString _label;
    QList<NodePtr> _nodes;
    QColor _color;
    ZoomTileLook _look;
    QList<ZoomSubnodeTile *> _tiles;
};

// The second body of the zoom window: the children by kind in five cards, three rows of two.
// It only shows and opens children: no groups, no drop targets.
class ZoomByTypeColumnsView : public ZoomChildrenView
{
    Q_OBJECT

public:
    ZoomByTypeColumnsView(const ZoomStores &stores, const Node &parent, QWidget *parent_ = nullptr);

    void setActions(const ZoomChildInputs &actions);
    QList<ZoomTypeColumn *> columns() const { return _columns; }

private:
    void showChildren(const ZoomTileLook &look) override;
    void _rebuild(const QList<zoom_layout_rules::TypeColumn> &columns);

    QList<QStringList> _shownIds;
    QList<ZoomTypeColumn *> _columns;
};
