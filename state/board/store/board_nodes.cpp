// Adding and editing nodes: the list changes and the screens hear of it first, the write follows
// (at once for a new node, after 600 ms of quiet for an edit), one write of a node at a time.
#include "app_translations.h"
#include "board/store/board_store.h"
#include "board/store/node_write_rules.h"
#include "board/writes/node_write_queue.h"
#include "board/writes/pending_node_edits.h"
#include "client/backend_client.h"
#include "messages/state_messages.h"
#include "records/node.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
#include "store/state_log.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"
#include "tree/node_placement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

constexpr int spotlightMs = 4000;

} // namespace

void BoardStore::_initNodeWrites(SyncTimers &timers)
{
    _nodeWrites = new NodeWriteQueue(this);
    _nodeUpsertTimers = std::make_unique<PendingNodeEdits<NodePtr>>(
        timers, [this](const NodePtr &node) { flushPendingEdit(node); });
    // A sign-out ends the session right after this: what waits goes out as the user first.
    if (SupabaseService *service = _service())
        _signingOutSubscription = connect(&service->client(), &BackendClient::signingOut, this,
                                          [this] { _flushPendingNodeEdits(); });
    _spotlightTimer = new QTimer(this);
    _spotlightTimer->setSingleShot(true);
    _spotlightTimer->setInterval(spotlightMs);
    connect(_spotlightTimer, &QTimer::timeout, this, [this] {
        _spotlightNodeId.reset();
        notify(StateAspect::Selection);
    });
}

QCoro::Task<> BoardStore::addNode(Node node, AddNodeOptions options)
{
    const Result<void> written = co_await addNodeSaved(std::move(node), options);
    Q_UNUSED(written) // reported where it failed
}

QCoro::Task<Result<void>> BoardStore::addNodeSaved(Node node, AddNodeOptions options)
{
    _history.saveSnapshot(true);
    NodeChanges changes{.sortOrder = node_placement::sortOrderForNew(node, tree().nodes())};
    if (!node.workspaceId && !_workspaceId().isEmpty())
        changes.workspaceId = _workspaceId();
    const NodePtr stored = std::make_shared<const Node>(node.copyWith(changes));

    QList<NodePtr> items;
    items.reserve(_nodeList.size() + 1);
    items.append(stored);
    items.append(_nodeList.items());
    node_write_rules::invalidateAncestorAggregates(items, stored->parentId);
    setNodes(NodeList(items));
    if (options.selectAfterAdd)
        _selectedNode = stored;
    if (options.spotlight)
        spotlight(*stored);
    _host.raiseBoardHint(stored->parentId ? QStringLiteral("hint_new_subtask")
                                          : QStringLiteral("hint_first_task"));
    notify(state_aspects::board);

    if (_workspaceId().isEmpty()) {
        _messages.setLastError(QStringLiteral("app_state_no_workspace_not_saved"));
        notify(state_aspects::board);
        co_return Result<void>();
    }
    // A new node belongs to the board it was added to, whichever workspace it names.
    Node inWorkspace = stored->copyWith(NodeChanges{.workspaceId = _workspaceId()});
    QPointer<BoardStore> self(this);
    const Result<void> written = co_await writeNode(std::move(inWorkspace));
    if (!self || written)
        co_return written;
    recoverFromFailedWrite(QStringLiteral("inserting node into Supabase"), written.error().text,
                           QStringLiteral("app_state_error_create_item"));
    co_return written;
}

void BoardStore::updateNode(const Node &node)
{
    // An id no longer on the board changes nothing, and so takes no undo step either.
    const qsizetype at = _nodeList.indexOf(node.id);
    if (at < 0)
        return;
    _history.saveSnapshot(false);
    NodeChanges changes{.updatedAt = DomainClock::now(),
                        .unsetDbLane = true,
                        .unsetDbScore = true,
                        .unsetNextStepEstimate = true,
                        .unsetTotalEstimate = true};
    if (!node.workspaceId && !_workspaceId().isEmpty())
        changes.workspaceId = _workspaceId();
    const NodePtr stored = std::make_shared<const Node>(node.copyWith(changes));

    const Node &old = _nodeList.at(at);
    if (!old.dueDate && stored->dueDate)
        _host.raiseBoardHint(QStringLiteral("hint_work_on"));
    else if (!old.hold && stored->hold)
        _host.raiseBoardHint(QStringLiteral("hint_hold"));
    else if (!old.hardStart && stored->hardStart)
        _host.raiseBoardHint(QStringLiteral("hint_hard_start"));

    QList<NodePtr> items = _nodeList.items();
    items[at] = stored;
    node_write_rules::invalidateAncestorAggregates(items, stored->parentId);
    // The setter points selection and zoom at the new records.
    setNodes(NodeList(items, _nodeList));
    notify(state_aspects::board);
    _nodeUpsertTimers->schedule(stored->id, stored);
}

QCoro::Task<> BoardStore::flushPendingEdit(NodePtr node)
{
    QPointer<BoardStore> self(this);
    const Result<void> written =
        co_await writeNode(node_write_rules::inWorkspace(*node, _workspaceId()));
    if (!self || written)
        co_return;
    recoverFromFailedWrite(QStringLiteral("updating node in Supabase"), written.error().text,
                           QStringLiteral("app_state_error_update_item"));
}

QCoro::Task<> BoardStore::persistNodeUpdates(QList<NodePtr> nodes)
{
    QPointer<BoardStore> self(this);
    for (const NodePtr &node : nodes) {
        const Result<void> written = co_await writeNode(*node);
        if (!self)
            co_return;
        if (!written)
            _reportError(QStringLiteral("persisting update to ") + node->id, written.error().text);
    }
}

void BoardStore::selectNode(const NodePtr &node)
{
    _selectedNode = node;
    if (node && _spotlightNodeId == node->id) {
        _spotlightTimer->stop();
        _spotlightNodeId.reset();
    }
    notify(StateAspect::Selection);
}

void BoardStore::zoomNode(const NodePtr &node)
{
    _zoomedNode = node;
    if (node)
        _selectedNode.reset();
    notify(StateAspect::Selection);
}

void BoardStore::spotlight(const Node &node)
{
    _spotlightTimer->stop();
    _spotlightNodeId = node.id;
    _spotlightTimer->start();
    if (node.parentId)
        return;
    const QList<NodePtr> ranked = rankedRootNodes();
    const bool shown = std::any_of(ranked.cbegin(), ranked.cend(),
                                   [&](const NodePtr &root) { return root->id == node.id; });
    if (!shown)
        _messages.showInfo(AppTranslations::t(QStringLiteral("board_created_hidden_by_filter"),
                                              _settings.isGerman()));
}

void BoardStore::_flushPendingNodeEdits()
{
    // Never dropped: a switch, sign-out or quit writes what is still waiting, each version with
    // the workspace it was made in.
    for (const NodePtr &node : _nodeUpsertTimers->takeAll())
        flushPendingEdit(node);
}

void BoardStore::cancelPendingEdit(const QString &nodeId)
{
    _nodeUpsertTimers->cancel(nodeId);
}

std::optional<NodePtr> BoardStore::takePendingEdit(const QString &nodeId)
{
    return _nodeUpsertTimers->take(nodeId);
}

bool BoardStore::hasPendingNodeEdit(const QString &nodeId) const
{
    return _nodeUpsertTimers->contains(nodeId);
}

QCoro::Task<Result<void>> BoardStore::writeNode(Node node)
{
    WriteTrackingNodeStore *store = _calls.nodeStore;
    if (!store)
        co_return BackendFailure::local(QStringLiteral("No backend to write to"));
    const QString nodeId = node.id;
    const NodeWriteQueue::Write write = [store, node] { return store->upsertNode(node); };
    const Result<void> written = co_await _nodeWrites->write(nodeId, write);
    // A write kept in the offline queue is pending, not failed: the badge counts it and the
    // queue sends it; its callers carry on as after a write that went through.
    if (!written && written.error().queued) {
        logQueuedWrite(QStringLiteral("writing node ") + nodeId, written.error());
        co_return Result<void>();
    }
    co_return written;
}

void BoardStore::logQueuedWrite(const QString &context, const BackendFailure &failure)
{
    qCInfo(lcStateBoard()).noquote() << context +
                                            QStringLiteral(" queued, sent once the backend "
                                                           "answers: ") +
                                            failure.text;
}

QCoro::Task<Result<void>> BoardStore::deleteNodeRow(QString nodeId)
{
    WriteTrackingNodeStore *store = _calls.nodeStore;
    if (!store)
        co_return BackendFailure::local(QStringLiteral("No backend to write to"));
    const NodeWriteQueue::Write write = [store, nodeId] { return store->deleteNode(nodeId); };
    co_return co_await _nodeWrites->write(nodeId, write);
}

bool BoardStore::waitForNodeWrites(int timeoutMs)
{
    // Events are handled by hand, deferred deletions included: the network layer frees its
    // finished replies that way, and a nested event loop would leave them waiting.
    const QDeadlineTimer deadline(timeoutMs);
    while (!_nodeWrites->isIdle() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!_nodeWrites->isIdle())
            QThread::msleep(2);
    }
    return _nodeWrites->isIdle();
}
