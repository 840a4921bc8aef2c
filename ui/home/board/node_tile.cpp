/*
 * Shows one node as a card that can be tapped, completed and zoomed into. Data runs in stages:
 * setInputs builds the model, _geometry lays it out, _cardPixmap paints it into a pixmap and
 * paintEvent copies that pixmap, so a repaint without a change costs one copy. A changed model or
 * size drops the later stages. One earlier state is kept in _before, so an undo can swap it back
 * with its layout and picture. Completing a node first fades the tile and calls onToggleDone only
 * when the fade timer ends, with _completion telling a late answer whether it still counts.
 */
#include "home/board/node_tile.h"

#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "look/kit_widget.h"
#include "note_text/reading/tile_text.h"
#include "progress/ui_progress_ring.h"
#include "state_bridge/zoom_origin_capture.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal tileRadius = 12;
constexpr qreal padLeft = 12;
constexpr qreal padTop = 8.5;
constexpr qreal padRight = 11;
constexpr qreal padBottom = 8;
constexpr qreal toggleIcon = 17;
// The toggle icon's 17 and a gap of 6. This is also the width of toggleArea, so the title starts
// where the toggle's click area ends.
constexpr qreal titleIndent = 23;
// The pitches are the steps y takes in _paintCard: three child titles and the ellipsis move the
// preview down by 3 * 15 + 13 = 58.
constexpr qreal childPitch = 15;
constexpr qreal ellipsisPitch = 13;
constexpr qreal previewPitch = 13.75;

} // namespace

namespace node_tile_look {

// Translates the tile's look into the one the shared kit painters take. Accent and primary get the
// same colour, and muted falls back to textMuted when the look brings no valid kitMuted.
KitLook kitLookOf(const NodeTileLook &look)
{
    KitLook kit;
    kit.dark = look.dark;
    kit.grayscale = look.grayscale;
    kit.german = look.texts.isGerman();
    kit.textScale = look.textScale;
    kit.fontFamily = look.fontFamily;
    kit.accent = look.accent;
    kit.primary = look.accent;
    kit.muted = look.kitMuted.isValid() ? look.kitMuted : look.textMuted;
    kit.warning = look.warning;
    kit.success = look.success;
    kit.danger = look.danger;
    kit.goal = look.goalFacet;
    kit.card = look.card;
    kit.onSurface = look.dark ? QColor(0xF8FAFC) : QColor(0x0F172A);
    return kit;
}

} // namespace node_tile_look

// The tweens for fade, toggle scale, entrance and focus repaint the tile on each step. The fade
// tween and the fade timer share fadeMs, so the completion is sent when the tile has faded out.
NodeTile::NodeTile(QWidget *parent)
    : QWidget(parent)
    , _fade(new KitTween(
          0, fadeMs, [this] { update(); }, this, QEasingCurve::OutCubic))
    , _toggleScale(new KitTween(
          1, 150, [this] { update(); }, this, QEasingCurve::OutBack))
    , _entrance(new KitTween(
          1, 380, [this] { update(); }, this, QEasingCurve::OutBack))
    , _focus(new KitTween(
          1, 200, [this] { update(); }, this))
    , _glow(new KitTween(
          0, 600,
          [this] {
              // Nothing in the tile's own painting reads the glow, so a step tells the owner
              // through onGlowStep instead of repainting the tile.
              if (onGlowStep)
                  onGlowStep();
          },
          this))
    , _fadeTimer(new QTimer(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::TabFocus);
    _fadeTimer->setSingleShot(true);
    _fadeTimer->setInterval(fadeMs);
    connect(_fadeTimer, &QTimer::timeout, this, [this] { _completeAfterFade(); });
}

NodeTile::~NodeTile() = default;

void NodeTile::setInputs(const NodePtr &node, const NodeTileFacts &facts, const NodeTileLook &look)
{
    // The same record with the same facts in the same look shows the same: nothing to derive.
    if (_hasModel && node == _node && facts == _facts && look == _look)
        return;
    const bool lookChanged = !_hasModel || !(look == _look);
    // The completing flag has to match too, because the model is built from it along with the
    // facts: a state stored at rest must not be swapped in under a running completion.
    if (!lookChanged && _before && _before->node == node && _before->facts == facts &&
        _before->completing == _isCompleting) {
        // Back to what it showed before (an undo, a redo, the board's records swapped back).
        std::swap(_node, _before->node);
        // Swapping rather than copying keeps the state just left in _before, so an undo followed
        // by a redo goes back and forth between two finished layouts and cards.
        std::swap(_facts, _before->facts);
        std::swap(_model, _before->model);
        std::swap(_cache, _before->geometry);
        std::swap(_card, _before->card);
        _loosenBeforeCard();
        _glow->setTarget(_model.border.glowColor.alpha() > 0 ? 1 : 0);
        if (!(_model == _before->model))
            update();
        return;
    }
    // Taken before the new node and facts are stored. If the rebuild below yields an equal model,
    // _card stays and both states share the same card, which _loosenBeforeCard then leaves alone.
    if (_hasModel && !lookChanged)
        _before = Before{_node, _facts, _isCompleting, _model, _cache, _card};
    _node = node;
    _facts = facts;
    // A stored state was built in the old look, so it is dropped and not offered to a later swap.
    if (lookChanged) {
        _before.reset();
        _look = look;
        _kitLook = node_tile_look::kitLookOf(look);
        _fonts = NodeTileFonts::of(_kitLook);
    }
    const bool first = !_hasModel;
    _rebuildModel();
    _loosenBeforeCard();
    // Only the first model of a spotlit tile plays the entrance, growing from 94 percent. Later
    // changes to the spotlight leave the scale alone.
    if (first && _model.spotlight && kit_motion::enabled()) {
        _entrance->jumpTo(0.94);
        _entrance->setTarget(1);
    }
    if (lookChanged) {
        _cache.valid = false;
        update();
    }
}

// Builds the model from the node, the facts and the look, with the tile's own completing state put
// over the one in the facts. An equal model returns early and keeps layout and card, so a change
// that does not show costs no painting. Without a node the last model stays.
void NodeTile::_rebuildModel()
{
    if (!_node)
        return;
    NodeTileFacts facts = _facts;
    facts.completing = _isCompleting;
    NodeTileModel next = NodeTileModel::build(*_node, facts, _look);
    if (_hasModel && next == _model)
        return;
    _model = std::move(next);
    _hasModel = true;
    _cache.valid = false;
    _card.reset();
    _glow->setTarget(_model.border.glowColor.alpha() > 0 ? 1 : 0);
    update();
}

void NodeTile::setFocusOpacity(qreal opacity)
{
    _focus->setTarget(opacity);
}

qreal NodeTile::focusOpacity() const
{
    return _focus->target();
}

// The product of focus dimming and completion fade: a tile dimmed to 0.4 and halfway through its
// fade paints at 0.4 * 0.5 = 0.2.
qreal NodeTile::paintedOpacity() const
{
    return _focus->value() * (1 - _fade->value());
}

// The fade shrinks the tile by up to a tenth: halfway through, a tile past its entrance is drawn
// at 1 - 0.1 * 0.5 = 0.95.
qreal NodeTile::paintedScale() const
{
    return _entrance->value() * (1 - 0.1 * _fade->value());
}

qreal NodeTile::glowStrength() const
{
    return _glow->value() * (1 - _fade->value());
}

// Ends the focus and glow tweens at their targets. The fade, the toggle scale and the entrance run
// on.
void NodeTile::settle()
{
    _focus->jumpTo(_focus->target());
    _glow->jumpTo(_glow->target());
}

// Cuts the tile off from its owner: the callbacks are cleared, a pending completion is not sent,
// and a completion already awaited leaves the tile as it is when it returns. Nothing here sets
// _retired back.
void NodeTile::retire()
{
    _retired = true;
    _fadeTimer->stop();
    onTap = nullptr;
    onToggleDone = nullptr;
    onZoom = nullptr;
    onGlowStep = nullptr;
}

// Brings back the state that handleToggleTap stored, without building or painting it again. It
// refuses when new inputs replaced that state during the fade, because _before then holds a
// completing state; on false the tile is unchanged.
bool NodeTile::takeBackCompletion()
{
    if (!_isCompleting || _retired || !_before || _before->completing)
        return false;
    // A completion still being awaited compares this count when it returns, and must find it
    // changed so that it does not settle a tile that is already back.
    ++_completion;
    _fadeTimer->stop();
    _isCompleting = false;
    _fade->jumpTo(0);
    _toggleScale->jumpTo(1);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    _node = std::move(_before->node);
    _facts = _before->facts;
    _model = std::move(_before->model);
    _cache = std::move(_before->geometry);
    _card = std::move(_before->card);
    // Its node, model, layout and card were moved out, so what remains must not be matched by a
    // later setInputs.
    _before.reset();
    _glow->jumpTo(_model.border.glowColor.alpha() > 0 ? 1 : 0);
    return true;
}

QRectF NodeTile::toggleBox() const
{
    return _geometry().toggleArea;
}

QRectF NodeTile::zoomBox() const
{
    return _geometry().footer.zoomButton;
}

// A done node is reopened at once. An open one is only marked completing here: the tile fades, and
// the timer calls onToggleDone through _completeAfterFade. Further taps return early while a
// completion runs.
QCoro::Task<> NodeTile::handleToggleTap()
{
    if (_isCompleting || _retired)
        co_return;
    if (_model.done) {
        // Reopening needs no farewell.
        if (onToggleDone) {
            // A copy in the coroutine's frame, because onToggleDone can be cleared or replaced
            // while the call is suspended. Nothing of the tile is touched after the wait, so this
            // branch needs no guard against its deletion.
            const std::function<QCoro::Task<>()> callback = onToggleDone;
            co_await callback();
        }
        co_return;
    }
    // What it shows at rest, card and all, for an undo of the completion to bring back.
    _before = Before{_node, _facts, false, _model, _cache, _card};
    // Set after the state at rest was stored and before the rebuild, which reads it. In another
    // order _before would hold a completing state, and takeBackCompletion would refuse it.
    _isCompleting = true;
    ++_completion;
    _rebuildModel();
    _toggleScale->setTarget(1.15);
    _fade->setTarget(1);
    // Clicks pass through the fading tile to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _fadeTimer->start();
}

QCoro::Task<> NodeTile::_completeAfterFade()
{
    if (_retired || !onToggleDone)
        co_return;
    // The tile may be deleted during the wait, so it is reached only through the guarded pointer
    // afterwards. The count is noted as well: if completion 3 is awaited and taken back, the count
    // is 4 on return and this run ends without touching the tile.
    const QPointer<NodeTile> self(this);
    const quint64 completion = _completion;
    const std::function<QCoro::Task<>()> callback = onToggleDone;
    co_await callback();
    if (!self || self->_retired || self->_completion != completion)
        co_return;
    // The completion failed and the node came back: the tile is usable again.
    if (self->_node && self->_node->status != QLatin1String("done"))
        self->_settleBack();
}

// The flag is cleared before the rebuild, which would otherwise derive the completing model again.
void NodeTile::_settleBack()
{
    _isCompleting = false;
    _fade->jumpTo(0);
    _toggleScale->jumpTo(1);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    _rebuildModel();
    update();
}

void NodeTile::_handleZoomTap()
{
    captureZoomOrigin(this);
    if (onZoom)
        onZoom();
}

// The toggle and zoom areas lie inside the card, so they are tested before it.
NodeTile::Target NodeTile::_targetAt(const QPointF &point) const
{
    const Geometry &g = _geometry();
    if (g.toggleArea.contains(point))
        return Target::Toggle;
    if (g.footer.zoomButton.contains(point))
        return Target::Zoom;
    return rect().contains(point.toPoint()) ? Target::Card : Target::None;
}

void NodeTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = _targetAt(event->position());
    event->accept();
}

void NodeTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A release ends the press whatever its button or place. A click counts only when press and
    // release hit the same target, so a press on the toggle that is let go over the card completes
    // nothing.
    const Target pressed = std::exchange(_pressed, Target::None);
    if (event->button() != Qt::LeftButton || pressed == Target::None ||
        _targetAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    switch (pressed) {
    case Target::Toggle:
        // The task is not awaited: a QCoro task starts at once and runs on when its handle is
        // dropped.
        handleToggleTap();
        break;
    case Target::Zoom:
        _handleZoomTap();
        break;
    case Target::Card:
        if (onTap)
            onTap();
        break;
    case Target::None:
        break;
    }
}

void NodeTile::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onTap)
            onTap();
        return;
    case Qt::Key_Space:
        handleToggleTap();
        return;
    default:
        // Keys the tile does not use go to the base class, which ignores them so that they can
        // reach the parent.
        QWidget::keyPressEvent(event);
    }
}

bool NodeTile::event(QEvent *event)
{
    if (event->type() == QEvent::Paint)
        noteAccessibleChange(this);
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The boxes are collected while a card is painted, in the tile's coordinates. The first
        // box under the pointer wins; elsewhere an open tip is hidden.
        for (const NodeTileTip &tip : std::as_const(_tips)) {
            if (tip.box.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), tip.text, this, tip.box.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void NodeTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _cache.valid = false;
    _card.reset();
    // The stored state was laid out for the old size as well. Without this, a swap would bring
    // back a picture of the wrong size.
    if (_before) {
        _before->geometry.valid = false;
        _before->card.reset();
    }
}

// Lays the model out once per model and size and keeps the result until _cache.valid is cleared.
// The header comes first and the footer is measured from the bottom, so the middle gets the height
// that is left.
const NodeTile::Geometry &NodeTile::_geometry() const
{
    if (_cache.valid)
        return _cache;
    // A card painted from the former layout no longer matches the new one.
    _card.reset();
    Geometry g;
    const NodeTileModel &m = _model;
    const QRectF content(padLeft, padTop, std::max<qreal>(0, width() - padLeft - padRight),
                         std::max<qreal>(0, height() - padTop - padBottom));
    g.toggle = QRectF(content.left(), content.top() + 1, toggleIcon, toggleIcon);
    g.toggleArea = QRectF(content.left(), content.top(), toggleIcon + 6, toggleIcon + 1);
    qreal titleRight = content.right();
    if (m.ringShown) {
        const QSizeF ring = UiProgressRing::sizeFor(m.ringLabel, _kitLook);
        g.ring = QRectF(QPointF(content.right() - ring.width(), content.top()), ring);
        titleRight = g.ring.left() - 6;
    }
    const qreal titleLeft = content.left() + titleIndent;
    g.titleLineHeight = 13 * 1.2 * _kitLook.textScale;
    // The ring takes its width first and the title wraps in the rest. In a tile 200 wide without a
    // ring, the title runs from 12 + 23 = 35 to 200 - 11 = 189, which gives it 154.
    g.titleLines = wrapTileText(m.title, _fonts.title, std::max<qreal>(0, titleRight - titleLeft),
                                m.extraSmall ? 4 : 6);
    g.titleTopLeft = QPointF(titleLeft, content.top());
    const qreal headerHeight =
        std::max({toggleIcon + 1, g.titleLines.size() * g.titleLineHeight, g.ring.height()});
    // The tallest of toggle, title and ring sets the header. Two title lines at text scale 1 take
    // 2 * 15.6 = 31.2, more than the toggle's 18, so without a taller ring the identity row starts
    // at 8.5 + 31.2 + 3 = 42.7.
    const qreal identityTop = content.top() + headerHeight + 3;
    g.identity = QRectF(titleLeft, identityTop, content.right() - titleLeft,
                        NodeTileIdentityRow::height(m, _fonts));

    g.footer = NodeTileFooterRow::layout(m, _fonts, _kitLook, content);
    // In a tile 100 high the content ends at 92. With the identity row ending at 56 and a footer
    // of 14, the middle runs from 60 to 74. In a tile too low for all rows its height is held at
    // zero.
    const qreal middleTop = g.identity.bottom() + 4;
    const qreal middleBottom = content.bottom() - g.footer.height - 4;
    g.middle = QRectF(content.left(), middleTop, content.width(),
                      std::max<qreal>(0, middleBottom - middleTop));
    g.lines = m.linesFor(g.middle.height());
    const qreal childWidth = std::max<qreal>(0, content.right() - (content.left() + 33 + 4 + 6));
    const QFontMetricsF childMetrics(_fonts.child);
    // linesFor must not promise more child lines than there are open child titles, because the
    // index is used without a check.
    for (int i = 0; i < g.lines.childLines; ++i)
        g.childTitles.append(
            childMetrics.elidedText(m.openChildTitles.at(i), Qt::ElideRight, childWidth));
    if (g.lines.previewLines > 0)
        g.previewLines =
            wrapTileText(m.preview, _fonts.preview, std::max<qreal>(0, content.right() - titleLeft),
                         g.lines.previewLines);
    g.valid = true;
    _cache = std::move(g);
    return _cache;
}

void NodeTile::paintEvent(QPaintEvent *)
{
    ++_paintCount;
    if (!_hasModel)
        return;
    const qreal opacity = paintedOpacity();
    if (opacity <= 0.001)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity);
    const qreal scale = paintedScale();
    // Only a tile at full scale can use the stored picture. While the entrance or the completion
    // scales it, the card is painted directly, which keeps text and edges sharp. Focus dimming
    // alone counts as rest, since the painter's opacity applies to the pixmap too.
    const bool atRest =
        std::abs(scale - 1) <= 0.0005 && std::abs(_toggleScale->value() - 1) <= 0.0005;
    if (!atRest) {
        const Geometry &g = _geometry();
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        _tips.clear();
        if (_model.ringShown)
            _tips.append({g.ring, _model.ringTooltip});
        _paintCard(painter, g);
        return;
    }
    painter.drawPixmap(QPointF(0, 0), _cardPixmap());
}

// Looks for the current card in the tile's own hold, then in the pixmap cache under its key. The
// focus ring is part of the picture, so a card painted in the other focus state does not count,
// nor does one for another pixel ratio.
bool NodeTile::_findCard(QPixmap *card) const
{
    if (!_card || _card->focused != hasFocus())
        return false;
    if (!_card->held.isNull())
        *card = _card->held;
    else if (!QPixmapCache::find(_card->key, card))
        return false;
    return qFuzzyCompare(card->devicePixelRatio(), devicePixelRatioF());
}

bool NodeTile::hasCard() const
{
    QPixmap card;
    return _findCard(&card);
}

// Gives up the tile's own hold on both pictures but keeps their keys. The pixmap cache may still
// return them; if it has evicted them, the card is painted again.
void NodeTile::loosenCards()
{
    if (_card)
        _card->held = QPixmap();
    if (_before && _before->card)
        _before->card->held = QPixmap();
}

// Only the card on show is held by the tile; the stored state's card is left to the pixmap cache.
// A card shared by both states stays held, as it is the one being shown.
void NodeTile::_loosenBeforeCard()
{
    if (_before && _before->card && _before->card != _card)
        _before->card->held = QPixmap();
}

// Paints the card ahead of its first showing. True means that a card was painted now; false means
// there was nothing to paint or the card already existed.
bool NodeTile::prepareCard()
{
    if (!_hasModel || size().isEmpty() || hasCard())
        return false;
    _cardPixmap();
    return true;
}

QPixmap NodeTile::_cardPixmap()
{
    QPixmap card;
    if (_findCard(&card)) {
        // Shown again: held again, whether the tile or only the cache still had it.
        _card->held = card;
        return card;
    }
    // Fetched before the new card is stored, because a fresh layout resets _card.
    const Geometry &g = _geometry();
    card = kit_picture::blankFor(*this);
    QPainter into(&card);
    into.setRenderHint(QPainter::Antialiasing);
    into.setRenderHint(QPainter::TextAntialiasing);
    // Painting appends the tips of the ring, the identity row and the footer, so the list starts
    // empty or boxes would pile up with each painting.
    _tips.clear();
    if (_model.ringShown)
        _tips.append({g.ring, _model.ringTooltip});
    _paintCard(into, g);
    // Ended before the cache and the card take their copies, so that both get the finished
    // picture.
    into.end();
    // A new card: the state before may still show the old one.
    _card = std::make_shared<Card>(QPixmapCache::insert(card), hasFocus(), card);
    return card;
}

// Paints from back to front: fill, project tint, watermark and goal strip, then header, middle and
// footer, all clipped to the rounded shape, and at last the border and focus ring without that
// clip. It serves both the stored picture and the direct painting of a scaled tile.
void NodeTile::_paintCard(QPainter &painter, const Geometry &g)
{
    const NodeTileModel &m = _model;
    const QRectF card = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, tileRadius, tileRadius);

    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, m.fill);
    if (m.projectTint) {
        QLinearGradient tint(card.topLeft(),
                             QPointF(card.left(), card.top() + card.height() * 0.35));
        tint.setColorAt(0, kit_look::withAlpha(m.projectColor, m.dark ? 0.07 : 0.05));
        tint.setColorAt(1, Qt::transparent);
        painter.fillRect(card, tint);
    }
    if (m.watermark) {
        painter.setFont(_fonts.watermark(_kitLook, m));
        painter.setPen(kit_look::withAlpha(m.titleColor, m.dark ? 0.06 : 0.05));
        painter.drawText(card.adjusted(0, 0, -16, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m.watermarkText);
    }
    if (m.goalTile && !m.shownDone)
        painter.fillRect(QRectF(card.left(), card.top(), 4, card.height()), m.facetColor);

    // Header: toggle, title, ring.
    {
        // The icon grows around its own centre: at a scale of 1.15 its 17 become 19.55, and the
        // title does not move.
        const qreal s = _toggleScale->value();
        QRectF icon = g.toggle;
        icon =
            QRectF(icon.center().x() - icon.width() * s / 2,
                   icon.center().y() - icon.height() * s / 2, icon.width() * s, icon.height() * s);
        icon_painter::paint(painter, m.toggleIcon, icon, m.toggleColor);
    }
    painter.setFont(m.shownDone ? _fonts.titleDone : _fonts.title);
    painter.setPen(m.titleColor);
    const QFontMetricsF titleMetrics(_fonts.title);
    // Text is drawn at its baseline, so each line is centred in its height first. With a line
    // height of 15.6, a font height of 15 and an ascent of 12, the baseline lies 0.3 + 12 = 12.3
    // below the line's top.
    const qreal lead = (g.titleLineHeight - titleMetrics.height()) / 2 + titleMetrics.ascent();
    for (int i = 0; i < g.titleLines.size(); ++i)
        painter.drawText(
            QPointF(g.titleTopLeft.x(), g.titleTopLeft.y() + i * g.titleLineHeight + lead),
            g.titleLines[i]);
    if (m.ringShown)
        UiProgressRing::paintInto(painter, g.ring.topLeft(), m.ringValue, m.ringExpected,
                                  m.ringBehind, m.ringLabel, _kitLook);

    QList<NodeTileTip> *tips = &_tips;
    NodeTileIdentityRow::paint(painter, m, _fonts, g.identity, tips);

    // Middle: badges, child lines, preview; cut where it ends.
    painter.save();
    // Intersected with the rounded clip rather than replacing it. Badges do not wrap, so what runs
    // past the middle is cut here.
    painter.setClipRect(g.middle, Qt::IntersectClip);
    qreal y = g.middle.top();
    if (!m.badges.isEmpty()) {
        qreal x = g.middle.left();
        const QFontMetricsF metrics(_fonts.badge);
        for (const NodeTileBadge &badge : m.badges) {
            const bool paused = badge.kind == NodeTileBadge::Kind::Paused;
            const qreal textWidth = metrics.horizontalAdvance(badge.text);
            // A text 30 wide makes a pill of 6 + 30 + 6 = 42, or 55 when paused, where the icon
            // and its gap add 13. The next pill starts 4 further on.
            const qreal width = 6 + (paused ? 13 : 0) + textWidth + 6;
            const QRectF pill(x, y, width, 18);
            const QColor violet = QColor::fromRgba(0xFF7C3AED);
            if (paused) {
                painter.setPen(QPen(kit_look::withAlpha(m.tileGrey, 0.5), 0.8));
                painter.setBrush(kit_look::withAlpha(m.tileGrey, 0.12));
            } else {
                painter.setPen(QPen(kit_look::withAlpha(violet, 0.5), 0.8));
                painter.setBrush(kit_look::withAlpha(violet, 0.15));
            }
            painter.drawRoundedRect(pill.adjusted(0.4, 0.4, -0.4, -0.4), 4, 4);
            qreal tx = pill.left() + 6;
            if (paused) {
                icon_painter::paint(painter, Icon::Pause, QRectF(tx, pill.center().y() - 5, 10, 10),
                                    m.tileGrey);
                tx += 13;
            }
            painter.setFont(_fonts.badge);
            painter.setPen(paused ? m.tileGrey : QColor::fromRgba(0xFFA78BFA));
            painter.drawText(QRectF(tx, pill.top(), textWidth + 2, pill.height()),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, badge.text);
            x += width + 4;
        }
        y += 21;
    }
    if (m.details) {
        y += m.compact ? 3 : 6;
        const qreal childLeft = g.middle.left() + 33 - padLeft;
        painter.setFont(_fonts.child);
        const QFontMetricsF childMetrics(_fonts.child);
        for (const QString &title : g.childTitles) {
            const qreal top = y + 2.5;
            const qreal lineHeight = 11.5;
            painter.setPen(Qt::NoPen);
            painter.setBrush(m.tileGrey);
            painter.drawRoundedRect(QRectF(childLeft, top + lineHeight / 2 - 2, 4, 4), 1, 1);
            painter.setPen(m.titleColor);
            painter.drawText(
                QRectF(childLeft + 10, top, g.middle.right() - childLeft - 10, lineHeight + 2),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
            y += childPitch;
        }
        if (g.lines.ellipsis) {
            painter.setFont(_fonts.ellipsis);
            painter.setPen(m.tileGrey);
            painter.drawText(QRectF(childLeft, y + 2, 60, 11), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("..."));
            y += ellipsisPitch;
        }
        if (!g.previewLines.isEmpty()) {
            painter.setFont(_fonts.preview);
            painter.setPen(m.secondaryColor);
            const QFontMetricsF metrics(_fonts.preview);
            const qreal lead = (previewPitch - metrics.height()) / 2 + metrics.ascent();
            for (int i = 0; i < g.previewLines.size(); ++i)
                painter.drawText(QPointF(g.titleTopLeft.x(), y + i * previewPitch + lead),
                                 g.previewLines[i]);
        }
    }
    painter.restore();

    NodeTileFooterRow::paint(painter, m, _fonts, _kitLook, g.footer, tips);
    painter.restore();

    // The border lies inside the card, over the content.
    const qreal w = m.border.width;
    painter.setPen(QPen(m.border.color, w));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(w / 2, w / 2, -w / 2, -w / 2), tileRadius - w / 2,
                            tileRadius - w / 2);
    // The keyboard's place: the accent along the card's own rounded edge.
    if (hasFocus()) {
        painter.setPen(QPen(m.accent, 2));
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), tileRadius - 1, tileRadius - 1);
    }
}

// Puts into words what the card shows by marks, in a fixed order: kind, project, hold, effort,
// stars, deadline. Without a node only the role is given.
KitAccessibility NodeTile::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ListItem;
    if (!_node)
        return facts;
    QStringList about;
    const QString kind = _node->effectiveKind().trimmed().toLower();
    // The text key is made from the kind, so only these four are looked up; another kind is left
    // out of the description.
    if (kind == QLatin1String("task") || kind == QLatin1String("goal") ||
        kind == QLatin1String("note") || kind == QLatin1String("file"))
        about.append(_kitLook.text(QStringLiteral("facet_") + kind));
    if (!_model.projectName.isEmpty())
        about.append(_model.projectName);
    // What the tile shows as marks and icons, said in words.
    if (_model.paused)
        about.append(_kitLook.text(QStringLiteral("detail_hold")));
    const QString label = QStringLiteral("%1: %2");
    for (const NodeTileMetaItem &item : _model.metadata)
        if (item.kind == NodeTileMetaItem::Kind::Estimate)
            about.append(label.arg(_kitLook.text(QStringLiteral("create_node_effort")),
                                   item.tooltip.isEmpty() ? item.text : item.tooltip));
    if (_model.stars > 0)
        about.append(label.arg(_kitLook.text(QStringLiteral("node_tile_priority")),
                               QString::number(_model.stars)));
    for (const NodeTileMetaItem &item : _model.metadata)
        if (item.kind == NodeTileMetaItem::Kind::Deadline)
            about.append(item.text);
    facts.name = _model.title.isEmpty() ? _node->title : _model.title;
    facts.description = about.join(QStringLiteral(" · "));
    facts.checked = _model.done;
    facts.selected = _model.selected;
    facts.pressable = !_retired;
    return facts;
}

// Does what a tap on the card does and reports whether there was anything to call, so a retired
// tile answers false.
bool NodeTile::accessiblePress()
{
    if (_retired || !onTap)
        return false;
    onTap();
    return true;
}
