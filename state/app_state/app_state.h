#pragma once

#include "accounts/accounts_host.h"
#include "app_state/app_lifecycle_state.h"
#include "app_state/app_state_seams.h"
#include "app_state/snack_tone.h"
#include "board/board_host.h"
#include "board_data/node_list.h"
#include "client/result.h"
#include "export/export_host.h"
#include "insights/outlook.h"
#include "insights/throughput_summary.h"
#include "messages/state_messages.h"
#include "notes/notes_host.h"
#include "records/meeting.h"
#include "records/workspace.h"
#include "session/auth_user.h"
#include "store/state_store.h"
#include "sync/app_state_sync_host.h"
#include "time/domain_clock.h"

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
class ExportStore;
struct AuthState;
class SupabaseService;
class NodeFileService;
class NotesStore;
class QTimer;
class SettingsStore;
class SyncTimers;
class VelocityStore;

// The one object that holds what the screens show and every action they can take. This file is
// its frame: construction, the coalesced change signal, error and success reports and the keys of
// local preferences. The settings (settings()), the accounts (accounts(): calendars, mail,
// connections) and the board (board(): nodes, relations, comments, projects, groups, filters,
// undo) are stores of their own; the state passes on what the board notes. Each area still held
// here lives in its own app_state_*.cpp.
//
// Everything runs on the UI thread. Screens subscribe to the aspects they show (StateStore) and
// rebuild from the state; messages reach the window through messages().snackBar(), which the
// window's snack-bar host shows.
class AppState : public StateStore,
                 public AppStateSyncHost,
                 private AccountsHost,
                 private BoardHost,
                 private NotesHost,
                 private ExportHost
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

    // --- Work hours, work days, rail range and the viewed day --------------------------------
    // The active workspace's values; without any workspace the user's hours, every day and the
    // whole day for the rail.
    int workStartHour() const;
    int workEndHour() const;
    QList<int> workDays() const;
    // Whether the weekday of the instant's own date is a work day.
    bool isWorkDay(const QDateTime &day) const;
    int railStartHour() const;
    int railEndHour() const;
    void setWorkspaceWorkHours(int start, int end);
    void setWorkStartHour(int hour);
    void setWorkEndHour(int hour);
    void toggleWorkDay(int isoWeekday);
    void setWorkspaceWorkDays(const QList<int> &days);
    void setWorkspaceRailRange(int start, int end);
    // The day the rail and the capacity show; moves by calendar days, keeping the local time.
    const QDateTime &selectedDay() const { return _selectedDay; }
    void nextDay();
    void prevDay();
    void resetToToday();

    // --- Day capacity and today's fitting tasks (app_state_capacity.cpp) ---------------------
    // Minutes are local clock minutes of a day (time/capacity_math.h); the busy time is that of
    // availabilityMeetings().
    int busyMinutesOnDay(const QDateTime &day, int fromMinute, int toMinute) const;
    // The free minutes of the day's whole work window; 0 on a day off.
    int freeMinutesOnDay(const QDateTime &day) const;
    // From this minute of the selected day on time still counts (now on today, the window's
    // end on a past day, its start on a future one).
    int todayEffectiveStartMinute() const;
    int todayRemainingMeetingsMinutes() const;
    int todayMeetingsMinutes() const;
    int totalFreeMinutesToday() const;
    // totalFreeMinutesToday, scaled by the measured velocity while its switch is on.
    int todayRemainingWorkMinutes() const;
    // The ranked roots that fit greedily into the remaining minutes of the selected day;
    // computed once per remaining minutes, selected day and node and ranking version.
    const QSet<QString> &todayFittingNodeIds() const;
    int todayFittingTasksCount() const { return int(todayFittingNodeIds().size()); }
    // Only while the outline is shown.
    bool isNodeFittingToday(const QString &nodeId) const;
    QSet<QString> _computeTodayFittingNodeIds(int minutes) const;
    void _invalidateFitting();
    // How often the fitting set was computed; for tests and measurements.
    quint64 fittingComputations() const { return _fittingComputations; }
    // The setting allows the outline; it is shown only after the user asks for it.
    bool capacityOutlineEnabled() const;
    bool capacityOutlineShown() const { return _capacityOutlineShown; }
    bool showTodayCapacityOutline() const
    {
        return capacityOutlineEnabled() && _capacityOutlineShown;
    }
    void toggleTodayCapacityOutline();
    void setShowTodayCapacityOutline(bool on);

    // --- Meetings and availability (app_state_meetings.cpp) ----------------------------------
    // The time rail's meetings, and those that count as busy time; composed anew on each read.
    QList<Meeting> meetings() const { return _composeMeetings(false); }
    QList<Meeting> availabilityMeetings() const { return _composeMeetings(true); }
    QList<Meeting> _composeMeetings(bool forAvailability) const;

public:
    // --- Velocity history, throughput and outlook (app_state_velocity.cpp) -------------------
    // Free minutes of past work days of the active workspace as first stored, by day key.
    const QMap<QString, int> &workdayCapacity() const { return _workdayCapacity; }
    // The stored minutes of a past work day, else its free minutes now; 0 on a day off.
    int velocityFreeMinutesOn(const QDate &day) const;
    const ThroughputSummary &throughput() const;
    bool throughputEnabled() const;
    // Kept per user on the device.
    void setThroughputEnabled(bool on);
    // The free minutes of the day (from now on today) times the velocity's preview factor.
    qint64 doableMinutesOnDay(const QDate &day) const;
    Outlook outlook() const;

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

    // --- Workspaces --------------------------------------------------------------------------
    const QList<Workspace> &workspaces() const { return _workspaces; }
    const QString &workspaceId() const { return _workspaceId; }
    bool isSwitchingWorkspace() const { return _isSwitchingWorkspace; }
    std::optional<Workspace> activeWorkspace() const;
    std::optional<QString> personalWorkspaceId() const;
    std::optional<Workspace> getWorkspaceById(const QString &id) const;
    // The workspace's colour (ARGB); the accent colour for an unknown id or unreadable colour.
    QRgb getWorkspaceColor(const QString &workspaceId) const;
    QCoro::Task<> _loadWorkspaces();
    std::optional<QString> _readStoredWorkspaceId() const;
    QCoro::Task<> _storeActiveWorkspaceId();
    QCoro::Task<> switchWorkspace(QString id);
    void _clearWorkspaceScopedState();
    QCoro::Task<std::optional<Workspace>> createWorkspace(QString color, QString name);
    QCoro::Task<> updateWorkspace(Workspace workspace);
    QCoro::Task<> deleteWorkspace(QString id);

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
    // Completions of the last 91 days and the stored capacity of past days; writes the
    // capacity of past work days not stored yet.
    QCoro::Task<> _loadVelocityHistory(int epoch);
    QCoro::Task<> _loadAvatarSignedUrl(int epoch);
    // What belongs to other areas and goes at a switch or sign-out.
    void _clearCapacityAndMeetings();
    // Sign-out only: the cached velocity switch and the outline.
    void _clearSignedOutExtras();

    // Meeting sources of the connections: the Microsoft 365 and Google meetings of the
    // connections shown in the active workspace (for availability, of those whose switch lets
    // them count), converted to local meetings. Virtual so that measurements and tests can bring
    // their own.
    virtual QList<Meeting> _m365Meetings(bool forAvailability) const;
    virtual QList<Meeting> _googleMeetings(bool forAvailability) const;

private:
    // Start-up steps of the areas, in the order the constructor runs them.
    void _initBoard();
    void _initAccounts();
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
    // Replaces the workspace of the active id in a copy of the list; false when it is not there.
    bool _replaceActiveWorkspace(const Workspace::Changes &changes);

    VelocityStore *_velocityStore() const;
    // The key the throughput of the moment is computed for.
    QString _throughputKeyNow() const;
    // The node list and the tombstones of finished tasks it lacks.
    QList<Node> _statNodes() const;

    void _show(const QString &text, SnackTone tone);
    // What the settings row carries of the areas held here: note folders and group titles.
    QJsonObject _settingsRowColumns() const;

    // What the accounts store reads of the areas held here (AccountsHost).
    QString activeWorkspaceId() const override { return _workspaceId; }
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
    QString boardWorkspaceId() const override { return _workspaceId; }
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
    QString notesWorkspaceId() const override { return _workspaceId; }
    std::optional<QString> notesPersonalWorkspaceId() const override
    {
        return personalWorkspaceId();
    }
    NodeFileService *noteFiles() const override;
    QCoro::Task<> addFileNode(Node node) override;
    void updateNoteNode(const Node &node) override;
    void takeOutNode(const QString &id) override;
    QCoro::Task<Result<void>> deleteNodeRow(QString id) override;

    // What an export reads of the workspaces and the board (ExportHost).
    const QList<Workspace> &exportWorkspaces() const override { return _workspaces; }
    QString exportActiveWorkspaceId() const override { return _workspaceId; }
    const NodeList &exportNodes() const override;
    const QList<Project> &exportProjects() const override;
    const QList<NodeComment> &exportComments() const override;
    const QList<Edge> &exportEdges() const override;

    AppStateSeams _seams;
    StateMessages *_messages;
    SettingsStore *_settingsStore;
    bool _isDisposed = false;
    QDateTime _selectedDay = DomainClock::now();

    QString _sessionUserId;
    int _loadEpoch = 0;
    bool _isLoadingUserData = false;
    bool _isLoading = false;
    QString _profileEmail;
    QString _displayName;
    std::optional<QString> _avatarPath;
    std::optional<QString> _avatarUrl;

    QList<Workspace> _workspaces;
    QString _workspaceId;
    QString _personalWorkspaceId;
    bool _isSwitchingWorkspace = false;

    bool _isReloadingNodes = false;
    std::optional<QDateTime> _lastResumeReloadAt;
    QMetaObject::Connection _authSubscription;

    bool _capacityOutlineShown = false;
    struct FittingCache
    {
        QSet<QString> ids;
        int minutes = 0;
        QDateTime day;
        quint64 nodeGeneration = 0;
        quint64 rankingGeneration = 0;
    };
    mutable std::optional<FittingCache> _fitting;
    mutable quint64 _fittingComputations = 0;
    QMap<QString, int> _workdayCapacity;
    mutable std::optional<ThroughputSummary> _throughputCache;
    mutable std::optional<QString> _throughputKey;
    std::optional<bool> _throughputEnabled;
    // Over the service when the seams bring no store; made on first use.
    mutable std::shared_ptr<VelocityStore> _ownVelocityStore;

    std::unique_ptr<SyncTimers> _ownTimers;
    std::unique_ptr<BoardStore> _board;
    // After the timers: its polls sleep on them.
    std::unique_ptr<AccountsStore> _accounts;
    std::unique_ptr<NotesStore> _notes;
    std::unique_ptr<ExportStore> _exporter;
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
