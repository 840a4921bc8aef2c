/*
 * Works on a flat list of nodes linked by parent id: it picks the sort order of a new child, finds
 * the places of a node's ancestors and strips the values that a change below a node makes stale.
 */
#include "tree/node_placement.h"

#include "records/node.h"

#include <QSet>

#include <algorithm>

namespace node_placement {

double sortOrderForNew(const Node &node, const QList<const Node *> &nodes)
{
    if (!node.parentId || node.sortOrder != 0)
        return node.sortOrder;
    std::optional<double> last;
    for (const Node *other : nodes) {
        // Starting from the sibling's own value instead of 0 keeps negative orders right: siblings
        // at -5 and -3 give -2, siblings at 1 and 4 give 5.
        if (other->parentId == node.parentId && other->groupId == node.groupId)
            last = std::max(last.value_or(other->sortOrder), other->sortOrder);
    }
    return last ? *last + 1 : node.sortOrder;
}

QList<qsizetype> ancestorPositions(const QList<const Node *> &nodes,
                                   const std::optional<QString> &parentId)
{
    QList<qsizetype> positions;
    QSet<QString> visited;
    std::optional<QString> current = parentId;
    while (current && !visited.contains(*current)) {
        visited.insert(*current);
        // Each step up scans the list from its start, so the cost is depth times list length.
        const auto found = std::find_if(nodes.cbegin(), nodes.cend(),
                                        [&](const Node *n) { return n->id == *current; });
        if (found == nodes.cend())
            break;
        positions.append(found - nodes.cbegin());
        current = (*found)->parentId;
    }
    return positions;
}

Node withoutServerAggregates(const Node &node)
{
    return node.copyWith({.unsetDbLane = true,
                          .unsetDbScore = true,
                          .unsetNextStepEstimate = true,
                          .unsetTotalEstimate = true});
}

} // namespace node_placement
