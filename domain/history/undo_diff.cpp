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

QString pairKey(const Edge &edge)
{
    return edge.fromNode + u'\n' + edge.toNode;
}

QString edgeKey(const Edge &edge)
{
    return pairKey(edge) + u'\n' + edge.type;
}

// The ancestors of a node found through `parentOf`, at most `limit`.
template<typename ParentOf>
qsizetype depthThrough(const Node &node, qsizetype limit, ParentOf parentOf)
{
    qsizetype depth = 0;
    std::optional<QString> current = node.parentId;
    while (current && depth <= limit) {
        const Node *parent = parentOf(*current);
        if (!parent)
            break;
        ++depth;
        current = parent->parentId;
    }
    return depth;
}

} // namespace

UndoWritePlan plan(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                   const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges)
{
    UndoWritePlan plan;
    // One table for both states: a step is planned on every undo and redo of a large board,
    // where hashing each id once per state is most of the work.
    struct Held
    {
        const Node *restored = nullptr; // a later node with the same id wins
        const Node *replaced = nullptr;
        bool visited = false;
    };
    QHash<QString, Held> held;
    held.reserve(std::max(restoredNodes.size(), replacedNodes.size()) + 1);
    for (const Node *node : restoredNodes)
        held[node->id].restored = node;
    const qsizetype restoredCount = held.size();
    for (const Node *node : replacedNodes) {
        Held &entry = held[node->id];
        if (!entry.restored && !entry.replaced)
            plan.deleteNodeIds.append(node->id);
        entry.replaced = node;
    }

    std::vector<const Node *> changed;
    for (const Node *node : restoredNodes) {
        Held &entry = held[node->id];
        if (entry.visited)
            continue;
        entry.visited = true;
        const Node *kept = entry.restored;
        const Node *before = entry.replaced;
        // After an edit the backend rescored most records: they differ in what it computes,
        // not in what a write sends.
        if (before == kept || (before && node_payload::same(*before, *kept)))
            continue;
        changed.push_back(kept);
    }
    struct Placed
    {
        qsizetype depth;
        const Node *node;
    };
    std::vector<Placed> order;
    order.reserve(changed.size());
    for (const Node *node : changed) {
        const qsizetype depth = depthThrough(*node, restoredCount, [&held](const QString &id) {
            const auto found = held.constFind(id);
            return found == held.cend() ? nullptr : found->restored;
        });
        order.push_back({depth, node});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed &a, const Placed &b) { return a.depth < b.depth; });
    for (const Placed &p : order)
        plan.upsertNodes.append(p.node);

    // A step that left the relations alone holds one shared list in both states.
    if (restoredEdges.size() == replacedEdges.size() &&
        restoredEdges.constData() == replacedEdges.constData())
        return plan;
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
    return depthThrough(node, index.size(),
                        [&index](const QString &id) { return index.value(id, nullptr); });
}

} // namespace undo_diff
