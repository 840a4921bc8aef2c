#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"
#include "zoom/zoom_stores.h"
#include "zoom/zoom_tile_model.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>

class Prompter;
class QMimeData;

// The one drag of a zoom child that may be running: views hold their rebuilds until it ends, so
// the tile that runs the drag outlives it.
class ZoomDragSession : public QObject
{
    Q_OBJECT

public:
    static ZoomDragSession &instance();
    bool active() const { return _active; }
    void setActive(bool active);

signals:
    void ended();

private:
    bool _active = false;
};

// Where the parts of a tile lie at a width, in tile coordinates.
struct ZoomTileGeometry
{
    QRectF card;
    QRectF chip;
    QList<QRectF> badges;  // score, postponed, paused, as shown
    QList<QRectF> buttons; // in the model's order
    QRectF handle;
    QRectF lead;
    QRectF status;
    QRectF text; // the text block's tap area
    QStringList titleLines;
    QPointF titleTopLeft;
    qreal titleLineHeight = 0;
    QRectF goalBadge;
    QRectF body;
    QRectF progress;
    QList<QRectF> dates;
    qreal height = 0;
};

// What the zoom window hands its layouts: each callback gets the child it concerns.
struct ZoomChildInputs
{
    std::function<void(const Node &)> onOpenLink;
    std::function<void(const Node &)> onOpenNote;
    std::function<void(const Node &)> onEdit;
    std::function<void(const Node &)> onZoom;
    std::function<void(const QString &nodeId)> onRemove;
    // Completes or reopens the node, asking through the prompter where a parent may follow.
    std::function<void(QWidget *context, const Node &node, Prompter &prompter)> onToggleDone;
};

// One child of a zoom level as a compact card: kind, score and badges, actions, title, linked
// goal, first body line, progress and dates. Painted in one piece from its model; a progress
// bar is its only child widget. The whole card drags (the handle is the cue); the drag carries
// the child's id.
class ZoomSubnodeTile : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int dragWidth = 480;

    explicit ZoomSubnodeTile(const ZoomStores &stores, QWidget *parent = nullptr);

    // Derives the facts from the board's caches; repaints only when the model changed.
    void setInputs(const NodePtr &node, const Node &parent, bool isSelected,
                   const ZoomTileLook &look);
    const ZoomTileModel &model() const { return _model; }
    const NodePtr &node() const { return _node; }
    // Tests answer the completion question here.
    void setPrompter(Prompter *prompter) { _prompter = prompter; }

    std::function<void()> onOpenLink;
    std::function<void()> onOpenNote;
    std::function<void()> onEdit;
    std::function<void()> onZoom;
    std::function<void()> onRemove;
    std::function<void(Prompter &prompter)> onToggleDone;
    // Wires the callbacks above to the node with the id as the board holds it when a button is
    // pressed, through the actions `actions` gives at that moment.
    void bindActions(const QString &id, std::function<const ZoomChildInputs &()> actions);

    // The card alone on a transparent surface at the given width (the drag's feedback at 480).
    QImage buildTileContent(bool isDragging = false, int width = dragWidth) const;
    QMimeData *dragData() const;
    bool isDragging() const { return _dragging; }
    // The place left behind while the child is dragged.
    void setDragging(bool dragging);
    qreal paintedOpacity() const { return _dragging ? 0.2 : 1.0; }

    const ZoomTileGeometry &geometryNow() const;
    QRectF buttonBox(ZoomTileButton::Kind kind) const;
    int paintCount() const { return _paintCount; }

    // What a tap at the point does (tests press the same way the mouse does).
    void tapAt(const QPointF &point);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void lookChanged() override;

private:
    ZoomTileGeometry _layout(int width) const;
    void _paintCard(QPainter &painter, const ZoomTileModel &model, const ZoomTileGeometry &g,
                    bool isDragging) const;
    void _syncProgressBar();
    void _startDrag(const QPoint &grabbedAt);
    void _textTapped();

    ZoomStores _stores;
    Prompter *_prompter = nullptr;
    NodePtr _node;
    Node _parent;
    ZoomTileLook _look;
    ZoomTileModel _model;
    bool _hasModel = false;
    bool _dragging = false;
    QPoint _pressAt;
    bool _pressed = false;
    QWidget *_progressBar = nullptr;
    mutable ZoomTileGeometry _cache;
    mutable int _cacheWidth = -1;
    int _paintCount = 0;
};
