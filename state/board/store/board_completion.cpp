// Completing, reopening and postponing, and the two bulk actions of the completed tasks. The
// status changes show at once; the backend's procedures decide the rest (the next occurrence of
// a recurring node), which the reload that follows brings.
#include "board/store/completion_store.h"

#include "board/store/board_store.h"
#include "board/store/node_write_rules.h"

#include "board/nodes/node_removal.h"
#include "board/writes/pending_node_edits.h"
#include "messages/state_messages.h"
#include "records/node.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "time/local_time_zone.h"

#include <QPointer>

#include <algorithm>

namespace {

// Notes, links and files have no status of their own to finish.
bool becomesDone(const Node &node)
{
    // A node already done gives false too, so its earlier completion time is not overwritten.
    return node.status != QLatin1String("done") && !node.isNote() &&
           node.kind != QLatin1String("link") && node.kind != QLatin1String("file");
}

// What a status change touched, to be put back on whatever list is current when it fails.
struct StatusBefore
{
    QString status;
    std::optional<QDateTime> completedAt;
    // Both stamps are kept as well, or a failed change would leave the node looking freshly
    // edited.
    QDateTime touchedAt;
    QDateTime updatedAt;
};

StatusBefore statusOf(const Node &node)
{
    return {node.status, node.completedAt, node.touchedAt, node.updatedAt};
}

NodeList withStatusBack(const NodeList &nodes, const QHash<QString, StatusBefore> &before)
{
    // Starts from the list passed in, so nodes added or changed since then stay. Of a node found
    // in `before` only the four saved fields go back.
    QList<NodePtr> items = nodes.items();
    for (NodePtr &node : items) {
        const auto found = before.constFind(node->id);
        if (found == before.cend())
            continue;
        // A completion time that was absent is put back through unsetCompletedAt, so the node does
        // not keep the time the failed change gave it.
        node = std::make_shared<const Node>(
            node->copyWith(NodeChanges{.completedAt = found->completedAt,
                                       .status = found->status,
                                       .touchedAt = found->touchedAt,
                                       .updatedAt = found->updatedAt,
                                       .unsetCompletedAt = !found->completedAt}));
    }
    // Ids and places are the same as in `nodes`, so its index is taken over.
    return NodeList(items, nodes);
}

// Ids beyond this many are read as the whole board: each is a value of the request.
constexpr qsizetype maxNamedRows = 100;

// The ids up the node's parent chain, nearest first; a looping chain ends.
QStringList ancestorIds(BoardStore &board, const Node &node)
{
    QStringList ids;
    QSet<QString> seen{node.id};
    std::optional<QString> up = node.parentId;
    // The limit lets one id more than maxNamedRows in: a chain of 150 parents stops at 101 ids,
    // which is enough for completeNode to see that there are too many and read the whole board.
    while (up && !up->isEmpty() && !seen.contains(*up) && ids.size() <= maxNamedRows) {
        seen.insert(*up);
        const NodePtr parent = board.findNodeById(up);
        if (!parent)
            break;
        ids.append(parent->id);
        up = parent->parentId;
    }
    return ids;
}

QString localTimeZone()
{
    return local_timezone_stub::localIanaTimeZone().value_or(QStringLiteral("UTC"));
}

} // namespace

CompletionStore::CompletionStore(QObject *parent)
    : StateStore(parent)
{}

CompletionStore::~CompletionStore() = default;

void CompletionStore::_noteChange(StateAspects aspects)
{
    // A receiver connected directly to `noted` runs before notify() is called.
    emit noted(aspects);
    notify(aspects);
}

// The id is taken by value because the coroutine may still need it after the caller's string is
// gone. Without a waiting edit this does nothing.
QCoro::Task<> CompletionStore::_writePendingEdit(QString nodeId)
{
    BoardSubstoresHost &parts = *_parts;
    // Dropping it would lose the edit: the reload after the status change brings the backend's
    // version of the node.
    if (std::optional<NodePtr> pending = parts.takePendingEdit(nodeId))
        co_await parts.flushPendingEdit(*pending);
}

// Marks the node and its descendants done in memory, in one new list. The caller saves the undo
// snapshot and the old statuses beforehand, since nothing here remembers them.
void CompletionStore::_applyLocalDone(const Node &node, const QDateTime &now)
{
    BoardStore &board = *_board;
    QSet<QString> affected{node.id};
    for (const NodePtr &descendant : board.getDescendants(node.id))
        affected.insert(descendant->id);
    QList<NodePtr> items = board.nodes().items();
    for (NodePtr &item : items) {
        if (!affected.contains(item->id) || !becomesDone(*item))
            continue;
        // One `now` serves the whole subtree, so all nodes finished together carry the same
        // completion time.
        item = std::make_shared<const Node>(
            item->copyWith(NodeChanges{.completedAt = now,
                                       .status = QStringLiteral("done"),
                                       .touchedAt = now,
                                       .updatedAt = now}));
    }
    // Must come before the list is handed over, because it changes `items`; it starts at the
    // parent, as the node itself was handled above.
    node_write_rules::invalidateAncestorAggregates(items, node.parentId);
    _parts->setNodes(NodeList(items, board.nodes()));
    _noteChange(state_aspects::board);
}

// Shows the completion at once, then sends waiting edits, runs the backend's procedure and
// reloads, in that order. The answer stays empty when nothing could be saved, when the procedure
// fails or when the board is gone before the procedure has answered. A failed reload is only
// reported, since the completion itself is already stored.
QCoro::Task<std::optional<QJsonObject>> CompletionStore::completeNode(Node node)
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    QHash<QString, StatusBefore> before;
    QStringList changed;
    const QList<NodePtr> descendants = board.getDescendants(node.id);
    // The old status is read from the board's own record, as the node passed in may be an older
    // copy. Only nodes that will really change are noted, so a failure does not touch subtasks
    // that were done before.
    if (const NodePtr held = board.nodes().find(node.id); held && becomesDone(*held)) {
        before.insert(held->id, statusOf(*held));
        changed.append(held->id);
    }
    for (const NodePtr &descendant : descendants) {
        if (becomesDone(*descendant) && !before.contains(descendant->id)) {
            before.insert(descendant->id, statusOf(*descendant));
            changed.append(descendant->id);
        }
    }
    // What the backend's stamps do not carry: the ancestors' aggregates, which the local change
    // clears, and finished subtasks the local change marks done while the procedure leaves
    // them. Their rows come with the reload by id.
    QStringList unstamped = ancestorIds(board, node);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it->status != QLatin1String("open"))
            unstamped.append(it.key());
    QList<NodePtr> pending;
    // The node's own edit is wanted even when its status will not change, for example when it is
    // already done.
    if (!changed.contains(node.id))
        changed.append(node.id);
    for (const QString &id : std::as_const(changed))
        if (std::optional<NodePtr> edit = parts.takePendingEdit(id))
            pending.append(*edit);
    // Saved before the local change, so that undo leads back to the board with the tasks still
    // open.
    board.history().saveSnapshot(true);
    _applyLocalDone(node, DomainClock::now());

    std::optional<QJsonObject> answer;
    WriteTrackingNodeStore *store = parts.boardNodeStore();
    if (parts.unsavedWithoutWorkspace(store != nullptr))
        co_return answer;
    // The board can be destroyed during any of the waits below, and `board` and `parts` must not
    // be used then. Hence the check after each co_await.
    QPointer<BoardStore> self(&board);
    // These edits were made before the completion and may hold the old status. Sent after the
    // procedure, they could overwrite its result.
    for (const NodePtr &edit : std::as_const(pending)) {
        co_await parts.flushPendingEdit(edit);
        if (!self)
            co_return answer;
    }
    const Result<std::optional<QJsonObject>> completed =
        co_await store->completeNode(node.id, true, localTimeZone());
    if (!self)
        co_return answer;
    if (!completed) {
        parts.reportBoardError(QStringLiteral("completing node"), completed.error().text);
        // The statuses go back on the list as it is now, not on the one from before the call, so
        // changes made while waiting survive.
        parts.setNodes(withStatusBack(board.nodes(), before));
        parts.boardMessages().setLastError(
            node.isRecurring() ? QStringLiteral("app_state_could_create_next_occurrence")
                               : QStringLiteral("app_state_error_update_item"));
        _noteChange(state_aspects::board);
        co_return answer;
    }
    answer = completed.value();
    Result<void> reloaded;
    // With 4 ancestors and 2 subtasks that were not open, 6 ids are named and only changed rows
    // are read. Above 100 ids the whole board is loaded instead.
    if (unstamped.size() <= maxNamedRows)
        reloaded = co_await parts.boardHost().reloadChangedNodes(node.id, unstamped);
    else
        reloaded = co_await parts.boardHost().reloadNodes();
    if (self && !reloaded)
        parts.reportBoardError(QStringLiteral("completing node"), reloaded.error().text);
    co_return answer;
}

// Reopens this one node and leaves its descendants as they are. The order is that of completeNode:
// take the waiting edit, save a snapshot, change the board, then write and reload.
QCoro::Task<> CompletionStore::reopenNode(Node node)
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    QHash<QString, StatusBefore> before;
    const std::optional<NodePtr> pending = parts.takePendingEdit(node.id);
    board.history().saveSnapshot(true);
    // When the board no longer holds the node, `before` stays empty and the backend is still asked
    // to reopen it.
    if (const qsizetype at = board.nodes().indexOf(node.id); at >= 0) {
        const NodePtr held = board.nodes().ptrAt(at);
        before.insert(held->id, statusOf(*held));
        const QDateTime now = DomainClock::now();
        QList<NodePtr> items = board.nodes().items();
        items[at] = std::make_shared<const Node>(
            held->copyWith(NodeChanges{.status = QStringLiteral("open"),
                                       .touchedAt = now,
                                       .updatedAt = now,
                                       .unsetCompletedAt = true}));
        parts.setNodes(NodeList(items, board.nodes()));
        _noteChange(state_aspects::board);
    }

    WriteTrackingNodeStore *store = parts.boardNodeStore();
    if (parts.unsavedWithoutWorkspace(store != nullptr))
        co_return;
    QPointer<BoardStore> self(&board);
    if (pending) {
        // The edit goes out ahead of the reopening, as it may still carry the done status.
        co_await parts.flushPendingEdit(*pending);
        if (!self)
            co_return;
    }
    const Result<void> reopened = co_await store->reopenNode(node.id);
    if (!self)
        co_return;
    if (!reopened) {
        parts.reportBoardError(QStringLiteral("reopening node"), reopened.error().text);
        parts.setNodes(withStatusBack(board.nodes(), before));
        parts.boardMessages().setLastError(QStringLiteral("app_state_error_update_item"));
        _noteChange(state_aspects::board);
        co_return;
    }
    const Result<void> reloaded = co_await parts.boardHost().reloadNodes();
    if (self && !reloaded)
        parts.reportBoardError(QStringLiteral("reopening node"), reloaded.error().text);
}

// Moves the due date and counts the postponement. A custom date wins over `days`, and the change
// is handed to updateNode like an ordinary edit.
void CompletionStore::postponeNode(const Node &node, const std::optional<QDateTime> &customDueDate,
                                   int days)
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    const QDateTime now = DomainClock::now();
    // Calendar days: the same local time the next day, also across a daylight-saving change.
    const QDateTime due =
        customDueDate ? *customDueDate : local_calendar::addDays(node.dueDate.value_or(now), days);
    // The count stops at node::maxDeferCount instead of growing on. Both dates get the same value,
    // so the node is deferred exactly until it is due.
    const Node postponed =
        node.copyWith(NodeChanges{.deferCount = std::min(node.deferCount + 1, node::maxDeferCount),
                                  .deferDate = due,
                                  .dueDate = due,
                                  .touchedAt = now,
                                  .updatedAt = now});
    parts.boardHost().raiseBoardHint(QStringLiteral("hint_postpone"));
    board.updateNode(postponed);
}

QList<NodePtr> CompletionStore::completedTasks() const
{
    BoardStore &board = *_board;
    QList<NodePtr> done;
    for (const NodePtr &node : board.nodes())
        if (node->status == QLatin1String("done"))
            done.append(node);
    // Latest completion first, with the last update standing in for a missing completion time. The
    // stable sort leaves equal times in board order.
    std::stable_sort(done.begin(), done.end(), [](const NodePtr &a, const NodePtr &b) {
        return a->completedAt.value_or(a->updatedAt) > b->completedAt.value_or(b->updatedAt);
    });
    return done;
}

bool CompletionStore::completedTaskHoldsOpenWork(const QString &id) const
{
    BoardStore &board = *_board;
    const QStringList subtree = node_removal::subtreeIds(board.nodes(), id);
    // The first entry is the task itself and is skipped; subtreeIds lists it in any case, so the
    // +1 stays in range. An open note below does not count as open work, an open task at any depth
    // does.
    return std::any_of(subtree.cbegin() + 1, subtree.cend(), [&board](const QString &member) {
        const NodePtr node = board.nodes().find(member);
        return node && node->isTaskOrGoal() && node->status != QLatin1String("done");
    });
}

// Removes the finished tasks that hold no open work, along with what lies below them, but moves
// notes out first. The board changes at once; then the moved notes, the cleared goal links and the
// deletion are written in that order.
QCoro::Task<> CompletionStore::clearAllCompletedTasks()
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    QStringList candidates;
    for (const NodePtr &node : board.nodes())
        if (node->status == QLatin1String("done") && !completedTaskHoldsOpenWork(node->id))
            candidates.append(node->id);
    if (candidates.isEmpty())
        co_return;
    // Comes after the check for candidates, so a call with nothing to clear adds no undo step.
    board.history().saveSnapshot(true);

    QSet<QString> removed(candidates.cbegin(), candidates.cend());
    QStringList roots;
    for (const QString &id : std::as_const(candidates)) {
        const NodePtr node = board.nodes().find(id);
        // Only the top of each finished branch becomes a root: with done B under done A, A alone
        // is listed and B is reached through its subtree. The candidates come from this very list,
        // so find() gives a node.
        if (!node->parentId || !removed.contains(*node->parentId))
            roots.append(id);
    }
    QSet<QString> kept;
    for (const QString &root : std::as_const(roots)) {
        const QStringList subtree = node_removal::subtreeIds(board.nodes(), root);
        const QSet<QString> notes = node_removal::preservedNoteIds(board.nodes(), subtree, root);
        kept.unite(notes);
        for (const QString &member : subtree)
            if (!notes.contains(member))
                removed.insert(member);
    }
    // Done only after all roots are walked, since one walk may keep what another removes. With
    // done A, a note N below it and done T below N, A's walk keeps N and T, but T is a candidate
    // itself, so just N stays.
    kept.subtract(removed);
    const QList<NodePtr> moved = parts.detachPreservedNotes(kept);
    // A waiting edit of a removed node could otherwise write its row again after the deletion.
    for (const QString &id : std::as_const(removed))
        parts.cancelPendingEdit(id);

    QList<NodePtr> removedNodes;
    QList<NodePtr> items;
    // board.nodes() is read again here, after the notes were detached, so `items` holds them in
    // their new state.
    for (const NodePtr &node : board.nodes())
        (removed.contains(node->id) ? removedNodes : items).append(node);
    // Changes `items` before it becomes the board's list, so no node on screen points to a removed
    // goal. The copies are kept for the write further down.
    const QList<NodePtr> unlinked =
        node_removal::clearGoalLinksTo(items, removed, DomainClock::now());
    parts.setNodes(NodeList(items));
    parts.forgetRemovedNodes(removed);
    _noteChange(state_aspects::board);

    WriteTrackingNodeStore *store = parts.boardNodeStore();
    if (parts.unsavedWithoutWorkspace(store != nullptr))
        co_return;
    // The files are not deleted here but handed to the undo history, because undoing the removal
    // needs them again.
    const quint64 files =
        board.history().deferFileRemoval(node_removal::storedFilePaths(removedNodes, items));
    QPointer<BoardStore> self(&board);
    std::optional<BackendFailure> failure;
    // The notes must be stored in their new place before their old parents are deleted. The first
    // note that fails stops the loop, and the deletion is then skipped.
    for (const NodePtr &note : moved) {
        const Result<void> written = co_await parts.writeNode(
            node_write_rules::inWorkspace(*note, parts.boardScope().workspaceId()));
        if (!self)
            co_return;
        if (!written) {
            failure = written.error();
            break;
        }
    }
    if (!failure) {
        co_await parts.persistNodeUpdates(unlinked);
        if (!self)
            co_return;
        const Result<void> gone = co_await store->deleteNodes(roots);
        if (!self)
            co_return;
        if (!gone)
            failure = gone.error();
    }
    // Reported on success and on failure, before either return below, so the history learns how
    // the deletion ended.
    board.history().fileRemovalWritten(files, !failure);
    // A queued failure is only logged and the removal stays on screen; any other one goes on to
    // the recovery.
    if (failure && failure->queued) {
        BoardStore::logQueuedWrite(QStringLiteral("deleting completed nodes"), *failure);
        co_return;
    }
    // Some chunks may be gone already: the reload shows what the backend still holds.
    if (failure)
        board.recoverFromFailedWrite(QStringLiteral("deleting completed nodes"), failure->text,
                                     QStringLiteral("app_state_error_clear_completed"));
}

QCoro::Task<> CompletionStore::reopenAllCompletedTasks()
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    board.history().saveSnapshot(true);
    const QDateTime now = DomainClock::now();
    QList<NodePtr> reopened;
    for (const NodePtr &node : board.nodes())
        if (node->status == QLatin1String("done"))
            reopened.append(std::make_shared<const Node>(node->copyWith(NodeChanges{
                .status = QStringLiteral("open"), .touchedAt = now, .updatedAt = now})));

    // Without a workspace nothing is sent. The tasks are still reopened in memory below, and the
    // message appears only if there were any.
    if (parts.boardScope().workspaceId().isEmpty()) {
        if (!reopened.isEmpty()) {
            parts.boardMessages().setLastError(QStringLiteral("app_state_no_workspace_not_saved"));
            _noteChange(state_aspects::board);
        }
    } else {
        const QString workspaceId = parts.boardScope().workspaceId();
        QPointer<BoardStore> self(&board);
        // The rows go out one at a time; a failed one is reported and the loop goes on with the
        // next.
        for (const NodePtr &node : std::as_const(reopened)) {
            // A waiting edit still holds the done status; it goes first, not after.
            co_await _writePendingEdit(node->id);
            if (!self)
                co_return;
            Node inWorkspace = node->copyWith(NodeChanges{.workspaceId = workspaceId});
            const Result<void> written = co_await parts.writeNode(std::move(inWorkspace));
            if (!self)
                co_return;
            if (!written)
                parts.reportBoardError(QStringLiteral("reopening node"), written.error().text,
                                       QStringLiteral("app_state_error_reopen_task"));
        }
    }
    // Applied by id on the list of now, so what changed during the writes stays.
    QList<NodePtr> items = board.nodes().items();
    for (const NodePtr &node : std::as_const(reopened)) {
        const qsizetype at = board.nodes().indexOf(node->id);
        // A task removed while the writes ran has no place any more and is not brought back.
        if (at >= 0)
            items[at] = node;
    }
    parts.setNodes(NodeList(items));
    _noteChange(state_aspects::board);
}
