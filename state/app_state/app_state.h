#pragma once

#include "accounts/accounts_host.h"
#include "app_state/app_lifecycle_state.h"
#include "app_state/app_state_seams.h"
#include "app_state/snack_tone.h"
#include "board/board_host.h"
#include "board_data/node_list.h"
#include "capacity/capacity_host.h"
#include "client/result.h"
#include "export/export_host.h"
#include "messages/state_messages.h"
#include "notes/notes_host.h"
#include "records/workspace.h"
#include "session/auth_user.h"
#include "store/state_store.h"
#include "sync/app_state_sync_host.h"
#include "time/domain_clock.h"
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

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AccountsStore;
class BoardStore;
class CapacityStore;
class ExportStore;
struct AuthState;
class SupabaseService;
class NodeFileService;
class NotesStore;
class QTimer;
class SettingsStore;
class SyncTimers;
class WorkspacesStore;

// The one object that holds what the screens show and every action they can take. This file is
// its frame: construction, the coalesced change signal, error and success reports and the keys of
// local preferences. The settings (settings()), the accounts (accounts(): calendars, mail,
// connections), the board (board(): nodes, relations, comments, projects, groups, filters,
// undo), the workspaces (workspaces(): with the working day) and the day's capacity (capacity():
// meetings, velocity) are stores of their own; the state passes on what they note. Each area
// still held here lives in its own app_state_*.cpp.
//
// Everything runs on the UI thread. Screens subscribe to the aspects they show (StateStore) and
// rebuild from the state; messages reach the window through messages().snackBar(), which the
// window's snack-bar host shows.
class AppState : public StateStore,
                 public AppStateSyncHost,
                 private AccountsHost,
                 private BoardHost,
                 private NotesHost,
                 private ExportHost,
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
    // The board: nodes, relations, comments, projects, groups, filters, node writes and undo.
    BoardStore &board() const { return *_board; }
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
    // Note folders, attachments and note images.
    NotesStore &notes() const { return *_notes; }
    // The data an export writes.
    ExportStore &exporter() const { return *_exporter; }
    // The workspaces, the active one and its working day (hours, days, rail, viewed day).
    WorkspacesStore &workspaces() const { return *_workspacesStore; }
    // Clears what belongs to the old workspace and loads the new one's (app_state_workspaces.cpp).
    QCoro::Task<> switchWorkspace(QString id) override;
    void _clearWorkspaceScopedState();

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
    void didChangeAppLifecycleState(AppLifecycleState state);
    // The write coordinator itself: its offline and pendingCount properties notify.
    SyncCoordinator *syncIsOfflineListenable() const { return _seams.syncCoordinator; }
    SyncCoordinator *syncPendingCountListenable() const { return _seams.syncCoordinator; }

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

private:
    // Start-up steps of the areas, in the order the constructor runs them.
    void _initBoard();
    void _initAccounts();
    void _initCapacity();
    void _initOfflineSync();
    void _initNotes();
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

    // What the board store reads of the areas held here (BoardHost).
    QString boardWorkspaceId() const override;
    QString boardWorkspacePrefix() const override { return _wsPrefix(); }
    Preferences *boardPreferences() const override { return _prefsOrNull(); }
    QString commentAuthorName() const override;
    void raiseBoardHint(const QString &hintId) override { raiseHint(hintId); }
    void boardNodesRemoved(const QSet<QString> &ids) override;
    void boardWriteFailed(const QString &context, const QString &error, const QString &key) override
    {
        _recoverFromFailedNodeWrite(context, error, key);
    }
    QCoro::Task<Result<void>> reloadBoardNodes() override { return _reloadNodesFromServer(); }

    // What the notes store reads and writes of the board (NotesHost).
    const NodeList &noteNodes() const override;
    QString notesWorkspaceId() const override;
    std::optional<QString> notesPersonalWorkspaceId() const override;
    NodeFileService *noteFiles() const override;
    QCoro::Task<Result<void>> addFileNode(Node node) override;
    void updateNoteNode(const Node &node) override;
    void takeOutNode(const QString &id) override;
    QCoro::Task<Result<void>> deleteNodeRow(QString id) override;

    // What an export reads of the workspaces and the board (ExportHost).
    const QList<Workspace> &exportWorkspaces() const override;
    QString exportActiveWorkspaceId() const override;
    const NodeList &exportNodes() const override;
    const QList<Project> &exportProjects() const override;
    const QList<NodeComment> &exportComments() const override;
    const QList<Edge> &exportEdges() const override;

    // What the workspaces store reads of the state (WorkspacesHost).
    int workspacesEpoch() const override { return _loadEpoch; }
    QCoro::Task<> workspaceRemoved() override;
    void workWindowChanged() override;

    // What the capacity store reads of the board (CapacityHost).
    const NodeList &capacityNodes() const override;
    quint64 capacityNodeGeneration() const override;
    NodeTreeIndex &capacityTree() const override;
    RootFilters capacityRootFilters() const override;
    QList<Node> capacityStatNodes() const override;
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

    QString _sessionUserId;
    int _loadEpoch = 0;
    bool _isLoadingUserData = false;
    bool _isLoading = false;
    QString _profileEmail;
    QString _displayName;
    std::optional<QString> _avatarPath;
    std::optional<QString> _avatarUrl;

    bool _isReloadingNodes = false;
    std::optional<QDateTime> _lastResumeReloadAt;
    QMetaObject::Connection _authSubscription;

    std::unique_ptr<SyncTimers> _ownTimers;
    std::unique_ptr<BoardStore> _board;
    // After the timers: its polls sleep on them.
    std::unique_ptr<AccountsStore> _accounts;
    std::unique_ptr<NotesStore> _notes;
    std::unique_ptr<ExportStore> _exporter;
    // After the accounts and the workspaces, which it reads.
    std::unique_ptr<CapacityStore> _capacity;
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
    std::optional<QString> _activeHint;
    std::optional<QString> _queuedHint;
    QSet<QString> _seenHints;
    bool _hintsSuppressed = false;
    bool _onboardingDemoSeeded = false;
    QStringList _onboardingDemoNodeIds;
    bool _demoSeedingTried = false;
};
