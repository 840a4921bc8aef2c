// Undo and redo: the board's nodes and relations step back and forth in memory at once, and
// the backend follows with only what differs, one write sequence after another.
#include "board/board_store.h"
#include "history/undo_diff.h"
#include "node_writes/pending_node_edits.h"
#include "records/node.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"

#include <QPointer>

#include <coroutine>

void BoardStore::saveSnapshot(bool force)
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    _undoHistory.record(force, DomainClock::now(), [this] {
        return BoardSnapshot{_nodeList, _edges};
    });
    // The oldest step may just have fallen off the limit.
    _settleFileRemovals();
    _notifyHistoryChange(couldUndo, couldRedo);
}

void BoardStore::undo()
{
    const BoardSnapshot current{_nodeList, _edges};
    if (const std::optional<BoardSnapshot> restored = _undoHistory.undo(current)) {
        // An undone removal keeps its files for good, also once its redo step is gone.
        _deferredFileRemovals.remove(restored->fileRemoval);
        _restoreSnapshot(*restored, current);
    }
}

void BoardStore::redo()
{
    const BoardSnapshot current{_nodeList, _edges};
    if (const std::optional<BoardSnapshot> restored = _undoHistory.redo(current))
        _restoreSnapshot(*restored, current);
}

void BoardStore::_clearUndoHistory()
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    _undoHistory.clear();
    _settleFileRemovals();
    _notifyHistoryChange(couldUndo, couldRedo);
}

void BoardStore::_notifyHistoryChange(bool couldUndo, bool couldRedo)
{
    // The undo and redo buttons read only these two; a change that notes only its own aspects
    // (a completion notes the board's) would leave them as they were.
    if (couldUndo != canUndo() || couldRedo != canRedo())
        _notify(StateAspect::History);
}

void BoardStore::_restoreSnapshot(const BoardSnapshot &restored, const BoardSnapshot &replaced)
{
    const NodePtr selected = _selectedNode;
    const NodePtr zoomed = _zoomedNode;
    _nodes(restored.nodes);
    _edges = restored.edges;
    _selectedNode = selected ? _nodeList.find(selected->id) : nullptr;
    _zoomedNode = zoomed ? _nodeList.find(zoomed->id) : nullptr;
    _notify(state_aspects::board | StateAspect::History);
    _syncSnapshotDiff(restored.edges, restored.nodes, replaced.edges, replaced.nodes);
}

QCoro::Task<> BoardStore::_syncSnapshotDiff(QList<Edge> restoredEdges, NodeList restoredNodes,
                                            QList<Edge> replacedEdges, NodeList replacedNodes)
{
    // Planned now, while the two states are the ones on screen: a pending edit of a node the
    // plan writes or deletes would otherwise land after it with the undone version.
    const UndoWritePlan plan = undo_diff::plan(restoredNodes.addresses(), restoredEdges,
                                               replacedNodes.addresses(), replacedEdges);
    for (const QString &id : plan.nodeIds())
        _nodeUpsertTimers->cancel(id);
    const QString workspaceId = _workspaceId();
    QPointer<BoardStore> self(this);

    struct Turn
    {
        BoardStore *state;
        bool await_ready() const { return !state->_diffRunning; }
        void await_suspend(std::coroutine_handle<> handle) { state->_diffWaiting.append(handle); }
        void await_resume() const {}
    };
    co_await Turn{this};
    if (!self)
        co_return;
    _diffRunning = true;

    std::optional<BackendFailure> failure;
    for (const QString &id : plan.deleteNodeIds) {
        const Result<void> deleted = co_await _deleteNodeRow(id);
        if (!self)
            co_return;
        if (!deleted) {
            failure = deleted.error();
            break;
        }
    }
    for (qsizetype i = 0; !failure && i < plan.upsertNodes.size(); ++i) {
        const Result<void> written =
            co_await _writeNode(_inWorkspace(*plan.upsertNodes[i], workspaceId));
        if (!self)
            co_return;
        if (!written)
            failure = written.error();
    }
    WriteTrackingNodeStore *store = _seams.nodeStore;
    if (!failure && store && !workspaceId.isEmpty()) {
        for (const Edge &edge : plan.deleteEdges) {
            const Result<void> deleted =
                co_await store->deleteEdge(edge.fromNode, edge.toNode, edge.type, workspaceId);
            if (!self)
                co_return;
            if (!deleted) {
                failure = deleted.error();
                break;
            }
        }
        for (qsizetype i = 0; !failure && i < plan.insertEdges.size(); ++i) {
            QJsonObject row = plan.insertEdges[i].toJson();
            row.insert(QStringLiteral("workspace_id"), workspaceId);
            const Result<void> inserted = co_await store->insertEdge(row);
            if (!self)
                co_return;
            if (!inserted)
                failure = inserted.error();
        }
    }
    if (failure)
        _reportError(QStringLiteral("syncing undo/redo diff to Supabase"), failure->text);

    _diffRunning = false;
    if (!_diffWaiting.isEmpty())
        _diffWaiting.takeFirst().resume();
}

qsizetype BoardStore::_nodeDepth(const Node &node, const QHash<QString, const Node *> &index)
{
    return undo_diff::nodeDepth(node, index);
}
