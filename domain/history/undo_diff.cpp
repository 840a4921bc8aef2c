#include "history/undo_diff.h"

#include "records/node.h"
#include "records/node_payload.h"

#include <algorithm>
#include <vector>

QSet<QString> UndoWritePlan::nodeIds() const
{
    QSet<QString> ids(deleteNodeIds.cbegin(), deleteNodeIds.cend());
    for (const Node *node : upsertNodes)
        ids.insert(node->id);
    return ids;
}

bool UndoWritePlan::isEmpty() const
{
    return deleteNodeIds.isEmpty() && upsertNodes.isEmpty() && deleteEdges.isEmpty() &&
           insertEdges.isEmpty();
}

namespace undo_diff {

namespace {

QHash<QString, const Node *> indexById(const QList<const Node *> &nodes)
{
    QHash<QString, const Node *> index;
    index.reserve(nodes.size());
    for (const Node *node : nodes)
        index.insert(node->id, node); // a later node with the same id wins
    return index;
}

QString pairKey(const Edge &edge)
{
    return edge.fromNode + u'\n' + edge.toNode;
}

QString edgeKey(const Edge &edge)
{
    return pairKey(edge) + u'\n' + edge.type;
}

} // namespace

UndoWritePlan plan(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                   const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges)
{
    UndoWritePlan plan;
    const QHash<QString, const Node *> restored = indexById(restoredNodes);
    const QHash<QString, const Node *> replaced = indexById(replacedNodes);

    QSet<QString> deleted;
    for (const Node *node : replacedNodes) {
        if (!restored.contains(node->id) && !deleted.contains(node->id)) {
            deleted.insert(node->id);
            plan.deleteNodeIds.append(node->id);
        }
    }

    struct Placed
    {
        qsizetype depth;
        const Node *node;
    };
    std::vector<Placed> order;
    QSet<QString> placed;
    for (const Node *node : restoredNodes) {
        const Node *kept = restored.value(node->id);
        if (placed.contains(node->id))
            continue;
        placed.insert(node->id);
        const Node *before = replaced.value(node->id, nullptr);
        // After an edit the backend rescored most records: they differ in what it computes,
        // not in what a write sends.
        if (before == kept || (before && node_payload::same(*before, *kept)))
            continue;
        order.push_back({nodeDepth(*kept, restored), kept});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed &a, const Placed &b) { return a.depth < b.depth; });
    for (const Placed &p : order)
        plan.upsertNodes.append(p.node);

    QSet<QString> restoredKeys;
    for (const Edge &edge : restoredEdges)
        restoredKeys.insert(edgeKey(edge));
    QSet<QString> replacedKeys;
    for (const Edge &edge : replacedEdges)
        replacedKeys.insert(edgeKey(edge));
    // The backend deletes a relation by its two ends, whatever its type.
    QSet<QString> clearedPairs;
    for (const Edge &edge : replacedEdges) {
        if (!restoredKeys.contains(edgeKey(edge)) && !clearedPairs.contains(pairKey(edge))) {
            clearedPairs.insert(pairKey(edge));
            plan.deleteEdges.append(edge);
        }
    }
    QSet<QString> inserted;
    for (const Edge &edge : restoredEdges) {
        const QString key = edgeKey(edge);
        if ((!replacedKeys.contains(key) || clearedPairs.contains(pairKey(edge))) &&
            !inserted.contains(key)) {
            inserted.insert(key);
            plan.insertEdges.append(edge);
        }
    }
    return plan;
}

qsizetype nodeDepth(const Node &node, const QHash<QString, const Node *> &index)
{
    qsizetype depth = 0;
    std::optional<QString> current = node.parentId;
    while (current && depth <= index.size()) {
        const Node *parent = index.value(*current, nullptr);
        if (!parent)
            break;
        ++depth;
        current = parent->parentId;
    }
    return depth;
}

} // namespace undo_diff
