#pragma once

#include "board/nodes/node_list.h"
#include "translator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

// The pure rules of the zoom layouts: which cards and columns show, in which cells, and which
// drops a target takes. The views paint and route what these decide.
namespace zoom_layout_rules {

// A drag carries the child's id, not a copy: the drop reads the node as it stands then.
QString dragMimeType();
QMimeData *dragMimeFor(const QString &nodeId);
std::optional<QString> draggedId(const QMimeData *data);

struct CardItem
{
    enum class Kind { Group, Ungrouped, NewGroupArea };
    Kind kind = Kind::Group;
    QString groupId;      // for a group card
    QList<NodePtr> nodes; // the members, in the order of the children

    bool operator==(const CardItem &) const = default;
};

struct CardLayout
{
    bool empty = false; // only the empty state shows
    QList<CardItem> items;
    // Two cells a row; an index into items, or -1 for an empty cell.
    QList<QPair<int, int>> rows;
};

// Group cards by first appearance among the children, then the pending ids not seen yet; the
// ungrouped card when a child has no group; the new-group area last.
CardLayout cardsFor(const QList<NodePtr> &children, const QStringList &pendingGroupIds);

// The two cells a row of `count` items, in order; an odd last item takes the left cell.
QList<QPair<int, int>> twoPerRow(int count);

// A card takes a child from any other group (no group counts as one).
bool cardAccepts(const Node &child, const std::optional<QString> &cardGroupId);

// A slot takes a child of another group, or one of its own group whose place it would change.
bool slotAccepts(const Node &child, const std::optional<QString> &slotGroupId, int insertIndex,
                 const QList<NodePtr> &groupNodes);

// The ids of the slot's group after the child was dropped on slot `insertIndex`.
QStringList orderAfterSlotDrop(const Node &child, const std::optional<QString> &slotGroupId,
                               int insertIndex, const QList<NodePtr> &groupNodes);

struct TypeColumn
{
    QString kind; // the facet whose colour the dot takes
    QString label;
    QList<NodePtr> nodes;
};

// Tasks, notes, links, goals and files, each filtering the children in their order.
QList<TypeColumn> typeColumns(const QList<NodePtr> &children, const Translator &texts);

} // namespace zoom_layout_rules
