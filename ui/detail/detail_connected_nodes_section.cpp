/*
 * Lists a node's edges as rows that show the node at the other end and offer to select it, zoom to
 * it or remove the edge. setInputs works out the edges and end nodes the new inputs would show and
 * calls _rebuild only if they differ from those recorded at the last build, or if the node,
 * language or theme does. Adding and removing go to RelationsStore and change no widget here, so
 * the rows follow with the next setInputs that finds a difference.
 */
#include "detail/detail_connected_nodes_section.h"

#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_subnodes_model.h"
#include "detail/show_searchable_node_picker.h"
#include "editing/kit_labels.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_section_header.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "records/edge_relation.h"
#include "selection/ui_relation_type_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The warning-coloured pill of a blocking relation.
QWidget *connectionPill(const QString &relation, const QString &text, const QString &hint,
                        const KitLook &look)
{
    auto *pill = new QWidget;
    // The relation is part of the name so that the selector below matches only this pill and
    // leaves its icon and label alone.
    pill->setObjectName(QStringLiteral("pill_") + relation);
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(
        QStringLiteral("#pill_%1 { background: %2; border-radius: 8px; }")
            .arg(relation, kit_look::withAlpha(look.warning, 0.12).name(QColor::HexArgb)));
    pill->setToolTip(hint);
    auto *line = new QHBoxLayout(pill);
    line->setContentsMargins(6, 2, 8, 2);
    line->setSpacing(4);
    line->addWidget(new IconView(
        relation == QLatin1String("blocks") ? Icon::Block : Icon::Hourglass, 12, look.warning));
    auto *label = kit_labels::plain(text, look.font(11, 600), look.warning);
    label->setObjectName(QStringLiteral("pillText"));
    line->addWidget(label);
    return pill;
}

} // namespace

DetailConnectedNodesSection::DetailConnectedNodesSection(BoardStore &board,
                                                         RelationsStore &relations, Inputs inputs,
                                                         QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _relations(relations)
    , _inputs(std::move(inputs))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _rebuild();
}

QString DetailConnectedNodesSection::_t(const QString &key) const
{
    return kit_look::current().text(key);
}

SearchableNodePicker *DetailConnectedNodesSection::picker() const
{
    return _picker.data();
}

NodePtr DetailConnectedNodesSection::_findNode(const QString &id) const
{
    // An id that is not among allNodes gives null, and callers have to expect that.
    const qsizetype index = _inputs.allNodes.indexOf(id);
    return index < 0 ? nullptr : _inputs.allNodes.ptrAt(index);
}

void DetailConnectedNodesSection::setInputs(Inputs inputs)
{
    // Only the node's id and the records at the other ends show here: copies of the same
    // records (an undo, a reload, a change elsewhere) build nothing anew.
    const bool sameNode = _inputs.node && inputs.node ? _inputs.node->id == inputs.node->id
                                                      : _inputs.node == inputs.node;
    // Stored even when nothing is rebuilt, because the rows read onSelect and onZoom from _inputs
    // when they are tapped. The old node was compared above, before this line overwrites it.
    _inputs = std::move(inputs);
    QList<QPair<QString, NodePtr>> ends;
    if (_inputs.node)
        for (const Edge &edge : _relations.getEdgesForNode(_inputs.node->id)) {
            // The node may stand at either end of an edge. For node a, the edge from b to a of
            // type blocks gives b as the other end and "b>a:blocks" as its key, which has to match
            // the form _rebuild uses.
            const QString other = edge.fromNode == _inputs.node->id ? edge.toNode : edge.fromNode;
            ends.append(
                {edge.fromNode + QLatin1Char('>') + edge.toNode + QLatin1Char(':') + edge.type,
                 _findNode(other)});
        }
    // Equal means the same key and either the same pointer, which covers two missing nodes, or two
    // records with equal contents.
    const auto sameEnd = [](const QPair<QString, NodePtr> &a, const QPair<QString, NodePtr> &b) {
        return a.first == b.first &&
               (a.second == b.second || (a.second && b.second && *a.second == *b.second));
    };
    // Passing both end iterators makes std::equal compare the lengths too, so an added or removed
    // edge counts as a difference.
    const bool sameEnds =
        std::equal(ends.cbegin(), ends.cend(), _shownEnds.cbegin(), _shownEnds.cend(), sameEnd);
    // Texts and colours are fixed in the widgets when they are built, so a new language or theme
    // needs a rebuild even with the same edges.
    if (sameNode && sameEnds && _builtTexts == kit_look::current().translator() &&
        _builtDark == kit_look::current().dark)
        return;
    _rebuild();
}

void DetailConnectedNodesSection::_rebuild()
{
    if (_content)
        detail_list::retire(_content);
    _content = nullptr;
    // The button and the rows belong to the content just retired, so the pointers to them are
    // dropped along with it.
    _connect = nullptr;
    _rowWidgets.clear();
    _shownEnds.clear();
    _builtTexts = kit_look::current().translator();
    _builtDark = kit_look::current().dark;
    // Without a node the section stays empty. _shownEnds is already cleared by now, so it does not
    // describe rows that are gone.
    if (!_inputs.node)
        return;
    const Node &node = *_inputs.node;
    const QList<Edge> edges = _relations.getEdgesForNode(node.id);
    _rows = detail_connections_model::rowsFor(node.id, edges,
                                              [this](const QString &id) { return _findNode(id); });
    for (const DetailConnectionRow &row : _rows)
        _shownEnds.append({row.edge.fromNode + QLatin1Char('>') + row.edge.toNode +
                               QLatin1Char(':') + row.edge.type,
                           row.other});
    const KitLook look = kit_look::current();
    _content = new QWidget(this);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    _headerText = _builtTexts(QStringLiteral("detail_connected_nodes"),
                              {{QStringLiteral("count"), QString::number(edges.size())}});
    header->addWidget(new UiSectionHeader(_headerText, look.muted), 1);
    // A goal gets no connect button, and _connect stays null for it.
    if (!node.isGoal()) {
        _connect = new UiCompactButton(_t(QStringLiteral("connect")), Icon::Add,
                                       [this] { openAddConnection(); });
        _connect->setObjectName(QStringLiteral("connect"));
        header->addWidget(_connect);
    }
    column->addLayout(header);
    if (edges.isEmpty()) {
        auto *empty = new QLabel(_t(QStringLiteral("detail_connected_nodes_yet")));
        empty->setObjectName(QStringLiteral("connectionsEmpty"));
        QFont font = look.font(13, 400);
        font.setItalic(true);
        empty->setFont(font);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, look.muted);
        empty->setPalette(palette);
        column->addWidget(empty);
    }
    for (const DetailConnectionRow &row : _rows) {
        // An edge whose other node is not found gets no row but keeps its entry in _shownEnds with
        // a null node. Once that node turns up, setInputs sees the difference and the row is
        // built.
        if (!row.other)
            continue;
        // The callbacks below take their own copy of the pointer, since row refers into _rows,
        // which the next build replaces.
        const NodePtr other = row.other;
        auto *box = new DetailListRow(kit_look::withAlpha(look.card, look.dark ? 0.4 : 0.7),
                                      look.border(), [this, other] {
                                          if (_inputs.onSelect)
                                              _inputs.onSelect(other);
                                          else
                                              _board.selectNode(other);
                                      });
        box->setObjectName(QStringLiteral("connection_") + other->id);
        QHBoxLayout *line = box->line();
        const QString facet = detail_subnodes_model::firstFacet(*other);
        line->addWidget(
            new IconView(kind_icon::forKind(facet), 18, kit_look::current().facetColor(facet)));
        // The plain relation gets no pill. For any other, the catalogue keys are made from its
        // name: blocks needs both relation_blocks and relation_blocks_hint.
        if (row.relation != QLatin1String("related"))
            line->addWidget(connectionPill(
                row.relation, _t(QStringLiteral("relation_") + row.relation),
                _t(QStringLiteral("relation_") + row.relation + QStringLiteral("_hint")), look));
        QFont titleFont = look.font(13, 500);
        titleFont.setStrikeOut(other->status == QLatin1String("done"));
        line->addWidget(new DetailElidedLabel(other->title, look.onSurface, titleFont), 1);
        const DetailGlyphButtonStyle small{QSize(26, 26), 16, 6};
        auto *zoom = new DetailGlyphButton(
            Icon::OpenInFull, look.muted, _t(QStringLiteral("detail_open_zoom_view")),
            [this, other] {
                if (_inputs.onZoom)
                    _inputs.onZoom(other);
            },
            small);
        zoom->setObjectName(QStringLiteral("detail_open_zoom_view"));
        line->addWidget(zoom);
        // The whole edge is captured by value, direction and type included, so the store is told
        // which of several relations between the same two nodes to remove.
        auto *remove = new DetailGlyphButton(
            Icon::Close, look.muted, _t(QStringLiteral("detail_remove_connection")),
            [this, edge = row.edge] { _relations.removeEdge(edge); }, small);
        remove->setObjectName(QStringLiteral("detail_remove_connection"));
        line->addWidget(remove);
        // Holds only the rows that were built, so an index here can differ from the one in _rows
        // when an end is missing.
        _rowWidgets.append(box);
        column->addWidget(box);
    }
    _column->addWidget(_content);
}

void DetailConnectedNodesSection::openAddConnection()
{
    if (!_inputs.node)
        return;
    const Node node = *_inputs.node;
    const QList<NodePtr> offered = detail_connections_model::candidates(
        node.id, _relations.getEdgesForNode(node.id), _inputs.allNodes);
    // The selector and the picker's answer both use this value after this function has returned,
    // so they share ownership of it. It starts as related, which is what a pick gets if the
    // selector is not touched.
    const auto relation = std::make_shared<QString>(QStringLiteral("related"));
    NodePickerInputs options;
    options.header = new UiRelationTypeSelector(
        [relation](const QString &type) { *relation = type; }, *relation);
    // The answer captures the store and the node's id but not this section, so it can still add
    // the edge after the section has gone; the store has to outlive the picker.
    RelationsStore &relations = _relations;
    _picker = show_searchable_node_picker::showSearchableNodePicker(
        this, offered, kit_look::current().dark, kit_look::current().translator(),
        [&relations, relation, id = node.id](const QString &picked) {
            // An empty id adds no edge. The relation is read only now, so the last choice made in
            // the selector counts.
            if (!picked.isEmpty())
                relations.addEdge(edge_relation::buildRelationEdge(id, picked, *relation));
        },
        _t(QStringLiteral("connect")), std::move(options));
}
