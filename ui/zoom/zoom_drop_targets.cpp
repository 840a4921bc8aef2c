/*
 * Turns the drag of a board node into a move to a group or a request for a new one. Both widgets
 * look the node up when the drag enters, light up only if they take it, and repeat that answer
 * from _hovered while the drag moves. Leaving or dropping puts the light out, and a drop looks the
 * node up again before acting. The insertion slot then moves the node through the board itself,
 * while the new-group area hands it to its onDrop callback. A tween in each widget runs between
 * the rest and hover looks and drives the painting.
 */
#include "zoom/zoom_drop_targets.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "zoom/zoom_layout_rules.h"

#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A soft glow as a few widening rounded rings, for painters without a blur.
void zoomDropGlow(QPainter &painter, const QRectF &box, qreal radius, const QColor &colour,
                  qreal blur)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int rings = 4;
    // Runs from the widest ring inwards: blur 10 gives spreads of 5, 3.75, 2.5 and 1.25 px. Each
    // ring has a quarter of the colour's alpha and also covers the box, so the layers build up
    // there: at alpha 0.6, four layers of 0.15 come to about 0.48. Callers draw their shape after
    // the glow, or it would be tinted.
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = blur * ring / (2.0 * rings);
        QColor layer = colour;
        layer.setAlphaF(float(colour.alphaF() / rings));
        painter.setBrush(layer);
        painter.drawRoundedRect(box.adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }
    painter.restore();
}

} // namespace

namespace zoom_drop {

// Asks the board anew at each call, so a caller must test for null at the drop even after taking
// the drag on entry: the node can be gone by then.
NodePtr draggedNode(const BoardStore &board, const QDropEvent *event)
{
    const std::optional<QString> id = zoom_layout_rules::draggedId(event->mimeData());
    if (!id)
        return nullptr;
    return board.findNodeById(*id);
}

bool acceptMove(QDropEvent *event, bool accepted)
{
    if (!accepted) {
        event->ignore();
        return false;
    }
    // Set before accepting, so the drag's source is told of a move whatever action was proposed.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

} // namespace zoom_drop

ZoomInsertionDropTarget::ZoomInsertionDropTarget(BoardStore &board, std::optional<QString> groupId,
                                                 int insertIndex, QList<NodePtr> groupNodes,
                                                 bool goalLevel, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
    , _groupId(std::move(groupId))
    , _insertIndex(insertIndex)
    , _groupNodes(std::move(groupNodes))
    , _goalLevel(goalLevel)
    , _height(new KitTween(
          restHeight, 140,
          [this] {
              // Each tween step resizes the widget, so the tiles around the slot make room
              // gradually. The callback reads _height, which is assigned only once the tween is
              // built, so it must not run from the tween's constructor.
              setFixedHeight(int(std::lround(_height->value())));
              update();
          },
          this, QEasingCurve::OutCubic))
{
    setAcceptDrops(true);
    setFixedHeight(restHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ZoomInsertionDropTarget::sizeHint() const
{
    return QSize(100, int(std::lround(_height->value())));
}

bool ZoomInsertionDropTarget::accepts(const Node &child) const
{
    return zoom_layout_rules::slotAccepts(child, _groupId, _insertIndex, _groupNodes);
}

// The early return keeps a repeated state from setting the tween's target again.
void ZoomInsertionDropTarget::_setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    _height->setTarget(hovered ? hoverHeight : restHeight);
    update();
}

void ZoomInsertionDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    const NodePtr child = zoom_drop::draggedNode(_board, event);
    if (zoom_drop::acceptMove(event, child && accepts(*child)))
        _setHovered(true);
}

// Reuses the verdict from dragEnterEvent, so the slot rules are not worked out again for each
// pointer move.
void ZoomInsertionDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    zoom_drop::acceptMove(event, _hovered);
}

void ZoomInsertionDropTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    _setHovered(false);
}

void ZoomInsertionDropTarget::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the slot has to shrink from here, also when the
    // drop is then refused.
    _setHovered(false);
    const NodePtr child = zoom_drop::draggedNode(_board, event);
    if (!zoom_drop::acceptMove(event, child && accepts(*child)))
        return;
    // A goal level's tiles number among their own siblings: the shown place means nothing there.
    const std::optional<int> index = _goalLevel ? std::nullopt : std::optional<int>(_insertIndex);
    _board.projects().moveNodeToGroup(child->id, _groupId, index);
}

void ZoomInsertionDropTarget::paintEvent(QPaintEvent *)
{
    // How far the slot has opened, from 0 at 8 px to 1 at 26 px; at 17 px it is 9 / 18 = 0.5. It
    // serves as the opacity, and a slot at rest paints nothing.
    const qreal grown = (_height->value() - restHeight) / (hoverHeight - restHeight);
    if (grown <= 0.01)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(grown, 0.0, 1.0));
    const KitLook &kit = look();
    const qreal middle = height() / 2.0;
    // The bar runs from x = 10 to width - 10, 3 px high. The end dots span 2 to 10 and width - 10
    // to width - 2, so they just touch it.
    const QRectF bar(2 + 8, middle - 1.5, width() - 4 - 16, 3);
    QColor glow = kit.primary;
    glow.setAlphaF(0.6f);
    zoomDropGlow(painter, bar, 4, glow, 10);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, kit.accent);
    gradient.setColorAt(0.5, kit.primary);
    gradient.setColorAt(1, kit.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, 4, 4);
    for (const qreal x : {2.0 + 4, width() - 2.0 - 4}) {
        const QRectF dot(x - 4, middle - 4, 8, 8);
        zoomDropGlow(painter, dot, 4, glow, 8);
        painter.setBrush(kit.accent);
        painter.drawEllipse(dot);
    }
}

ZoomNewGroupDropTarget::ZoomNewGroupDropTarget(BoardStore &board, bool isDark, QColor borderColor,
                                               QColor mutedColor,
                                               std::function<void(const Node &)> onDrop,
                                               std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
    , _isDark(isDark)
    , _borderColor(std::move(borderColor))
    , _mutedColor(std::move(mutedColor))
    , _onDrop(std::move(onDrop))
    , _onTap(std::move(onTap))
    , _glow(new KitTween(
          0, 150, [this] { update(); }, this))
{
    setAcceptDrops(true);
    setTappable(true);
    // The frame takes the upper 140 px. The 16 px below leave room for the glow: it is shifted
    // down by 4 and spreads 9, so it ends at 139 + 4 + 9 = 152. sizeHint and paintEvent rely on
    // the same numbers.
    setFixedHeight(140 + 16);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ZoomNewGroupDropTarget::sizeHint() const
{
    return QSize(300, 156);
}

QString ZoomNewGroupDropTarget::text() const
{
    return look().text(_hovered ? QStringLiteral("drop_new_group_hover")
                                : QStringLiteral("zoom_view_drag_drop_subnode_here"));
}

// The words change at once with _hovered, while the colours follow the tween.
void ZoomNewGroupDropTarget::_setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    _glow->setTarget(hovered ? 1 : 0);
    update();
}

// A tap counts only inside the rounded frame, so the strip below it and the cut corners do
// nothing.
void ZoomNewGroupDropTarget::tapped(const QPointF &point)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width(), 140), 12, 12);
    if (shape.contains(point) && _onTap)
        _onTap();
}

// Takes any node the board still has; unlike the insertion slot, it applies no placement rule.
void ZoomNewGroupDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    if (zoom_drop::acceptMove(event, zoom_drop::draggedNode(_board, event) != nullptr))
        _setHovered(true);
}

void ZoomNewGroupDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    zoom_drop::acceptMove(event, _hovered);
}

void ZoomNewGroupDropTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    _setHovered(false);
}

void ZoomNewGroupDropTarget::dropEvent(QDropEvent *event)
{
    _setHovered(false);
    const NodePtr child = zoom_drop::draggedNode(_board, event);
    if (!zoom_drop::acceptMove(event, child != nullptr))
        return;
    if (_onDrop)
        _onDrop(*child);
}

void ZoomNewGroupDropTarget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    // One factor from 0 to 1 blends fill, border, ink and glow together, so they fade in step; the
    // border grows from 1.2 to 2 px.
    const qreal lit = _glow->value();
    const QRectF box(1, 1, width() - 2, 140 - 2);
    if (lit > 0.01) {
        QColor glow = kit.primary;
        glow.setAlphaF(float((_isDark ? 0.35 : 0.2) * lit));
        zoomDropGlow(painter, box.translated(0, 4), 12, glow, 18);
    }
    QColor restFill = _isDark ? QColor(0x141622) : QColor(0xF1F5F9);
    restFill.setAlphaF(_isDark ? 0.6f : 0.7f);
    QColor hoverFill = kit.primary;
    hoverFill.setAlphaF(_isDark ? 0.2f : 0.1f);
    const QColor fill = kit_look::mix(restFill, hoverFill, lit);
    const QColor border = kit_look::mix(_borderColor, kit.accent, lit);
    paintFrame(painter, box, 12, fill, border, 1.2 + 0.8 * lit);
    const QColor ink = kit_look::mix(_mutedColor, kit.accent, lit);
    const QFont font = kit.font(13, 600);
    const QFontMetricsF metrics(font);
    const QString words = text();
    // Only line breaks in the text itself count, as drawText gets no word-wrap flag. One break
    // makes two lines.
    const int lines = int(words.count(QLatin1Char('\n'))) + 1;
    const qreal textHeight = metrics.lineSpacing() * lines;
    // Centres icon, 8 px gap and text as one block. With two lines of 16 px the block is 68 px
    // high, so around the centre at 70 it starts at 36 and the text at 72.
    const qreal top = box.center().y() - (28 + 8 + textHeight) / 2;
    icon_painter::paint(painter, Icon::AddBox, QRectF(box.center().x() - 14, top, 28, 28), ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left() + 8, top + 36, box.width() - 16, textHeight),
                     Qt::AlignHCenter | Qt::AlignTop, words);
    if (hasFocus())
        paintFocusFrame(painter, box, 12);
}
