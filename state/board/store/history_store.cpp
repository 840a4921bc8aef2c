// Undo and redo: the board's nodes and relations step back and forth in memory at once, and
// the backend follows with only what differs, one write sequence after another.
#include "board/store/history_store.h"

#include "board/store/board_store.h"
#include "board/store/node_write_rules.h"
#include "board/writes/pending_node_edits.h"
#include "files/node_file_service.h"
#include "records/node.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"

#include <QPointer>
#include <QSet>

HistoryStore::HistoryStore(QObject *parent)
    : StateStore(parent)
{
    // Each start() begins the 100 ms again, so a burst of edits is planned once, after the last.
    // The plan is left in _plannedStep, where an undo of that same state finds it ready.
    _planAhead.setSingleShot(true);
    _planAhead.setInterval(100);
    connect(&_planAhead, &QTimer::timeout, this, [this] {
        // Tested again on firing, since the board or the steps may have gone during the wait;
        // _current() needs the board.
        if (_board && canUndo())
            _planStep(_undoHistory.undoSteps().last(), _current());
    });
}

HistoryStore::~HistoryStore() = default;

HistoryStore::BoardSnapshot HistoryStore::_current() const
{
    return BoardSnapshot{_board->nodes(), _board->relations().edges()};
}

void HistoryStore::planNextUndoSoon()
{
    if (canUndo())
        _planAhead.start();
}

bool HistoryStore::nextStepRestores(const NodeList &nodes) const
{
    const QList<BoardSnapshot> &undo = _undoHistory.undoSteps();
    const QList<BoardSnapshot> &redo = _undoHistory.redoSteps();
    // Only the newest step on either side counts, as that is the one the next undo or redo brings
    // back.
    return (!undo.isEmpty() && undo.last().nodes.sameItems(nodes)) ||
           (!redo.isEmpty() && redo.last().nodes.sameItems(nodes));
}

void HistoryStore::saveSnapshot(bool force)
{
    // Both are read before the history changes, so _noteChange can tell whether a button has to
    // switch.
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    _undoHistory.record(force, DomainClock::now(), [this] { return _current(); });
    // The oldest step may just have fallen off the limit.
    _settleFileRemovals();
    _noteChange(couldUndo, couldRedo);
}

void HistoryStore::undo()
{
    // Taken before anything moves: the history receives it along with the step, and _restore plans
    // the backend writes against it.
    const BoardSnapshot current = _current();
    if (const std::optional<BoardSnapshot> restored = _undoHistory.undo(current)) {
        // An undone removal keeps its files for good, also once its redo step is gone.
        _deferredFileRemovals.remove(restored->fileRemoval);
        _restore(*restored, current);
    }
}

void HistoryStore::redo()
{
    const BoardSnapshot current = _current();
    if (const std::optional<BoardSnapshot> restored = _undoHistory.redo(current))
        _restore(*restored, current);
}

void HistoryStore::clear()
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    _undoHistory.clear();
    // The plan keeps copies of both states it was made from, so it goes with the steps. With no
    // step left, _settleFileRemovals then deletes the files of each removal already written.
    _plannedStep.reset();
    _settleFileRemovals();
    _noteChange(couldUndo, couldRedo);
}

void HistoryStore::_noteChange(bool couldUndo, bool couldRedo)
{
    // The undo and redo buttons read only these two; a change that notes only its own aspects
    // (a completion notes the board's) would leave them as they were.
    if (couldUndo != canUndo() || couldRedo != canRedo()) {
        emit historyChanged();
        notify(StateAspect::History);
    }
}

void HistoryStore::_restore(const BoardSnapshot &restored, const BoardSnapshot &replaced)
{
    BoardStore &board = *_board;
    // Memory changes and the screens hear of it before any write starts, so a step shows at once
    // even while earlier steps are still being written.
    _parts->restoreStepNodes(restored.nodes);
    board.relations().setLoadedEdges(restored.edges);
    board.notify(state_aspects::board);
    emit historyChanged();
    notify(StateAspect::History);
    // The task is not awaited: undo() or redo() returns once it first suspends, and the writes
    // carry on from the event loop.
    _syncSnapshotDiff(restored.edges, restored.nodes, replaced.edges, replaced.nodes);
}

UndoWritePlan HistoryStore::_planStep(const BoardSnapshot &restored, const BoardSnapshot &replaced)
{
    // Edges are compared by the address of their shared storage, not one by one. The cached step
    // holds its own copy, so that storage can neither be changed in place nor be reused by another
    // list. Equal edges in separate storage count as different, which costs only a new plan.
    const auto same = [](const BoardSnapshot &a, const BoardSnapshot &b) {
        return a.nodes.sameItems(b.nodes) && a.edges.size() == b.edges.size() &&
               a.edges.constData() == b.edges.constData();
    };
    // One diff serves both directions. After an undo from B to A was planned, the redo asks for B
    // over A, matches with the two swapped and takes the reverse plan.
    if (_plannedStep) {
        if (same(restored, _plannedStep->restored) && same(replaced, _plannedStep->replaced))
            return _plannedStep->plans.forward;
        if (same(restored, _plannedStep->replaced) && same(replaced, _plannedStep->restored))
            return _plannedStep->plans.reverse;
    }
    // Lists indexed as one (an edit, a completion) are compared place by place.
    const NodeList &restoredNodes = restored.nodes;
    _plannedStep = PlannedStep{
        restored, replaced,
        restoredNodes.sameIds(replaced.nodes)
            ? undo_diff::plansInPlace(restoredNodes.addresses(), restored.edges,
                                      replaced.nodes.addresses(), replaced.edges,
                                      [&](const QString &id) { return restoredNodes.indexOf(id); })
            : undo_diff::plans(restoredNodes.addresses(), restored.edges,
                               replaced.nodes.addresses(), replaced.edges)};
    return _plannedStep->plans.forward;
}

QCoro::Task<> HistoryStore::_syncSnapshotDiff(QList<Edge> restoredEdges, NodeList restoredNodes,
                                              QList<Edge> replacedEdges, NodeList replacedNodes)
{
    // Planned now, while the two states are the ones on screen: a pending edit of a node the
    // plan writes or deletes would otherwise land after it with the undone version.
    const BoardSnapshot restored{restoredNodes, restoredEdges};
    const BoardSnapshot replaced{replacedNodes, replacedEdges};
    const UndoWritePlan plan = _planStep(restored, replaced);
    // Either object can go while a write is awaited, so both pointers are tested after every
    // co_await before a member is touched. The parts pointer is a plain one and is used only once
    // the board is known to be there.
    QPointer<BoardStore> board(_board);
    BoardSubstoresHost *parts = _parts;
    for (const QString &id : plan.nodeIds())
        parts->cancelPendingEdit(id);
    // Read before the first suspension, so a step that waits its turn still writes to the
    // workspace it was made in.
    const QString workspaceId = parts->boardScope().workspaceId();
    QPointer<HistoryStore> self(this);

    struct Turn
    {
        HistoryStore *history;
        bool await_ready() const { return !history->_diffRunning; }
        // A later step parks its coroutine here while another one writes. Steps touching the same
        // node thus reach the backend in the order they were made.
        void await_suspend(std::coroutine_handle<> handle) { history->_diffWaiting.append(handle); }
        void await_resume() const {}
    };
    co_await Turn{this};
    if (!self || !board)
        co_return;
    _diffRunning = true;

    // The first failure ends the sequence: the deletes break off, and each later stage runs only
    // while this is empty.
    std::optional<BackendFailure> failure;
    for (const QString &id : plan.deleteNodeIds) {
        const Result<void> deleted = co_await board->deleteNodeRow(id);
        if (!self || !board)
            co_return;
        // A delete that was queued counts as on its way: it is logged and the plan goes on,
        // whereas another error stops it.
        if (!deleted && deleted.error().queued) {
            BoardStore::logQueuedWrite(QStringLiteral("undo/redo deleting node ") + id,
                                       deleted.error());
            continue;
        }
        if (!deleted) {
            failure = deleted.error();
            break;
        }
    }
    for (qsizetype i = 0; !failure && i < plan.upsertNodes.size(); ++i) {
        const Result<void> written = co_await parts->writeNode(
            node_write_rules::inWorkspace(*plan.upsertNodes[i], workspaceId));
        if (!self || !board)
            co_return;
        if (!written)
            failure = written.error();
    }
    WriteTrackingNodeStore *store = parts->boardNodeStore();
    // Edges follow the nodes, so an edge to a node this step brings back finds it already written.
    // Without a store or a workspace they are skipped, with no report.
    if (!failure && store && !workspaceId.isEmpty()) {
        for (const Edge &edge : plan.deleteEdges) {
            const Result<void> deleted =
                co_await store->deleteEdge(edge.fromNode, edge.toNode, edge.type, workspaceId);
            if (!self || !board)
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
            if (!self || !board)
                co_return;
            if (!inserted)
                failure = inserted.error();
        }
    }
    if (failure)
        parts->reportBoardError(QStringLiteral("syncing undo/redo diff to Supabase"),
                                failure->text);

    // Cleared before the next one is woken, as that one sets it again itself. The oldest waiting
    // goes first, and resume() runs it inside this call up to its next suspension, so nothing here
    // may touch the store afterwards.
    _diffRunning = false;
    if (!_diffWaiting.isEmpty())
        _diffWaiting.takeFirst().resume();
}

qsizetype HistoryStore::nodeDepth(const Node &node, const QHash<QString, const Node *> &index)
{
    return undo_diff::nodeDepth(node, index);
}

quint64 HistoryStore::deferFileRemoval(const QStringList &paths)
{
    BoardSnapshot *step = _undoHistory.newestStep();
    // The snapshot taken before the removal must already be saved, since the token is tied to the
    // newest step. 0 means nothing was deferred, and steps carrying 0 are passed over in
    // _settleFileRemovals.
    if (paths.isEmpty() || !step)
        return 0;
    step->fileRemoval = ++_lastFileRemoval;
    _deferredFileRemovals.insert(step->fileRemoval, DeferredFileRemoval{paths});
    return step->fileRemoval;
}

void HistoryStore::fileRemovalWritten(quint64 token, bool succeeded)
{
    const auto found = _deferredFileRemovals.find(token);
    // The entry is gone when the removal was undone before its write finished; its files then
    // stay.
    if (found == _deferredFileRemovals.end())
        return;
    // A failed removal is brought back by the reload; its files must stay.
    if (!succeeded) {
        _deferredFileRemovals.erase(found);
        return;
    }
    found->written = true;
    _settleFileRemovals();
}

void HistoryStore::_settleFileRemovals()
{
    if (_deferredFileRemovals.isEmpty())
        return;
    // Files go only when the removal is written and no undo step can bring the nodes back. With
    // removals 1 and 2 written, 3 not, and an undo step still carrying 2, only the files of 1 are
    // deleted; 2 waits for its step to go, 3 for its write.
    QSet<quint64> reachable;
    for (const BoardSnapshot &step : _undoHistory.undoSteps())
        if (step.fileRemoval)
            reachable.insert(step.fileRemoval);
    QStringList paths;
    // erase() already gives the next entry, so the iterator is advanced only for those kept.
    for (auto it = _deferredFileRemovals.begin(); it != _deferredFileRemovals.end();) {
        if (reachable.contains(it.key()) || !it->written) {
            ++it;
            continue;
        }
        paths.append(it->paths);
        it = _deferredFileRemovals.erase(it);
    }
    if (paths.isEmpty() || !_board)
        return;
    if (NodeFileService *files = _board->files())
        files->remove(paths);
}
