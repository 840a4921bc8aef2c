#include "app_state/app_state.h"
#include "app_state/app_state_hosts.h"

#include "accounts/accounts_store.h"
#include "board/board_store.h"
#include "board/completion_store.h"
#include "board/filters_store.h"
#include "board/history_store.h"
#include "board/projects_store.h"
#include "board/relations_store.h"
#include "capacity/capacity_store.h"
#include "export/export_store.h"
#include "notes/notes_store.h"
#include "session/session_store.h"

#include "app_translations.h"
#include "preferences/shared_prefs.h"
#include "services/supabase_service.h"
#include "settings/settings_store.h"
#include "store/backend_facade.h"
#include "sync/sync_coordinator.h"
#include "sync/sync_timers.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_store.h"

#include <QDebug>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcState, "wexo.state")

// What a settings change touches of the other stores; the settings' own aspects reach the
// screens from the settings.
constexpr StateAspects kPassedOn = StateAspect::Capacity | StateAspect::Accounts |
                                   StateAspect::Mail | StateAspect::WorkHours |
                                   StateAspect::Messages;
} // namespace

AppState::AppState(AppStateOptions options, QObject *parent)
    : StateStore(parent)
    , _options(options)
    , _scope([this] { return _signedInUserId(); })
    , _hosts(std::make_unique<AppStateHosts>(*this))
    , _messages(new StateMessages(
          [this](const QString &key) {
              return AppTranslations::t(key, _settingsStore->isGerman());
          },
          this))
    , _settingsStore(
          new SettingsStore(options.service, options.preferences, *_messages,
                            {.sessionUserId = [this] { return _session->sessionUserId(); },
                             .rowColumns = [this] { return _settingsRowColumns(); }},
                            this))
{
    // Screens that show everything still hear of a new error through the state.
    StateStore::subscribe(*_messages, this, StateAspect::Messages,
                          [this] { notify(StateAspect::Messages); });
    connect(_settingsStore, &StateStore::changed, this, [this](StateAspects aspects) {
        const StateAspects passed = aspects & kPassedOn;
        if (passed & StateAspect::Capacity)
            _board->invalidateNodeDerived();
        if (passed)
            notify(passed);
    });
    WorkspacesHost &workspacesHost = *_hosts;
    _workspacesStore = std::make_unique<WorkspacesStore>(
        options.service, options.preferences, *_messages, *_settingsStore, _scope, workspacesHost);
    // Whole-state listeners still hear of the workspaces and the working day through the state.
    connect(_workspacesStore.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { notify(aspects); });
    _initSession();
    _initBoard();
    _initAccounts();
    _initCapacity();
    _initOfflineSync();
    _initNotes();
    _initSupabaseAuth();
    _accounts->initDeepLinks();
}

MailStore &AppState::mail() const
{
    return _accounts->mail();
}

ConnectionsStore &AppState::connections() const
{
    return _accounts->connections();
}

void AppState::_initBoard()
{
    if (!_options.timers)
        _ownTimers = std::make_unique<SyncTimers>();
    SyncTimers &timers = _options.timers ? *_options.timers : *_ownTimers;
    BoardHost &host = *_hosts;
    _filters = std::make_unique<FiltersStore>();
    _history = std::make_unique<HistoryStore>();
    _relations = std::make_unique<RelationsStore>();
    _projects = std::make_unique<ProjectsStore>();
    _completion = std::make_unique<CompletionStore>();
    // Screens that show everything still hear of these through the state.
    const std::initializer_list<StateStore *> parts{
        _filters.get(), _history.get(), _relations.get(), _projects.get(), _completion.get()};
    for (StateStore *store : parts)
        connect(store, &StateStore::changed, this,
                [this](StateAspects aspects) { notify(aspects); });
    _board =
        std::make_unique<BoardStore>(BoardSeams{.service = _options.service,
                                                .nodeStore = _options.nodeStore,
                                                .syncCoordinator = _options.syncCoordinator,
                                                .files = _options.files},
                                     _scope, host, *_filters, *_history, *_relations, *_projects,
                                     *_completion, *_messages, *_settingsStore, timers);
    // Screens that show everything still hear of the board through the state.
    connect(_board.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { notify(aspects); });
}

void AppState::_initSession()
{
    SessionHost &host = *_hosts;
    _session =
        std::make_unique<SessionStore>(_scope, host, _options.service, _options.syncCoordinator,
                                       _options.preferences, *_settingsStore, *_messages);
    // Screens that show everything still hear of the profile and the hints through the state.
    connect(_session.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { notify(aspects); });
}

void AppState::_initAccounts()
{
    const AccountsSeams parts{.service = _options.service,
                              .backend = _options.backend,
                              .urlOpener = _options.urlOpener,
                              .deepLinks = _options.deepLinks};
    SyncTimers &timers = _options.timers ? *_options.timers : *_ownTimers;
    AccountsHost &host = *_hosts;
    _accounts = _options.makeAccounts
                    ? _options.makeAccounts(parts, _scope, host, *_messages, timers)
                    : std::make_unique<AccountsStore>(parts, _scope, host, *_messages, timers);
    // Meetings count against the day: the capacity shown here follows them.
    connect(_accounts.get(), &StateStore::changed, this, [this](StateAspects aspects) {
        if (aspects & state_aspects::accounts)
            notify(StateAspect::Capacity);
    });
}

void AppState::_initNotes()
{
    NotesHost &host = *_hosts;
    _notes = std::make_unique<NotesStore>(_scope, host, _options.service, _options.preferences,
                                          *_settingsStore, *_messages);
    // The board shows the folders and the uploads under way.
    connect(_notes.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { notify(aspects); });
    _notes->loadCustomFolders();
    ExportHost &exportHost = *_hosts;
    _exporter = std::make_unique<ExportStore>(_scope, exportHost, _options.service,
                                              _options.nodeStore, *_notes);
}

void AppState::_initCapacity()
{
    const CapacitySeams capacityParts{.service = _options.service,
                                      .preferences = _options.preferences,
                                      .velocityStore = _options.velocityStore};
    CapacityHost &capacityHost = *_hosts;
    const CapacitySources sources{_scope, *_messages, *_settingsStore, *_workspacesStore,
                                  *_accounts};
    _capacity = _options.makeCapacity
                    ? _options.makeCapacity(capacityParts, capacityHost, sources)
                    : std::make_unique<CapacityStore>(capacityParts, capacityHost, sources);
    // Whole-state listeners still hear of the capacity and the velocity through the state.
    connect(_capacity.get(), &StateStore::changed, this,
            [this](StateAspects aspects) { notify(aspects); });
}

AppState::~AppState()
{
    dispose();
}

void AppState::reportError(const QString &context, const QString &error,
                           const std::optional<QString> &userKey)
{
    _messages->reportError(lcState(), context, error, userKey);
}

void AppState::reportError(const QString &context, const std::exception &error,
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
    const QMap<QString, QString> &groupTitles = _projects->groupTitles();
    for (auto it = groupTitles.cbegin(); it != groupTitles.cend(); ++it)
        titles.insert(it.key(), it.value());
    columns.insert(QStringLiteral("group_titles"), titles);
    return columns;
}

QString AppState::_signedInUserId() const
{
    // A facade the program is handed may fail to read its session; the keys then stay anonymous.
    try {
        if (_options.backend)
            return _options.backend->currentUserId();
        if (const SupabaseService *service = _service(); service && service->currentUser())
            return service->currentUser()->id;
    } catch (const std::exception &) {
    }
    return {};
}

Preferences *AppState::prefsOrNull() const
{
    return _options.preferences ? _options.preferences : app_main::sharedPrefsOrNull();
}

void AppState::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    stopNotifying();
    _messages->stop();
    // The board's last edits and the end of its history reach no screen either.
    _filters->dispose();
    _history->stopNotifying();
    _relations->stopNotifying();
    _projects->stopNotifying();
    _completion->stopNotifying();
    _board->dispose();
    // A load or reload still under way finds itself overtaken and changes nothing.
    _scope.end();
    QObject::disconnect(_authSubscription);
    _accounts->dispose();
    _workspacesStore->dispose();
    _capacity->dispose();
    _session->stopNotifying();
    if (_options.syncCoordinator)
        _options.syncCoordinator->dispose();
    _settingsStore->dispose();
}
