#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BoardStore;
class KitTween;
class QDragEnterEvent;
class QDropEvent;

namespace zoom_drop {

// The node a drag carries, as the board holds it now; none for a foreign or vanished drag.
NodePtr draggedNode(const BoardStore &board, const QDropEvent *event);
// Takes the drag as a move when accepted, ignores it otherwise; answers whether it took it.
bool acceptMove(QDropEvent *event, bool accepted);

} // namespace zoom_drop

// The place before, between or after the tiles of a card: a drop there puts the child at that
// place. A drag it refuses travels on to the card around it.
class ZoomInsertionDropTarget : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int restHeight = 8;
    static constexpr int hoverHeight = 26;

    // At a goal level the tiles can have different parents, so a drop only joins the group.
    ZoomInsertionDropTarget(BoardStore &board, std::optional<QString> groupId, int insertIndex,
                            QList<NodePtr> groupNodes, bool goalLevel, QWidget *parent = nullptr);

    const std::optional<QString> &groupId() const { return _groupId; }
    int insertIndex() const { return _insertIndex; }
    bool accepts(const Node &child) const;
    bool isHovered() const { return _hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void _setHovered(bool hovered);

    BoardStore &_board;
    std::optional<QString> _groupId;
    int _insertIndex;
    QList<NodePtr> _groupNodes;
    bool _goalLevel;
    bool _hovered = false;
    KitTween *_height;
};

// The area at the end of the grouped layout: a dropped child becomes the first member of a new
// group; a tap asks for a new group.
class ZoomNewGroupDropTarget : public KitWidget
{
    Q_OBJECT

public:
    ZoomNewGroupDropTarget(BoardStore &board, bool isDark, QColor borderColor, QColor mutedColor,
                           std::function<void(const Node &)> onDrop, std::function<void()> onTap,
                           QWidget *parent = nullptr);

    bool isHovered() const { return _hovered; }
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void _setHovered(bool hovered);

    BoardStore &_board;
    bool _isDark;
    QColor _borderColor;
    QColor _mutedColor;
    std::function<void(const Node &)> _onDrop;
    std::function<void()> _onTap;
    bool _hovered = false;
    KitTween *_glow;
};
