/*
 * Compares two states of nodes and relations and plans the writes that lead from one to the other.
 * The function plans matches nodes by id through one slot table, plansInPlace by their place in
 * the lists; both then order the changed nodes by depth, so that a parent is written before its
 * children, and leave relations to planEdges, called once per direction with the arguments
 * swapped. The plans hold raw pointers to the caller's nodes, which must outlive them.
 */
#include "history/undo_diff.h"

#include "records/node.h"
#include "records/node_payload.h"

#include <algorithm>
#include <vector>

// Relations do not count: a plan that only writes relations gives an empty set here, though
// isEmpty answers false.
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

// The direction counts, so A to B and B to A are different pairs. The key is unambiguous as long
// as ids contain no line break.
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
    // The limit ends the walk when parents form a cycle. A parent that parentOf does not find ends
    // it too and is not counted: if a's parent is b and b's parent is unknown, a has depth 1.
    while (current && depth <= limit) {
        const Node *parent = parentOf(*current);
        if (!parent)
            break;
        ++depth;
        current = parent->parentId;
    }
    return depth;
}

void planEdges(UndoWritePlan &plan, const QList<Edge> &restoredEdges,
               const QList<Edge> &replacedEdges)
{
    QSet<QString> restoredKeys;
    for (const Edge &edge : restoredEdges)
        restoredKeys.insert(edgeKey(edge));
    QSet<QString> replacedKeys;
    for (const Edge &edge : replacedEdges)
        replacedKeys.insert(edgeKey(edge));
    // The backend deletes a relation by its two ends, whatever its type.
    QSet<QString> clearedPairs;
    // One delete per pair is enough even when several of its types are gone, since it clears them
    // all.
    for (const Edge &edge : replacedEdges) {
        if (!restoredKeys.contains(edgeKey(edge)) && !clearedPairs.contains(pairKey(edge))) {
            clearedPairs.insert(pairKey(edge));
            plan.deleteEdges.append(edge);
        }
    }
    QSet<QString> inserted;
    for (const Edge &edge : restoredEdges) {
        const QString key = edgeKey(edge);
        // A relation is inserted when it is new or when the delete of its pair takes it along. If
        // the replaced state holds A to B with types x and y and the restored one only y, deleting
        // x clears the pair, so y is inserted again although both states have it.
        if ((!replacedKeys.contains(key) || clearedPairs.contains(pairKey(edge))) &&
            !inserted.contains(key)) {
            inserted.insert(key);
            plan.insertEdges.append(edge);
        }
    }
}

} // namespace

UndoWritePlans plans(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                     const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges)
{
    UndoWritePlans plans;
    UndoWritePlan &forward = plans.forward;
    UndoWritePlan &reverse = plans.reverse;
    // One table of ids for both states, each id hashed once per state: a step is planned on
    // every undo and redo of a large board, where hashing is most of the work.
    struct Held
    {
        const Node *restored = nullptr; // a later node with the same id wins
        const Node *replaced = nullptr;
        bool visitedRestored = false;
        bool visitedReplaced = false;
        bool differs = false;
        bool listed = false;
    };
    std::vector<Held> held;
    held.reserve(size_t(std::max(restoredNodes.size(), replacedNodes.size())) + 1);
    QHash<QString, qsizetype> slotById;
    slotById.reserve(std::max(restoredNodes.size(), replacedNodes.size()) + 1);
    // Answers an index and not a pointer, because held outgrows its reserve when the states share
    // few ids, and growing moves its entries.
    const auto slotOf = [&](const QString &id) {
        const qsizetype known = slotById.size();
        qsizetype &slot = slotById[id];
        // operator[] adds a missing id, so a grown size marks a new one; a single lookup both
        // finds and inserts.
        if (slotById.size() != known) {
            slot = qsizetype(held.size());
            held.emplace_back();
        }
        return slot;
    };
    std::vector<qsizetype> restoredSlots;
    restoredSlots.reserve(size_t(restoredNodes.size()));
    for (const Node *node : restoredNodes) {
        const qsizetype slot = slotOf(node->id);
        held[size_t(slot)].restored = node;
        restoredSlots.push_back(slot);
    }
    std::vector<qsizetype> replacedSlots;
    replacedSlots.reserve(size_t(replacedNodes.size()));
    for (const Node *node : replacedNodes) {
        const qsizetype slot = slotOf(node->id);
        Held &entry = held[size_t(slot)];
        // Must run before entry.replaced is set: both pointers null means that the restored state
        // lacks the id and that it appears here for the first time, so a repeated id is deleted
        // once.
        if (!entry.restored && !entry.replaced)
            forward.deleteNodeIds.append(node->id);
        entry.replaced = node;
        replacedSlots.push_back(slot);
    }
    // After an edit the backend rescored most records: they differ in what it computes, not in
    // what a write sends. Compared once for both directions.
    for (Held &entry : held)
        entry.differs = !entry.restored || !entry.replaced ||
                        (entry.restored != entry.replaced &&
                         !node_payload::same(*entry.restored, *entry.replaced));

    struct Placed
    {
        qsizetype depth;
        const Node *node;
    };
    // The changed nodes of one state, parents first, else in the state's order.
    const auto upserts = [&](const std::vector<qsizetype> &order, const Node *Held::*kept,
                             bool Held::*visited, qsizetype limit) {
        std::vector<Placed> placed;
        for (const qsizetype slot : order) {
            Held &entry = held[size_t(slot)];
            // A repeated id is placed once, at its first position but with the last node of that
            // id, which is the one held keeps. Each direction has its own visited flag, as both
            // passes share the entries.
            if (entry.*visited)
                continue;
            entry.*visited = true;
            if (!entry.differs || !(entry.*kept))
                continue;
            const Node *node = entry.*kept;
            // Parents are looked up in the same state as the node, so a parent that only the other
            // state holds ends the walk.
            const qsizetype depth = depthThrough(*node, limit, [&](const QString &id) {
                const auto found = slotById.constFind(id);
                return found == slotById.cend() ? nullptr : held[size_t(*found)].*kept;
            });
            placed.push_back({depth, node});
        }
        // The sort must be stable to keep the order among equal depths: a child at depth 1
        // followed by roots r and s becomes r, s, child.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed &a, const Placed &b) { return a.depth < b.depth; });
        QList<const Node *> nodes;
        nodes.reserve(qsizetype(placed.size()));
        for (const Placed &p : placed)
            nodes.append(p.node);
        return nodes;
    };
    forward.upsertNodes =
        upserts(restoredSlots, &Held::restored, &Held::visitedRestored, restoredNodes.size());
    reverse.upsertNodes =
        upserts(replacedSlots, &Held::replaced, &Held::visitedReplaced, replacedNodes.size());
    // The reverse deletes what only the restored state holds, in its order.
    for (const qsizetype slot : restoredSlots) {
        // The slots come from the restored list, so entry.restored is set here; listed keeps a
        // repeated id from being deleted twice.
        Held &entry = held[size_t(slot)];
        if (!entry.replaced && !entry.listed) {
            entry.listed = true;
            reverse.deleteNodeIds.append(entry.restored->id);
        }
    }

    // A step that left the relations alone holds one shared list in both states.
    if (restoredEdges.size() == replacedEdges.size() &&
        restoredEdges.constData() == replacedEdges.constData())
        return plans;
    planEdges(forward, restoredEdges, replacedEdges);
    planEdges(reverse, replacedEdges, restoredEdges);
    return plans;
}

UndoWritePlans plansInPlace(const QList<const Node *> &restoredNodes,
                            const QList<Edge> &restoredEdges,
                            const QList<const Node *> &replacedNodes,
                            const QList<Edge> &replacedEdges,
                            const std::function<qsizetype(const QString &)> &placeOf)
{
    // This checks only the sizes, and only in debug builds. That both lists hold the same ids at
    // the same places is up to the caller; otherwise unrelated nodes would be compared, and no
    // node delete is ever planned here.
    Q_ASSERT(restoredNodes.size() == replacedNodes.size());
    UndoWritePlans plans;
    struct Placed
    {
        qsizetype depth;
        qsizetype place;
    };
    std::vector<Placed> forward, reverse;
    const qsizetype limit = restoredNodes.size();
    // One placeOf serves both states because the places agree; a negative place means the parent
    // is not in the lists and ends the walk.
    const auto depthIn = [&](const QList<const Node *> &nodes, const Node &node) {
        return depthThrough(node, limit, [&](const QString &id) -> const Node * {
            const qsizetype at = placeOf(id);
            return at < 0 ? nullptr : nodes.at(at);
        });
    };
    for (qsizetype i = 0; i < restoredNodes.size(); ++i) {
        const Node *restored = restoredNodes.at(i);
        const Node *replaced = replacedNodes.at(i);
        if (restored == replaced || node_payload::same(*restored, *replaced))
            continue;
        // A changed node is written in both directions, but its depth is taken in each state
        // separately, since its ancestors can differ between them.
        forward.push_back({depthIn(restoredNodes, *restored), i});
        reverse.push_back({depthIn(replacedNodes, *replaced), i});
    }
    const auto inOrder = [](std::vector<Placed> &placed, const QList<const Node *> &nodes) {
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed &a, const Placed &b) { return a.depth < b.depth; });
        QList<const Node *> upserts;
        upserts.reserve(qsizetype(placed.size()));
        for (const Placed &p : placed)
            upserts.append(nodes.at(p.place));
        return upserts;
    };
    plans.forward.upsertNodes = inOrder(forward, restoredNodes);
    plans.reverse.upsertNodes = inOrder(reverse, replacedNodes);
    // Lists sharing one buffer at the same size are equal without comparing elements. The shortcut
    // only saves work: separate lists with equal relations go through planEdges, which then finds
    // nothing to write.
    if (restoredEdges.size() == replacedEdges.size() &&
        restoredEdges.constData() == replacedEdges.constData())
        return plans;
    planEdges(plans.forward, restoredEdges, replacedEdges);
    planEdges(plans.reverse, replacedEdges, restoredEdges);
    return plans;
}

UndoWritePlan plan(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                   const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges)
{
    // Works out the reverse as well and drops it, so a caller that needs both directions should
    // call plans once.
    return plans(restoredNodes, restoredEdges, replacedNodes, replacedEdges).forward;
}

qsizetype nodeDepth(const Node &node, const QHash<QString, const Node *> &index)
{
    return depthThrough(node, index.size(),
                        [&index](const QString &id) { return index.value(id, nullptr); });
}

} // namespace undo_diff
