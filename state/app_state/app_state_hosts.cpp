// The stores' hosts: each store reads the others and the load only through these.
#include "app_state/app_state_hosts.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "board/store/history_store.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

const NodeList &AppStateHosts::heldNodes() const
{
    return _state.board().nodes();
}

const QList<Workspace> &AppStateHosts::userWorkspaces() const
{
    return _state.workspaces().workspaces();
}

// An empty string stands for having no personal workspace.
QString AppStateHosts::personalWorkspaceId() const
{
    return _state.workspaces().personalWorkspaceId().value_or(QString());
}

QString AppStateHosts::accountsText(const QString &key) const
{
    return _state.settings().tr(key);
}

bool AppStateHosts::accountsInGerman() const
{
    return _state.settings().isGerman();
}

bool AppStateHosts::mailEnabled() const
{
    return _state.settings().features().enableEmail();
}

// Answers whether the node is on the board once the add has finished, and not what the add itself
// reported. The node is a copy held by this coroutine, so its id can still be read after the
// await.
QCoro::Task<bool> AppStateHosts::addNodeFromAccount(Node node)
{
    QPointer<AppState> self(&_state);
    co_await _state.board().addNode(node, {.selectAfterAdd = false, .spotlight = true});
    co_return self && self->board().findNodeById(node.id);
}

// Can be null while there are no preferences, so the caller has to check.
Preferences *AppStateHosts::boardPreferences() const
{
    return _state.prefsOrNull();
}

// The display name wins and the profile's e-mail stands in when it is empty. If both are empty, so
// is the answer.
QString AppStateHosts::commentAuthorName() const
{
    const SessionStore &session = _state.session();
    return !session.displayName().isEmpty() ? session.displayName() : session.profileEmail();
}

void AppStateHosts::raiseBoardHint(const QString &hintId)
{
    _state.session().raiseHint(hintId);
}

// Passes a removal on the board to the accounts store, so that it forgets its links to nodes that
// are gone.
void AppStateHosts::boardNodesRemoved(const QSet<QString> &ids)
{
    _state.accounts().forgetNodeLinks(ids);
}

// Hands on the state's task without being a coroutine itself, so nothing here runs once the reload
// is done.
QCoro::Task<Result<void>> AppStateHosts::reloadNodes()
{
    return _state.reloadNodesFromServer();
}

QCoro::Task<Result<void>> AppStateHosts::reloadChangedNodes(QString completedId, QStringList ids)
{
    return _state.reloadChangedNodesFromServer(std::move(completedId), std::move(ids));
}

NodeFileService *AppStateHosts::noteFiles() const
{
    return _state.board().files();
}

// Passes on the Result of the save, so the caller can react to a refused write; addNodeFromAccount
// only tells whether the node is there.
QCoro::Task<Result<void>> AppStateHosts::addFileNode(Node node)
{
    return _state.board().addNodeSaved(node, {.selectAfterAdd = false});
}

void AppStateHosts::updateNoteNode(const Node &node)
{
    _state.board().updateNode(node);
}

void AppStateHosts::takeOutNode(const QString &id)
{
    _state.board().takeOutNode(id);
}

QCoro::Task<Result<void>> AppStateHosts::deleteNodeRow(QString id)
{
    return _state.board().deleteNodeRow(id);
}

const QList<Project> &AppStateHosts::exportProjects() const
{
    return _state.projects().projects();
}

const QList<NodeComment> &AppStateHosts::exportComments() const
{
    return _state.relations().comments();
}

const QList<Edge> &AppStateHosts::exportEdges() const
{
    return _state.relations().edges();
}

QCoro::Task<> AppStateHosts::switchWorkspace(QString id)
{
    return _state.switchWorkspace(std::move(id));
}

// Accounts and links are reloaded before the notice goes out, so that listeners redraw from the
// new ones. If the state goes away during the reload, there is nobody left to notify.
QCoro::Task<> AppStateHosts::workspaceRemoved()
{
    QPointer<AppState> self(&_state);
    co_await _state.accounts().reloadAccountsAndLinks(_state.session().sessionUserId());
    if (self)
        self->notify(state_aspects::all);
}

// Only drops the values the board derived from its nodes; no notice is sent from here.
void AppStateHosts::workWindowChanged()
{
    _state.board().invalidateNodeDerived();
}

quint64 AppStateHosts::capacityNodeGeneration() const
{
    return _state.board().nodeGeneration();
}

const NodeTreeIndex &AppStateHosts::capacityTree() const
{
    return _state.board().tree();
}

RootFilters AppStateHosts::capacityRootFilters() const
{
    return _state.filters().rootFilters();
}

// The pointers carry no ownership, so they should not be kept across an await or a change of the
// board.
QList<const Node *> AppStateHosts::capacityStatNodes() const
{
    return _state.board().statNodeRefs();
}

void AppStateHosts::addCompletionTombstones(const QList<Node> &completions)
{
    _state.board().mergeCompletionHistory(completions);
}

// Both flags are needed. loadUserData lowers isLoading once the board is complete, while
// isLoadingUserData stays up through comments, accounts and messages.
bool AppStateHosts::sessionLoading() const
{
    return _state.isLoadingUserData() || _state.isLoading();
}

// The argument is the silent flag: loadUserData then leaves the last error alone and sends no
// notice at its start or its end.
QCoro::Task<> AppStateHosts::reloadUserDataSilently()
{
    return _state.loadUserData(true);
}

void AppStateHosts::clearDeletedAccount()
{
    _state.history().clear();
    _state.clearLocalData();
}

// The empty check comes first, because with no workspace chosen two empty ids would match and pass
// for a finished read. With "w2" active and the board still holding the nodes of "w1", the answer
// is false.
bool AppStateHosts::activeNodesRead() const
{
    const QString &workspaceId = _state.workspaces().workspaceId();
    return !workspaceId.isEmpty() && _state.board().nodesWorkspaceId() == workspaceId;
}

QCoro::Task<> AppStateHosts::addExampleNode(Node node)
{
    co_await _state.board().addNode(node, {.selectAfterAdd = false});
}

QCoro::Task<> AppStateHosts::deleteExampleNode(QString id)
{
    co_await _state.board().deleteNode(id);
}
