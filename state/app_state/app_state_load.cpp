// The staged load of the signed-in user's data and the preferences row it applies.
#include "app_state/app_state.h"

#include "accounts/accounts_load.h"
#include "accounts/accounts_store.h"
#include "board/store/board_load.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "notes/notes_load.h"
#include "notes/notes_store.h"
#include "preferences/preferences.h"
#include "services/supabase_service.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings/user_table/preference_row_applier.h"
#include "settings/user_table/setting_table.h"
#include "workspaces/workspaces_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Keeps the device's keys of different workspaces apart: "abc" gives "ws_abc_", and so the key
// "ws_abc_note_folders". An empty id gives no prefix and leaves the plain key.
QString workspacePrefix(const QString &workspaceId)
{
    return workspaceId.isEmpty() ? QString()
                                 : QStringLiteral("ws_") + workspaceId + QLatin1Char('_');
}

} // namespace

SupabaseService *AppState::_service() const
{
    return _options.service;
}

// Lowers both loading flags, but only for the load that is still current. Once the epoch has moved
// on, the flags may belong to a later load and must stay as they are.
void AppState::_endLoad(int epoch, bool silent)
{
    if (_scope.epoch() != epoch)
        return;
    _isLoadingUserData = false;
    _isLoading = false;
    if (!silent)
        notify(state_aspects::all);
}

QCoro::Task<> AppState::loadUserData(bool silent)
{
    // Taken down before the check below, so the request to read the board ahead serves one call at
    // most, even one that returns at once.
    const bool readBoardAhead = std::exchange(_readBoardAhead, false);
    // A second call during a load returns immediately; it does not wait for the running one.
    if (_isLoadingUserData)
        co_return;
    _isLoadingUserData = true;
    _isLoading = true;
    // Remembered before the first await. Comparing it later shows whether this load has been
    // overtaken.
    const int epoch = _scope.epoch();
    SupabaseService *service = _service();
    std::optional<AuthUser> user;
    if (service)
        user = service->currentUser();
    // Without a service or a signed-in user the flags are put back and no notice is sent.
    if (!user) {
        _isLoadingUserData = false;
        _isLoading = false;
        co_return;
    }
    if (!silent) {
        _lastError(std::nullopt);
        notify(state_aspects::all);
    }
    _session->setProfileEmail(user->email);
    QPointer<AppState> self(this);
    // The backend answers failures as values; what still throws is a record reader refusing a
    // malformed row, and a load that meets one ends here, reported once.
    try {
        co_await _loadStages(epoch, *user, readBoardAhead);
    } catch (const std::exception &error) {
        if (self && !self->_isDisposed)
            self->reportError(QStringLiteral("loading Supabase user data"), error);
    }
    // Reached after an early return of the stages and after an exception too, so a load that is
    // still current cannot leave the flags up.
    if (self)
        self->_endLoad(epoch, silent);
}

// Runs the load in a fixed order: workspace, preferences, board, folders, then comments, accounts
// and messages. After an await it goes on only if the state still lives and the load has not been
// overtaken. An early return needs no clean-up of its own, as loadUserData ends the load.
QCoro::Task<> AppState::_loadStages(int epoch, AuthUser user, bool readBoardAhead)
{
    SupabaseService *service = _service();
    QPointer<AppState> self(this);
    const QString userId = user.id;
    // First, as it takes the backend longest; taken over at the board's stage if the workspace
    // stage chose that workspace, else dropped.
    std::optional<BoardLoad> boardAhead;
    if (readBoardAhead) {
        if (const std::optional<QString> expected = workspaces().expectedWorkspaceId())
            boardAhead.emplace(_board->loadAhead(*expected));
    }
    // Started now, read after the workspace stage.
    QCoro::Task<Result<std::optional<QJsonObject>>> rowRead = service->loadUserPreferences(userId);

    emit loadStage(QStringLiteral("workspace"));
    const bool workspaceReady = co_await workspaces().load();
    if (!self || self->_scope.epoch() != epoch)
        co_return;
    // Without a workspace the later stages have nothing to read. The notice goes out here even for
    // a silent load.
    if (!workspaceReady) {
        _isLoadingUserData = false;
        _isLoading = false;
        notify(state_aspects::all);
        co_return;
    }
    // Every later check also asks whether this is still the active workspace.
    const QString chosen = workspaces().workspaceId();
    // Only for an anonymous user. The personal workspace is preferred, and the chosen one stands
    // in when there is none.
    if (user.isAnonymous)
        _takeOverGuestWrites(userId, workspaces().personalWorkspaceId().value_or(chosen));

    emit loadStage(QStringLiteral("preferences"));
    const Result<std::optional<QJsonObject>> row = co_await std::move(rowRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    // A failed read leaves this empty, which _storeAccountLanguage takes as the sign not to write.
    // A read that succeeded but found no row still sets the user.
    settings().setPreferencesRowUser(row ? userId : QString());
    // Built before the await: GCC 12 destroys such a temporary twice inside co_await.
    std::optional<QJsonObject> rowFound;
    if (row)
        rowFound = row.value();
    co_await _applyPreferencesRow(rowFound, user.userMetadata, chosen, epoch);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    // With no active workspace the preferences are applied, but the stores are not asked to read
    // anything.
    if (chosen.isEmpty())
        co_return;

    // Each store starts its reads now and installs their answers at its stages below.
    BoardLoad board =
        _board->load(workspaces().personalWorkspaceId().value_or(QString()), std::move(boardAhead));
    NotesLoad notes = _notes->load();
    AccountsLoad accounts = _accounts->load(userId);

    emit loadStage(QStringLiteral("projects"));
    // A stage that answers false ends the ones after it; loadUserData then closes the load.
    bool goesOn = co_await board.projects();
    if (!self || !goesOn)
        co_return;
    emit loadStage(QStringLiteral("nodes"));
    goesOn = co_await board.nodes();
    if (!self || !goesOn)
        co_return;
    emit loadStage(QStringLiteral("edges"));
    goesOn = co_await board.edges();
    if (!self || !goesOn)
        co_return;
    emit loadStage(QStringLiteral("folders"));
    goesOn = co_await notes.folders();
    if (!self || !goesOn)
        co_return;

    // The board can be shown from here on. _isLoadingUserData stays up, so another loadUserData is
    // still turned away while the remaining stages run.
    _isLoading = false;
    notify(state_aspects::all);
    emit loadStage(QStringLiteral("board complete"));

    emit loadStage(QStringLiteral("comments"));
    goesOn = co_await board.comments();
    if (!self || !goesOn)
        co_return;
    emit loadStage(QStringLiteral("accounts"));
    goesOn = co_await accounts.accounts();
    if (!self || !goesOn)
        co_return;
    emit loadStage(QStringLiteral("messages"));
    goesOn = co_await accounts.messages();
    if (!self || !goesOn)
        co_return;

    // Neither of these two is awaited, so the load counts as finished while they may still be
    // running.
    capacity().loadVelocityHistory(epoch);
    accounts.syncMail();
}

QCoro::Task<> AppState::_storeAccountLanguage(QString language)
{
    // A row that could not be read may well hold a language: it is left alone.
    if (settings().preferencesRowUser().isEmpty())
        co_return;
    QPointer<AppState> self(this);
    // Only this one column is sent. A failed write is reported, and the load carries on.
    const QJsonObject columns{{QStringLiteral("language"), language}};
    const Result<void> written = co_await _service()->saveUserPreferences(columns);
    if (self && !written)
        reportError(QStringLiteral("writing signup language"), written.error().text);
}

// Works out the whole outcome first and then hands its parts to the stores. The device's copy is
// written last, so that it holds the values as adopted.
QCoro::Task<> AppState::_applyPreferencesRow(std::optional<QJsonObject> row, QJsonObject metadata,
                                             QString loadingWorkspaceId, int epoch)
{
    const std::optional<QString> personal = workspaces().personalWorkspaceId();
    // The row's note folders count only while the personal workspace is loading. With "p1" as the
    // personal workspace and "w2" loading this is false, as it is when there is no personal
    // workspace.
    const bool foldersBelongHere = personal && *personal == loadingWorkspaceId;
    const PreferenceRowOutcome outcome =
        PreferenceRowApplier::apply(row, metadata, settings().values(), foldersBelongHere);
    _session->setLoadedProfile(outcome.displayName, outcome.avatarPath);
    QPointer<AppState> self(this);
    // Without a row only the profile, the avatar and perhaps the language are dealt with. No
    // settings are adopted and the device's copy is not rewritten, so the values in use stay.
    if (!row) {
        if (outcome.avatarPath)
            _session->loadAvatarSignedUrl(epoch);
        if (outcome.languageToStore)
            co_await _storeAccountLanguage(*outcome.languageToStore);
        co_return;
    }
    _session->loadAvatarSignedUrl(epoch);

    settings().adoptLoadedValues(outcome.settings, outcome.fontNamed);
    if (outcome.languageToStore) {
        co_await _storeAccountLanguage(*outcome.languageToStore);
        if (!self)
            co_return;
    }
    if (outcome.noteFolders)
        _notes->setCustomFolders(*outcome.noteFolders);
    if (!outcome.groupTitles.isEmpty())
        projects().mergeGroupTitles(outcome.groupTitles);
    settings().recalculateTheme();

    Preferences *prefs = prefsOrNull();
    if (!prefs)
        co_return;
    setting_table::writeLocalMirror(settings().values(), *prefs);
    const QString prefix = workspacePrefix(loadingWorkspaceId);
    // Folders and projects of another workspace must not land under this one's keys.
    if (outcome.noteFolders)
        prefs->setStringList(prefix + QStringLiteral("note_folders"), _notes->customFolders());
    // The projects stage comes after this one, so the projects held here can still be those of the
    // workspace shown before. They are then left out instead of being stored under the new prefix.
    if (projects().projectsWorkspaceId() == loadingWorkspaceId) {
        // One entry per project, each a compact JSON text, since the preferences take a list of
        // strings.
        QStringList entries;
        for (const Project &project : projects().projects())
            entries.append(
                QString::fromUtf8(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact)));
        prefs->setStringList(prefix + QStringLiteral("user_projects"), entries);
    }
}
