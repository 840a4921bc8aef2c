#include "app_state/app_state.h"

#include "accounts/accounts_store.h"
#include "capacity/capacity_store.h"

#include "app_state/backend_facade.h"
#include "app_translations.h"
#include "insights/completion_history.h"
#include "services/supabase_service.h"
#include "settings/settings_store.h"
#include "settings/shared_prefs.h"
#include "sync/sync_coordinator.h"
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
            _invalidateNodeDerived();
        if (passed)
            _notify(passed);
    });
    WorkspacesHost &workspacesHost = *this;
    _workspacesStore = std::make_unique<WorkspacesStore>(
        seams.service, seams.preferences, *_messages, *_settingsStore, workspacesHost);
    // Whole-state listeners still hear of the workspaces and the working day through the state.
    connect(_workspacesStore.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { _notify(aspects); });
    _initNodeWrites();
    _initAccounts();
    _initCapacity();
    _initOfflineSync();
    _loadCustomFolders();
    _loadProjects();
    _loadGroupTitles();
    _initSupabaseAuth();
    _accounts->_initDeepLinks();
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
    _completionTombstones = completion_history::withTombstones(completions, _completionTombstones);
}

QString AppState::activeWorkspaceId() const
{
    return _workspacesStore->workspaceId();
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
    co_await addNode(node, {.selectAfterAdd = false, .spotlight = true});
    co_return self && self->findNodeById(node.id);
}

QCoro::Task<Result<void>> AppState::reloadNodesForAccounts()
{
    return _reloadNodesFromServer();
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
    columns.insert(QStringLiteral("note_folders"), QJsonArray::fromStringList(_customFolders));
    QJsonObject titles;
    for (auto it = _groupTitles.cbegin(); it != _groupTitles.cend(); ++it)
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
    // Edits still waiting go out now; the program waits for them before it ends.
    _flushPendingNodeEdits();
    // Quitting ends the history: removals that can no longer be undone take their files.
    _clearUndoHistory();
    _cancelSearchDebounce();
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
