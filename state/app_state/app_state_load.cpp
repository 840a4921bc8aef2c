// The staged load of the signed-in user's data and the preferences row it applies.
#include "app_state/app_state.h"

#include "accounts/accounts_store.h"
#include "board/board_store.h"
#include "capacity/capacity_store.h"
#include "notes/notes_store.h"
#include "services/supabase_service.h"
#include "session/session_store.h"
#include "settings/preferences.h"
#include "settings/settings_store.h"
#include "sync/write_tracking_node_store.h"
#include "user_settings/preference_row_applier.h"
#include "user_settings/setting_table.h"
#include "workspaces/workspaces_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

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

void AppState::_endLoad(int epoch, bool silent)
{
    if (_scope.epoch() != epoch)
        return;
    _isLoadingUserData = false;
    _isLoading = false;
    if (!silent)
        _notify(state_aspects::all);
}

QCoro::Task<> AppState::_loadUserData(bool silent)
{
    if (_isLoadingUserData)
        co_return;
    _isLoadingUserData = true;
    _isLoading = true;
    const int epoch = _scope.epoch();
    SupabaseService *service = _service();
    std::optional<AuthUser> user;
    if (service)
        user = service->currentUser();
    if (!user) {
        _isLoadingUserData = false;
        _isLoading = false;
        co_return;
    }
    if (!silent) {
        _lastError(std::nullopt);
        _notify(state_aspects::all);
    }
    _session->_setProfileEmail(user->email);
    QPointer<AppState> self(this);
    // The backend answers failures as values; what still throws is a record reader refusing a
    // malformed row, and a load that meets one ends here, reported once.
    try {
        co_await _loadStages(epoch, *user);
    } catch (const std::exception &error) {
        if (self && !self->_isDisposed)
            self->_reportError(QStringLiteral("loading Supabase user data"), error);
    }
    if (self)
        self->_endLoad(epoch, silent);
}

QCoro::Task<> AppState::_loadStages(int epoch, AuthUser user)
{
    SupabaseService *service = _service();
    NodeStore *store = _options.nodeStore ? static_cast<NodeStore *>(_options.nodeStore) : service;
    QPointer<AppState> self(this);
    const QString userId = user.id;
    // Started now, read after the workspace stage.
    QCoro::Task<Result<std::optional<QJsonObject>>> rowRead = service->loadUserPreferences(userId);

    // The workspace stage.
    emit loadStage(QStringLiteral("workspace"));
    const Result<std::optional<QString>> personal = co_await service->ensurePersonalWorkspace();
    if (!self || self->_scope.epoch() != epoch)
        co_return;
    if (!personal) {
        _reportError(QStringLiteral("ensuring the personal workspace"), personal.error().text,
                     QStringLiteral("app_state_error_workspace_load"));
        _isLoadingUserData = false;
        _isLoading = false;
        _notify(state_aspects::all);
        co_return;
    }
    WorkspacesStore &spaces = workspaces();
    const QString personalId = personal.value().value_or(QString());
    spaces._setPersonalWorkspaceId(personalId);
    if (spaces.workspaceId().isEmpty())
        spaces._setWorkspaceId(spaces._readStoredWorkspaceId().value_or(personalId));
    co_await spaces._loadWorkspaces();
    if (!self || self->_scope.epoch() != epoch)
        co_return;
    co_await spaces._storeActiveWorkspaceId();
    if (!self || self->_scope.epoch() != epoch)
        co_return;
    // Every later check also asks whether this is still the active workspace.
    const QString chosen = spaces.workspaceId();

    emit loadStage(QStringLiteral("preferences"));
    const Result<std::optional<QJsonObject>> row = co_await std::move(rowRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    settings().setPreferencesRowUser(row ? userId : QString());
    // Built before the await: GCC 12 destroys such a temporary twice inside co_await.
    std::optional<QJsonObject> rowFound;
    if (row)
        rowFound = row.value();
    co_await _applyPreferencesRow(rowFound, user.userMetadata, chosen, epoch);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (chosen.isEmpty())
        co_return;

    QCoro::Task<Result<QList<Project>>> projectsRead = service->loadProjects(chosen);
    QCoro::Task<Result<QList<Node>>> nodesRead = store->loadNodes(chosen);
    QCoro::Task<Result<QList<Edge>>> edgesRead = store->loadEdges(chosen);
    QCoro::Task<std::optional<QStringList>> areasRead = _loadAreasOrNull(chosen);
    QCoro::Task<Result<QList<NodeComment>>> commentsRead = service->loadNodeComments(chosen);
    QCoro::Task<Result<QList<CalendarAccount>>> calendarsRead =
        service->loadOwnCalendarAccounts(userId);
    QCoro::Task<Result<QList<EmailAccount>>> mailAccountsRead =
        service->loadOwnEmailAccounts(userId);
    AccountsStore &held = accounts();
    QCoro::Task<> linksRead = held._loadAccountLinks();

    emit loadStage(QStringLiteral("projects"));
    const Result<QList<Project>> projects = co_await std::move(projectsRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (projects && !projects.value().isEmpty()) {
        board()._setLoadedProjects(projects.value(), chosen);
    } else if (projects) {
        co_await _uploadDeviceProjects(chosen);
    }

    emit loadStage(QStringLiteral("nodes"));
    Result<QList<Node>> nodes = co_await std::move(nodesRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (!nodes) {
        // An empty board would pass for the user's own.
        _reportError(QStringLiteral("loading Supabase user data"), nodes.error().text,
                     QStringLiteral("app_state_error_workspace_load"));
        co_return;
    }
    board()._installNodes(NodeList::fromNodes(std::move(nodes).value()), chosen);

    emit loadStage(QStringLiteral("edges"));
    const Result<QList<Edge>> edges = co_await std::move(edgesRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (!edges) {
        _reportError(QStringLiteral("loading Supabase user data"), edges.error().text,
                     QStringLiteral("app_state_error_workspace_load"));
        co_return;
    }
    board()._setLoadedEdges(edges.value());

    emit loadStage(QStringLiteral("folders"));
    const std::optional<QStringList> areas = co_await std::move(areasRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    co_await _notes->_applyLoadedFolders(areas, chosen);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;

    _isLoading = false;
    _notify(state_aspects::all);
    emit loadStage(QStringLiteral("board complete"));

    emit loadStage(QStringLiteral("comments"));
    const Result<QList<NodeComment>> comments = co_await std::move(commentsRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (comments)
        board()._setLoadedComments(comments.value());
    emit loadStage(QStringLiteral("accounts"));
    const Result<QList<CalendarAccount>> calendars = co_await std::move(calendarsRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    std::optional<QList<CalendarAccount>> loadedCalendars;
    if (calendars)
        loadedCalendars = calendars.value();
    const Result<QList<EmailAccount>> mailAccounts = co_await std::move(mailAccountsRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    std::optional<QList<EmailAccount>> loadedMailAccounts;
    if (mailAccounts)
        loadedMailAccounts = mailAccounts.value();
    held._setLoadedAccounts(loadedCalendars, loadedMailAccounts);
    co_await std::move(linksRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    co_await held._migrateLegacyAccountSecrets();
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;

    QStringList mailAccountIds;
    for (const EmailAccount &account : held.emailAccounts()) {
        if (account.id)
            mailAccountIds.append(*account.id);
    }
    QCoro::Task<Result<QList<EmailMessage>>> messagesRead =
        service->loadEmailMessagesForAccounts(mailAccountIds);
    QCoro::Task<> meetingsRead = held._reloadMeetings();
    QCoro::Task<> m365Read = held.loadM365Data();
    QCoro::Task<> googleRead = held.loadGoogleData();
    emit loadStage(QStringLiteral("messages"));
    const Result<QList<EmailMessage>> messages = co_await std::move(messagesRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (messages)
        held._setLoadedMessages(messages.value());
    co_await std::move(meetingsRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    if (!held.allCalendarAccounts().isEmpty())
        held.syncAllCalendars(true);
    co_await std::move(m365Read);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;
    co_await std::move(googleRead);
    if (!self || self->_scope.overtaken(epoch, chosen))
        co_return;

    capacity()._loadVelocityHistory(epoch);
    if (!held.emailAccounts().isEmpty() || held.hasM365Mailbox())
        held.syncAllEmails(true);
}

QCoro::Task<> AppState::_applyPreferencesRow(std::optional<QJsonObject> row, QJsonObject metadata,
                                             QString loadingWorkspaceId, int epoch)
{
    const std::optional<QString> personal = workspaces().personalWorkspaceId();
    const bool foldersBelongHere = personal && *personal == loadingWorkspaceId;
    const PreferenceRowOutcome outcome =
        PreferenceRowApplier::apply(row, metadata, settings().values(), foldersBelongHere);
    _session->_setLoadedProfile(outcome.displayName, outcome.avatarPath);
    if (!row) {
        if (outcome.avatarPath)
            _session->_loadAvatarSignedUrl(epoch);
        co_return;
    }
    _session->_loadAvatarSignedUrl(epoch);

    settings().adoptLoadedValues(outcome.settings, outcome.fontNamed);
    QPointer<AppState> self(this);
    if (outcome.languageToStore) {
        QJsonObject columns;
        columns.insert(QStringLiteral("language"), *outcome.languageToStore);
        const Result<void> written = co_await _service()->saveUserPreferences(columns);
        if (!self)
            co_return;
        if (!written)
            _reportError(QStringLiteral("writing signup language"), written.error().text);
    }
    if (outcome.noteFolders)
        _notes->_setCustomFolders(*outcome.noteFolders);
    if (!outcome.groupTitles.isEmpty())
        board()._mergeGroupTitles(outcome.groupTitles);
    settings()._recalculateTheme();

    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        co_return;
    setting_table::writeLocalMirror(settings().values(), *prefs);
    const QString prefix = workspacePrefix(loadingWorkspaceId);
    // Folders and projects of another workspace must not land under this one's keys.
    if (outcome.noteFolders)
        prefs->setStringList(prefix + QStringLiteral("note_folders"), _notes->customFolders());
    if (board().projectsWorkspaceId() == loadingWorkspaceId) {
        QStringList entries;
        for (const Project &project : board().projects())
            entries.append(
                QString::fromUtf8(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact)));
        prefs->setStringList(prefix + QStringLiteral("user_projects"), entries);
    }
}

QCoro::Task<> AppState::_uploadDeviceProjects(QString workspaceId)
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        co_return;
    QList<Project> stored;
    std::optional<QStringList> entries =
        prefs->getStringList(workspacePrefix(workspaceId) + QStringLiteral("user_projects"));
    // The bare key predates workspaces; its projects were the personal workspace's.
    if (!entries && workspaces().personalWorkspaceId() == workspaceId)
        entries = prefs->getStringList(QStringLiteral("user_projects"));
    for (const QString &entry : entries.value_or(QStringList())) {
        // A project the device kept in an older shape is skipped, not the whole upload.
        try {
            stored.append(Project::fromJson(QJsonDocument::fromJson(entry.toUtf8()).object()));
        } catch (const std::exception &error) {
            _reportError(QStringLiteral("_loadUserData"), error);
        }
    }
    board()._setLoadedProjects(stored, workspaceId);
    QPointer<AppState> self(this);
    for (const Project &project : stored) {
        QJsonObject row = project.toJson();
        row.insert(QStringLiteral("workspace_id"), workspaceId);
        const Result<Project> written = co_await _service()->upsertProject(row);
        if (!self)
            co_return;
        if (!written)
            _reportError(QStringLiteral("_loadUserData"), written.error().text);
    }
}

QCoro::Task<std::optional<QStringList>> AppState::_loadAreasOrNull(QString workspaceId)
{
    std::optional<QStringList> names;
    QPointer<AppState> self(this);
    const Result<QStringList> loaded = co_await _service()->loadAreas(workspaceId);
    if (loaded)
        names = loaded.value();
    else if (self)
        self->_reportError(QStringLiteral("loading areas"), loaded.error().text);
    co_return names;
}
