#include "app_state/app_state.h"

#include "accounts/accounts_store.h"
#include "board/board_store.h"
#include "capacity/capacity_store.h"
#include "export/export_store.h"
#include "notes/notes_store.h"

#include "app_state/backend_facade.h"
#include "app_translations.h"
#include "services/supabase_service.h"
#include "settings/settings_store.h"
#include "settings/shared_prefs.h"
#include "sync/sync_coordinator.h"
#include "sync/sync_timers.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_store.h"

#include <QDebug>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>

namespace {
AppState *s_instance = nullptr;
Q_LOGGING_CATEGORY(lcState, "wexo.state")

// What a settings change touches of the areas held here; the store's own aspects reach the
// screens from the store.
constexpr StateAspects kPassedOn = StateAspect::Capacity | StateAspect::Accounts |
                                   StateAspect::Mail | StateAspect::WorkHours |
                                   StateAspect::Messages;
} // namespace

AppState::AppState(AppStateSeams seams, QObject *parent)
    : StateStore(parent)
    , _seams(seams)
    , _messages(new StateMessages(
          [this](const QString &key) {
              return AppTranslations::t(key, _settingsStore->isGerman());
          },
          this))
    , _settingsStore(new SettingsStore(seams.service, seams.preferences, *_messages,
                                       {.sessionUserId = [this] { return _sessionUserId; },
                                        .rowColumns = [this] { return _settingsRowColumns(); }},
                                       this))
{
    if (!s_instance)
        s_instance = this;
    // Screens that show everything still hear of a new error through the state.
    StateStore::subscribe(*_messages, this, StateAspect::Messages,
                          [this] { _notify(StateAspect::Messages); });
    connect(_settingsStore, &StateStore::changed, this, [this](StateAspects aspects) {
        const StateAspects passed = aspects & kPassedOn;
        if (passed & StateAspect::Capacity)
            _board->_invalidateNodeDerived();
        if (passed)
            _notify(passed);
    });
    WorkspacesHost &workspacesHost = *this;
    _workspacesStore = std::make_unique<WorkspacesStore>(
        seams.service, seams.preferences, *_messages, *_settingsStore, workspacesHost);
    // Whole-state listeners still hear of the workspaces and the working day through the state.
    connect(_workspacesStore.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { _notify(aspects); });
    _initBoard();
    _initAccounts();
    _initCapacity();
    _initOfflineSync();
    _initNotes();
    _initSupabaseAuth();
    _accounts->_initDeepLinks();
}

void AppState::_initBoard()
{
    if (!_seams.timers)
        _ownTimers = std::make_unique<SyncTimers>();
    SyncTimers &timers = _seams.timers ? *_seams.timers : *_ownTimers;
    BoardHost &host = *this;
    _board = std::make_unique<BoardStore>(BoardSeams{.service = _seams.service,
                                                     .nodeStore = _seams.nodeStore,
                                                     .syncCoordinator = _seams.syncCoordinator,
                                                     .files = _seams.files},
                                          host, *_messages, *_settingsStore, timers);
    // Screens that show everything still hear of the board through the state.
    connect(_board.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { _notify(aspects); });
}

void AppState::_initAccounts()
{
    const AccountsSeams parts{.service = _seams.service,
                              .backend = _seams.backend,
                              .urlOpener = _seams.urlOpener,
                              .deepLinks = _seams.deepLinks};
    SyncTimers &timers = _seams.timers ? *_seams.timers : *_ownTimers;
    AccountsHost &host = *this;
    _accounts = _seams.makeAccounts
                    ? _seams.makeAccounts(parts, host, *_messages, timers)
                    : std::make_unique<AccountsStore>(parts, host, *_messages, timers);
    // Meetings count against the day: the capacity shown here follows them.
    connect(_accounts.get(), &StateStore::changed, this, [this](StateAspects aspects) {
        if (aspects & state_aspects::accounts)
            _notify(StateAspect::Capacity);
    });
}

void AppState::_initNotes()
{
    NotesHost &host = *this;
    _notes = std::make_unique<NotesStore>(host, _seams.service, _seams.preferences, *_settingsStore,
                                          *_messages);
    // The board shows the folders and the uploads under way.
    connect(_notes.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { _notify(aspects); });
    _notes->_loadCustomFolders();
    ExportHost &exportHost = *this;
    _exporter =
        std::make_unique<ExportStore>(exportHost, _seams.service, _seams.nodeStore, *_notes);
}

QCoro::Task<Result<void>> AppState::addFileNode(Node node)
{
    return board().addNodeSaved(node, {.selectAfterAdd = false});
}

// The board notes the removal itself: the grid listens to the board, not to the notes.
void AppState::takeOutNode(const QString &id)
{
    QList<NodePtr> items = board().nodes().items();
    items.removeIf([&id](const NodePtr &node) { return node->id == id; });
    board()._nodes(NodeList(items));
    board()._notify(state_aspects::board);
}

const NodeList &AppState::noteNodes() const
{
    return board().nodes();
}

NodeFileService *AppState::noteFiles() const
{
    return board()._files();
}

void AppState::updateNoteNode(const Node &node)
{
    board().updateNode(node);
}

QCoro::Task<Result<void>> AppState::deleteNodeRow(QString id)
{
    return board()._deleteNodeRow(id);
}

const NodeList &AppState::exportNodes() const
{
    return board().nodes();
}

const QList<Project> &AppState::exportProjects() const
{
    return board().projects();
}

const QList<NodeComment> &AppState::exportComments() const
{
    return board().comments();
}

const QList<Edge> &AppState::exportEdges() const
{
    return board().edges();
}

void AppState::_initCapacity()
{
    const CapacitySeams capacityParts{.service = _seams.service,
                                      .preferences = _seams.preferences,
                                      .velocityStore = _seams.velocityStore};
    CapacityHost &capacityHost = *this;
    const CapacitySources sources{*_messages, *_settingsStore, *_workspacesStore, *_accounts};
    _capacity = _seams.makeCapacity
                    ? _seams.makeCapacity(capacityParts, capacityHost, sources)
                    : std::make_unique<CapacityStore>(capacityParts, capacityHost, sources);
    // Whole-state listeners still hear of the capacity and the velocity through the state.
    connect(_capacity.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { _notify(aspects); });
}

void AppState::addCompletionTombstones(const QList<Node> &completions)
{
    board()._mergeCompletionHistory(completions);
}

QString AppState::activeWorkspaceId() const
{
    return _workspacesStore->workspaceId();
}

QString AppState::boardWorkspaceId() const
{
    return _workspacesStore->workspaceId();
}

QString AppState::notesWorkspaceId() const
{
    return _workspacesStore->workspaceId();
}

std::optional<QString> AppState::notesPersonalWorkspaceId() const
{
    return _workspacesStore->personalWorkspaceId();
}

const QList<Workspace> &AppState::exportWorkspaces() const
{
    return _workspacesStore->workspaces();
}

QString AppState::exportActiveWorkspaceId() const
{
    return _workspacesStore->workspaceId();
}

void AppState::workWindowChanged()
{
    board()._invalidateNodeDerived();
}

const NodeList &AppState::capacityNodes() const
{
    return board().nodes();
}

quint64 AppState::capacityNodeGeneration() const
{
    return board().nodeGeneration();
}

NodeTreeIndex &AppState::capacityTree() const
{
    return board()._tree();
}

RootFilters AppState::capacityRootFilters() const
{
    return {board().facetFilter(), board().projectFilterIds(), board().searchQuery()};
}

QList<Node> AppState::capacityStatNodes() const
{
    return board().statNodes();
}

QStringList AppState::userWorkspaceIds() const
{
    QStringList ids;
    for (const Workspace &workspace : _workspacesStore->workspaces())
        ids.append(workspace.id);
    return ids;
}

QString AppState::accountsText(const QString &key) const
{
    return settings().tr(key);
}

bool AppState::accountsInGerman() const
{
    return settings().isGerman();
}

bool AppState::mailEnabled() const
{
    return settings().enableEmail();
}

QCoro::Task<bool> AppState::addNodeFromAccount(Node node)
{
    QPointer<AppState> self(this);
    co_await board().addNode(node, {.selectAfterAdd = false, .spotlight = true});
    co_return self && self->board().findNodeById(node.id);
}

QCoro::Task<Result<void>> AppState::reloadNodesForAccounts()
{
    return _reloadNodesFromServer();
}

QString AppState::commentAuthorName() const
{
    return !_displayName.isEmpty() ? _displayName : _profileEmail;
}

void AppState::boardNodesRemoved(const QSet<QString> &ids)
{
    _accounts->_forgetNodeLinks(ids);
}

AppState::~AppState()
{
    dispose();
    if (s_instance == this)
        s_instance = nullptr;
}

AppState *AppState::instance()
{
    return s_instance;
}

void AppState::_reportError(const QString &context, const QString &error,
                            const std::optional<QString> &userKey)
{
    _messages->reportError(lcState(), context, error, userKey);
}

void AppState::_reportError(const QString &context, const std::exception &error,
                            const std::optional<QString> &userKey)
{
    _messages->reportError(lcState(), context, error, userKey);
}

void AppState::_lastError(const std::optional<QString> &value)
{
    _messages->setLastError(value);
}

void AppState::_showInfo(const QString &text)
{
    _messages->showInfo(text);
}

void AppState::_show(const QString &text, SnackTone tone)
{
    _messages->show(text, tone);
}

QJsonObject AppState::_settingsRowColumns() const
{
    QJsonObject columns;
    columns.insert(QStringLiteral("note_folders"),
                   QJsonArray::fromStringList(_notes->customFolders()));
    QJsonObject titles;
    const QMap<QString, QString> &groupTitles = _board->groupTitles();
    for (auto it = groupTitles.cbegin(); it != groupTitles.cend(); ++it)
        titles.insert(it.key(), it.value());
    columns.insert(QStringLiteral("group_titles"), titles);
    return columns;
}

Preferences *AppState::_prefsOrNull() const
{
    return _seams.preferences ? _seams.preferences : app_main::sharedPrefsOrNull();
}

QString AppState::_userPrefix() const
{
    QString id;
    try {
        if (_seams.backend)
            id = _seams.backend->currentUserId();
        else if (const SupabaseService *service = _service(); service && service->currentUser())
            id = service->currentUser()->id;
    } catch (const std::exception &) {
        id.clear();
    }
    return id.isEmpty() ? QStringLiteral("u_anon_") : QStringLiteral("u_") + id + QLatin1Char('_');
}

QString AppState::_wsPrefix() const
{
    const QString &workspaceId = _workspacesStore->workspaceId();
    return workspaceId.isEmpty() ? QString()
                                 : QStringLiteral("ws_") + workspaceId + QLatin1Char('_');
}

void AppState::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    stopNotifying();
    _messages->stop();
    _board->dispose();
    // A load or reload still under way finds itself overtaken and changes nothing.
    ++_loadEpoch;
    QObject::disconnect(_authSubscription);
    _accounts->dispose();
    _workspacesStore->dispose();
    _capacity->dispose();
    if (_seams.syncCoordinator)
        _seams.syncCoordinator->dispose();
    _settingsStore->dispose();
}
