#pragma once

#include "board/nodes/node_list.h"
#include "board/store/board_host.h"
#include "board/store/board_substores_host.h"
#include "board/store/completion_store.h"
#include "board/store/filters_store.h"
#include "board/store/history_store.h"
#include "board/store/projects_store.h"
#include "board/store/relations_store.h"
#include "board/writes/pending_node_edits.h"
#include "client/result.h"
#include "insights/goal_progress.h"
#include "records/edge.h"
#include "records/node_comment.h"
#include "store/load_scope.h"
#include "store/state_store.h"
#include "tree/node_tree_index.h"
#include "urgency/container_score_info.h"
#include "urgency/container_score_refs.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPair>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BoardLoad;
class NodeFileService;
class NodeWriteQueue;
class QTimer;
class SettingsStore;
class StateMessages;
class SupabaseService;
class SyncCoordinator;
class SyncTimers;
class WriteTrackingNodeStore;

class BoardStore;

namespace board_fixture {
// Puts the nodes on the board as the board's own replacement does, without a load, a write or a
// notice: the screens' galleries and the tests set up their boards with it. The running program
// changes the list only through the board's operations.
void seedNodes(BoardStore &board, NodeList nodes);
} // namespace board_fixture

struct AddNodeOptions
{
    bool selectAfterAdd = true;
    bool spotlight = false;
};

// What the board store works through. None is owned; any may be missing (tests).
struct BoardCalls
{
    SupabaseService *service = nullptr;
    WriteTrackingNodeStore *nodeStore = nullptr;
    SyncCoordinator *syncCoordinator = nullptr;
    // Stored files; the registered backend's when none is given.
    NodeFileService *files = nullptr;
};

// The board of the active workspace: its nodes and what is read from them (tree, ranking), the
// selection and zoom, the node writes; beside it the stores of its relations and comments,
// projects and groups, completions, filters and list settings, and undo history. Everything runs on
// the UI thread; changes are noted with the board's aspects (Nodes, Edges, Comments, Projects,
// Groups, Selection, Filters, History).
class BoardStore : public StateStore, private BoardSubstoresHost
{
    Q_OBJECT

public:
    BoardStore(BoardCalls calls, const LoadScope &scope, BoardHost &host, FiltersStore &filters,
               HistoryStore &history, RelationsStore &relations, ProjectsStore &projects,
               CompletionStore &completion, StateMessages &messages, SettingsStore &settings,
               SyncTimers &timers);
    ~BoardStore() override;

    // Edits still waiting go out now; no change reaches the screens afterwards.
    void dispose();

    // --- Board data held for the active workspace -------------------------------------------
    const NodeList &nodes() const { return _nodeList; }
    // The workspace whose nodes the list holds; empty before a load installed any.
    const QString &nodesWorkspaceId() const { return _nodesWorkspaceId; }
    void invalidateNodeDerived();
    // Takes the node out of the list without an undo step or a write (a file node whose upload
    // failed); notes the board's change.
    void takeOutNode(const QString &id);
    // Advances whenever the node list is replaced; caches built from nodes remember it.
    quint64 nodeGeneration() const { return _nodeGeneration; }
    const QList<Node> &completionTombstones() const { return _completionTombstones; }
    // Tombstones of older completions join those held (the velocity history's read).
    void mergeCompletionHistory(const QList<Node> &completions);
    const NodePtr &selectedNode() const { return _selectedNode; }
    const NodePtr &zoomedNode() const { return _zoomedNode; }
    // Starts the reads of a workspace before the staged load has chosen it (the one the last
    // run ended in, at a restored session), so the backend answers them meanwhile.
    BoardLoad loadAhead(const QString &workspaceId);
    // The staged load's reads for the active workspace, whose stages the shell awaits: those of
    // `ahead` when they read it for the same user and nothing overtook them since, else new ones
    // (`ahead` is dropped).
    BoardLoad load(const QString &personalWorkspaceId, std::optional<BoardLoad> ahead);
    // Reloads the active workspace's nodes, keeping the edits still on their way; a result read
    // for a workspace or session that is no longer current is dropped (board_load.cpp).
    QCoro::Task<Result<void>> reloadNodes();
    // The reload after a completion of `completedId`: only the rows the backend stamped since
    // the last read, and those of `ids` (what the local change showed that the stamps may not
    // carry), merged into the held nodes; the nodes whose rows did not come stay the same
    // records, and the tree index is patched. The whole board is read instead when there was no
    // read of this workspace yet, the backend cannot read by stamp, or the completed node's row
    // is not among the rows (its stamp then tells nothing of the rest).
    QCoro::Task<Result<void>> reloadChangedNodes(QString completedId, QStringList ids);
    // Whether the last completion's reload read only the changed rows; for tests and
    // measurements.
    bool lastReloadWasChangedRows() const { return _lastReloadChangedRows; }
    // A node write the backend refused or gave up on: says so, then reloads the nodes (once at
    // a time) so the board shows what is stored.
    void recoverFromFailedWrite(const QString &context, const QString &error, const QString &key);
    // A debug line for a write that waits in the offline queue instead of a failure message.
    static void logQueuedWrite(const QString &context, const BackendFailure &failure);
    bool isReloadingAfterFailedWrite() const { return _reloadingAfterFailedWrite; }
    // Nodes, relations, comments, projects, selection, the project filter and search, and the
    // undo history go (switch); at sign-out also the facet filter. Notes what went.
    void clearWorkspaceData(bool alsoFacetFilter);

    // --- Tree queries (board_tree.cpp); lists point into the held nodes ----------------------
    QList<NodePtr> getChildNodes(const QString &id) const;
    QList<NodePtr> getDescendants(const QString &id) const;
    QList<NodePtr> getOpenDescendants(const QString &id) const;
    qint64 totalEstimateMinutes(const Node &node) const;
    NodePtr findNodeById(const std::optional<QString> &id) const;
    ContainerScoreInfo getContainerScoreInfo(const Node &node) const;
    // The same without copies: valid until the node list is next replaced.
    ContainerScoreRefs getContainerScoreRefs(const Node &node) const;
    QList<NodePtr> rankedRootNodes() const;
    void invalidateRanking();
    const QHash<QString, QList<const Node *>> &goalChildren() const;
    QList<NodePtr> getSubtaskDescendants(const QString &id) const;
    GoalProgress getGoalProgress(const Node &goal) const;
    void linkTaskToGoal(const Node &task, const Node &goal);
    NodePtr goalLinkedAncestorOf(const Node &node) const;
    NodePtr linkedGoalOf(const Node &node) const;
    // The index the reads above share, rebuilt on first use after the node list changed.
    const NodeTreeIndex &tree() const;

    // --- Filters, create mode and the statistics' nodes (board_filters.cpp) -------------------
    // The filters the board's roots are ranked by, and the task list's settings.
    FiltersStore &filters() const { return _filters; }
    // Undo and redo of the board's nodes and relations.
    HistoryStore &history() const { return _history; }
    // The relations between its nodes and their comments.
    RelationsStore &relations() const { return _relations; }
    // Its projects and groups.
    ProjectsStore &projects() const { return _projects; }
    // Completing, reopening and postponing its nodes.
    CompletionStore &completion() const { return _completion; }
    QString lastCreateMode() const;
    QCoro::Task<> setLastCreateMode(QString mode);
    // The nodes plus the tombstones of finished tasks that left the board.
    QList<Node> statNodes() const;
    // The same records read where they are held; valid until the nodes or the tombstones change.
    QList<const Node *> statNodeRefs() const;
    // Lets go of the list statNodes() keeps for the reads after one change: a whole copy of the
    // board's records, built again on the next read.
    void releaseStatNodes();

    // --- Deleting (board_delete.cpp) ---------------------------------------------------------
    // Completes after the backend writes; stored files go only when the step can no longer be
    // undone.
    QCoro::Task<> deleteNode(QString id);
    NodeFileService *files() const;

    // --- Adding and editing nodes (board_nodes.cpp) ------------------------------------------
    // Shows the node at once (first in the list) and writes it; completes after the write.
    QCoro::Task<> addNode(Node node, AddNodeOptions options = {});
    // The same, answering the write's result; a failure is reported here all the same.
    QCoro::Task<Result<void>> addNodeSaved(Node node, AddNodeOptions options = {});
    // Shows the edit at once; the write follows 600 ms after the node's last edit.
    void updateNode(const Node &node);
    void selectNode(const NodePtr &node);
    void zoomNode(const NodePtr &node);
    void spotlight(const Node &node);
    const std::optional<QString> &spotlightNodeId() const { return _spotlightNodeId; }
    bool hasPendingNodeEdit(const QString &nodeId) const;
    QCoro::Task<Result<void>> deleteNodeRow(QString nodeId);
    // True once every node write has ended, false when `timeoutMs` passed first (quit).
    bool waitForNodeWrites(int timeoutMs);

private:
    friend void board_fixture::seedNodes(BoardStore &board, NodeList nodes);

    // Overlays the queued node deletes and upserts on the node list; a failure is reported and
    // leaves the list as it was.
    void _applyPendingNodeWrites();
    // tree() for the board's own writes to the index (a filter change).
    NodeTreeIndex &_tree() const;
    ContainerScoreInfo _computeContainerScoreInfo(const Node &node) const;
    QList<NodePtr> _computeRankedRootNodes() const;
    // Every edit still waiting for its 600 ms is written now (switch, sign-out, quit).
    void _flushPendingNodeEdits();

    // --- What the sub-stores call back into (BoardSubstoresHost) ---------------------------------
    const LoadScope &boardScope() const override { return _scope; }
    SupabaseService *boardService() const override { return _calls.service; }
    WriteTrackingNodeStore *boardNodeStore() const override { return _calls.nodeStore; }
    Preferences *boardPrefsOrNull() const override { return _prefsOrNull(); }
    BoardHost &boardHost() const override { return _host; }
    SettingsStore &boardSettings() const override { return _settings; }
    StateMessages &boardMessages() const override { return _messages; }
    void reportBoardError(const QString &context, const QString &error,
                          const std::optional<QString> &userKey) override
    {
        _reportError(context, error, userKey);
    }
    QCoro::Task<Result<void>> writeNode(Node node) override;
    QCoro::Task<> persistNodeUpdates(QList<NodePtr> nodes) override;
    std::optional<NodePtr> takePendingEdit(const QString &nodeId) override;
    void cancelPendingEdit(const QString &nodeId) override;
    QCoro::Task<> flushPendingEdit(NodePtr node) override;
    bool unsavedWithoutWorkspace(bool canWrite) override;
    QList<NodePtr> detachPreservedNotes(const QSet<QString> &keptIds) override;
    void setNodes(NodeList nodes) override;
    void forgetRemovedNodes(const QSet<QString> &removed) override;
    void installLoadedNodes(NodeList nodes, const QString &workspaceId,
                            const QDateTime &readAt) override;
    void restoreStepNodes(const NodeList &nodes) override;

    // Keeps only the indexes set aside for lists the next undo or redo would put back.
    void _keepStepIndexes();

    // Start-up steps, in the order the constructor runs them.
    void _initNodeWrites(SyncTimers &timers);

    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error,
                      const std::optional<QString> &userKey = std::nullopt);
    QString _workspaceId() const { return _scope.workspaceId(); }
    Preferences *_prefsOrNull() const { return _host.boardPreferences(); }
    SupabaseService *_service() const { return _calls.service; }

    BoardCalls _calls;
    const LoadScope &_scope;
    BoardHost &_host;
    FiltersStore &_filters;
    HistoryStore &_history;
    RelationsStore &_relations;
    ProjectsStore &_projects;
    CompletionStore &_completion;
    StateMessages &_messages;
    SettingsStore &_settings;
    bool _disposed = false;
    bool _reloadingAfterFailedWrite = false;

    NodeList _nodeList;
    QString _nodesWorkspaceId;
    // When the read the held nodes came from began (UTC); invalid before any.
    QDateTime _nodesReadAt;
    bool _lastReloadChangedRows = false;
    quint64 _nodeGeneration = 0;
    QList<Node> _completionTombstones;
    quint64 _tombstoneGeneration = 0;
    mutable QList<Node> _statNodes;
    mutable std::pair<quint64, quint64> _statNodesAt{~quint64(0), ~quint64(0)};
    NodePtr _selectedNode;
    NodePtr _zoomedNode;

    // Tree index over the held nodes, valid for one node generation.
    mutable std::unique_ptr<NodeTreeIndex> _treeIndex = std::make_unique<NodeTreeIndex>();
    mutable std::optional<quint64> _treeGeneration;
    // The indexes of the lists the next undo and the next redo would put back, with those lists
    // (which keep their records alive): a step takes its list's scores along instead of scoring
    // the whole board again, the first step after an edit and its rescored reload included.
    struct AsideIndex
    {
        std::unique_ptr<NodeTreeIndex> index;
        NodeList nodes;
    };
    std::vector<AsideIndex> _asideIndexes;
    std::optional<QString> _lastCreateMode;

    std::optional<QString> _spotlightNodeId;
    QTimer *_spotlightTimer = nullptr;
    NodeWriteQueue *_nodeWrites = nullptr;
    std::unique_ptr<PendingNodeEdits<NodePtr>> _nodeUpsertTimers;
    QMetaObject::Connection _signingOutSubscription;

    QCoro::Task<> _reloadAfterFailedWrite();
};
