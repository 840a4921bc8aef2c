#pragma once

#include "accounts/accounts_host.h"
#include "app_state/app_lifecycle_state.h"
#include "app_state/app_state_seams.h"
#include "app_state/export_workspace.h"
#include "app_state/snack_tone.h"
#include "board_data/node_list.h"
#include "capacity/capacity_host.h"
#include "client/result.h"
#include "files/picked_attachment.h"
#include "history/undo_history.h"
#include "insights/goal_progress.h"
#include "messages/state_messages.h"
#include "node_writes/pending_node_edits.h"
#include "records/edge.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "records/workspace.h"
#include "session/auth_user.h"
#include "store/state_store.h"
#include "sync/app_state_sync_host.h"
#include "time/domain_clock.h"
#include "tree/node_tree_index.h"
#include "urgency/container_score_info.h"
#include "urgency/container_score_refs.h"
#include "workspaces/workspaces_host.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AccountsStore;
class CapacityStore;
struct AuthState;
class SupabaseService;
class NodeWriteQueue;
class NodeFileService;
class QTimer;
class SettingsStore;
class SyncTimers;
class WorkspacesStore;

struct AddNodeOptions
{
    // Failing writes are reported either way; this also throws them to the caller.
    bool rethrowOnError = false;
    bool selectAfterAdd = true;
    bool spotlight = false;
};

// The one object that holds what the screens show and every action they can take. This file is
// its frame: construction, the coalesced change signal, error and success reports and the keys of
// local preferences. The settings (settings()), the accounts (accounts(): calendars, mail,
// connections), the workspaces (workspaces(): with the working day) and the day's capacity
// (capacity(): meetings, velocity) are stores of their own; each area still held here lives in
// its own app_state_*.cpp.
//
// Everything runs on the UI thread. Screens subscribe to the aspects they show (StateStore) and
// rebuild from the state; messages reach the window through messages().snackBar(), which the
// window's snack-bar host shows.
class AppState : public StateStore,
                 public AppStateSyncHost,
                 private AccountsHost,
                 private WorkspacesHost,
                 private CapacityHost
{
    Q_OBJECT

public:
    explicit AppState(AppStateSeams seams, QObject *parent = nullptr);
    ~AppState() override;

    // The state the program made (the first one alive), or nullptr.
    static AppState *instance();

    bool isDisposed() const { return _isDisposed; }

    // Failures, notices and the snack bars the window shows.
    StateMessages &messages() const { return *_messages; }
    // Calendar and mail accounts, their messages and meetings, the connections, visibility.
    AccountsStore &accounts() const { return *_accounts; }
    // Meetings, the day's capacity and fitting tasks, the velocity history and the outlook.
    CapacityStore &capacity() const { return *_capacity; }
    // The areas still held here report through messages().
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _lastError(const std::optional<QString> &value);
    void _showInfo(const QString &text);

    // The user's settings, look, language and texts, feature switches and shortcut.
    SettingsStore &settings() const { return *_settingsStore; }
    // The workspaces, the active one and its working day (hours, days, rail, viewed day).
    WorkspacesStore &workspaces() const { return *_workspacesStore; }
    // Clears what belongs to the old workspace and loads the new one's (app_state_workspaces.cpp).
    QCoro::Task<> switchWorkspace(QString id) override;
    void _clearWorkspaceScopedState();
    // Note folder names of the active workspace; "General Notes" first.
    const QStringList &customFolders() const { return _customFolders; }
    // Board group id to its title.
    const QMap<QString, QString> &groupTitles() const { return _groupTitles; }
    // Stores one title on the device ("group_title_" + id).
    QCoro::Task<> _saveGroupTitleToPrefs(QString groupId, QString title);

    // --- Session and staged load -------------------------------------------------------------
    const QString &sessionUserId() const { return _sessionUserId; }
    int loadEpoch() const { return _loadEpoch; }
    bool isLoading() const { return _isLoading; }
    bool isLoadingUserData() const { return _isLoadingUserData; }
    const QString &profileEmail() const { return _profileEmail; }
    const QString &displayName() const { return _displayName; }
    const std::optional<QString> &avatarPath() const { return _avatarPath; }
    // Loads the signed-in user's data for the active (or the chosen) workspace in stages; a
    // silent load keeps the shown message and does not notify at its start and end.
    QCoro::Task<> _loadUserData(bool silent = false);
    // Everything of the signed-in user leaves memory (sign-out, account deletion).
    void _clearLocalData();

    // --- Board data held for the active workspace -------------------------------------------
    const NodeList &nodes() const { return _nodeList; }
    // The workspace whose nodes the list holds; empty before a load installed any.
    const QString &nodesWorkspaceId() const { return _nodesWorkspaceId; }
    // Replaces the node list: keeps the tombstones of finished tasks that leave it, re-points
    // selection and zoom, drops what was derived from nodes. Does not notify.
    void _nodes(NodeList nodes);
    void _invalidateNodeDerived();
    // Advances whenever the node list is replaced; caches built from nodes remember it.
    quint64 nodeGeneration() const { return _nodeGeneration; }
    const QList<Node> &completionTombstones() const { return _completionTombstones; }
    const NodePtr &selectedNode() const { return _selectedNode; }
    const NodePtr &zoomedNode() const { return _zoomedNode; }
    const QList<Edge> &edges() const { return _edges; }
    const QList<Project> &projects() const { return _projects; }
    const QList<NodeComment> &comments() const { return _comments; }

    // --- Write failures, node reload and resume ----------------------------------------------
    bool isReloadingNodes() const { return _isReloadingNodes; }
    const std::optional<QDateTime> &lastResumeReloadAt() const { return _lastResumeReloadAt; }
    void handlePermanentSyncFailure(const QString &kind, const QString &error);
    static QString _errorKeyForSyncKind(const QString &kind);
    void _showSyncedConfirmation(int count);
    void _recoverFromFailedNodeWrite(const QString &context, const QString &error,
                                     const QString &key);
    // Answers the failure of the read (nothing changes then); a result read for a workspace or
    // session that is no longer current is dropped.
    QCoro::Task<Result<void>> _reloadNodesFromServer() override;
    void _applyPendingNodeWrites() override;
    void didChangeAppLifecycleState(AppLifecycleState state);
    // The write coordinator itself: its offline and pendingCount properties notify.
    SyncCoordinator *syncIsOfflineListenable() const { return _seams.syncCoordinator; }
    SyncCoordinator *syncPendingCountListenable() const { return _seams.syncCoordinator; }

    // --- Tree queries (app_state_tree.cpp); lists point into the held nodes ------------------
    QList<NodePtr> getChildNodes(const QString &id) const;
    QList<NodePtr> getDescendants(const QString &id) const;
    QList<NodePtr> getOpenDescendants(const QString &id) const;
    qint64 totalEstimateMinutes(const Node &node) const;
    NodePtr findNodeById(const std::optional<QString> &id) const;
    ContainerScoreInfo getContainerScoreInfo(const Node &node) const;
    // The same without copies: valid until the node list is next replaced.
    ContainerScoreRefs getContainerScoreRefs(const Node &node) const;
    ContainerScoreInfo _computeContainerScoreInfo(const Node &node) const;
    QList<NodePtr> rankedRootNodes() const;
    QList<NodePtr> _computeRankedRootNodes() const;
    void _invalidateRanking();
    const QHash<QString, QList<const Node *>> &_goalChildren() const;
    QList<NodePtr> getSubtaskDescendants(const QString &id) const;
    GoalProgress getGoalProgress(const Node &goal) const;
    void linkTaskToGoal(const Node &task, const Node &goal);
    NodePtr goalLinkedAncestorOf(const Node &node) const;
    NodePtr linkedGoalOf(const Node &node) const;
    // The index the reads above share, rebuilt on first use after the node list changed.
    NodeTreeIndex &_tree() const;

    // --- Board filters (their setters belong to the filters area) ----------------------------
    const QString &facetFilter() const { return _facetFilter; }
    const QSet<QString> &projectFilterIds() const { return _projectFilterIds; }
    const QString &searchQuery() const { return _searchQuery; }
    const QString &listStatusFilter() const { return _listStatusFilter; }
    const QString &listSort() const { return _listSort; }
    bool listSortAscending() const { return _listSortAscending; }
    bool listReviewAging() const { return _listReviewAging; }
    // Filter setters and list settings (app_state_filters.cpp).
    void setFacetFilter(const QString &facet);
    void toggleProjectFilter(const QString &projectId);
    void setProjectFilter();
    QSet<QString> projectFilters() const { return _projectFilterIds; }
    std::optional<QString> projectFilter() const;
    bool hasBoardFilters() const;
    // Applied after 150 ms without another call.
    void setSearchQuery(const QString &text);
    bool searchPending() const;
    void setListStatusFilter(const QString &status);
    void setListSort(const QString &key);
    void setListSortAscending(bool ascending);
    void setListReviewAging(bool on);
    QString lastCreateMode() const;
    QCoro::Task<> setLastCreateMode(QString mode);
    // The nodes plus the tombstones of finished tasks that left the board.
    QList<Node> statNodes() const;

    // --- Deleting (app_state_delete.cpp) ----------------------------------------------------
    // Completes after the backend writes; stored files go only when the step can no longer be
    // undone.
    QCoro::Task<> deleteNode(QString id);
    QStringList _collectNodeSubtreeIds(const QString &rootId) const;
    QSet<QString> _collectPreservedNoteIds(const QStringList &subtreeIds,
                                           const QString &rootId) const;
    // Moves the kept nodes whose parent goes to the top level; installs the list itself.
    QList<NodePtr> _detachPreservedNotes(const QSet<QString> &keptIds);
    // Changes `nodes` in place; gives the unlinked copies.
    static QList<NodePtr> _clearGoalLinksTo(QList<NodePtr> &nodes, const QSet<QString> &removedIds);

    // --- Completing, reopening and postponing (app_state_completion.cpp) -------------------
    // The procedure's answer, or none; completes after the reload.
    QCoro::Task<std::optional<QJsonObject>> completeNode(Node node);
    void _applyLocalDone(const Node &node, const QDateTime &now);
    static QString _localTimeZone();
    QCoro::Task<> reopenNode(Node node);
    // Calendar days at the same local time, or the given instant.
    void postponeNode(const Node &node,
                      const std::optional<QDateTime> &customDueDate = std::nullopt, int days = 1);
    void deferNode(const Node &node) { postponeNode(node); }
    // Done nodes, newest completion first.
    QList<NodePtr> completedTasks() const;
    bool completedTaskHoldsOpenWork(const QString &id) const;
    QCoro::Task<> clearAllCompletedTasks();
    QCoro::Task<> reopenAllCompletedTasks();

    // --- Relations and comments (app_state_relations.cpp) -----------------------------------
    QList<Edge> getEdgesForNode(const QString &nodeId) const;
    QCoro::Task<> addEdge(Edge edge);
    QCoro::Task<> removeEdge(Edge edge);
    // Oldest first.
    QList<NodeComment> getCommentsForNode(const QString &nodeId) const;
    QCoro::Task<> addNodeComment(QString content, QString nodeId);
    QCoro::Task<> updateNodeComment(QString commentId, QString content);
    QCoro::Task<> deleteNodeComment(QString commentId);
    bool commentsNewestFirst() const;
    QCoro::Task<> setCommentsNewestFirst(bool newestFirst);

    // --- Projects (app_state_projects.cpp) --------------------------------------------------
    QCoro::Task<> addProject(Project project);
    QCoro::Task<> updateProject(Project project);
    QCoro::Task<> deleteProject(QString id);
    QCoro::Task<> _saveProjects();
    // By exact id or by name ignoring case, whichever comes first in the list.
    std::optional<Project> getProjectById(const std::optional<QString> &key) const;
    QRgb getProjectColor(const std::optional<QString> &key) const;
    // The project of the node or of its nearest ancestor that names one.
    std::optional<QString> projectKeyOf(const Node &node) const;

    // --- Board groups (app_state_groups.cpp) ------------------------------------------------
    QString getGroupTitle(const QString &groupId) const;
    void setGroupTitle(const QString &groupId, const QString &title);
    // Writes the renumbered members one after the other; an absent group is the ungrouped set.
    QCoro::Task<> moveNodeToGroup(QString nodeId, std::optional<QString> groupId,
                                  std::optional<int> insertIndex = std::nullopt);

    // --- Adding and editing nodes (app_state_nodes.cpp) --------------------------------------
    // Shows the node at once (first in the list) and writes it; completes after the write.
    QCoro::Task<> addNode(Node node, AddNodeOptions options = {});
    // Shows the edit at once; the write follows 600 ms after the node's last edit.
    void updateNode(const Node &node);
    QCoro::Task<> _flushNodeUpsert(NodePtr node);
    QCoro::Task<> _persistNodeUpdates(QList<NodePtr> nodes);
    // Clears the server aggregates of the ancestors of `parentId` in `nodes`.
    static void _invalidateAncestorAggregates(QList<NodePtr> &nodes,
                                              const std::optional<QString> &parentId);
    void selectNode(const NodePtr &node);
    void zoomNode(const NodePtr &node);
    void _spotlight(const Node &node);
    const std::optional<QString> &spotlightNodeId() const { return _spotlightNodeId; }
    // Every edit still waiting for its 600 ms is written now (switch, sign-out, quit).
    void _flushPendingNodeEdits();
    // The edits waiting are dropped unwritten (the node is about to be completed or deleted).
    void _cancelNodeUpsertTimer(const QString &nodeId);
    bool hasPendingNodeEdit(const QString &nodeId) const;
    // Writes of one node go one at a time, the newest waiting version last.
    QCoro::Task<Result<void>> _writeNode(QString nodeId, QJsonObject payload);
    QCoro::Task<Result<void>> _deleteNodeRow(QString nodeId);
    // True once every node write has ended, false when `timeoutMs` passed first (quit).
    bool waitForNodeWrites(int timeoutMs);

    // --- Undo and redo (app_state_undo.cpp) ---------------------------------------------------
    void saveSnapshot(bool force);
    void undo();
    void redo();
    bool canUndo() const { return _undoHistory.canUndo(); }
    bool canRedo() const { return _undoHistory.canRedo(); }
    const std::optional<QDateTime> &lastSnapshotAt() const { return _undoHistory.lastSnapshotAt(); }
    qsizetype undoDepth() const { return _undoHistory.undoCount(); }
    // Writes what turns the replaced state into the restored one; sequences run one after
    // another; completes after the last write or the first failure.
    QCoro::Task<> _syncSnapshotDiff(QList<Edge> restoredEdges, NodeList restoredNodes,
                                    QList<Edge> replacedEdges, NodeList replacedNodes);
    static qsizetype _nodeDepth(const Node &node, const QHash<QString, const Node *> &index);

    Preferences *_prefsOrNull() const;
    QString _userPrefix() const;
    QString _userKey(const QString &suffix) const { return _userPrefix() + suffix; }
    QString _wsPrefix() const;

    const AppStateSeams &seams() const { return _seams; }

    // --- Account and profile (app_state_profile.cpp) ------------------------------------------
    const std::optional<QString> &avatarUrl() const { return _avatarUrl; }
    // The typed new address at once, else the session's.
    QString userEmail() const;
    // Only the session's confirmed address counts: a typed, unconfirmed one never opens the
    // admin console.
    bool isAdmin() const;
    bool needsPasswordAfterGuestLink() const;
    // Failures are reported and end there.
    QCoro::Task<> updateProfile(std::optional<QString> email, QString name);
    // These report and also answer the failure, for the calling screen to show.
    QCoro::Task<Result<void>> sendPasswordResetEmail(QString email);
    QCoro::Task<Result<void>> updatePassword(QString password);
    QCoro::Task<Result<void>> uploadAvatarImage(QByteArray bytes, QString fileName,
                                                QString contentType);
    QCoro::Task<Result<void>> removeAvatarImage();
    // A backend failure changes nothing here; afterwards no key of the user stays on the device.
    QCoro::Task<Result<void>> deleteAccount();

    // --- Onboarding hints and the example board (app_state_onboarding.cpp) -------------------
    const std::optional<QString> &activeHint() const { return _activeHint; }
    const std::optional<QString> &queuedHint() const { return _queuedHint; }
    const QSet<QString> &seenHints() const { return _seenHints; }
    bool hintsSuppressed() const { return _hintsSuppressed; }
    bool onboardingDemoSeeded() const { return _onboardingDemoSeeded; }
    const QStringList &onboardingDemoNodeIds() const { return _onboardingDemoNodeIds; }
    bool demoSeedingTried() const { return _demoSeedingTried; }
    // One hint shown at a time, one waiting; a hint once shown never comes back.
    void raiseHint(const QString &hintId);
    void dismissHint(const QString &hintId);
    void _showHint(const QString &hintId);
    QCoro::Task<> _saveOnboardingCloud();
    QCoro::Task<> loadOnboardingState();
    QCoro::Task<> _mergeCloudOnboardingState();
    static QStringList _stringList(const QJsonValue &value);
    // The home board calls it whenever it is built while no load runs.
    QCoro::Task<> maybeSeedDemoBoard();
    QCoro::Task<> _seedGuestBoard();
    bool demoBoardActive() const;
    QCoro::Task<> clearDemoBoard();
    QCoro::Task<> keepDemoBoard();

    // --- Note folders, attachments and note images (app_state_notes.cpp) ---------------------
    static constexpr qint64 maxUploadBytes = 10485760;
    // "General Notes", the stored folders, then the folders named on nodes.
    QStringList noteFolders() const;
    QList<NodePtr> allNotes() const;
    QCoro::Task<> addNoteFolder(QString name);
    QCoro::Task<> renameNoteFolder(QString currentName, QString newName);
    QCoro::Task<> deleteNoteFolder(QString name);
    // While any attachment is on its way.
    bool isUploadingFile() const { return _uploadsRunning > 0; }
    // "file_attached", "file_type_not_allowed", "file_too_large" or "file_upload_failed".
    QCoro::Task<QString> attachPickedFileToNode(QString parentId, PickedAttachment file,
                                                std::optional<QString> groupId);
    // As above; none when the dialog was cancelled.
    QCoro::Task<std::optional<QString>> attachFileToNode(QString parentId);
    // Receives the storage path and the file name of an uploaded note image.
    using NoteImageUploaded = std::function<void(const QString &path, const QString &name)>;
    // None on success, else "note_image_type_not_allowed", "file_too_large" or
    // "file_upload_failed".
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString noteId, PickedAttachment file,
                                                              NoteImageUploaded onUploaded);
    // As above; also none when the dialog was cancelled.
    QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                        NoteImageUploaded onUploaded);
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node);

    // --- Export data (app_state_export.cpp) --------------------------------------------------
    // Every workspace, or only the active one (none active: an empty list). The active one comes
    // from memory, the others from the backend; a failed read fails the whole export and names
    // the workspace.
    QCoro::Task<Result<QList<ExportWorkspace>>> collectExportWorkspaces(bool allWorkspaces);

public:
    // Ends the state's work: no notification, link or timer reaches it afterwards.
    void dispose();

signals:
    // A load reached a stage and waits for it: "workspace", "preferences", "projects", "nodes",
    // "edges", "folders", "board complete" (nothing awaited), "comments", "accounts",
    // "messages". For progress logs and measurements; it changes nothing.
    void loadStage(const QString &stage);

protected:
    // --- Loads and clearing shared with other areas ------------------------------------------
    QCoro::Task<> _loadAvatarSignedUrl(int epoch);
    // What belongs to other areas and goes at a switch or sign-out.
    void _cancelSearchDebounce();
    void _clearUndoHistory();
    // Project filter and search query; at sign-out also the facet filter.
    void _clearFilters(bool alsoFacetFilter);

private:
    // Start-up steps of the areas, in the order the constructor runs them.
    void _initNodeWrites();
    void _initAccounts();
    void _initCapacity();
    void _initOfflineSync();
    void _loadCustomFolders();
    void _loadProjects();
    void _loadGroupTitles();
    void _initSupabaseAuth();

    void _onAuthState(const AuthState &state);
    // A load that began at `epoch` for `workspaceId` has been overtaken (sign-out, switch, or
    // the state went away).
    bool _loadIsStale(int epoch, const QString &workspaceId) const;
    // Ends a load (the last step, in every case).
    void _endLoad(int epoch, bool silent);
    // The stages after the first checks; they stop when the load has been overtaken.
    QCoro::Task<> _loadStages(int epoch, AuthUser user);
    QCoro::Task<> _applyPreferencesRow(std::optional<QJsonObject> row, QJsonObject metadata,
                                       QString loadingWorkspaceId, int epoch);
    QCoro::Task<> _uploadDeviceProjects(QString workspaceId);
    QCoro::Task<> _applyLoadedFolders(std::optional<QStringList> names, QString workspaceId);
    QCoro::Task<std::optional<QStringList>> _loadAreasOrNull(QString workspaceId);
    QCoro::Task<> _reloadAfterFailedWrite();
    QCoro::Task<> _reloadOnResume();
    SupabaseService *_service() const;

    void _show(const QString &text, SnackTone tone);
    // What the settings row carries of the areas held here: note folders and group titles.
    QJsonObject _settingsRowColumns() const;

    // What the accounts store reads of the areas held here (AccountsHost).
    QString activeWorkspaceId() const override;
    QStringList userWorkspaceIds() const override;
    int accountsEpoch() const override { return _loadEpoch; }
    bool accountsWorkOvertaken(int epoch, const QString &workspaceId) const override
    {
        return _loadIsStale(epoch, workspaceId);
    }
    QString accountsText(const QString &key) const override;
    bool accountsInGerman() const override;
    bool mailEnabled() const override;
    QCoro::Task<bool> addNodeFromAccount(Node node) override;
    QCoro::Task<Result<void>> reloadNodesForAccounts() override;

    // What the workspaces store reads of the state (WorkspacesHost).
    int workspacesEpoch() const override { return _loadEpoch; }
    QCoro::Task<> workspaceRemoved() override;
    void workWindowChanged() override { _invalidateNodeDerived(); }

    // What the capacity store reads of the board (CapacityHost).
    const NodeList &capacityNodes() const override { return _nodeList; }
    quint64 capacityNodeGeneration() const override { return _nodeGeneration; }
    NodeTreeIndex &capacityTree() const override { return _tree(); }
    RootFilters capacityRootFilters() const override
    {
        return {_facetFilter, _projectFilterIds, _searchQuery};
    }
    QList<Node> capacityStatNodes() const override { return statNodes(); }
    void addCompletionTombstones(const QList<Node> &completions) override;
    bool capacityWorkOvertaken(int epoch, const QString &workspaceId) const override
    {
        return _loadIsStale(epoch, workspaceId);
    }
    QString capacityUserKey(const QString &suffix) const override { return _userKey(suffix); }

    AppStateSeams _seams;
    StateMessages *_messages;
    SettingsStore *_settingsStore;
    std::unique_ptr<WorkspacesStore> _workspacesStore;
    bool _isDisposed = false;
    QStringList _customFolders{QStringLiteral("General Notes")};
    QMap<QString, QString> _groupTitles{
        {QStringLiteral("group-security"), QStringLiteral("Security & BSI Auditing")},
        {QStringLiteral("group-compliance"), QStringLiteral("Compliance & GoBD")}};

    QString _sessionUserId;
    int _loadEpoch = 0;
    bool _isLoadingUserData = false;
    bool _isLoading = false;
    QString _profileEmail;
    QString _displayName;
    std::optional<QString> _avatarPath;
    std::optional<QString> _avatarUrl;

    NodeList _nodeList;
    QString _nodesWorkspaceId;
    quint64 _nodeGeneration = 0;
    QList<Node> _completionTombstones;
    NodePtr _selectedNode;
    NodePtr _zoomedNode;
    QList<Edge> _edges;
    QList<Project> _projects;
    // The workspace the projects in memory belong to: the device list of a workspace may only
    // be uploaded into, or mirrored for, that workspace.
    QString _projectsWorkspaceId;
    QList<NodeComment> _comments;

    bool _isReloadingNodes = false;
    std::optional<QDateTime> _lastResumeReloadAt;
    QMetaObject::Connection _authSubscription;
    QMetaObject::Connection _signingOutSubscription;

    // Tree index over the held nodes, valid for one node generation.
    mutable NodeTreeIndex _treeIndex;
    mutable std::optional<quint64> _treeGeneration;
    QString _facetFilter = QStringLiteral("all");
    QSet<QString> _projectFilterIds;
    QString _searchQuery;
    QString _listStatusFilter = QStringLiteral("open");
    QString _listSort = QStringLiteral("score");
    bool _listSortAscending = false;
    bool _listReviewAging = false;
    std::optional<QString> _lastCreateMode;
    std::optional<bool> _commentsNewestFirst;
    QTimer *_searchDebounce = nullptr;
    QString _pendingSearch;

    std::optional<QString> _spotlightNodeId;
    QTimer *_spotlightTimer = nullptr;
    NodeWriteQueue *_nodeWrites = nullptr;
    std::unique_ptr<SyncTimers> _ownTimers;
    // After the timers: its polls sleep on them.
    std::unique_ptr<AccountsStore> _accounts;
    // After the accounts and the workspaces, which it reads.
    std::unique_ptr<CapacityStore> _capacity;
    std::unique_ptr<PendingNodeEdits<NodePtr>> _nodeUpsertTimers;

    struct BoardSnapshot
    {
        NodeList nodes;
        QList<Edge> edges;
        // The stored files the change after this state made unreachable (0: none).
        quint64 fileRemoval = 0;
    };
    UndoHistory<BoardSnapshot> _undoHistory;
    // Files of removed nodes wait for their undo step to leave the history for good, and for
    // the removal's writes to have succeeded.
    struct DeferredFileRemoval
    {
        QStringList paths;
        bool written = false;
    };
    QHash<quint64, DeferredFileRemoval> _deferredFileRemovals;
    quint64 _lastFileRemoval = 0;
    // Ties the paths to the newest undo step; gives the token (0 when there is nothing).
    quint64 _deferFileRemoval(const QStringList &paths);
    void _fileRemovalWritten(quint64 token, bool succeeded);
    // Removes the files of finished removals whose undo step has gone.
    void _settleFileRemovals();
    NodeFileService *_files() const;
    // Drops removed nodes from comments, mail links, selection and zoom.
    void _forgetRemovedNodes(const QSet<QString> &removed);
    // Without an active workspace (or nothing to write through) the change stays in memory:
    // says so and answers true.
    bool _unsavedWithoutWorkspace(bool canWrite);
    // Writes the project with the active workspace; a failure shows `key`.
    QCoro::Task<> _upsertProject(Project project, QString context, QString key);
    // The node's row; the active workspace when the node names none.
    QJsonObject _rowFor(const Node &node) const;
    // Puts the node's pending edit out now instead of dropping it; completes when written.
    QCoro::Task<> _writePendingEdit(QString nodeId);
    void _restoreSnapshot(const BoardSnapshot &restored, const BoardSnapshot &replaced);
    // One undo write sequence at a time; the others wait here in order.
    bool _diffRunning = false;
    QList<std::coroutine_handle<>> _diffWaiting;

    // Onboarding and the files of the board.
    void _clearOnboardingState();
    enum OnboardingPart {
        OnboardingSeenHints = 1,
        OnboardingDemoSeeded = 2,
        OnboardingDemoIds = 4
    };
    // Writes the parts' current values under the user's keys (no ids: the key goes); a failure
    // is reported with the context.
    void _storeOnboardingOnDevice(const QString &context, int parts);
    QCoro::Task<> _seedExampleBoard();
    bool _activeNodesRead() const;
    void _storeFolders(const QString &context);
    enum class FolderChange { Add, Rename, Delete };
    // Applies the new folder list here, on the device and (with a workspace) to the areas; a
    // rename or deletion moves the nodes of `name` to `newName`.
    QCoro::Task<> _changeFolders(QStringList folders, FolderChange change, QString name,
                                 QString newName);
    QCoro::Task<> _moveFolderNodes(QString from, QString to);
    QCoro::Task<> _dropFailedFileNode(QString id, QString path);
    QCoro::Task<Result<ExportWorkspace>> _readExportWorkspace(Workspace workspace);
    ExportWorkspace _activeExportWorkspace(const Workspace &workspace) const;
    std::optional<QString> _activeHint;
    std::optional<QString> _queuedHint;
    QSet<QString> _seenHints;
    bool _hintsSuppressed = false;
    bool _onboardingDemoSeeded = false;
    QStringList _onboardingDemoNodeIds;
    bool _demoSeedingTried = false;
    int _uploadsRunning = 0;
};
