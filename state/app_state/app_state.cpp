/*
 * Builds the object graph of the application state and takes it down again. The constructor makes
 * the settings, messages and workspaces first and then runs the start-up steps in a fixed order,
 * because later steps dereference what earlier ones made. The stores share one load scope and one
 * message channel, and reach the rest of the state through a single hosts object that is handed to
 * each as its own narrow interface. Disposal silences the stores, ends the scope so that running
 * loads are overtaken, and only then disposes of the accounts, workspaces, capacity, write
 * coordinator and settings.
 */
#include "app_state/app_state.h"
#include "app_state/app_state_hosts.h"

#include "accounts/accounts_store.h"
#include "board/store/board_store.h"
#include "board/store/completion_store.h"
#include "board/store/filters_store.h"
#include "board/store/history_store.h"
#include "board/store/projects_store.h"
#include "board/store/relations_store.h"
#include "capacity/capacity_store.h"
#include "export/export_store.h"
#include "notes/notes_store.h"
#include "session/session_store.h"

#include "app_translations.h"
#include "preferences/shared_prefs.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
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

} // namespace

// The initialisers run in the order the header declares the members, so the scope, hosts and
// messages exist before the settings store. The callbacks given here capture only `this` and look
// up their store when called; the session, notes and projects they reach are null until the
// start-up steps below have run, so none of them may be called before that. Messages and settings
// are children of this object and are freed by the QObject base, after the stores held in unique
// pointers that were given references to them.
AppState::AppState(AppStateOptions options, QObject *parent)
    : StateStore(parent)
    , _options(options)
    , _scope([this] { return _signedInUserId(); })
    , _hosts(std::make_unique<AppStateHosts>(*this))
    , _messages(new StateMessages(
          [this](const QString &key) {
              // The language is asked for on each translation, so a text translated after a
              // language change comes out in the new one.
              return AppTranslations::t(key, _settingsStore->isGerman());
          },
          this))
    , _settingsStore(
          new SettingsStore(options.service, options.preferences, *_messages,
                            {.sessionUserId = [this] { return _session->sessionUserId(); },
                             .rowColumns = [this] { return _settingsRowColumns(); }},
                            this))
{
    // The day's capacity weighs the board's urgency.
    StateStore::subscribe(*_settingsStore, this, StateAspect::Capacity,
                          [this] { _board->invalidateNodeDerived(); });
    // The hosts object is bound to the one interface this store needs; the start-up steps do the
    // same for theirs.
    WorkspacesHost &workspacesHost = *_hosts;
    _workspacesStore = std::make_unique<WorkspacesStore>(
        options.service, options.preferences, *_messages, *_settingsStore, _scope, workspacesHost);
    _initSession();
    _initBoard();
    // Needs the board's step before it, which makes the timers when the options bring none.
    _initAccounts();
    // Dereferences the workspaces and accounts stores, so it cannot move above them.
    _initCapacity();
    _initOfflineSync();
    _initNotes();
    _initSupabaseAuth();
    _accounts->initDeepLinks();
}

// The accounts store owns the mailboxes' store, so the reference lives only as long as that store.
// The body stands here because the header merely forward-declares AccountsStore.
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
    // Given timers stay with the caller; otherwise the state owns a set, which is declared before
    // the board and accounts and so outlives them on destruction.
    if (!_options.timers)
        _ownTimers = std::make_unique<SyncTimers>();
    SyncTimers &timers = _options.timers ? *_options.timers : *_ownTimers;
    BoardHost &host = *_hosts;
    // These five are made before the board because its constructor takes references to them.
    _filters = std::make_unique<FiltersStore>();
    _history = std::make_unique<HistoryStore>();
    _relations = std::make_unique<RelationsStore>();
    _projects = std::make_unique<ProjectsStore>();
    _completion = std::make_unique<CompletionStore>();
    _board =
        std::make_unique<BoardStore>(BoardCalls{.service = _options.service,
                                                .nodeStore = _options.nodeStore,
                                                .syncCoordinator = _options.syncCoordinator,
                                                .files = _options.files},
                                     _scope, host, *_filters, *_history, *_relations, *_projects,
                                     *_completion, *_messages, *_settingsStore, timers);
}

void AppState::_initSession()
{
    SessionHost &host = *_hosts;
    _session =
        std::make_unique<SessionStore>(_scope, host, _options.service, _options.syncCoordinator,
                                       _options.preferences, *_settingsStore, *_messages);
}

void AppState::_initAccounts()
{
    const AccountsCalls parts{.service = _options.service,
                              .backend = _options.backend,
                              .urlOpener = _options.urlOpener,
                              .deepLinks = _options.deepLinks};
    // The same choice as in _initBoard, but without making anything: with no timers in the
    // options, _ownTimers must already be set.
    SyncTimers &timers = _options.timers ? *_options.timers : *_ownTimers;
    AccountsHost &host = *_hosts;
    // A factory in the options replaces the default store and receives the same arguments, so the
    // rest of the state need not know which one it holds.
    _accounts = _options.makeAccounts
                    ? _options.makeAccounts(parts, _scope, host, *_messages, timers)
                    : std::make_unique<AccountsStore>(parts, _scope, host, *_messages, timers);
}

void AppState::_initNotes()
{
    NotesHost &host = *_hosts;
    _notes = std::make_unique<NotesStore>(_scope, host, _options.service, _options.preferences,
                                          *_settingsStore, *_messages);
    _notes->loadCustomFolders();
    ExportHost &exportHost = *_hosts;
    // Takes a reference to the notes store, which therefore has to be made first.
    _exporter = std::make_unique<ExportStore>(_scope, exportHost, _options.service,
                                              _options.nodeStore, *_notes);
}

void AppState::_initCapacity()
{
    const CapacityCalls capacityParts{.service = _options.service,
                                      .preferences = _options.preferences,
                                      .velocityStore = _options.velocityStore};
    CapacityHost &capacityHost = *_hosts;
    const CapacityStores stores{_scope, *_messages, *_settingsStore, *_workspacesStore, *_accounts};
    _capacity = _options.makeCapacity
                    ? _options.makeCapacity(capacityParts, capacityHost, stores)
                    : std::make_unique<CapacityStore>(capacityParts, capacityHost, stores);
}

AppState::~AppState()
{
    // Runs while the stores still exist, since members are destroyed only after this body. After
    // an earlier explicit dispose it returns at once.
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

// Called back by the settings store when it needs these columns, so it reads the notes and
// projects as they are at that moment. Both columns are present even when empty: folders ["Ideas"]
// and no group titles give {"note_folders": ["Ideas"], "group_titles": {}}.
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
        // With a backend its answer is final, even an empty one; the service is asked only when
        // there is no backend.
        if (_options.backend)
            return _options.backend->currentUserId();
        if (const SupabaseService *service = _service(); service && service->currentUser())
            return service->currentUser()->id;
    } catch (const std::exception &) {
    }
    // Reached with no backend and no signed-in user, and also after a caught exception.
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
    // Set before the work begins, so a call that comes back in here while the stores shut down
    // returns at once.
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
    // Harmless when no subscription was made: disconnecting an empty connection does nothing.
    QObject::disconnect(_authSubscription);
    _accounts->dispose();
    _workspacesStore->dispose();
    _capacity->dispose();
    _session->stopNotifying();
    // The coordinator comes from the options and is optional, yet its work ends with the state's.
    if (_options.syncCoordinator)
        _options.syncCoordinator->dispose();
    _settingsStore->dispose();
}
