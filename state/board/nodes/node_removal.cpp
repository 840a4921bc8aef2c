/*
 * Works out what a removal takes along, what survives it and what it leaves behind, without
 * changing the board itself. The ids from subtreeIds feed preservedNoteIds, which relies on their
 * parent-first order. Once the caller has split the nodes into removed and left, clearGoalLinksTo
 * repairs the ones left and storedFilePaths names the files to drop.
 */
#include "board/nodes/node_removal.h"

#include "markdown/note_markdown_codec.h"

#include <QHash>

namespace node_removal {

QStringList subtreeIds(const NodeList &nodes, const QString &rootId)
{
    QHash<QString, QList<const Node *>> children;
    for (const NodePtr &node : nodes)
        if (node->parentId)
            children[*node->parentId].append(node.get());
    QStringList result{rootId};
    QSet<QString> seen{rootId};
    // The result doubles as the queue: r with children a and b, and c under a, grows from r to r,
    // a, b and then r, a, b, c.
    for (qsizetype next = 0; next < result.size(); ++next) {
        for (const Node *child : children.value(result.at(next))) {
            if (seen.contains(child->id))
                continue;
            seen.insert(child->id);
            result.append(child->id);
        }
    }
    return result;
}

QSet<QString> preservedNoteIds(const NodeList &nodes, const QStringList &subtree,
                               const QString &rootId)
{
    QSet<QString> kept;
    for (const QString &id : subtree) {
        if (id == rootId)
            continue;
        const NodePtr node = nodes.find(id);
        if (!node)
            continue;
        // The parent was decided earlier in the walk, so one look up is enough: a task under a
        // kept note is kept, and so is a link under that task.
        if (node->isNote() || (node->parentId && kept.contains(*node->parentId)))
            kept.insert(id);
    }
    return kept;
}

namespace {

// The note's own folder of uploads: its workspace (any, when the note does not say) and its id.
bool isOwnUpload(const Node &note, const QString &path)
{
    // For note n7 in workspace w1, "w1/n7/a.png" is its own, while "w1/n8/a.png" belongs to
    // another note.
    const QStringList parts = path.split(u'/');
    if (parts.size() < 3 || parts.at(1) != note.id)
        return false;
    return !note.workspaceId || note.workspaceId->isEmpty() || parts.at(0) == *note.workspaceId;
}

bool namedByAny(const QList<NodePtr> &nodes, const QString &path)
{
    for (const NodePtr &node : nodes) {
        if (node->filePath && *node->filePath == path)
            return true;
        // A plain text search: a mention in the body of a node that stays is enough to keep the
        // file.
        if (node->body && node->body->contains(path))
            return true;
    }
    return false;
}

} // namespace

QStringList storedFilePaths(const QList<NodePtr> &removed, const QList<NodePtr> &left)
{
    QStringList paths;
    auto add = [&paths](const QString &path) {
        if (!path.trimmed().isEmpty() && !paths.contains(path))
            paths.append(path);
    };
    for (const NodePtr &node : removed) {
        if (node->filePath)
            add(*node->filePath);
        if (!node->isNote() || !node->body)
            continue;
        // The path must pass both tests, since a body can also show pictures of other notes, and
        // text copied from this note may still show its pictures elsewhere.
        for (const QString &path : note_markdown_codec::noteImagePathsIn(*node->body))
            if (isOwnUpload(*node, path) && !namedByAny(left, path))
                add(path);
    }
    return paths;
}

QList<NodePtr> clearGoalLinksTo(QList<NodePtr> &nodes, const QSet<QString> &removedIds,
                                const QDateTime &now)
{
    QList<NodePtr> unlinked;
    for (NodePtr &node : nodes) {
        if (!node->goalId || !removedIds.contains(*node->goalId))
            continue;
        // Records are shared with other lists and snapshots, so the entry gets a changed copy and
        // the old record stays as it was.
        node = std::make_shared<const Node>(
            node->copyWith(NodeChanges{.updatedAt = now, .unsetGoalId = true}));
        unlinked.append(node);
    }
    return unlinked;
}

} // namespace node_removal
