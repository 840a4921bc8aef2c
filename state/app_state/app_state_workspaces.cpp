// Workspaces: the list, the active and the personal one, switching, creating, updating and
// deleting.
#include "app_state/app_state.h"
#include "board/board_store.h"
#include "settings/settings_store.h"

#include "accounts/accounts_store.h"
#include "notes/notes_store.h"

#include "services/supabase_service.h"
#include "settings/preferences.h"
#include "theme/color_utils.h"
#include "time/date_utils.h"

#include <QPointer>

namespace {

const QString kActiveWorkspaceKey = QStringLiteral("active_workspace_id");

// The device's own hours and days of a workspace replace the row's where they are stored.
Workspace withDeviceSettings(const Workspace &workspace, const Preferences &prefs)
{
    const QString base = QStringLiteral("workspace_") + workspace.id;
    Workspace::Changes changes;
    changes.workStartHour = prefs.getInt(base + QStringLiteral("_work_start_hour"));
    changes.workEndHour = prefs.getInt(base + QStringLiteral("_work_end_hour"));
    changes.railStartHour = prefs.getInt(base + QStringLiteral("_rail_start_hour"));
    changes.railEndHour = prefs.getInt(base + QStringLiteral("_rail_end_hour"));
    changes.workDays =
        date_utils::parseWorkDays(prefs.getStringList(base + QStringLiteral("_work_days")));
    return workspace.copyWith(changes);
}

} // namespace

std::optional<Workspace> AppState::activeWorkspace() const
{
    if (const auto found = getWorkspaceById(_workspaceId))
        return found;
    if (!_workspaces.isEmpty())
        return _workspaces.first();
    return std::nullopt;
}

std::optional<QString> AppState::personalWorkspaceId() const
{
    if (!_personalWorkspaceId.isEmpty())
        return _personalWorkspaceId;
    if (!_workspaces.isEmpty())
        return _workspaces.first().id;
    return std::nullopt;
}

std::optional<Workspace> AppState::getWorkspaceById(const QString &id) const
{
    for (const Workspace &workspace : _workspaces) {
        if (workspace.id == id)
            return workspace;
    }
    return std::nullopt;
}

QRgb AppState::getWorkspaceColor(const QString &workspaceId) const
{
    const QRgb accent = settings().primaryAccentColor();
    const auto workspace = getWorkspaceById(workspaceId);
    return workspace ? color_utils::hexToColor(workspace->color, accent) : accent;
}

QCoro::Task<> AppState::_loadWorkspaces()
{
    SupabaseService *service = _service();
    if (!service)
        co_return;
    QPointer<AppState> self(this);
    const int epoch = _loadEpoch;
    const Result<QList<Workspace>> loaded = co_await service->loadWorkspaces();
    // A sign-out or switch meanwhile: the list may be another user's.
    if (!self || self->_loadEpoch != epoch)
        co_return;
    if (!loaded) {
        _reportError(QStringLiteral("loading workspaces"), loaded.error().text);
        co_return;
    }
    QList<Workspace> workspaces;
    try {
        Preferences *prefs = _prefsOrNull();
        for (const Workspace &workspace : loaded.value())
            workspaces.append(prefs ? withDeviceSettings(workspace, *prefs) : workspace);
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("loading workspaces"), error);
        co_return;
    }
    _workspaces = workspaces;
    if (!_workspaces.isEmpty())
        _personalWorkspaceId = _workspaces.first().id;
    if (_workspaceId.isEmpty() || !getWorkspaceById(_workspaceId))
        _workspaceId = _workspaces.isEmpty() ? _personalWorkspaceId : _workspaces.first().id;
}

std::optional<QString> AppState::_readStoredWorkspaceId() const
{
    try {
        Preferences *prefs = _prefsOrNull();
        if (!prefs)
            return std::nullopt;
        const std::optional<QString> stored = prefs->getString(kActiveWorkspaceKey);
        if (stored && !stored->isEmpty())
            return stored;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

QCoro::Task<> AppState::_storeActiveWorkspaceId()
{
    try {
        Preferences *prefs = _prefsOrNull();
        if (!prefs)
            co_return;
        if (_workspaceId.isEmpty())
            prefs->remove(kActiveWorkspaceKey);
        else
            prefs->setString(kActiveWorkspaceKey, _workspaceId);
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("_storeActiveWorkspaceId"), error);
    }
}

QCoro::Task<> AppState::switchWorkspace(QString id)
{
    if (id == _workspaceId || _isSwitchingWorkspace)
        co_return;
    // A load still under way belongs to the old workspace: overtake it at once, so that it
    // installs nothing under the new id and the switch's own load can start now.
    ++_loadEpoch;
    _isLoadingUserData = false;
    const int epoch = _loadEpoch;
    _isSwitchingWorkspace = true;
    _isLoading = true;
    _clearWorkspaceScopedState();
    _workspaceId = id;
    _notify(state_aspects::all);
    QPointer<AppState> self(this);
    co_await _storeActiveWorkspaceId();
    if (!self)
        co_return;
    co_await self->_loadUserData(true);
    if (!self)
        co_return;
    self->_isSwitchingWorkspace = false;
    // A sign-out (and a newer load) may own the flag by now.
    if (self->_loadEpoch == epoch)
        self->_isLoading = false;
    self->_notify(state_aspects::all);
}

void AppState::_clearWorkspaceScopedState()
{
    board()._clearWorkspaceData(false);
    _clearCapacityAndMeetings();
    _accounts->_clearWorkspaceData();
    _notes->_resetFolders();
}

QCoro::Task<std::optional<Workspace>> AppState::createWorkspace(QString color, QString name)
{
    SupabaseService *service = _service();
    std::optional<Workspace> made;
    if (!service)
        co_return made;
    QPointer<AppState> self(this);
    const Result<std::optional<Workspace>> answer = co_await service->createWorkspace(color, name);
    if (!self)
        co_return made;
    if (!answer) {
        self->_reportError(QStringLiteral("creating workspace"), answer.error().text,
                           QStringLiteral("app_state_could_create_workspace"));
        co_return made;
    }
    if (!answer.value())
        co_return made;
    // Read again through the row form, so the device defaults apply.
    made = Workspace::fromJson(answer.value()->toJson());
    QList<Workspace> workspaces = self->_workspaces;
    workspaces.append(*made);
    self->_workspaces = workspaces;
    self->_notify(StateAspect::Workspaces);
    co_await self->switchWorkspace(made->id);
    co_return made;
}

QCoro::Task<> AppState::updateWorkspace(Workspace workspace)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < _workspaces.size() && index < 0; ++i) {
        if (_workspaces.at(i).id == workspace.id)
            index = i;
    }
    if (index < 0)
        co_return;
    QList<Workspace> workspaces = _workspaces;
    workspaces[index] = workspace;
    _workspaces = workspaces;
    _notify(StateAspect::Workspaces | StateAspect::WorkHours | StateAspect::Capacity);
    SupabaseService *service = _service();
    if (!service)
        co_return;
    QPointer<AppState> self(this);
    const QJsonObject row = workspace.toJson();
    const Result<void> written = co_await service->updateWorkspace(row);
    if (self && !written)
        self->_reportError(QStringLiteral("updating workspace"), written.error().text,
                           QStringLiteral("app_state_could_save_workspace"));
}

QCoro::Task<> AppState::deleteWorkspace(QString id)
{
    const std::optional<QString> personal = personalWorkspaceId();
    if ((personal && id == *personal) || _workspaces.size() < 2) {
        _lastError(QStringLiteral("app_state_personal_workspace_cannot_deleted"));
        _notify(state_aspects::all);
        co_return;
    }
    const bool wasActive = id == _workspaceId;
    QList<Workspace> remaining;
    for (const Workspace &workspace : _workspaces) {
        if (workspace.id != id)
            remaining.append(workspace);
    }
    SupabaseService *service = _service();
    if (!service || remaining.isEmpty())
        co_return;
    const QString nextId = remaining.first().id;
    QPointer<AppState> self(this);
    const Result<void> deleted = co_await service->deleteWorkspace(id);
    if (!self)
        co_return;
    if (!deleted) {
        self->_reportError(QStringLiteral("deleting workspace"), deleted.error().text,
                           QStringLiteral("app_state_could_delete_workspace"));
        co_return;
    }
    self->_workspaces = remaining;
    self->_personalWorkspaceId = remaining.first().id;
    if (!wasActive) {
        co_await self->accounts()._reloadAccountsAndLinks(self->_sessionUserId);
        if (self)
            self->_notify(state_aspects::all);
        co_return;
    }
    self->_isSwitchingWorkspace = false;
    co_await self->switchWorkspace(nextId);
}
