// Deleting nodes: the subtree leaves the board at once, notes inside it move to the top level,
// and what pointed into it is repaired. The backend removes the rows below the deleted one;
// stored files go only once the deletion can no longer be undone.
#include "board/store/board_store.h"
#include "board/store/node_write_rules.h"

#include "board/nodes/node_removal.h"
#include "board/writes/pending_node_edits.h"
#include "files/node_file_service.h"
#include "messages/state_messages.h"
#include "records/node.h"
#include "services/backend.h"
#include "time/domain_clock.h"

#include <QPointer>

QList<NodePtr> BoardStore::detachPreservedNotes(const QSet<QString> &keptIds)
{
    if (keptIds.isEmpty())
        return {};
    const QDateTime now = DomainClock::now();
    QList<NodePtr> items = _nodeList.items();
    QList<NodePtr> moved;
    for (NodePtr &node : items) {
        if (!keptIds.contains(node->id) || !node->parentId || keptIds.contains(*node->parentId))
            continue;
        node = std::make_shared<const Node>(node->copyWith(
            NodeChanges{.updatedAt = now, .unsetGroupId = true, .unsetParentId = true}));
        moved.append(node);
    }
    setNodes(NodeList(items));
    return moved;
}

void BoardStore::forgetRemovedNodes(const QSet<QString> &removed)
{
    _relations.forgetNodes(removed);
    _host.boardNodesRemoved(removed);
    if (_selectedNode && removed.contains(_selectedNode->id))
        _selectedNode.reset();
    if (_zoomedNode && removed.contains(_zoomedNode->id))
        _zoomedNode.reset();
}

// The notes store takes a file node out whose upload failed; the board notes the removal
// itself, since the grid listens to the board, not to the notes.
void BoardStore::takeOutNode(const QString &id)
{
    QList<NodePtr> items = _nodeList.items();
    items.removeIf([&id](const NodePtr &node) { return node->id == id; });
    setNodes(NodeList(items));
    notify(state_aspects::board);
}

QCoro::Task<> BoardStore::deleteNode(QString id)
{
    _history.saveSnapshot(true);
    const QStringList subtree = node_removal::subtreeIds(_nodeList, id);
    const QSet<QString> kept = node_removal::preservedNoteIds(_nodeList, subtree, id);
    const QList<NodePtr> moved = detachPreservedNotes(kept);

    QSet<QString> removed;
    for (const QString &member : subtree)
        if (!kept.contains(member))
            removed.insert(member);
    for (const QString &member : std::as_const(removed))
        cancelPendingEdit(member);

    QList<NodePtr> removedNodes;
    QList<NodePtr> items;
    for (const NodePtr &node : _nodeList)
        (removed.contains(node->id) ? removedNodes : items).append(node);
    const NodePtr deleted = _nodeList.find(id);
    const QList<NodePtr> unlinked =
        node_removal::clearGoalLinksTo(items, removed, DomainClock::now());
    if (deleted)
        node_write_rules::invalidateAncestorAggregates(items, deleted->parentId);
    setNodes(NodeList(items));
    forgetRemovedNodes(removed);
    notify(state_aspects::board);

    if (unsavedWithoutWorkspace(_calls.nodeStore != nullptr))
        co_return;
    const quint64 files =
        _history.deferFileRemoval(node_removal::storedFilePaths(removedNodes, items));
    QPointer<BoardStore> self(this);
    // The backend takes the rows below the deleted one along, so a note kept from it must be
    // stored under its new parent before the row goes.
    for (const NodePtr &note : moved) {
        const Result<void> written =
            co_await writeNode(node_write_rules::inWorkspace(*note, _workspaceId()));
        if (!self)
            co_return;
        if (!written) {
            _history.fileRemovalWritten(files, false);
            recoverFromFailedWrite(QStringLiteral("deleting node from Supabase"),
                                   written.error().text,
                                   QStringLiteral("app_state_error_delete_item"));
            co_return;
        }
    }
    co_await persistNodeUpdates(unlinked);
    if (!self)
        co_return;
    const Result<void> gone = co_await deleteNodeRow(id);
    if (!self)
        co_return;
    if (!gone) {
        // Files go only with a row that is gone; a queued delete may still be given up.
        _history.fileRemovalWritten(files, false);
        if (gone.error().queued)
            logQueuedWrite(QStringLiteral("deleting node ") + id, gone.error());
        else
            recoverFromFailedWrite(QStringLiteral("deleting node from Supabase"), gone.error().text,
                                   QStringLiteral("app_state_error_delete_item"));
        co_return;
    }
    _history.fileRemovalWritten(files, true);
}

bool BoardStore::unsavedWithoutWorkspace(bool canWrite)
{
    if (!_workspaceId().isEmpty() && canWrite)
        return false;
    _messages.setLastError(QStringLiteral("app_state_no_workspace_not_saved"));
    notify(state_aspects::board);
    return true;
}

NodeFileService *BoardStore::files() const
{
    if (_calls.files)
        return _calls.files;
    Backend *backend = Backend::instance();
    return backend ? &backend->files() : nullptr;
}
