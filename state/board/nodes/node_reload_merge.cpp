/*
 * Combines the held node list with rows from the backend or with writes still queued, and gives
 * back a new list. merge rebuilds the list from a full load, mergeChanged lays single rows over
 * the held list, and overlayPending puts queued deletions and upserts on top. Inputs are left as
 * they are, and untouched records are passed on by pointer.
 */
#include "board/nodes/node_reload_merge.h"

namespace node_reload_merge {

NodeList merge(const NodeList &current, const NodeList &loaded, const QSet<QString> &recorded)
{
    if (recorded.isEmpty())
        return loaded;
    QList<NodePtr> result;
    result.reserve(loaded.size() + recorded.size());
    for (const NodePtr &node : current) {
        if (recorded.contains(node->id))
            result.append(node);
    }
    for (const NodePtr &node : loaded) {
        if (!recorded.contains(node->id))
            result.append(node);
    }
    return NodeList(std::move(result));
}

NodeList mergeChanged(const NodeList &current, const QList<Node> &changed,
                      const QSet<QString> &recorded)
{
    if (changed.isEmpty())
        return current;
    QList<NodePtr> result = current.items();
    QHash<QString, qsizetype> added;
    for (const Node &row : changed) {
        if (recorded.contains(row.id))
            continue;
        auto node = std::make_shared<const Node>(row);
        if (const qsizetype at = current.indexOf(row.id); at >= 0) {
            // The id stays at its place, so this alone does not cost a new index.
            result[at] = std::move(node);
        } else if (const auto again = added.constFind(row.id); again != added.cend()) {
            result[*again] = std::move(node);
        } else {
            // current.indexOf does not know rows appended here. With 3 held nodes a new id lands
            // at place 3, and a second row of that id overwrites place 3, so the last one read
            // wins.
            added.insert(row.id, result.size());
            result.append(std::move(node));
        }
    }
    // Rows changed where they stand keep the list's index.
    return NodeList(std::move(result), current);
}

NodeList overlayPending(const NodeList &nodes, const QSet<QString> &pendingDeletes,
                        const QList<Node> &pendingUpserts)
{
    if (pendingDeletes.isEmpty() && pendingUpserts.isEmpty())
        return nodes;
    QList<NodePtr> result;
    result.reserve(nodes.size() + pendingUpserts.size());
    QHash<QString, qsizetype> firstIndex;
    for (const NodePtr &node : nodes) {
        if (pendingDeletes.contains(node->id))
            continue;
        // Places count in the result, not in `nodes`: with a, b, c and a pending deletion of a, b
        // is at 0 and c at 1.
        if (!firstIndex.contains(node->id))
            firstIndex.insert(node->id, result.size());
        result.append(node);
    }
    for (const Node &upsert : pendingUpserts) {
        auto node = std::make_shared<const Node>(upsert);
        if (pendingDeletes.contains(node->id))
            continue;
        const auto at = firstIndex.constFind(node->id);
        if (at != firstIndex.constEnd()) {
            result[*at] = std::move(node);
        } else {
            // Noted so that a later upsert of the same id replaces this one.
            firstIndex.insert(node->id, result.size());
            result.append(std::move(node));
        }
    }
    return NodeList(std::move(result));
}

} // namespace node_reload_merge
