/*
 * Shows the node's kind and, in front of it, a link to its parent. partsFor gathers the words and
 * the path, _refresh keeps them current, and _geometry places them for the present size. Painting,
 * tapping and the tooltip all take their boxes from _geometry, so what is drawn and what reacts
 * cannot drift apart. setNode must also be called when only an ancestor changed, because the
 * parent and its path are looked up nowhere else but in _refresh.
 */
#include "detail/detail_parent_crumb.h"

#include "board/store/board_store.h"
#include "icons/icon_painter.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr qreal crumbIconPx = 14;
constexpr qreal textPx = 12;
constexpr qreal crumbGap = 2;
constexpr qreal labelGap = 6;
constexpr qreal chevronPx = 12;
constexpr int rowHeight = 24;

} // namespace

// The boxes of one layout pass in widget coordinates. Those of the ellipsis, the parent and the
// chevrons stay empty when that piece is not shown.
struct DetailParentCrumb::Geometry
{
    QRectF ellipsis;
    QRectF ellipsisChevron;
    QRectF parent;
    QString parentText; // cut to the room it has
    QRectF chevron;
    QRectF ownIcon;
    QRectF ownText;
};

DetailParentCrumb::Parts DetailParentCrumb::partsFor(const Node &node, const Find &find,
                                                     const Translator &texts)
{
    Parts parts;
    parts.ownKind = node.effectiveKind();
    parts.parent = find(node.parentId);
    // A task below a parent is labelled with the subnode text; a task without a parent, or a node
    // of another kind, gets its facet label.
    const bool subtask = parts.parent && parts.ownKind.trimmed().toLower() == QLatin1String("task");
    parts.ownLabel = subtask ? texts(QStringLiteral("detail_add_subnode"))
                             : facet_utils::facetLabel(parts.ownKind, texts.isGerman());
    // Without a parent the remaining fields keep their empty defaults, so there is no link, path
    // or tooltip.
    if (!parts.parent)
        return parts;
    parts.parentKind = parts.parent->effectiveKind();
    // A title of nothing but spaces would leave a link with no visible words, so a fallback text
    // stands in.
    parts.parentLabel = parts.parent->title.trimmed().isEmpty()
                            ? texts(QStringLiteral("zoom_parent_task_fallback"))
                            : parts.parent->title;
    parts.trail.append(parts.parent->title);
    NodePtr current = parts.parent;
    // Climbs one parent per turn and puts each title in front. With A above B above C above the
    // node, the trail starts as C and ends as A, B, C. The walk stops at maxTrail titles, at a
    // missing or empty parent id, or at an id that find does not know.
    while (parts.trail.size() < maxTrail && current->parentId && !current->parentId->isEmpty()) {
        current = find(current->parentId);
        if (!current)
            break;
        parts.trail.prepend(current->title);
    }
    // More than one title means that something lies above the parent; the crumb shows only an
    // ellipsis for it, while the tooltip has the whole path.
    parts.ellipsis = parts.trail.size() > 1;
    parts.tooltip = texts(QStringLiteral("detail_open_parent")) + QLatin1Char('\n') +
                    parts.trail.join(QStringLiteral(" › "));
    return parts;
}

DetailParentCrumb::DetailParentCrumb(BoardStore &board, const Node &node,
                                     std::function<void(NodePtr)> onOpenParent, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
    , _node(node)
    , _onOpenParent(std::move(onOpenParent))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
    // Forced, so the first pass always lays out and paints, even if its words equal the empty
    // initial parts.
    _refresh(true);
}

void DetailParentCrumb::setNode(const Node &node)
{
    _node = node;
    _refresh(false);
}

void DetailParentCrumb::lookChanged()
{
    _refresh(true);
}

void DetailParentCrumb::_refresh(bool always)
{
    BoardStore *board = &_board;
    Parts parts = partsFor(
        _node, [board](const std::optional<QString> &id) { return board->findNodeById(id); },
        look().translator());
    // Every change of the board comes here; the same words repaint nothing. The parent is
    // taken anew all the same, as a tap opens the record held now.
    const bool same = (parts.parent != nullptr) == (_parts.parent != nullptr) &&
                      parts.ownKind == _parts.ownKind && parts.ownLabel == _parts.ownLabel &&
                      parts.parentKind == _parts.parentKind &&
                      parts.parentLabel == _parts.parentLabel &&
                      parts.ellipsis == _parts.ellipsis && parts.trail == _parts.trail &&
                      parts.tooltip == _parts.tooltip;
    _parts = std::move(parts);
    // Done before the early return, on each pass, so the tappable state always matches the parent
    // held now.
    setTappable(_parts.parent != nullptr);
    if (same && !always)
        return;
    updateGeometry();
    update();
}

DetailParentCrumb::Geometry DetailParentCrumb::_geometry() const
{
    // Computed afresh on each call from the current size and parts, so there is no stored layout
    // to invalidate. x moves from left to right past each piece.
    Geometry g;
    const QFontMetricsF metrics(look().font(textPx, 500));
    const qreal mid = height() / 2.0;
    const auto square = [mid](qreal x, qreal side) {
        return QRectF(x, mid - side / 2, side, side);
    };
    // The node's own label is reserved at full width, so in a narrow crumb the parent's title is
    // cut first.
    const qreal ownWidth = crumbIconPx + labelGap + metrics.horizontalAdvance(_parts.ownLabel);
    qreal x = 0;
    if (_parts.parent) {
        if (_parts.ellipsis) {
            g.ellipsis = QRectF(x, 0, metrics.horizontalAdvance(QStringLiteral("…")), height());
            x = g.ellipsis.right() + crumbGap;
            g.ellipsisChevron = square(x, chevronPx);
            x = g.ellipsisChevron.right() + crumbGap;
        }
        // The parent's text gets what is left after the fixed pieces. At width 300, without an
        // ellipsis and with an own label 50 wide, ownWidth is 70 and room is 300 - 2 - 12 - 2 - 70
        // - 14 - 6 - 4 = 190. In a very narrow crumb the sum would be negative, hence the lower
        // bound of 0.
        const qreal room = std::max<qreal>(0, width() - x - crumbGap - chevronPx - crumbGap -
                                                  ownWidth - crumbIconPx - labelGap - 4);
        g.parentText = metrics.elidedText(_parts.parentLabel, Qt::ElideRight, room);
        // Measured from the cut text, so the link box, and with it the tap area, ends 4 pixels
        // after the visible words.
        g.parent = QRectF(
            x, 0, crumbIconPx + labelGap + metrics.horizontalAdvance(g.parentText) + 4, height());
        x = g.parent.right() + crumbGap;
        g.chevron = square(x, chevronPx);
        x = g.chevron.right() + crumbGap;
    }
    // Without a parent x is still 0 and the kind label starts at the left edge.
    g.ownIcon = square(x, crumbIconPx);
    g.ownText = QRectF(g.ownIcon.right() + labelGap, 0,
                       std::max<qreal>(0, width() - g.ownIcon.right() - labelGap), height());
    return g;
}

QRectF DetailParentCrumb::parentBox() const
{
    return _parts.parent ? _geometry().parent : QRectF();
}

QSize DetailParentCrumb::sizeHint() const
{
    const QFontMetricsF metrics(look().font(textPx, 500));
    // Adds up the same pieces that _geometry places, but with the parent's label uncut. A gap or
    // size changed in one place has to be changed in the other too.
    qreal w = crumbIconPx + labelGap + metrics.horizontalAdvance(_parts.ownLabel);
    if (_parts.parent) {
        w += crumbGap + chevronPx + crumbGap + crumbIconPx + labelGap +
             metrics.horizontalAdvance(_parts.parentLabel) + 4;
        if (_parts.ellipsis)
            w += metrics.horizontalAdvance(QStringLiteral("…")) + 2 * crumbGap + chevronPx;
    }
    // Rounding up and adding 2 leaves a little slack, so at the hinted width neither label is
    // shortened.
    return QSize(int(std::ceil(w)) + 2, rowHeight);
}

QSize DetailParentCrumb::minimumSizeHint() const
{
    // Room for two icons at most; a layout may squeeze the crumb this far because both labels can
    // be cut.
    return QSize(int(crumbIconPx) * 2, rowHeight);
}

void DetailParentCrumb::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = _geometry();
    const QFont font = look().font(textPx, 500);
    painter.setFont(font);
    const QColor muted = look().muted;
    if (_parts.parent) {
        if (_parts.ellipsis) {
            painter.setPen(muted);
            painter.drawText(g.ellipsis, Qt::AlignCenter, QStringLiteral("…"));
            icon_painter::paint(painter, Icon::ChevronRight, g.ellipsisChevron, muted);
        }
        const QColor parentColour = kit_look::current().facetColor(_parts.parentKind);
        // The tint reaches 2 pixels past the link at the sides and stays 2 pixels inside at top
        // and bottom, which makes it 20 high in a row of 24.
        if (isHovered())
            KitWidget::paintFrame(painter, g.parent.adjusted(-2, 2, 2, -2), 6,
                                  kit_look::withAlpha(muted, 0.12), Qt::transparent);
        icon_painter::paint(
            painter, kind_icon::forKind(_parts.parentKind),
            QRectF(g.parent.left(), height() / 2.0 - crumbIconPx / 2, crumbIconPx, crumbIconPx),
            parentColour);
        painter.setPen(look().onSurface);
        painter.drawText(g.parent.adjusted(crumbIconPx + labelGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, g.parentText);
        icon_painter::paint(painter, Icon::ChevronRight, g.chevron, muted);
        // The focus frame goes around the parent link alone, as that is what a key press opens.
        if (hasFocus())
            paintFocusFrame(painter, g.parent, 6);
    }
    icon_painter::paint(painter, kind_icon::forKind(_parts.ownKind), g.ownIcon,
                        kit_look::current().facetColor(_parts.ownKind));
    painter.setPen(muted);
    // Cut a second time here, since _geometry gives the own text only the width that remains,
    // which can be less than the label needs.
    painter.drawText(
        g.ownText, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(_parts.ownLabel, Qt::ElideRight, g.ownText.width()));
}

void DetailParentCrumb::tapped(const QPointF &point)
{
    // Keyboard taps come at the centre: the parent link is the crumb's one action.
    const bool keyboard = point == QRectF(rect()).center();
    // A pointer tap counts only inside the link; one on the own kind label or the ellipsis does
    // nothing, although the whole widget is tappable.
    if (_parts.parent && _onOpenParent && (keyboard || parentBox().contains(point)))
        _onOpenParent(_parts.parent);
}

bool DetailParentCrumb::event(QEvent *event)
{
    // The tooltip belongs to the link, not to the whole crumb, so it is shown by hand and any open
    // one is hidden when the pointer is elsewhere. Returning true keeps the base class from
    // handling the event as well.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (_parts.parent && parentBox().contains(help->pos()))
            QToolTip::showText(help->globalPos(), _parts.tooltip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return KitWidget::event(event);
}
