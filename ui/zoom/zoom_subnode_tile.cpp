/*
 * Shows one child of the zoomed node as a tile and turns clicks, keys and drags on it into
 * callbacks. setInputs builds a model from the node and the board; _layout turns that model and a
 * width into boxes, and painting, hit tests, cursors and tooltips all read those same boxes. The
 * boxes are cached for the current width, so whatever changes the model or the look must reset the
 * cache before geometry is read again. The progress bar is a real child widget, placed from the
 * same boxes. While a tile is dragged, the shared ZoomDragSession is active and no second drag
 * starts.
 */
#include "zoom/zoom_subnode_tile.h"

#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "board/store/board_store.h"
#include "icons/icon_painter.h"
#include "note_text/reading/tile_text.h"
#include "progress/ui_goal_link_badge.h"
#include "progress/ui_goal_progress_bar.h"
#include "progress/ui_subtask_progress_bar.h"
#include "prompts/window_prompter.h"
#include "zoom/zoom_layout_rules.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal zoomTileMarginY = 2;
constexpr qreal zoomTilePad = 10;
constexpr qreal zoomTileRadius = 12;
constexpr qreal zoomTileRowGap = 6;
// The first row is as tall as a button; the 20 high badges sit 1 below its top, which centres them
// in the 22.
constexpr qreal zoomTileButton = 22;
constexpr qreal zoomTileIndent = 22;
constexpr qreal zoomTileBadgeHeight = 20;

// _layout measures the chip with this font and _paintCard draws with it; if the two used different
// fonts, the label would no longer match its box.
QFont zoomTileChipFont(const KitLook &look)
{
    QFont font = look.font(9.5, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

QColor zoomTileAlphaOf(const QColor &colour, qreal alpha)
{
    return kit_look::withAlpha(colour, alpha);
}

// A badge's width: an optional icon and its text with padding.
qreal zoomTileBadgeWidth(const QString &text, const QFont &font, bool icon)
{
    // Text 40 wide with an icon gives 40 + 14 + 14 = 68. The painter insets the text by 20 on the
    // left and 4 on the right, which leaves 44 for it.
    return QFontMetricsF(font).horizontalAdvance(text) + 14 + (icon ? 14 : 0);
}

} // namespace

ZoomDragSession &ZoomDragSession::instance()
{
    static ZoomDragSession session;
    return session;
}

void ZoomDragSession::setActive(bool active)
{
    // Setting the same value again does nothing, so ended() is sent once for each drag that was
    // really active.
    if (_active == active)
        return;
    _active = active;
    if (!active)
        emit ended();
}

ZoomSubnodeTile::ZoomSubnodeTile(const ZoomStores &stores, QWidget *parent)
    : KitWidget(parent)
    , _stores(stores)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The title wraps and the dates break into rows, so the height follows from the width; the
    // parent layout has to ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events come only while a button is held, and the hover cursor would
    // not change.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ZoomSubnodeTile::setInputs(const NodePtr &node, const Node &parent, bool isSelected,
                                const ZoomTileLook &look)
{
    // A null node leaves the tile showing what it had before.
    if (!node)
        return;
    _node = node;
    _parent = parent;
    _look = look;
    const ZoomTileFacts facts = ZoomTileFacts::of(_stores.board, *node, parent);
    ZoomTileModel next = ZoomTileModel::build(*node, parent, isSelected, facts, look);
    // The node, parent and look are already stored at this point, so a click acts on the newest
    // node even when nothing visible changed and the repaint is skipped.
    if (_hasModel && next == _model)
        return;
    // Only these changes ask the parent layout for a new height; a change of colour alone, for
    // example, just repaints.
    const bool heightMayChange = !_hasModel || next.title != _model.title ||
                                 next.goalBadge != _model.goalBadge ||
                                 next.body.isEmpty() != _model.body.isEmpty() ||
                                 next.progress != _model.progress || next.dates != _model.dates ||
                                 next.sizeText != _model.sizeText || next.stars != _model.stars;
    _model = std::move(next);
    _hasModel = true;
    // The cache is dropped before the bar is synced, because _syncProgressBar places the bar with
    // geometryNow and would otherwise use the boxes of the old model.
    _cacheWidth = -1;
    _syncProgressBar();
    if (heightMayChange)
        updateGeometry();
    update();
}

void ZoomSubnodeTile::bindActions(const QString &id,
                                  std::function<const ZoomChildInputs &()> actions)
{
    // Makes a callback for one member of ZoomChildInputs, named by a pointer to member. Both the
    // node and the actions are fetched when the callback runs: the handler gets the node as the
    // board holds it then, and an id no longer on the board does nothing.
    const auto bound = [this, id,
                        actions](std::function<void(const Node &)> ZoomChildInputs::*slot) {
        return [this, id, actions, slot] {
            const NodePtr current = _stores.board.findNodeById(id);
            if (current && actions().*slot)
                (actions().*slot)(*current);
        };
    };
    onOpenLink = bound(&ZoomChildInputs::onOpenLink);
    onOpenNote = bound(&ZoomChildInputs::onOpenNote);
    onEdit = bound(&ZoomChildInputs::onEdit);
    onZoom = bound(&ZoomChildInputs::onZoom);
    // Removal passes the bound id on without looking the node up, unlike the callbacks above.
    onRemove = [id, actions] {
        if (actions().onRemove)
            actions().onRemove(id);
    };
    // The handler also gets the tile itself and a prompter, and works on the node the tile holds
    // rather than on a fresh lookup.
    onToggleDone = [this, actions](Prompter &prompter) {
        if (_node && actions().onToggleDone)
            actions().onToggleDone(this, *_node, prompter);
    };
}

void ZoomSubnodeTile::lookChanged()
{
    // The boxes are measured with the look's fonts, so they go stale with it even at the same
    // width.
    _cacheWidth = -1;
    updateGeometry();
}

void ZoomSubnodeTile::setDragging(bool dragging)
{
    if (_dragging == dragging)
        return;
    _dragging = dragging;
    // The bar is a child widget that paints itself, so it has to be hidden separately. It comes
    // back only if the model still has progress to show.
    if (_progressBar)
        _progressBar->setVisible(!dragging && _model.progress != ZoomTileModel::Progress::None);
    update();
}

QMimeData *ZoomSubnodeTile::dragData() const
{
    return zoom_layout_rules::dragMimeFor(_model.id);
}

// Makes the child bar match the model. A goal bar that is already there is kept and given new
// values; a change of kind replaces the bar, and no progress removes it.
void ZoomSubnodeTile::_syncProgressBar()
{
    const KitLook &kit = look();
    if (_model.progress == ZoomTileModel::Progress::Goal) {
        const GoalProgressBarInputs options{_model.goalProgress.behind, _look.dark,
                                            Translator(_look.german)};
        // The cast gives null both for no bar and for a subtask bar, so both end in the branch
        // that makes a new one; deleting a null pointer does nothing.
        auto *bar = qobject_cast<UiGoalProgressBar *>(_progressBar);
        if (bar) {
            bar->setValues(_model.goalProgress.progress, _model.goalProgress.expected, options);
        } else {
            delete _progressBar;
            _progressBar = new UiGoalProgressBar(_model.goalProgress.progress,
                                                 _model.goalProgress.expected, options, 4, this);
        }
    } else if (_model.progress == ZoomTileModel::Progress::Subtasks) {
        // The bar takes its values once; new counts make a new bar.
        delete _progressBar;
        _progressBar = new UiSubtaskProgressBar(int(_model.subtaskDone), int(_model.subtaskTotal),
                                                _look.dark, this);
    } else {
        delete _progressBar;
        _progressBar = nullptr;
    }
    Q_UNUSED(kit);
    if (_progressBar) {
        // Mouse events pass through the bar to the tile, so a drag can also begin on it.
        _progressBar->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A new bar is placed here because a resize event, the other place that does it, need not
        // follow when the tile keeps its size.
        _progressBar->setGeometry(geometryNow().progress.toAlignedRect());
        _progressBar->setVisible(!_dragging);
    }
}

// Computes all boxes from the model, the look and the given width, and stores nothing, so
// heightForWidth can try any width. y runs down the tile: the first row starts at 2 + 10 = 12 and
// the second at 12 + 22 + 6 = 40. Changes to paddings here must be matched by the insets in
// _paintCard.
ZoomTileGeometry ZoomSubnodeTile::_layout(int width) const
{
    const KitLook &kit = look();
    ZoomTileGeometry g;
    const qreal left = zoomTilePad;
    const qreal right = width - zoomTilePad;
    qreal y = zoomTileMarginY + zoomTilePad;

    // First row: badges from the left, buttons from the right end.
    const QFont chipFont = zoomTileChipFont(kit);
    g.chip = QRectF(left, y + 1, zoomTileBadgeWidth(_model.kindLabel, chipFont, true),
                    zoomTileBadgeHeight);
    qreal x = g.chip.right() + 6;
    const QFont badgeFont = kit.font(10.5, 600);
    // Badges are appended only for texts that exist, in the order score, defer, paused. _paintCard
    // counts through them in the same order.
    if (!_model.scoreText.isEmpty()) {
        const qreal w = QFontMetricsF(badgeFont).horizontalAdvance(_model.scoreText) + 2;
        g.badges.append(QRectF(x, y + 1, w, zoomTileBadgeHeight));
        x += w + 6;
    }
    for (const QString &text : {_model.deferText, _model.pausedText}) {
        if (text.isEmpty())
            continue;
        const qreal w = zoomTileBadgeWidth(text, badgeFont, true);
        g.badges.append(QRectF(x, y + 1, w, zoomTileBadgeHeight));
        x += w + 6;
    }
    qreal bx = right;
    const QFont countFont = kit.font(11, 700);
    QList<QRectF> reversed;
    // The buttons are placed from the right end backwards, but prepended, so g.buttons has the
    // same index as _model.buttons. In a tile 360 wide, two buttons without counts get 304 to 326
    // and 328 to 350.
    for (qsizetype i = _model.buttons.size() - 1; i >= 0; --i) {
        const ZoomTileButton &button = _model.buttons.at(i);
        const qreal w =
            zoomTileButton + (button.count.isEmpty()
                                  ? 0
                                  : QFontMetricsF(countFont).horizontalAdvance(button.count) + 3);
        reversed.prepend(QRectF(bx - w, y, w, zoomTileButton));
        bx -= w + 2;
    }
    g.buttons = reversed;
    y += zoomTileButton + zoomTileRowGap;

    // Second row: handle, link or file icon, status circle, then the text block.
    x = left;
    g.handle = QRectF(x, y, 16, 18);
    x += 16 + 4;
    if (_model.leadIcon != Icon::None) {
        g.lead = QRectF(x, y, 18, 18);
        x += 18 + 6;
    }
    if (_model.statusIcon != Icon::None) {
        // The circle's box is 2 larger on each side than its 18 wide place in the row, which gives
        // a bigger click area without moving the text.
        g.status = QRectF(x - 2, y - 2, 22, 22);
        x += 18 + 6;
    }
    // At least 20 is kept for the text, so a very narrow tile never wraps to a zero or negative
    // width.
    const qreal textWidth = std::max<qreal>(20, right - x);
    const QFont titleFont = kit.font(13.5, 600);
    const QFontMetricsF titleMetrics(titleFont);
    g.titleLineHeight = std::ceil(titleFont.pixelSize() * 1.25);
    g.titleLines = wrapTileText(_model.title, titleFont, textWidth, 2);
    // An empty title still takes one line; last() here and in _paintCard needs a list that is not
    // empty.
    if (g.titleLines.isEmpty())
        g.titleLines.append(QString());
    // The size or the stars follow the title; its last line makes room for them.
    const qreal suffix =
        !_model.sizeText.isEmpty()
            ? QFontMetricsF(kit.font(11, 500)).horizontalAdvance(_model.sizeText) + 6
        : _model.stars > 0 ? 4 + 13 * qreal(std::min<qint64>(_model.stars, 5))
                           : 0;
    if (suffix > 0) {
        QString &last = g.titleLines.last();
        if (titleMetrics.horizontalAdvance(last) + suffix > textWidth)
            last = titleMetrics.elidedText(last + QStringLiteral("…"), Qt::ElideRight,
                                           std::max<qreal>(0, textWidth - suffix));
    }
    g.titleTopLeft = QPointF(x, y);
    qreal ty = y + g.titleLineHeight * g.titleLines.size();
    if (!_model.goalBadge.isEmpty()) {
        ty += 3;
        // The limit of 140 and the flag are the same as in the paintInto call, so that the box
        // fits the badge drawn in it.
        const QSizeF size = UiGoalLinkBadge::sizeFor(_model.goalBadge, 140, false, kit);
        g.goalBadge = QRectF(QPointF(x, ty), size);
        ty += size.height();
    }
    if (!_model.body.isEmpty()) {
        ty += 2;
        const qreal h = std::ceil(QFontMetricsF(kit.font(11.5, 400)).height());
        g.body = QRectF(x, ty, textWidth, h);
        ty += h;
    }
    // Title, goal badge and body share one box, which is the area where a click runs the text
    // action.
    g.text = QRectF(x, y, textWidth, ty - y);
    // The row stays at least as tall as its icons, which are 18 high.
    y = std::max(ty, y + 18);

    const qreal indented = left + zoomTileIndent;
    if (_model.progress != ZoomTileModel::Progress::None) {
        y += zoomTileRowGap;
        g.progress = QRectF(indented, y, std::max<qreal>(0, right - indented), 14);
        y += 14;
    }
    if (!_model.dates.isEmpty()) {
        y += zoomTileRowGap;
        qreal dx = indented;
        const qreal lineHeight = std::ceil(QFontMetricsF(kit.font(11, 600)).height());
        for (const ZoomTileDate &date : _model.dates) {
            const qreal w =
                14 + 3 + QFontMetricsF(kit.font(11, date.weight)).horizontalAdvance(date.text);
            // A date moves to a new row only if it is not the first in its row, so one wider than
            // the tile does not leave an empty row above it. At width 360 the rows run from 32 to
            // 350: dates 150 wide start at 32 and 188, and a third would start at 344, so it
            // wraps.
            if (dx > indented && dx + w > right) {
                dx = indented;
                y += lineHeight + 4;
            }
            g.dates.append(QRectF(dx, y, w, lineHeight));
            dx += w + 6;
        }
        y += lineHeight;
    }
    y += zoomTilePad;
    g.card = QRectF(0, zoomTileMarginY, width, y - zoomTileMarginY);
    // The card ends at y, and the margin below it repeats the one above, so stacked tiles keep a
    // gap of 4 between their cards.
    g.height = y + zoomTileMarginY;
    return g;
}

const ZoomTileGeometry &ZoomSubnodeTile::geometryNow() const
{
    // Layout measures and wraps text, so it runs once per width and not for each mouse move. The
    // returned reference is to the cache itself and shows new boxes after the next layout.
    if (_cacheWidth != width()) {
        _cache = _layout(width());
        _cacheWidth = width();
    }
    return _cache;
}

QRectF ZoomSubnodeTile::buttonBox(ZoomTileButton::Kind kind) const
{
    const ZoomTileGeometry &g = geometryNow();
    for (qsizetype i = 0; i < _model.buttons.size(); ++i)
        if (_model.buttons.at(i).kind == kind)
            return g.buttons.value(i);
    // A kind the model has no button for gives an empty box.
    return {};
}

QSize ZoomSubnodeTile::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

QSize ZoomSubnodeTile::minimumSizeHint() const
{
    return QSize(200, heightForWidth(200));
}

int ZoomSubnodeTile::heightForWidth(int width) const
{
    // Lays out afresh instead of using the cache, since the width asked about is often not the
    // current one.
    return int(std::ceil(_layout(width).height));
}

void ZoomSubnodeTile::resizeEvent(QResizeEvent *event)
{
    // The bar is no part of a Qt layout, so the tile moves it whenever its own size changes.
    KitWidget::resizeEvent(event);
    if (_progressBar)
        _progressBar->setGeometry(geometryNow().progress.toAlignedRect());
}

// Draws everything except the progress bar, for both the widget and the drag image. The model,
// boxes and dragging flag come in as arguments, so the image can use another width and state than
// the tile on screen.
void ZoomSubnodeTile::_paintCard(QPainter &painter, const ZoomTileModel &m,
                                 const ZoomTileGeometry &g, bool isDragging) const
{
    const KitLook &kit = look();
    // The copy lets the dragging state choose the border and fill without changing the stored
    // model.
    ZoomTileStates states = m.states;
    states.dragging = isDragging;
    const ZoomTileStroke stroke = zoom_tile_rules::border(states, _look);
    paintFrame(painter, g.card, zoomTileRadius, zoom_tile_rules::fill(states, _look.dark),
               stroke.color, stroke.width);
    const QColor muted = _look.palette.muted;

    // Kind chip.
    painter.setPen(Qt::NoPen);
    painter.setBrush(zoomTileAlphaOf(m.kindColor, _look.dark ? 0.15 : 0.1));
    painter.drawRoundedRect(g.chip, 6, 6);
    icon_painter::paint(painter, m.kindIcon, QRectF(g.chip.left() + 6, g.chip.top() + 4, 11, 12),
                        m.kindColor);
    painter.setFont(zoomTileChipFont(kit));
    painter.setPen(m.kindColor);
    painter.drawText(g.chip.adjusted(20, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m.kindLabel);

    // Counts through g.badges; each badge drawn takes the next box, so the order of the checks
    // below must stay that of _layout.
    int badge = 0;
    const QFont badgeFont = kit.font(10.5, 600);
    painter.setFont(badgeFont);
    if (!m.scoreText.isEmpty()) {
        painter.setPen(muted);
        painter.drawText(g.badges.value(badge++), Qt::AlignLeft | Qt::AlignVCenter, m.scoreText);
    }
    const auto pill = [&](const QString &text, Icon icon, const QColor &fill, const QColor &border,
                          const QColor &colour) {
        const QRectF box = g.badges.value(badge++);
        paintFrame(painter, box, 6, fill, border, 1);
        icon_painter::paint(painter, icon, QRectF(box.left() + 6, box.top() + 4, 12, 12), colour);
        painter.setFont(badgeFont);
        painter.setPen(colour);
        painter.drawText(box.adjusted(20, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    if (!m.deferText.isEmpty())
        pill(m.deferText, Icon::Update,
             _look.dark ? zoomTileAlphaOf(QColor(0x451A03), 0.8) : QColor(0xFFFBEB),
             zoomTileAlphaOf(_look.warning, 0.6), _look.dark ? QColor(0xFDE68A) : QColor(0xD97706));
    if (!m.pausedText.isEmpty())
        pill(m.pausedText, Icon::Pause, _look.dark ? QColor(0x1E293B) : QColor(0xE2E8F0),
             _look.dark ? QColor(0x64748B) : QColor(0x94A3B8),
             _look.dark ? QColor(0xE2E8F0) : QColor(0x334155));

    for (qsizetype i = 0; i < m.buttons.size(); ++i) {
        const ZoomTileButton &button = m.buttons.at(i);
        const QRectF box = g.buttons.value(i);
        // The icon is 15 in a button of 22, so (22 - 15) / 2 = 3.5 centres it; a count follows to
        // its right.
        icon_painter::paint(painter, button.icon, QRectF(box.left() + 3.5, box.top() + 3.5, 15, 15),
                            button.color);
        if (!button.count.isEmpty()) {
            painter.setFont(kit.font(11, 700));
            painter.setPen(button.color);
            painter.drawText(box.adjusted(zoomTileButton - 1, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter, button.count);
        }
    }

    icon_painter::paint(painter, Icon::DragHandle, g.handle, zoomTileAlphaOf(muted, 0.6));
    if (m.leadIcon != Icon::None)
        icon_painter::paint(painter, m.leadIcon, g.lead.adjusted(1, 1, -1, -1), m.kindColor);
    if (m.statusIcon != Icon::None)
        icon_painter::paint(painter, m.statusIcon, g.status.adjusted(2, 2, -2, -2), m.statusColor);

    QFont titleFont = kit.font(13.5, 600);
    titleFont.setStrikeOut(m.struck);
    titleFont.setUnderline(m.underlined);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(m.titleColor);
    qreal lineTop = g.titleTopLeft.y();
    // drawText at a point takes the baseline, so the font's height is centred in the line and its
    // ascent added.
    const qreal ascentShift =
        (g.titleLineHeight - titleMetrics.height()) / 2 + titleMetrics.ascent();
    for (const QString &line : g.titleLines) {
        painter.drawText(QPointF(g.titleTopLeft.x(), lineTop + ascentShift), line);
        lineTop += g.titleLineHeight;
    }
    // The size or the stars start behind the last title line, in the room _layout kept free there.
    // The size begins 6 after the text; the stars take back 2 and so begin 4 after it, one every
    // 13.
    const qreal afterTitle =
        g.titleTopLeft.x() + titleMetrics.horizontalAdvance(g.titleLines.last()) + 6;
    const qreal lastTop = g.titleTopLeft.y() + g.titleLineHeight * (g.titleLines.size() - 1);
    if (!m.sizeText.isEmpty()) {
        painter.setFont(kit.font(11, 500));
        painter.setPen(muted);
        painter.drawText(
            QRectF(afterTitle, lastTop, g.text.right() - afterTitle, g.titleLineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, m.sizeText);
    }
    for (qint64 i = 0; i < std::min<qint64>(m.stars, 5); ++i)
        icon_painter::paint(
            painter, Icon::Star,
            QRectF(afterTitle - 2 + 13 * qreal(i), lastTop + (g.titleLineHeight - 12) / 2, 12, 12),
            _look.warning);
    if (!m.goalBadge.isEmpty())
        UiGoalLinkBadge::paintInto(painter, g.goalBadge.topLeft(), m.goalBadge, 140, false, kit);
    if (!m.body.isEmpty()) {
        const QFont bodyFont = kit.font(11.5, 400);
        painter.setFont(bodyFont);
        painter.setPen(muted);
        painter.drawText(
            g.body, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(bodyFont).elidedText(m.body, Qt::ElideRight, g.body.width()));
    }
    for (qsizetype i = 0; i < m.dates.size(); ++i) {
        const ZoomTileDate &date = m.dates.at(i);
        const QRectF box = g.dates.value(i);
        icon_painter::paint(painter, date.icon, QRectF(box.left(), box.center().y() - 6.5, 13, 13),
                            date.iconColor);
        painter.setFont(kit.font(11, date.weight));
        painter.setPen(date.textColor);
        // The 17 is the 14 for the icon and the gap of 3 that _layout counted into the date's
        // width.
        painter.drawText(box.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, date.text);
    }
}

void ZoomSubnodeTile::paintEvent(QPaintEvent *)
{
    if (!_hasModel)
        return;
    ++_paintCount;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(paintedOpacity());
    _paintCard(painter, _model, geometryNow(), false);
    if (hasFocus())
        paintFocusFrame(painter, geometryNow().card, zoomTileRadius);
}

QImage ZoomSubnodeTile::buildTileContent(bool isDragging, int width) const
{
    const ZoomTileGeometry g = _layout(width);
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels and then told its ratio, so the painter goes on in the
    // tile's own units: 360 wide at a ratio of 2 makes 720 pixels.
    QImage image(QSize(width, int(std::ceil(g.height))) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDragging) {
        // Only the feedback copy casts shadows.
        const QColor glow = zoomTileAlphaOf(_look.primary, _look.dark ? 0.45 : 0.28);
        const QColor shade = zoomTileAlphaOf(Qt::black, _look.dark ? 0.45 : 0.15);
        // Each shadow is three rounded boxes, the largest first, at a quarter of the colour's
        // alpha. They overlap, so the shadow grows denser towards the card; the glow lies 8 below
        // the card and the shade 4.
        for (const auto &[colour, down] : {std::pair{glow, 8.0}, std::pair{shade, 4.0}}) {
            for (int ring = 3; ring >= 1; --ring) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(zoomTileAlphaOf(colour, colour.alphaF() / 4));
                painter.drawRoundedRect(
                    g.card.translated(0, down).adjusted(-ring, -ring, ring, ring),
                    zoomTileRadius + ring, zoomTileRadius + ring);
            }
        }
    }
    _paintCard(painter, _model, g, isDragging);
    // _paintCard leaves the bar out, so a temporary one is rendered into its box. It has no parent
    // to take a look from, so it is given the tile's.
    if (_model.progress == ZoomTileModel::Progress::Goal) {
        UiGoalProgressBar bar(_model.goalProgress.progress, _model.goalProgress.expected,
                              {_model.goalProgress.behind, _look.dark, Translator(_look.german)},
                              4);
        // The look is set before the bar is rendered, and the size comes from the box laid out for
        // the image, not from the bar on screen.
        bar.setLook(look());
        bar.resize(g.progress.size().toSize());
        bar.render(&painter, g.progress.topLeft().toPoint(), {}, QWidget::DrawChildren);
    } else if (_model.progress == ZoomTileModel::Progress::Subtasks) {
        UiSubtaskProgressBar bar(int(_model.subtaskDone), int(_model.subtaskTotal), _look.dark);
        bar.setLook(look());
        bar.resize(g.progress.size().toSize());
        bar.render(&painter, g.progress.topLeft().toPoint(), {}, QWidget::DrawChildren);
    }
    return image;
}

// Tests the buttons first, then the status circle, then the text block, and runs at most one
// action. Points outside these do nothing.
void ZoomSubnodeTile::tapAt(const QPointF &point)
{
    if (!_hasModel || !_node)
        return;
    const ZoomTileGeometry &g = geometryNow();
    for (qsizetype i = 0; i < _model.buttons.size(); ++i) {
        if (!g.buttons.value(i).contains(point))
            continue;
        // The callback is copied before it is called, so it stays alive while it runs even if the
        // handler rebinds or deletes the tile. For the same reason nothing of the tile is read
        // after the call.
        std::function<void()> callback;
        switch (_model.buttons.at(i).kind) {
        case ZoomTileButton::Kind::OpenLink:
            callback = onOpenLink;
            break;
        case ZoomTileButton::Kind::Edit:
            // A note opens through its own callback; other nodes go to the edit callback.
            callback = _model.note ? onOpenNote : onEdit;
            break;
        case ZoomTileButton::Kind::Remove:
            callback = onRemove;
            break;
        case ZoomTileButton::Kind::Zoom:
            callback = onZoom;
            break;
        }
        if (callback)
            callback();
        // The button takes the click even when no callback is set, so it does not fall through to
        // the text.
        return;
    }
    if (_model.statusIcon != Icon::None && g.status.contains(point)) {
        if (onToggleDone)
            onToggleDone(_prompter ? *_prompter : WindowPrompter::shared());
        return;
    }
    if (g.text.contains(point))
        _textTapped();
}

// Runs the action the model chose for the text; clicks on the text block and the Return and Enter
// keys both come here. A file is opened directly through the stores, the other actions through a
// callback that may be unset.
void ZoomSubnodeTile::_textTapped()
{
    std::function<void()> callback;
    switch (_model.textAction) {
    case ZoomTileModel::TextAction::OpenNote:
        callback = onOpenNote;
        break;
    case ZoomTileModel::TextAction::OpenLink:
        callback = onOpenLink;
        break;
    case ZoomTileModel::TextAction::OpenFile:
        node_file_actions::openNodeFile(_stores.files.context(window()), *_node);
        return;
    case ZoomTileModel::TextAction::Edit:
        callback = onEdit;
        break;
    }
    if (callback)
        callback();
}

void ZoomSubnodeTile::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored, so the event goes on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press only notes where it happened. Whether it becomes a tap or a drag is settled by the
    // release or by how far the mouse moves.
    _pressed = true;
    _pressAt = event->position().toPoint();
    event->accept();
}

void ZoomSubnodeTile::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (_pressed && (event->buttons() & Qt::LeftButton) &&
        (at.toPoint() - _pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag starts, so a release that arrives afterwards is not taken for a
        // tap. The drag gets the point of the press, not the current one, so the tile hangs where
        // it was grabbed.
        _pressed = false;
        _startDrag(_pressAt);
        return;
    }
    if (!_hasModel)
        return;
    const ZoomTileGeometry &g = geometryNow();
    bool onButton = _model.statusIcon != Icon::None && g.status.contains(at);
    for (const QRectF &box : g.buttons)
        onButton = onButton || box.contains(at);
    // The handle is tested first, with 4 added on each side, so near it the open hand wins over
    // the pointing hand.
    setCursor(g.handle.adjusted(-4, -4, 4, 4).contains(at) ? Qt::OpenHandCursor
              : onButton || g.text.contains(at)            ? Qt::PointingHandCursor
                                                           : Qt::ArrowCursor);
}

void ZoomSubnodeTile::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = std::exchange(_pressed, false);
    // Letting go outside the tile cancels the tap.
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        tapAt(event->position());
}

void ZoomSubnodeTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        _textTapped();
        return;
    }
    // Space does what a click on the status circle does, and only for a tile that shows one;
    // otherwise it goes on to the base class.
    if (event->key() == Qt::Key_Space && _model.statusIcon != Icon::None && _node) {
        if (onToggleDone)
            onToggleDone(_prompter ? *_prompter : WindowPrompter::shared());
        return;
    }
    // With no remove callback, the Delete key is left to the base class.
    if (event->key() == Qt::Key_Delete && onRemove) {
        onRemove();
        return;
    }
    KitWidget::keyPressEvent(event);
}

bool ZoomSubnodeTile::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && _hasModel) {
        auto *help = static_cast<QHelpEvent *>(event);
        const ZoomTileGeometry &g = geometryNow();
        for (qsizetype i = 0; i < _model.buttons.size(); ++i) {
            if (g.buttons.value(i).contains(help->pos()) &&
                !_model.buttons.at(i).tooltip.isEmpty()) {
                QToolTip::showText(help->globalPos(), _model.buttons.at(i).tooltip, this);
                return true;
            }
        }
        if (!_model.goalBadge.isEmpty() && g.goalBadge.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), _model.goalBadge, this);
            return true;
        }
        // Over a spot without a tooltip, one still showing from a button or badge is taken down.
        // Returning true keeps the base class from handling the request.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return KitWidget::event(event);
}

void ZoomSubnodeTile::_startDrag(const QPoint &grabbedAt)
{
    // One drag at a time in the whole program, whichever tile it began on.
    if (!_hasModel || ZoomDragSession::instance().active())
        return;
    // The drag belongs to the window: a view may replace this tile while it runs.
    auto *drag = new QDrag(window());
    drag->setMimeData(dragData());
    const QImage feedback = buildTileContent(true);
    drag->setPixmap(QPixmap::fromImage(feedback));
    // The clamp keeps the grab point on the image: a tile grabbed further right than the image is
    // wide gets the image's last column, dragWidth - 1.
    drag->setHotSpot(QPoint(std::clamp(grabbedAt.x(), 0, dragWidth - 1),
                            std::clamp(grabbedAt.y(), 0, std::max(0, feedback.height() - 1))));
    // exec returns only when the drag is over, and events run meanwhile, so the tile may be
    // deleted before the next line. After exec its members may be reached only through this
    // pointer.
    const QPointer<ZoomSubnodeTile> self(this);
    setDragging(true);
    ZoomDragSession::instance().setActive(true);
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
    if (self)
        self->setDragging(false);
    // The session does not belong to the tile, so it is closed even when the tile is gone. It
    // comes last: whoever hears ended() finds a surviving tile back in its normal state.
    ZoomDragSession::instance().setActive(false);
}
