#pragma once

#include "app_state/app_lifecycle_state.h"
#include "app_state/app_state_options.h"
#include "app_state/shell_host.h"
#include "client/result.h"
#include "messages/snack_tone.h"
#include "messages/state_messages.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class AccountsStore;
class AppStateHosts;
class BoardStore;
class CapacityStore;
class CompletionStore;
class ConnectionsStore;
class ExportStore;
class FiltersStore;
class HistoryStore;
class MailStore;
class RelationsStore;
class NotesStore;
class ProjectsStore;
class SessionStore;
class SettingsStore;
class SupabaseService;
class WorkspacesStore;
class AuthError;
struct AuthState;
struct AuthUser;

// What the program makes once and every screen receives: the area stores, the staged load that
// fills them for the signed-in user and the active workspace, and the reload the write path runs
// after a given-up node write. Each store notes its own changes (StateStore) and screens subscribe
// to the stores they read; the state notes only its own: a load's start and end, a node reload.
// Most stores read one another through their hosts (app_state_hosts.h), which the state answers;
// the board reads the settings store directly, and the capacity store the stores named in its
// `CapacityStores` (capacity_calls.h): both read them on every scoring and recount, where a
// host's one-line forwards would only restate the settings' and the workspaces' interfaces.
//
// Everything runs on the UI thread.
class AppState : public StateStore, public ShellHost
{
    Q_OBJECT

public:
    explicit AppState(AppStateOptions options, QObject *parent = nullptr);
    ~AppState() override;

    // Failures, notices and the snack bars the window shows.
    StateMessages &messages() const { return *_messages; }
    // The user's settings, look, language and texts, feature switches and shortcut.
    SettingsStore &settings() const { return *_settingsStore; }
    // The workspaces, the active one and its working day (hours, days, rail, viewed day).
    WorkspacesStore &workspaces() const { return *_workspacesStore; }
    // The signed-in user: profile, account and onboarding.
    SessionStore &session() const { return *_session; }
    // The board: nodes, projects, groups and the node writes.
    BoardStore &board() const { return *_board; }
    // The board's filters and the task list's settings.
    FiltersStore &filters() const { return *_filters; }
    // Undo and redo of the board.
    HistoryStore &history() const { return *_history; }
    // The relations between the board's nodes and their comments.
    RelationsStore &relations() const { return *_relations; }
    // The board's projects and groups.
    ProjectsStore &projects() const { return *_projects; }
    // Completing, reopening and postponing the board's nodes.
    CompletionStore &completion() const { return *_completion; }
    // Calendar and mail accounts, their messages and meetings, the connections, visibility.
    AccountsStore &accounts() const { return *_accounts; }
    // The mailboxes and messages of the accounts.
    MailStore &mail() const;
    // The Microsoft 365 and Google connections of the accounts.
    ConnectionsStore &connections() const;
    // Note folders, attachments and note images.
    NotesStore &notes() const { return *_notes; }
    // The data an export writes.
    ExportStore &exporter() const { return *_exporter; }
    // Meetings, the day's capacity and fitting tasks, the velocity history and the outlook.
    CapacityStore &capacity() const { return *_capacity; }

    // The active workspace, the signed-in user's device keys and the load's epoch, which every
    // store reads.
    const LoadScope &scope() const { return _scope; }

    // The write coordinator, whose `offline` and `pendingCount` properties signal their changes;
    // nullptr without one.
    SyncCoordinator *syncCoordinator() const { return _options.syncCoordinator; }

    // The desktop's link opener and the stored files the program gave; nullptr without.
    UrlOpener *urlOpener() const { return _options.urlOpener; }
    NodeFileService *files() const { return _options.files; }

    // The state's own reports, logged under its category.
    void reportError(const QString &context, const QString &error,
                     const std::optional<QString> &userKey = std::nullopt);
    void reportError(const QString &context, const std::exception &error,
                     const std::optional<QString> &userKey = std::nullopt);

    // --- Staged load (app_state_load.cpp, app_state_session.cpp, app_state_workspaces.cpp) ---
    bool isLoading() const override { return _isLoading; }
    const StateStore &notices() const override { return *this; }
    bool isLoadingUserData() const { return _isLoadingUserData; }
    // Loads the signed-in user's data for the active (or the chosen) workspace in stages; a
    // silent load keeps the shown message and does not notify at its start and end.
    QCoro::Task<> loadUserData(bool silent = false);
    // Clears what belongs to the old workspace and loads the new one's.
    QCoro::Task<> switchWorkspace(QString id) override;

    // --- Write failures, node reload and resume (app_state_sync.cpp) -------------------------
    bool isReloadingNodes() const;
    const std::optional<QDateTime> &lastResumeReloadAt() const { return _lastResumeReloadAt; }
    void handlePermanentSyncFailure(const QString &kind, const QString &error);
    static QString errorKeyForSyncKind(const QString &kind);
    void showSyncedConfirmation(int count);
    void recoverFromFailedNodeWrite(const QString &context, const QString &error,
                                    const QString &key);
    // The reload after a given-up node write: reads the active workspace's nodes inside a
    // recording of the node store, keeps the local version of every node written meanwhile,
    // then lays the queued node writes over them. Without an active workspace it does nothing.
    // Answers the failure of the read (nothing changes then); a result read for a workspace or
    // session that is no longer current is dropped.
    QCoro::Task<Result<void>> reloadNodesFromServer();
    // The same after a completion, reading only what changed where it can.
    QCoro::Task<Result<void>> reloadChangedNodesFromServer(QString completedId, QStringList ids);
    void didChangeAppLifecycleState(AppLifecycleState state);

    // How long the notice of a session the backend turned down stays: it is read on the way
    // back to the sign-in screen.
    static constexpr int sessionEndedNoticeMs = 12000;

    // The given preferences or the shared ones.
    Preferences *prefsOrNull() const;

    // Everything of the signed-in user leaves memory (sign-out, account deletion).
    void clearLocalData();

    // Ends the state's work: no notification, link or timer reaches it afterwards.
    void dispose();
    bool isDisposed() const { return _isDisposed; }

signals:
    // A load reached a stage and waits for it: "workspace", "preferences", "projects", "nodes",
    // "edges", "folders", "board complete" (nothing awaited), "comments", "accounts",
    // "messages". For progress logs and measurements; it changes nothing.
    void loadStage(const QString &stage);

private:
    // Shown through the messages: the failure's key, a notice.
    void _lastError(const std::optional<QString> &value);
    void _showInfo(const QString &text);

    // Start-up steps of the areas, in the order the constructor runs them.
    void _initSession();
    void _initBoard();
    void _initAccounts();
    void _initCapacity();
    void _initOfflineSync();
    void _initNotes();
    void _initSupabaseAuth();

    void _onAuthState(const AuthState &state);
    // The backend turned the session down: everything leaves memory, and the user is told why
    // and what still waits to be written.
    void _endRefusedSession(const std::optional<AuthError> &refusal, const AuthUser &refused);
    // A new guest takes over what removed guests left waiting, on its own board.
    void _takeOverGuestWrites(const QString &userId, const QString &workspaceId);
    void _clearWorkspaceScopedState();
    // Ends a load (the last step, in every case).
    void _endLoad(int epoch, bool silent);
    // The stages after the first checks; they stop when the load has been overtaken.
    // `readBoardAhead`: the board's reads start at once, for the workspace expected.
    QCoro::Task<> _loadStages(int epoch, AuthUser user, bool readBoardAhead);
    // Records the language with the account (the row's "language"); a failure is reported.
    QCoro::Task<> _storeAccountLanguage(QString language);
    QCoro::Task<> _applyPreferencesRow(std::optional<QJsonObject> row, QJsonObject metadata,
                                       QString loadingWorkspaceId, int epoch);
    QCoro::Task<> _reloadOnResume();
    SupabaseService *_service() const;
    // Empty without one.
    QString _signedInUserId() const;

    void _show(const QString &text, SnackTone tone);
    // What the settings row carries of other stores: note folders and group titles.
    QJsonObject _settingsRowColumns() const;

    AppStateOptions _options;
    // The epoch moves on at every sign-in, sign-out, switch and disposal: work begun before is
    // overtaken. Before the stores, which read it.
    LoadScope _scope;
    std::unique_ptr<AppStateHosts> _hosts;
    StateMessages *_messages;
    SettingsStore *_settingsStore;
    std::unique_ptr<WorkspacesStore> _workspacesStore;
    bool _isDisposed = false;

    bool _isLoadingUserData = false;
    bool _isLoading = false;
    // The next load reads the board ahead (the session restored at the start).
    bool _readBoardAhead = false;

    std::optional<QDateTime> _lastResumeReloadAt;
    QMetaObject::Connection _authSubscription;

    std::unique_ptr<SyncTimers> _ownTimers;
    // Before the board, whose hints it shows.
    std::unique_ptr<SessionStore> _session;
    std::unique_ptr<FiltersStore> _filters;
    std::unique_ptr<HistoryStore> _history;
    std::unique_ptr<RelationsStore> _relations;
    std::unique_ptr<ProjectsStore> _projects;
    std::unique_ptr<CompletionStore> _completion;
    std::unique_ptr<BoardStore> _board;
    // After the timers: its polls sleep on them.
    std::unique_ptr<AccountsStore> _accounts;
    std::unique_ptr<NotesStore> _notes;
    std::unique_ptr<ExportStore> _exporter;
    // After the accounts and the workspaces, which it reads.
    std::unique_ptr<CapacityStore> _capacity;
};
