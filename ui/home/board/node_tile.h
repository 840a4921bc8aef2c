#pragma once

#include "board/nodes/node_list.h"
#include "home/board/node_tile_model.h"
#include "home/board/node_tile_pieces.h"
#include "look/kit_accessible.h"
#include "look/kit_look.h"

#include <QCoro/QCoroTask>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class KitTween;
class QTimer;

// One card of the board: painted in one piece from its model, with no child widgets. It keeps
// its text layouts until its model or size changes and paints its own opacity and scale.
class NodeTile : public QWidget, public KitAccessible
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 320;

    explicit NodeTile(QWidget *parent = nullptr);
    ~NodeTile() override;

    // Rebuilds the model and repaints only when it differs from the one shown.
    void setInputs(const NodePtr &node, const NodeTileFacts &facts, const NodeTileLook &look);
    const NodePtr &node() const { return _node; }
    const NodeTileModel &model() const { return _model; }
    bool isCompleting() const { return _isCompleting; }

    std::function<void()> onTap;
    // Awaited: after it, a tile whose node is still open shows itself again.
    std::function<QCoro::Task<>()> onToggleDone;
    std::function<void()> onZoom;
    // The glow's strength moved (the board paints the glow under the tile).
    std::function<void()> onGlowStep;

    // Focus opacity of the board, moved over 200 ms.
    void setFocusOpacity(qreal opacity);
    qreal focusOpacity() const;
    // What the tile paints with now: focus opacity times the completion fade.
    qreal paintedOpacity() const;
    qreal paintedScale() const;
    // 0..1, the glow's share of its colour.
    qreal glowStrength() const;

    // Its focus opacity and glow at their targets at once, as a tile that was there all along.
    void settle();
    // The board is dropping this tile: no callback reaches the board any more.
    void retire();
    // For a tile whose node left the board completed: shows the node as before the tap again,
    // with the card painted then, for an undo to bring back. False when there is no such state.
    bool takeBackCompletion();

    // Where the parts lie, in tile coordinates (for the board and for tests).
    QRectF toggleBox() const;
    QRectF zoomBox() const;
    int paintCount() const { return _paintCount; }
    // Paints the card at rest into the pixmap cache unless it is there, so the paint that
    // brings the tile into view only copies it. False when there was nothing to paint.
    bool prepareCard();
    bool hasCard() const;
    // Leaves its cards to the pixmap cache alone: a spare tile may show them again, but need
    // not keep them.
    void loosenCards();

    QCoro::Task<> handleToggleTap();

    // A list item named by its title, described by its kind, project and deadline; checked
    // once done. The press selects it, as Enter does.
    KitAccessibility accessibility() const override;
    bool accessiblePress() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Target { None, Card, Toggle, Zoom };

    struct Geometry
    {
        QRectF toggle;
        QRectF toggleArea;
        QStringList titleLines;
        QPointF titleTopLeft;
        qreal titleLineHeight = 0;
        QRectF ring;
        QRectF identity;
        QRectF middle;
        NodeTileLines lines;
        QStringList previewLines;
        QList<QString> childTitles; // already cut to the line width
        NodeTileFooterRow::Layout footer;
        bool valid = false;
    };

    // A card painted once, shared by the shown state and the one before while their models
    // are equal; out of the pixmap cache once neither holds it.
    struct Card
    {
        Card(const QPixmapCache::Key &key, bool focused, const QPixmap &pixmap)
            : key(key)
            , focused(focused)
            , held(pixmap)
        {}
        Card(const Card &) = delete;
        Card &operator=(const Card &) = delete;
        ~Card() { QPixmapCache::remove(key); }

        const QPixmapCache::Key key;
        const bool focused;
        // The picture itself while the tile shows it (or may show it again after an undo of
        // its completion): the cache drops its least used pictures when it is full, and a
        // shown card painted again for that made a step of the board several ms slower.
        QPixmap held;
    };
    // What the tile showed before its last change of inputs: an undo that brings back the same
    // record with the same facts takes its model, text layout and card back with it.
    struct Before
    {
        NodePtr node;
        NodeTileFacts facts; // as given, without the completion
        bool completing = false;
        NodeTileModel model;
        Geometry geometry;
        std::shared_ptr<Card> card;
    };

    void _rebuildModel();
    const Geometry &_geometry() const;
    Target _targetAt(const QPointF &point) const;
    void _paintCard(QPainter &painter, const Geometry &g);
    // The shown state's card at this focus and pixel ratio, held or still in the cache.
    bool _findCard(QPixmap *card) const;
    // A card the state before holds only while its completion may be taken back.
    void _loosenBeforeCard();
    // The card at rest, held or from the cache, painted first when it is neither.
    QPixmap _cardPixmap();
    QCoro::Task<> _completeAfterFade();
    void _settleBack();
    void _handleZoomTap();

    NodePtr _node;
    NodeTileFacts _facts;
    NodeTileLook _look;
    KitLook _kitLook;
    NodeTileFonts _fonts;
    NodeTileModel _model;
    bool _hasModel = false;
    bool _isCompleting = false;
    // Grows with each tap that completes and each completion taken back: a completion that
    // ends after its tile was taken back leaves the tile alone.
    quint64 _completion = 0;
    bool _retired = false;
    mutable Geometry _cache;
    // The card as last painted at rest, while its geometry holds (dropped with it); a scroll
    // step copies it instead of laying out and shaping the text again.
    mutable std::shared_ptr<Card> _card;
    std::optional<Before> _before;
    QList<NodeTileTip> _tips; // of the last paint
    Target _pressed = Target::None;
    int _paintCount = 0;

    KitTween *_fade;
    KitTween *_toggleScale;
    KitTween *_entrance;
    KitTween *_focus;
    KitTween *_glow;
    QTimer *_fadeTimer;
};

namespace node_tile_look {

// The shared controls' look that the tile's ring, arrows and goal badge paint with.
KitLook kitLookOf(const NodeTileLook &look);

} // namespace node_tile_look
