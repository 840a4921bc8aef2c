#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"
#include "zoom/zoom_card_palette.h"
#include "zoom/zoom_children_view.h"
#include "zoom/zoom_layout_rules.h"
#include "zoom/zoom_stores.h"
#include "zoom/zoom_subnode_tile.h"
#include "zoom/zoom_tile_model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FileDropHub;
class FileDropZone;
class KitTween;
class QGridLayout;
class QVBoxLayout;
class ZoomInsertionDropTarget;
class ZoomNewGroupDropTarget;
class ZoomSubnodeTile;

// The frame both kinds of card share: a header painted above a column of slots and tiles, and
// the card's own drop, which takes a child from another group to the end of this one.
class ZoomCardFrame : public KitWidget
{
    Q_OBJECT

public:
    ZoomCardFrame(const ZoomStores &stores, std::optional<QString> groupId, QList<NodePtr> nodes,
                  const Node &parent, const ZoomTileLook &look, QWidget *parent_ = nullptr);

    const std::optional<QString> &groupId() const { return _groupId; }
    const QList<NodePtr> &nodes() const { return _nodes; }
    QList<ZoomSubnodeTile *> tiles() const { return _tiles; }
    QList<ZoomInsertionDropTarget *> insertionSlots() const { return _slots; }
    bool isDropHovered() const { return _hovered; }

    // New values of the same members: tiles repaint only where their model changed.
    void refresh(const QList<NodePtr> &nodes, const Node &parent,
                 const std::optional<QString> &selectedId, const ZoomTileLook &look);
    void setSelectedId(const std::optional<QString> &selectedId) { _selectedId = selectedId; }
    void setActions(const ZoomChildInputs &actions) { _actions = actions; }

protected:
    static constexpr int headerHeight = 28;
    static constexpr int glowMargin = 8;

    // The header's contents inside the given box.
    virtual void paintHeader(QPainter &painter, const QRectF &box) = 0;
    // The colours of a lit card: the border and the glow.
    virtual QColor hoverBorder() const = 0;
    virtual QColor hoverGlow() const = 0;
    virtual QString emptyText() const { return {}; }
    QRectF cardBox() const;
    QRectF headerBox() const;
    void buildBody();

    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    ZoomStores _stores;
    std::optional<QString> _groupId;
    QList<NodePtr> _nodes;
    Node _parent;
    ZoomTileLook _look;
    std::optional<QString> _selectedId;
    ZoomChildInputs _actions;

private:
    void _setHovered(bool hovered);

    QVBoxLayout *_body;
    QList<ZoomSubnodeTile *> _tiles;
    QList<ZoomInsertionDropTarget *> _slots;
    bool _hovered = false;
    KitTween *_glow;
};

// The card of one board group: title with rename, member count, delete, the members.
class ZoomGroupCard : public ZoomCardFrame
{
    Q_OBJECT

public:
    ZoomGroupCard(const ZoomStores &stores, QString groupId, QList<NodePtr> nodes,
                  const Node &parent, const ZoomTileLook &look, QWidget *parent_ = nullptr);

    QString title() const;
    // Repaints the header when the stored title changed.
    void refreshTitle();
    QRectF renameBox() const;
    QRectF deleteBox() const;

    std::function<void()> onDelete;
    std::function<void(const QString &currentTitle)> onRename;

protected:
    void paintHeader(QPainter &painter, const QRectF &box) override;
    QColor hoverBorder() const override { return _look.accent; }
    QColor hoverGlow() const override { return _look.primary; }
    QString emptyText() const override;
    void tapped(const QPointF &point) override;

private:
    QString _shownTitle;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// The card of the children without a group.
class ZoomUngroupedCard : public ZoomCardFrame
{
    Q_OBJECT

public:
    ZoomUngroupedCard(const ZoomStores &stores, QList<NodePtr> nodes, const Node &parent,
                      const ZoomTileLook &look, QWidget *parent_ = nullptr);

protected:
    void paintHeader(QPainter &painter, const QRectF &box) override;
    QColor hoverBorder() const override { return _look.facetColor(QStringLiteral("note")); }
    QColor hoverGlow() const override { return _look.facetColor(QStringLiteral("note")); }
};

// The default body of the zoom window: a card per board group, the ungrouped card and the
// new-group area, two per row; or the empty state. Follows the board and rebuilds its cards
// only when which cards show, or their members, changed.
class ZoomGroupedCardsView : public ZoomChildrenView
{
    Q_OBJECT

public:
    ZoomGroupedCardsView(const ZoomStores &stores, const Node &parent, FileDropHub *hub = nullptr,
                         QWidget *parent_ = nullptr);

    void setPendingGroupIds(const QStringList &ids);
    void setActions(const ZoomChildInputs &actions);

    std::function<void(const QString &groupId, const QList<Node> &members)> onDeleteGroup;
    std::function<void(const QString &groupId, const QString &currentTitle)> onRenameGroup;
    std::function<void(const Node &)> onDropIntoNewGroup;
    std::function<void()> onCreateGroup;

    // What shows, for tests and the window.
    bool showsEmptyState() const { return _layout.empty; }
    QString emptyTitle() const;
    QString emptyHint() const;
    const zoom_layout_rules::CardLayout &cardLayout() const { return _layout; }
    QList<ZoomCardFrame *> cards() const { return _cards; }
    ZoomGroupCard *groupCard(const QString &groupId) const;
    ZoomUngroupedCard *ungroupedCard() const;
    FileDropZone *fileZone(const QString &groupId) const;
    ZoomNewGroupDropTarget *newGroupArea() const { return _newGroup; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showChildren(const ZoomTileLook &look) override;
    void _rebuild();
    QList<NodePtr> _children() const;

    FileDropHub *_hub;
    QStringList _pending;
    zoom_layout_rules::CardLayout _layout;
    QList<ZoomCardFrame *> _cards;
    QList<QPointer<FileDropZone>> _zones;
    ZoomNewGroupDropTarget *_newGroup = nullptr;
};
