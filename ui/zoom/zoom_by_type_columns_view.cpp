/*
 * Shows a parent's children as cards by kind in a grid of two columns, and updates or rebuilds
 * them when the board, the selection or the look changes. showChildren() compares the ids in each
 * column and the look with those last shown: if they match, the existing cards and tiles take the
 * new nodes in place, otherwise _rebuild() makes new cards. A card stacks its tiles in a layout,
 * while paintEvent() draws the header by hand in the layout's top margin, so the pixel sums in the
 * two places have to agree.
 */
#include "zoom/zoom_by_type_columns_view.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "settings/store/settings_store.h"
#include "zoom/zoom_layout_rules.h"
#include "zoom/zoom_subnode_tile.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int zoomColumnPad = 16;
constexpr int zoomColumnHeader = 24;

QStringList zoomColumnIds(const QList<NodePtr> &nodes)
{
    QStringList ids;
    for (const NodePtr &node : nodes)
        ids.append(node->id);
    return ids;
}

} // namespace

ZoomTypeColumn::ZoomTypeColumn(const ZoomStores &stores, QString label, QList<NodePtr> nodes,
                               QColor color, const Node &parent,
                               const std::optional<QString> &selectedId, const ZoomTileLook &look,
                               const ZoomChildInputs &actions, QWidget *parent_)
    : KitWidget(parent_)
    , _stores(stores)
    , _label(std::move(label))
    , _nodes(std::move(nodes))
    , _color(std::move(color))
    , _look(look)
{
    auto *column = new QVBoxLayout(this);
    // The top margin is 16 + 24 + 10 = 50, which keeps the tiles clear of the painted header (y 16
    // to 40) and the line under it at 45.5.
    column->setContentsMargins(zoomColumnPad - 2, zoomColumnPad + zoomColumnHeader + 10,
                               zoomColumnPad - 2, zoomColumnPad - 2);
    column->setSpacing(0);
    if (_nodes.isEmpty()) {
        // Painted by the column: "no items yet" in the body's middle.
        column->addSpacing(48);
    }
    for (const NodePtr &node : std::as_const(_nodes)) {
        auto *tile = new ZoomSubnodeTile(_stores, this);
        tile->setInputs(node, parent, selectedId == node->id, _look);
        // The lambda holds its own copy of the actions and hands out a reference to that. A tile
        // therefore keeps the actions it was built with, and new ones need new tiles.
        tile->bindActions(node->id, [actions]() -> const ZoomChildInputs & { return actions; });
        _tiles.append(tile);
        column->addWidget(tile);
    }
}

QString ZoomTypeColumn::title() const
{
    return _label + QStringLiteral(" · ") + QString::number(_nodes.size());
}

void ZoomTypeColumn::refresh(const QList<NodePtr> &nodes, const Node &parent,
                             const std::optional<QString> &selectedId, const ZoomTileLook &look)
{
    _nodes = nodes;
    const bool lookChanged = !(look == _look);
    _look = look;
    // Tiles and nodes are paired by position, so the caller must pass the same ids in the same
    // order as before; showChildren() checks that first.
    for (qsizetype i = 0; i < _tiles.size() && i < nodes.size(); ++i)
        _tiles.at(i)->setInputs(nodes.at(i), parent, selectedId == nodes.at(i)->id, look);
    if (lookChanged)
        update();
}

void ZoomTypeColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), 12, _look.palette.card, _look.palette.border, 1);
    const QRectF header(zoomColumnPad, zoomColumnPad, width() - 2 * zoomColumnPad,
                        zoomColumnHeader);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawEllipse(QRectF(header.left(), header.center().y() - 4, 8, 8));
    const QFont titleFont = kit.font(14, 700);
    painter.setFont(titleFont);
    painter.setPen(_look.palette.text);
    painter.drawText(
        header.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(titleFont).elidedText(title(), Qt::ElideRight, header.width() - 16));
    painter.setPen(QPen(_look.palette.border, 1));
    // The half pixel centres the 1 px pen on one pixel row, so the antialiased line stays sharp.
    painter.drawLine(QPointF(1, header.bottom() + 5.5),
                     QPointF(width() - 1, header.bottom() + 5.5));
    if (_nodes.isEmpty()) {
        painter.setFont(kit.font(12.5, 400));
        painter.setPen(_look.palette.muted);
        // Spans y 50 to 14 px above the bottom, the same area the layout's margins leave, so the
        // text is centred in the 48 px spacer of an empty card.
        painter.drawText(QRectF(0, header.bottom() + 10, width(),
                                height() - header.bottom() - 10 - zoomColumnPad + 2),
                         Qt::AlignCenter, _look.translator()(QStringLiteral("no_items_yet")));
    }
}

ZoomByTypeColumnsView::ZoomByTypeColumnsView(const ZoomStores &stores, const Node &parent,
                                             QWidget *parent_)
    : ZoomChildrenView(stores, parent, StateAspect::Nodes | StateAspect::Selection, parent_)
{
    // Has to be called here and not in the base constructor, where showChildren() is still pure
    // virtual.
    refresh();
}

void ZoomByTypeColumnsView::setActions(const ZoomChildInputs &actions)
{
    _actions = actions;
    _shownIds.clear(); // the tiles bind the actions: build them anew
    refresh();
}

void ZoomByTypeColumnsView::showChildren(const ZoomTileLook &look)
{
    const QList<zoom_layout_rules::TypeColumn> columns =
        zoom_layout_rules::typeColumns(_stores.board.getChildNodes(_parent.id), look.translator());
    // Kept per column, so a node that changes its kind counts as a difference: [a, b] [c] is not
    // equal to [a] [b, c].
    QList<QStringList> ids;
    for (const zoom_layout_rules::TypeColumn &column : columns)
        ids.append(zoomColumnIds(column.nodes));
    // A new selection or edited node contents do not count as a difference; they reach the tiles
    // through ZoomTypeColumn::refresh().
    const bool same = built() && ids == _shownIds && look.dark == _look.dark &&
                      look.german == _look.german && look.facetColors == _look.facetColors;
    // Must follow the comparison, which needs the look shown before.
    _look = look;
    _shownIds = ids;
    if (!same) {
        _rebuild(columns);
        return;
    }
    for (qsizetype i = 0; i < columns.size() && i < _columns.size(); ++i)
        _columns.at(i)->refresh(columns.at(i).nodes, _parent, _selectedId, _look);
}

void ZoomByTypeColumnsView::_rebuild(const QList<zoom_layout_rules::TypeColumn> &columns)
{
    // These cards belong to the old content, which freshContent() is about to discard, so their
    // pointers are dropped first.
    _columns.clear();
    auto *grid = new QGridLayout(freshContent());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const zoom_layout_rules::TypeColumn &spec = columns.at(i);
        auto *column =
            new ZoomTypeColumn(_stores, spec.label, spec.nodes, _look.facetColor(spec.kind),
                               _parent, _selectedId, _look, _actions);
        _columns.append(column);
        // Fills row by row: card 3 goes to row 1, column 1. The grid also makes the content widget
        // the card's parent, and the top alignment keeps a short card from stretching beside a
        // tall one.
        grid->addWidget(column, int(i / 2), int(i % 2), Qt::AlignTop);
    }
    // Five cards fill rows 0 to 2; the empty row 3 takes the spare height and keeps them at the
    // top.
    grid->setRowStretch(3, 1);
}
