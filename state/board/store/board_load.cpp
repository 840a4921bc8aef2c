// The board's stages of the staged load: projects, nodes, relations and comments of the active
// workspace.
#include "board/store/board_load.h"

#include "board/nodes/node_reload_merge.h"
#include "board/store/board_store.h"
#include "preferences/preferences.h"
#include "services/supabase_service.h"
#include "sync/write_tracking_node_store.h"

#include <QJsonDocument>

namespace {

// Starts the reads of a workspace's board together and installs their answers stage by stage, then
// keeps the nodes current through later reloads. Each answer is checked against the epoch and
// workspace it was read for before it touches the board. A failed write queues a whole reload,
// while reloadChangedNodes asks for recent rows first and falls back to the whole read when their
// answer cannot be relied on. Both reloads record the writes made during the read and hand their
// ids to the merge.
const QString kBoardLoadContext = QStringLiteral("loading Supabase user data");
const QString kBoardLoadError = QStringLiteral("app_state_error_workspace_load");

} // namespace

// The personal workspace is not known yet, so it stays empty until load() takes these reads over
// and fills it in; the device upload compares against it.
BoardLoad BoardStore::loadAhead(const QString &workspaceId)
{
    return BoardLoad(*this, *this, workspaceId, QString());
}

// Reads made ahead are reused if they still fit; otherwise they are dropped and fresh ones begin
// for the present workspace.
BoardLoad BoardStore::load(const QString &personalWorkspaceId, std::optional<BoardLoad> ahead)
{
    // The user is compared too: a sign-in over a session does not move the epoch.
    if (!ahead || !ahead->servesUser(_scope.userPrefix()))
        return BoardLoad(*this, *this, _scope.workspaceId(), personalWorkspaceId);
    ahead->setPersonalWorkspaceId(personalWorkspaceId);
    return std::move(*ahead);
}

// The start time is taken before any read begins, so a row changed while they run counts as newer
// than this load. QCoro tasks run as soon as they are called, so the four reads are under way
// together before the first stage awaits one.
BoardLoad::BoardLoad(BoardStore &board, BoardSubstoresHost &parts, QString workspaceId,
                     QString personalWorkspaceId)
    : _board(&board)
    , _parts(&parts)
    , _epoch(parts.boardScope().epoch())
    , _readAt(QDateTime::currentDateTimeUtc())
    , _workspaceId(std::move(workspaceId))
    , _userPrefix(parts.boardScope().userPrefix())
    , _personalWorkspaceId(std::move(personalWorkspaceId))
{
    SupabaseService *service = parts.boardService();
    WriteTrackingNodeStore *tracking = parts.boardNodeStore();
    // Nodes and edges go through the tracking store when there is one, else straight to the
    // service. The service itself must exist, since projects and comments are read from it either
    // way.
    NodeStore *store = tracking ? static_cast<NodeStore *>(tracking) : service;
    _projectsRead = service->loadProjects(_workspaceId);
    _nodesRead = store->loadNodes(_workspaceId);
    _edgesRead = store->loadEdges(_workspaceId);
    _commentsRead = service->loadNodeComments(_workspaceId);
}

bool BoardLoad::_overtaken() const
{
    // The board is tested first because the parts belong to it and may be reached only while it
    // lives.
    return !_board || _parts->boardScope().overtaken(_epoch, _workspaceId);
}

bool BoardLoad::servesUser(const QString &userPrefix) const
{
    return !_overtaken() && _userPrefix == userPrefix;
}

QCoro::Task<bool> BoardLoad::projects()
{
    // Awaiting moves the task out of its member, so each stage can run once per load.
    const Result<QList<Project>> projects = co_await std::move(_projectsRead);
    if (_overtaken())
        co_return false;
    // An empty answer and a failed one differ: empty brings in the device's list, while a failure
    // leaves the board's projects as they are and lets the load go on.
    if (projects && !projects.value().isEmpty())
        _board->projects().setLoadedProjects(projects.value(), _workspaceId);
    else if (projects)
        co_await _uploadDeviceProjects();
    co_return true;
}

QCoro::Task<bool> BoardLoad::nodes()
{
    Result<QList<Node>> nodes = co_await std::move(_nodesRead);
    if (_overtaken())
        co_return false;
    if (!nodes) {
        _parts->reportBoardError(kBoardLoadContext, nodes.error().text, kBoardLoadError);
        co_return false;
    }
    _parts->installLoadedNodes(NodeList::fromNodes(std::move(nodes).value()), _workspaceId,
                               _readAt);
    co_return true;
}

QCoro::Task<bool> BoardLoad::edges()
{
    const Result<QList<Edge>> edges = co_await std::move(_edgesRead);
    if (_overtaken())
        co_return false;
    if (!edges) {
        _parts->reportBoardError(kBoardLoadContext, edges.error().text, kBoardLoadError);
        co_return false;
    }
    _board->relations().setLoadedEdges(edges.value());
    co_return true;
}

QCoro::Task<bool> BoardLoad::comments()
{
    const Result<QList<NodeComment>> comments = co_await std::move(_commentsRead);
    if (_overtaken())
        co_return false;
    // A failed read of comments does not end the load; those already held stay.
    if (comments)
        _board->relations().setLoadedComments(comments.value());
    co_return true;
}

QCoro::Task<> BoardLoad::_uploadDeviceProjects()
{
    BoardStore &board = *_board;
    BoardSubstoresHost &parts = *_parts;
    Preferences *prefs = parts.boardPrefsOrNull();
    if (!prefs)
        co_return;
    const QString workspaceId = _workspaceId;
    QList<Project> stored;
    std::optional<QStringList> entries = prefs->getStringList(QStringLiteral("ws_") + workspaceId +
                                                              QStringLiteral("_user_projects"));
    // The bare key predates workspaces; its projects were the personal workspace's.
    if (!entries && _personalWorkspaceId == workspaceId)
        entries = prefs->getStringList(QStringLiteral("user_projects"));
    for (const QString &entry : entries.value_or(QStringList())) {
        // A project the device kept in an older shape is skipped, not the whole upload.
        try {
            stored.append(Project::fromJson(QJsonDocument::fromJson(entry.toUtf8()).object()));
        } catch (const std::exception &error) {
            parts.reportBoardError(QStringLiteral("_loadUserData"),
                                   QString::fromUtf8(error.what()));
        }
    }
    // The list is on the board before the first upload, so a slow or failing backend does not hold
    // it back.
    board.projects().setLoadedProjects(stored, workspaceId);
    SupabaseService *service = parts.boardService();
    for (const Project &project : stored) {
        QJsonObject row = project.toJson();
        // Each row names the workspace the list was kept for, so a switch during the upload cannot
        // send it elsewhere.
        row.insert(QStringLiteral("workspace_id"), workspaceId);
        const Result<Project> written = co_await service->upsertProject(row);
        if (!_board)
            co_return;
        if (!written)
            _parts->reportBoardError(QStringLiteral("_loadUserData"), written.error().text);
    }
}

void BoardStore::recoverFromFailedWrite(const QString &context, const QString &error,
                                        const QString &key)
{
    _reportError(context, error, key);
    // Each failure is reported, but one reload serves them all: three writes failing in a row give
    // three reports and a single reload.
    if (_reloadingAfterFailedWrite || _scope.workspaceId().isEmpty())
        return;
    _reloadingAfterFailedWrite = true;
    // Queued, so the reload starts from the event loop after the failing caller has returned, and
    // is dropped if the store goes first.
    QMetaObject::invokeMethod(
        this, [this] { _reloadAfterFailedWrite(); }, Qt::QueuedConnection);
}

QCoro::Task<> BoardStore::_reloadAfterFailedWrite()
{
    QPointer<BoardStore> self(this);
    const Result<void> reloaded = co_await reloadNodes();
    if (!self)
        co_return;
    if (!reloaded)
        _reportError(QStringLiteral("reloading nodes after a failed write"), reloaded.error().text);
    // Cleared after a failed reload too, or no later failure could start another.
    _reloadingAfterFailedWrite = false;
}

// Success does not mean that rows were installed: without a workspace or store, or when overtaken
// during the read, it answers success and leaves the board alone.
QCoro::Task<Result<void>> BoardStore::reloadNodes()
{
    WriteTrackingNodeStore *store = _calls.nodeStore;
    Result<void> outcome;
    const QString workspaceId = _scope.workspaceId();
    if (workspaceId.isEmpty() || !store || _scope.ended())
        co_return outcome;
    const int epoch = _scope.epoch();
    QPointer<BoardStore> self(this);
    const QDateTime readAt = QDateTime::currentDateTimeUtc();
    // The recording spans the read, because the answer may be older than a write made meanwhile.
    WriteTrackingNodeStore::Recording recording = store->record();
    Result<QList<Node>> loaded = co_await store->loadNodes(workspaceId);
    recording.stop();
    if (!loaded) {
        outcome = loaded.error();
        co_return outcome;
    }
    // Read for a user or workspace that has gone meanwhile.
    if (!self || self->_scope.overtaken(epoch, workspaceId))
        co_return outcome;
    installLoadedNodes(node_reload_merge::merge(_nodeList,
                                                NodeList::fromNodes(std::move(loaded).value()),
                                                recording.ids()),
                       workspaceId, readAt);
    notify(state_aspects::board);
    _history.planNextUndoSoon();
    co_return outcome;
}

// Reads the rows stamped since the last read, along with the given ids, and merges them in. A
// whole reload takes its place when there is no earlier read of this workspace to count from, or
// when the completed node does not show up with a fresh stamp.
QCoro::Task<Result<void>> BoardStore::reloadChangedNodes(QString completedId, QStringList ids)
{
    WriteTrackingNodeStore *store = _calls.nodeStore;
    const QString workspaceId = _scope.workspaceId();
    // Reset before anything else, so it is true only after changed rows were merged, not after a
    // whole reload.
    _lastReloadChangedRows = false;
    // Rows another device stamped by a clock a little behind this one, or wrote while the last
    // read ran, still count as changed since it.
    constexpr qint64 stampSlackSeconds = 10;
    if (workspaceId.isEmpty() || !store || _scope.ended() || !_nodesReadAt.isValid() ||
        _nodesWorkspaceId != workspaceId) {
        Result<void> whole = co_await reloadNodes();
        co_return whole;
    }
    const int epoch = _scope.epoch();
    QPointer<BoardStore> self(this);
    const QDateTime readAt = QDateTime::currentDateTimeUtc();
    const QDateTime since = _nodesReadAt.addSecs(-stampSlackSeconds);
    WriteTrackingNodeStore::Recording recording = store->record();
    // A row stamped ahead of every clock (a device whose clock runs fast) is no change of now:
    // the whole reads bring it, and it would otherwise come with every read by stamp.
    const QDateTime until = readAt.addSecs(stampSlackSeconds * 6);
    Result<QList<Node>> changed = co_await store->loadChangedNodes(workspaceId, since, until, ids);
    recording.stop();
    if (!self || self->_scope.overtaken(epoch, workspaceId))
        co_return Result<void>();
    // The procedure stamps every row it changes alike: without the completed node's stamp among
    // the rows, the clocks or the backend disagree, and only the whole board tells.
    bool told = false;
    // A failed read leaves this false as well, so the whole reload follows and its result is what
    // the caller gets.
    if (changed) {
        for (const Node &node : std::as_const(changed.value()))
            told = told ||
                   (node.id == completedId && node.updatedAt >= since && node.updatedAt <= until);
    }
    if (!told) {
        Result<void> whole = co_await reloadNodes();
        co_return whole;
    }
    installLoadedNodes(node_reload_merge::mergeChanged(_nodeList, changed.value(), recording.ids()),
                       workspaceId, readAt);
    _lastReloadChangedRows = true;
    notify(state_aspects::board);
    _history.planNextUndoSoon();
    co_return Result<void>();
}
