// The board store's frame: construction and disposal, its reports, replacing the node list and
// what the staged load, a switch and sign-out put in and take out.
#include "board/store/board_store.h"

#include "board/nodes/node_reload_merge.h"
#include "board/store/filters_store.h"
#include "board/writes/node_write_queue.h"
#include "insights/completion_history.h"
#include "messages/state_messages.h"
#include "services/record_rows.h"
#include "store/state_log.h"
#include "sync/sync_coordinator.h"

#include <algorithm>

BoardStore::BoardStore(BoardCalls calls, const LoadScope &scope, BoardHost &host,
                       FiltersStore &filters, HistoryStore &history, RelationsStore &relations,
                       ProjectsStore &projects, CompletionStore &completion,
                       StateMessages &messages, SettingsStore &settings, SyncTimers &timers)
    : _calls(calls)
    , _scope(scope)
    , _host(host)
    , _filters(filters)
    , _history(history)
    , _relations(relations)
    , _projects(projects)
    , _completion(completion)
    , _messages(messages)
    , _settings(settings)
{
    // At once: a read later in the same turn must not meet the old ranking, and the board's
    // screens hear of its filters with its nodes.
    connect(&filters, &FiltersStore::rootFiltersChanged, this, [this] { invalidateRanking(); });
    connect(&filters, &FiltersStore::filtersChanged, this,
            [this] { notify(StateAspect::Filters); });
    history.setBoard(this, this);
    connect(&history, &HistoryStore::historyChanged, this,
            [this] { notify(StateAspect::History); });
    relations.setBoard(this, this);
    connect(&relations, &RelationsStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
    projects.setBoard(this, this);
    connect(&projects, &ProjectsStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
    completion.setBoard(this, this);
    connect(&completion, &CompletionStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
    _initNodeWrites(timers);
    projects.loadFromDevice();
}

BoardStore::~BoardStore()
{
    dispose();
    _history.setBoard(nullptr, nullptr);
    _relations.setBoard(nullptr, nullptr);
    _projects.setBoard(nullptr, nullptr);
    _completion.setBoard(nullptr, nullptr);
}

void BoardStore::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    stopNotifying();
    // Edits still waiting go out now; the program waits for them before it ends.
    _flushPendingNodeEdits();
    // Quitting ends the history: removals that can no longer be undone take their files.
    _history.clear();
}

void BoardStore::_reportError(const QString &context, const QString &error,
                              const std::optional<QString> &userKey)
{
    _messages.reportError(lcStateBoard(), context, error, userKey);
}

void BoardStore::_reportError(const QString &context, const std::exception &error,
                              const std::optional<QString> &userKey)
{
    _messages.reportError(lcStateBoard(), context, error, userKey);
}

void BoardStore::installLoadedNodes(NodeList nodes, const QString &workspaceId,
                                    const QDateTime &readAt)
{
    setNodes(std::move(nodes));
    _nodesWorkspaceId = workspaceId;
    _nodesReadAt = readAt;
    _applyPendingNodeWrites();
}

void BoardStore::_applyPendingNodeWrites()
{
    SyncCoordinator *sync = _calls.syncCoordinator;
    if (!sync)
        return;
    const QString context = QStringLiteral("reapplying pending offline writes");
    const Result<QSet<QString>> deletes = sync->pendingNodeDeletes();
    if (!deletes) {
        _reportError(context, deletes.error().text);
        return;
    }
    QList<Node> upserts;
    for (const QJsonObject &payload : sync->pendingNodeUpserts()) {
        const Result<Node> node = record_rows::one<Node>(payload, QStringLiteral("nodes"));
        if (!node) {
            _reportError(context, node.error().text);
            return;
        }
        upserts.append(node.value());
    }
    if (deletes.value().isEmpty() && upserts.isEmpty())
        return;
    setNodes(node_reload_merge::overlayPending(_nodeList, deletes.value(), upserts));
}

void BoardStore::setNodes(NodeList nodes)
{
    // Finished tasks that leave the list stay counted; checked on every replacement, since a
    // replacement can drop a finished task and add others at once.
    // A list with the same ids at the same places drops none.
    QList<Node> removed;
    if (!nodes.sameIds(_nodeList)) {
        for (const NodePtr &node : _nodeList) {
            if (node->status == QLatin1String("done") && !nodes.contains(node->id))
                removed.append(*node);
        }
    }
    if (!removed.isEmpty()) {
        const QList<Node> tombstones = completion_history::tombstonesOfRemoved(removed, {});
        if (!tombstones.isEmpty()) {
            _completionTombstones =
                completion_history::withTombstones(_completionTombstones, tombstones);
            ++_tombstoneGeneration;
        }
    }
    // An index that is current is brought along now, while the records it holds are alive: an
    // edit keeps the structure of what it did not touch, and an undo or redo step that brings
    // back a list set aside takes its index back whole.
    const bool indexCurrent = _treeGeneration == _nodeGeneration;
    const auto back =
        std::find_if(_asideIndexes.begin(), _asideIndexes.end(),
                     [&](const AsideIndex &aside) { return aside.nodes.sameItems(nodes); });
    NodeList previous = std::exchange(_nodeList, std::move(nodes));
    invalidateNodeDerived();
    if (back != _asideIndexes.end()) {
        std::unique_ptr<NodeTreeIndex> restored = std::move(back->index);
        _asideIndexes.erase(back);
        if (indexCurrent)
            _asideIndexes.push_back(
                {std::exchange(_treeIndex, std::move(restored)), std::move(previous)});
        else
            _treeIndex = std::move(restored);
        _treeGeneration = _nodeGeneration;
    } else if (indexCurrent) {
        const QList<const Node *> addresses = _nodeList.addresses();
        if (_history.nextStepRestores(previous)) {
            // The list an undo would put back (the edit has just recorded it): its index stays
            // as it is, and the new list gets a patched copy.
            std::unique_ptr<NodeTreeIndex> next = _treeIndex->updatedCopy(addresses);
            _asideIndexes.push_back(
                {std::exchange(_treeIndex, std::move(next)), std::move(previous)});
        } else {
            // Patched where few records changed, else installed anew.
            _treeIndex->update(addresses);
        }
        _treeGeneration = _nodeGeneration;
    }
    _keepStepIndexes();
    if (_selectedNode) {
        if (NodePtr fresh = _nodeList.find(_selectedNode->id))
            _selectedNode = fresh;
    }
    if (_zoomedNode) {
        if (NodePtr fresh = _nodeList.find(_zoomedNode->id))
            _zoomedNode = fresh;
    }
}

void board_fixture::seedNodes(BoardStore &board, NodeList nodes)
{
    board.setNodes(std::move(nodes));
}

void BoardStore::restoreStepNodes(const NodeList &nodes)
{
    const NodePtr selected = _selectedNode;
    const NodePtr zoomed = _zoomedNode;
    setNodes(nodes);
    _selectedNode = selected ? _nodeList.find(selected->id) : nullptr;
    _zoomedNode = zoomed ? _nodeList.find(zoomed->id) : nullptr;
}

void BoardStore::_keepStepIndexes()
{
    std::erase_if(_asideIndexes, [this](const AsideIndex &aside) {
        return !_history.nextStepRestores(aside.nodes);
    });
}

void BoardStore::invalidateNodeDerived()
{
    // Every cache built from nodes remembers the generation it was built at and is rebuilt on
    // its next read once this moves; areas with eager caches drop them here as well.
    ++_nodeGeneration;
}

void BoardStore::mergeCompletionHistory(const QList<Node> &completions)
{
    _completionTombstones = completion_history::withTombstones(completions, _completionTombstones);
    ++_tombstoneGeneration;
}

void BoardStore::clearWorkspaceData(bool alsoFacetFilter)
{
    _flushPendingNodeEdits();
    setNodes({});
    _asideIndexes.clear();
    _nodesWorkspaceId.clear();
    _nodesReadAt = QDateTime();
    _completionTombstones.clear();
    ++_tombstoneGeneration;
    _relations.clear();
    _projects.clear();
    _selectedNode.reset();
    _zoomedNode.reset();
    _filters.clear(alsoFacetFilter);
    _history.clear();
    // The board's own screens (the project filter among them) follow, not only whole-state ones.
    notify(state_aspects::board | StateAspect::Filters);
}
