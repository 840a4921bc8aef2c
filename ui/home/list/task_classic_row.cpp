/*
 * Lays out, paints and hit-tests one row of the list. The box computation in partsFor feeds the
 * painting, the taps, the tooltips and the height, so what is drawn and what can be pressed stay
 * in step. setInputs supplies the model and the look, drops the remembered height and steers two
 * tweens, one for the selection and one for the zoom button, which repaint the row as they run.
 * Metadata is wrapped by the same function when the height is measured and when the line is drawn.
 * Each callback is optional and is tested before it is called.
 */
#include "home/list/task_classic_row.h"

#include "app_state/zoom_origin.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "progress/ui_goal_link_badge.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal rowPadLeft = 11;
constexpr qreal rowPad = 10;
constexpr qreal checkOuter = 24; // the 18 px circle in its 3 px margin
constexpr qreal rowTitleGap = 10;
constexpr qreal metaGap = 3;
constexpr qreal rowItemGap = 10;
constexpr qreal lineGap = 2;
constexpr qreal itemIcon = 12;
constexpr qreal scoreWidth = 40;
constexpr qreal zoomSide = 24;
constexpr qreal rowGoalBadgeWidth = 140;
constexpr qreal cardRadius = 12;

// The width an item wants before any clamping. The sums must match the offsets in paintEvent: a
// project's 7 px dot and 4 px gap put its text at 11, and other items' 12 px icon and 3 px gap put
// theirs at 15. Three stars take 3 * 12 = 36 px.
qreal classicRowItemWidth(const ClassicRowMetaItem &item, const KitLook &look)
{
    const QFontMetricsF metrics(look.font(11, 500));
    switch (item.kind) {
    case ClassicRowMetaItem::Kind::Stars:
        return item.count * itemIcon;
    case ClassicRowMetaItem::Kind::Project:
        return 7 + 4 + metrics.horizontalAdvance(item.text);
    case ClassicRowMetaItem::Kind::LinkedGoal:
        return UiGoalLinkBadge::sizeFor(item.text, rowGoalBadgeWidth, false, look).width();
    default:
        return itemIcon + 3 + metrics.horizontalAdvance(item.text);
    }
}

qreal classicRowItemHeight(const ClassicRowMetaItem &item, const KitLook &look)
{
    if (item.kind == ClassicRowMetaItem::Kind::LinkedGoal)
        return UiGoalLinkBadge::sizeFor(item.text, rowGoalBadgeWidth, false, look).height();
    return std::max<qreal>(itemIcon, QFontMetricsF(look.font(11, 500)).height());
}

// Each metadata item's box, wrapped to the width, starting at the origin.
QList<QRectF> classicRowMetaBoxes(const ClassicRowModel &model, const KitLook &look, qreal width)
{
    QList<QRectF> boxes;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    for (const ClassicRowMetaItem &item : model.metadata) {
        // An item wider than the whole line is cut to the line's width, and its text is elided
        // when painted. The floor of 1 keeps the box from being empty when the title has no width
        // left.
        const qreal w = std::min(classicRowItemWidth(item, look), std::max<qreal>(width, 1));
        const qreal h = classicRowItemHeight(item, look);
        // Testing x > 0 keeps the first item of a line where it is, however wide, so no line stays
        // empty. At width 200, items of 120 and 90 px wrap: the second would start at 130 and end
        // at 220.
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + lineGap;
            lineHeight = 0;
        }
        boxes.append(QRectF(x, y, w, h));
        x += w + rowItemGap;
        lineHeight = std::max(lineHeight, h);
    }
    return boxes;
}

// Depends on the font alone, since the title is one elided line; a longer title never makes the
// row taller.
qreal classicRowTitleHeight(const KitLook &look)
{
    return std::ceil(QFontMetricsF(look.font(13.5, 500)).height());
}

// Measured with the weight that paintEvent uses for the label, which is drawn without eliding.
// Zero means no label, and partsFor then gives the space to the title.
qreal classicRowDateWidth(const ClassicRowModel &model, const KitLook &look)
{
    if (model.dateLabel.isEmpty())
        return 0;
    return std::ceil(
        QFontMetricsF(look.font(11.5, model.dateWeight)).horizontalAdvance(model.dateLabel));
}

} // namespace

TaskClassicRow::TaskClassicRow(QWidget *parent)
    : KitWidget(parent)
    , _zoomFade(new KitTween(
          0, zoomFadeMs, [this] { update(); }, this))
    , _selection(new KitTween(
          0, 200, [this] { update(); }, this))
{
    setTappable(true);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void TaskClassicRow::setInputs(const NodePtr &node, const ClassicRowModel &model,
                               const KitLook &look)
{
    // Taken before the early return, so a new node pointer is kept even when its model equals the
    // one shown.
    _node = node;
    const bool lookChanged = !(look == this->look());
    if (_hasModel && model == _model && !lookChanged)
        return;
    const bool first = !_hasModel;
    _model = model;
    _hasModel = true;
    // No real width is -1, so the next preferredHeight call measures again.
    _heightAt = {-1, 0};
    if (lookChanged)
        setLook(look);
    // The first model is shown in its final state at once; only later changes animate. Otherwise a
    // row created for a selected node would fade its selection in.
    if (first) {
        _selection->jumpTo(model.selected ? 1 : 0);
        _zoomFade->jumpTo(model.zoomVisible(isHovered()) ? 1 : 0);
    } else {
        _selection->setTarget(model.selected ? 1 : 0);
        _zoomFade->setTarget(model.zoomVisible(isHovered()) ? 1 : 0);
    }
    update();
}

void TaskClassicRow::setCorners(bool top, bool bottom)
{
    if (top == _cornerTop && bottom == _cornerBottom)
        return;
    _cornerTop = top;
    _cornerBottom = bottom;
    update();
}

// Only the title's width is needed from partsFor, and that does not depend on the height, so a
// height of 0 will do. Without metadata a 17 px title gives 10 + 17 + 10 = 37, which is raised to
// 44 so that the 24 px check box keeps its padding.
int TaskClassicRow::heightFor(const ClassicRowModel &model, const KitLook &look, int width)
{
    const Parts parts = partsFor(model, look, QSizeF(width, 0));
    qreal height = rowPad + classicRowTitleHeight(look) + rowPad;
    if (!model.metadata.isEmpty()) {
        qreal metaBottom = 0;
        for (const QRectF &box : classicRowMetaBoxes(model, look, parts.title.width()))
            metaBottom = std::max(metaBottom, box.bottom());
        height += metaGap + metaBottom;
    }
    return int(std::ceil(std::max<qreal>(height, rowPad * 2 + checkOuter)));
}

// Remembers one width only; asking for another replaces the entry.
int TaskClassicRow::preferredHeight(int width) const
{
    if (_heightAt.first != width)
        _heightAt = {width, heightFor(_model, look(), width)};
    return _heightAt.second;
}

// Works inwards from the right edge: zoom, score, date, then whatever remains for the title. At
// width 400 the zoom button starts at 366 and the score at 322; without a date the title runs from
// 45 to 310, and a 50 px date moves its end to 260. The zoom button's room is reserved even while
// it is hidden, so hovering never shifts the text.
TaskClassicRow::Parts TaskClassicRow::partsFor(const ClassicRowModel &model, const KitLook &look,
                                               QSizeF size)
{
    Parts parts;
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal middle = h / 2;
    parts.zoom = QRectF(w - rowPad - zoomSide, middle - zoomSide / 2, zoomSide, zoomSide);
    parts.score = QRectF(parts.zoom.left() - 4 - scoreWidth, middle - 10, scoreWidth, 20);
    const qreal dateWidth = classicRowDateWidth(model, look);
    qreal titleRight = parts.score.left();
    if (dateWidth > 0) {
        parts.date = QRectF(parts.score.left() - dateWidth, middle - 10, dateWidth, 20);
        titleRight = parts.date.left();
    }
    titleRight -= 12;
    parts.check = QRectF(rowPadLeft, middle - checkOuter / 2, checkOuter, checkOuter);
    const qreal titleLeft = parts.check.right() + rowTitleGap;
    // On a very narrow row the right-hand parts would pass the title's left edge; the width then
    // stops at 0 instead of going negative.
    parts.title = QRectF(titleLeft, rowPad, std::max<qreal>(0, titleRight - titleLeft),
                         classicRowTitleHeight(look));
    parts.metaTop = parts.title.bottom() + metaGap;
    return parts;
}

QRectF TaskClassicRow::checkBox() const
{
    return partsFor(_model, look(), size()).check;
}

QRectF TaskClassicRow::scoreBox() const
{
    return partsFor(_model, look(), size()).score;
}

QRectF TaskClassicRow::zoomBox() const
{
    return partsFor(_model, look(), size()).zoom;
}

void TaskClassicRow::hoverChanged()
{
    _zoomFade->setTarget(_model.zoomVisible(isHovered()) ? 1 : 0);
}

// The check and score boxes use up a tap even when their callback is unset, so it never falls
// through to selecting the row. The zoom box counts only while the button is shown; otherwise a
// tap there selects like the rest of the row.
void TaskClassicRow::tapped(const QPointF &point)
{
    const Parts parts = partsFor(_model, look(), size());
    if (parts.check.contains(point)) {
        if (onToggle) {
            const std::function<QCoro::Task<>()> toggle = onToggle;
            toggle();
        }
        return;
    }
    if (parts.score.contains(point)) {
        if (onScore)
            onScore();
        return;
    }
    if (parts.zoom.contains(point) && zoomShown()) {
        // The origin is captured in global coordinates before onZoom runs.
        ZoomOrigin::capture(
            QRectF(QPointF(mapToGlobal(parts.zoom.topLeft().toPoint())), parts.zoom.size()));
        if (onZoom)
            onZoom();
        return;
    }
    if (onTap)
        onTap();
}

void TaskClassicRow::mouseMoveEvent(QMouseEvent *event)
{
    KitWidget::mouseMoveEvent(event);
    // The score chip's tint and the zoom button's colour follow the pointer.
    const Parts parts = partsFor(_model, look(), size());
    // Limits the repaint to the two boxes that react to the pointer. The extra pixel and the
    // outward rounding cover antialiased edges.
    update(parts.score.united(parts.zoom).adjusted(-1, -1, 1, 1).toAlignedRect());
}

bool TaskClassicRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const Parts parts = partsFor(_model, look(), size());
        const QPointF at = help->pos();
        QString tip;
        if (parts.check.contains(at))
            tip = _model.checkTooltip;
        else if (parts.score.contains(at))
            tip = _model.scoreTooltip;
        else if (parts.zoom.contains(at) && zoomShown())
            tip = _model.zoomTooltip;
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Tooltip events end here, whether or not a part has a tip, so the base class does not
        // handle them.
        return true;
    }
    return KitWidget::event(event);
}

void TaskClassicRow::paintEvent(QPaintEvent *)
{
    ++_paintCount;
    const KitLook &l = look();
    const Parts parts = partsFor(_model, l, size());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The card's rounded corners clip the first and last rows.
    QPainterPath clip;
    const QRectF all(rect());
    clip.addRoundedRect(all, cardRadius, cardRadius);
    // A row outside the card's corners gets the matching half added as a plain rectangle, which
    // squares those two corners. A first row that is not the last keeps a round top and gains a
    // square lower half.
    if (!_cornerTop)
        clip.addRect(all.adjusted(0, 0, 0, -all.height() / 2));
    if (!_cornerBottom)
        clip.addRect(all.adjusted(0, all.height() / 2, 0, 0));
    // The shapes overlap, and under the default odd-even rule the overlap would be cut out of the
    // clip; winding fill joins them.
    clip.setFillRule(Qt::WindingFill);
    p.setClipPath(clip);

    const qreal selected = _selection->value();
    // The tween's value scales the tint, so halfway through a light look paints 0.07 * 0.5 =
    // 0.035.
    if (selected > 0)
        p.fillRect(all, kit_look::withAlpha(l.accent, (l.dark ? 0.14 : 0.07) * selected));
    if (isHovered())
        p.fillRect(all, kit_look::withAlpha(l.muted, 0.05));
    if (selected > 0)
        p.fillRect(QRectF(0, 0, 3, all.height()), kit_look::withAlpha(l.accent, selected));
    if (!_model.last) {
        p.setPen(QPen(kit_look::withAlpha(l.divider, 0.6), 0.8));
        p.drawLine(QPointF(0, all.height() - 0.4), QPointF(all.width(), all.height() - 0.4));
    }

    // Check circle.
    const QRectF circle = parts.check.adjusted(3, 3, -3, -3);
    if (_model.done) {
        p.setPen(QPen(l.success, 1.4));
        p.setBrush(l.success);
        p.drawEllipse(circle);
        icon_painter::paint(p, Icon::Check, QRectF(circle.center() - QPointF(6, 6), QSizeF(12, 12)),
                            Qt::white);
    } else {
        p.setPen(QPen(kit_look::withAlpha(l.muted, 0.6), 1.4));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so pulling it in by half of 1.4 keeps the stroke
        // inside the 18 px circle.
        p.drawEllipse(circle.adjusted(0.7, 0.7, -0.7, -0.7));
    }

    // Title line; with metadata it sits at the top, alone it is centred.
    QRectF title = parts.title;
    if (_model.metadata.isEmpty())
        title.moveTop((height() - title.height()) / 2);
    if (_model.goal) {
        icon_painter::paint(p, Icon::Flag, QRectF(title.left(), title.center().y() - 6.5, 13, 13),
                            _model.goalColour);
        // The flag and its gap take 18 px from the left while the right edge stays, so the title
        // is elided to what remains. Only the local copy changes; the metadata still starts at the
        // unshifted left edge.
        title.setLeft(title.left() + 13 + 5);
    }
    QFont titleFont = l.font(13.5, 500);
    titleFont.setStrikeOut(_model.done);
    p.setFont(titleFont);
    p.setPen(_model.titleColour);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont).elidedText(_model.title, Qt::ElideRight, title.width()));

    // Metadata line.
    const QList<QRectF> boxes = classicRowMetaBoxes(_model, l, parts.title.width());
    const QFont metaFont = l.font(11, 500);
    p.setFont(metaFont);
    const QFontMetricsF metaMetrics(metaFont);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const ClassicRowMetaItem &item = _model.metadata.at(i);
        const QRectF box = boxes.at(i).translated(parts.title.left(), parts.metaTop);
        const qreal mid = box.center().y();
        switch (item.kind) {
        case ClassicRowMetaItem::Kind::Stars:
            for (qint64 s = 0; s < item.count; ++s)
                icon_painter::paint(
                    p, Icon::Star, QRectF(box.left() + s * itemIcon, mid - 6, 12, 12), item.colour);
            break;
        case ClassicRowMetaItem::Kind::Project:
            p.setPen(Qt::NoPen);
            p.setBrush(item.colour);
            p.drawEllipse(QRectF(box.left(), mid - 3.5, 7, 7));
            p.setPen(l.muted);
            p.drawText(QRectF(box.left() + 11, box.top(), box.width() - 11, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       metaMetrics.elidedText(item.text, Qt::ElideRight, box.width() - 11));
            break;
        case ClassicRowMetaItem::Kind::LinkedGoal:
            UiGoalLinkBadge::paintInto(p, box.topLeft(), item.text, rowGoalBadgeWidth, false, l);
            // The badge draws with the same painter, so the font is set again for the items after
            // it.
            p.setFont(metaFont);
            break;
        default:
            icon_painter::paint(p, item.icon, QRectF(box.left(), mid - 6, 12, 12), item.colour);
            p.setPen(item.colour);
            p.drawText(QRectF(box.left() + 15, box.top(), box.width() - 15, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       metaMetrics.elidedText(item.text, Qt::ElideRight, box.width() - 15));
            break;
        }
    }

    if (!_model.dateLabel.isEmpty()) {
        p.setFont(l.font(11.5, _model.dateWeight));
        p.setPen(_model.dateColour);
        p.drawText(parts.date, Qt::AlignRight | Qt::AlignVCenter, _model.dateLabel);
    }

    // Score chip, tinted while the pointer is on it.
    if (isHovered() && parts.score.contains(mapFromGlobal(QCursor::pos()))) {
        p.setPen(Qt::NoPen);
        p.setBrush(kit_look::withAlpha(l.muted, 0.1));
        p.drawRoundedRect(parts.score, 5, 5);
    }
    p.setFont(l.font(11, 400));
    p.setPen(kit_look::withAlpha(l.muted, 0.75));
    p.drawText(parts.score.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
               _model.scoreText);

    const qreal zoom = _zoomFade->value();
    if (zoom > 0.001) {
        p.setOpacity(zoom);
        const bool onZoom = isHovered() && parts.zoom.contains(mapFromGlobal(QCursor::pos()));
        icon_painter::paint(p, Icon::OpenInFull,
                            QRectF(parts.zoom.center() - QPointF(7, 7), QSizeF(14, 14)),
                            onZoom ? l.accent : kit_look::withAlpha(l.muted, 0.7));
        // Restored so that the focus frame is not faded along with the button.
        p.setOpacity(1);
    }
    if (hasFocus())
        paintFocusFrame(p, all.adjusted(1, 1, -1, -1), 6);
}

KitAccessibility TaskClassicRow::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ListItem;
    facts.name = _node ? _node->title : QString();
    facts.pressable = true;
    return facts;
}
