// Workspaces: the list, the active and the personal one, creating, updating and deleting.
#include "workspaces/workspaces_store.h"

#include "messages/state_messages.h"
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
#include "store/state_log.h"
#include "theme/color_utils.h"
#include "time/date_utils.h"

#include <QPointer>

namespace {

// The device key that carries the active workspace over a restart: storeActiveWorkspaceId() writes
// it and _readStoredWorkspaceId() reads it.
const QString kActiveWorkspaceKey = QStringLiteral("active_workspace_id");

// The device's own hours and days of a workspace replace the row's where they are stored.
Workspace withDeviceSettings(const Workspace &workspace, const Preferences &prefs)
{
    // The keys must stay spelled as work_time::workspaceKey() and its suffixes spell them, such as
    // "workspace_a1_work_start_hour" for the id "a1"; otherwise entries stored under those keys
    // are not found here.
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

WorkspacesStore::WorkspacesStore(SupabaseService *service, Preferences *preferences,
                                 StateMessages &messages, SettingsStore &settings, LoadScope &scope,
                                 WorkspacesHost &host, QObject *parent)
    : StateStore(parent)
    , _service(service)
    , _preferences(preferences)
    , _messages(messages)
    , _settings(settings)
    , _scope(scope)
    , _host(host)
{}

WorkspacesStore::~WorkspacesStore() = default;

// Silences the change signal but cancels no request: a coroutine still waiting resumes later and
// makes its own checks.
void WorkspacesStore::dispose()
{
    stopNotifying();
}

// The preferences given to the constructor win over the shared ones. The result can be null, so
// callers test it before use.
Preferences *WorkspacesStore::_prefsOrNull() const
{
    return _preferences ? _preferences : app_main::sharedPrefsOrNull();
}

void WorkspacesStore::_reportError(const QString &context, const QString &error,
                                   const std::optional<QString> &userKey)
{
    _messages.reportError(lcStateWorkspaces(), context, error, userKey);
}

void WorkspacesStore::_reportError(const QString &context, const std::exception &error)
{
    _messages.reportError(lcStateWorkspaces(), context, error);
}

// Writes the id into the shared scope but leaves the epoch alone, so load() can set it midway
// without overtaking itself.
void WorkspacesStore::setWorkspaceId(const QString &id)
{
    _scope.setWorkspaceId(id);
    // The work window is the active workspace's.
    notify(StateAspect::Workspaces | StateAspect::WorkHours | StateAspect::Capacity);
}

void WorkspacesStore::setPersonalWorkspaceId(const QString &id)
{
    _personalWorkspaceId = id;
    notify(StateAspect::Workspaces);
}

void WorkspacesStore::setSwitching(bool on)
{
    _isSwitchingWorkspace = on;
    notify(StateAspect::Workspaces);
}

// Falls back to the first workspace while the scope's id is empty or not in the list, so the
// result's id can differ from the scope's. None only when the list is empty.
std::optional<Workspace> WorkspacesStore::activeWorkspace() const
{
    if (const auto found = getWorkspaceById(_scope.workspaceId()))
        return found;
    if (!_workspaces.isEmpty())
        return _workspaces.first();
    return std::nullopt;
}

// The first workspace of the list stands in until an id is known, the same rule by which
// setLoadedWorkspaces() chooses it.
std::optional<QString> WorkspacesStore::personalWorkspaceId() const
{
    if (!_personalWorkspaceId.isEmpty())
        return _personalWorkspaceId;
    if (!_workspaces.isEmpty())
        return _workspaces.first().id;
    return std::nullopt;
}

// Gives a copy: changing it leaves the list as it is, and updateWorkspace() puts a changed one
// back.
std::optional<Workspace> WorkspacesStore::getWorkspaceById(const QString &id) const
{
    for (const Workspace &workspace : _workspaces) {
        if (workspace.id == id)
            return workspace;
    }
    return std::nullopt;
}

QRgb WorkspacesStore::getWorkspaceColor(const QString &workspaceId) const
{
    const QRgb accent = _settings.primaryAccentColor();
    const auto workspace = getWorkspaceById(workspaceId);
    return workspace ? color_utils::hexToColor(workspace->color, accent) : accent;
}

// Runs in a fixed order: make sure of the personal workspace, choose an active id, read the list,
// store the id. The answer is false when the first step fails or the store or epoch moved on. A
// failed list read is reported by _loadWorkspaces() and does not make it false.
QCoro::Task<bool> WorkspacesStore::load()
{
    const int epoch = _scope.epoch();
    QPointer<WorkspacesStore> self(this);
    const Result<std::optional<QString>> personal = co_await _service->ensurePersonalWorkspace();
    // The store may have been destroyed during the await, so self is tested before the member
    // _scope is read. The same order is needed after each await.
    if (!self || _scope.epoch() != epoch)
        co_return false;
    if (!personal) {
        _reportError(QStringLiteral("ensuring the personal workspace"), personal.error().text,
                     QStringLiteral("app_state_error_workspace_load"));
        co_return false;
    }
    const QString personalId = personal.value().value_or(QString());
    setPersonalWorkspaceId(personalId);
    // An id already active is kept. Otherwise the id stored on the device wins over the personal
    // one; should it name a workspace no longer in the list, setLoadedWorkspaces() replaces it.
    if (_scope.workspaceId().isEmpty())
        setWorkspaceId(_readStoredWorkspaceId().value_or(personalId));
    co_await _loadWorkspaces();
    if (!self || _scope.epoch() != epoch)
        co_return false;
    // Stored only after the list was read, because that step can still change the active id.
    co_await storeActiveWorkspaceId();
    co_return self &&_scope.epoch() == epoch;
}

// Tells which workspace load() would open before it has run; none means that it would take the
// personal one.
std::optional<QString> WorkspacesStore::expectedWorkspaceId() const
{
    if (!_scope.workspaceId().isEmpty())
        return _scope.workspaceId();
    return _readStoredWorkspaceId();
}

QCoro::Task<> WorkspacesStore::_loadWorkspaces()
{
    SupabaseService *service = _service;
    if (!service)
        co_return;
    QPointer<WorkspacesStore> self(this);
    const int epoch = _scope.epoch();
    const Result<QList<Workspace>> loaded = co_await service->loadWorkspaces();
    // A sign-out or switch meanwhile: the list may be another user's.
    if (!self || self->_scope.epoch() != epoch)
        co_return;
    // On a failure the list held so far stays in place.
    if (!loaded) {
        _reportError(QStringLiteral("loading workspaces"), loaded.error().text);
        co_return;
    }
    setLoadedWorkspaces(loaded.value());
}

// Takes over a list read from the service and brings the personal and active ids in line with it.
// setWorkspaces() by contrast takes its list as it stands, without device settings and without
// touching either id.
void WorkspacesStore::setLoadedWorkspaces(const QList<Workspace> &loaded)
{
    QList<Workspace> workspaces;
    Preferences *prefs = _prefsOrNull();
    for (const Workspace &workspace : loaded)
        workspaces.append(prefs ? withDeviceSettings(workspace, *prefs) : workspace);
    _workspaces = workspaces;
    // The first workspace in the list counts as the personal one and replaces the id that load()
    // set before. An empty list leaves that id as it was.
    if (!_workspaces.isEmpty())
        _personalWorkspaceId = _workspaces.first().id;
    // The active id must name a listed workspace: with "b" active and a list of "a" and "c", "a"
    // becomes active. The scope is set directly since the notify() below covers the same aspects
    // as setWorkspaceId().
    if (_scope.workspaceId().isEmpty() || !getWorkspaceById(_scope.workspaceId()))
        _scope.setWorkspaceId(_workspaces.isEmpty() ? _personalWorkspaceId
                                                    : _workspaces.first().id);
    notify(StateAspect::Workspaces | StateAspect::WorkHours | StateAspect::Capacity);
}

void WorkspacesStore::setWorkspaces(QList<Workspace> workspaces)
{
    _workspaces = std::move(workspaces);
    notify(StateAspect::Workspaces | StateAspect::WorkHours | StateAspect::Capacity);
}

std::optional<QString> WorkspacesStore::_readStoredWorkspaceId() const
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return std::nullopt;
    const std::optional<QString> stored = prefs->getString(kActiveWorkspaceKey);
    // An empty text counts as nothing stored; otherwise load() would take it as an id and never
    // reach the personal one.
    if (stored && !stored->isEmpty())
        return stored;
    return std::nullopt;
}

QCoro::Task<> WorkspacesStore::storeActiveWorkspaceId()
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        co_return;
    // Without an active workspace the key is removed, so no earlier id is picked up at the next
    // load.
    if (_scope.workspaceId().isEmpty())
        prefs->remove(kActiveWorkspaceKey);
    else
        prefs->setString(kActiveWorkspaceKey, _scope.workspaceId());
}

// The texts are taken by value because the coroutine outlives the call; references could dangle
// after the await.
QCoro::Task<std::optional<Workspace>> WorkspacesStore::createWorkspace(QString color, QString name)
{
    SupabaseService *service = _service;
    std::optional<Workspace> made;
    if (!service)
        co_return made;
    QPointer<WorkspacesStore> self(this);
    const Result<std::optional<Workspace>> answer = co_await service->createWorkspace(color, name);
    if (!self)
        co_return made;
    if (!answer) {
        self->_reportError(QStringLiteral("creating workspace"), answer.error().text,
                           QStringLiteral("app_state_could_create_workspace"));
        co_return made;
    }
    // An answer that succeeds without a workspace ends quietly, with no message to the user.
    if (!answer.value())
        co_return made;
    // Read again through the row form, so the device defaults apply.
    made = Workspace::fromJson(answer.value()->toJson());
    QList<Workspace> workspaces = self->_workspaces;
    workspaces.append(*made);
    // Listed before the switch, so that getWorkspaceById() finds the new workspace while the host
    // loads it.
    self->_workspaces = workspaces;
    self->notify(StateAspect::Workspaces);
    co_await self->_host.switchWorkspace(made->id);
    // Nothing of the store is touched after the switch, which may have outlasted it; the result
    // lives in the coroutine itself.
    co_return made;
}

// Shows the change at once and writes it afterwards. A failed write is reported while the list
// keeps the new values. An id that is not in the list is ignored, and without a service the change
// stays local.
QCoro::Task<> WorkspacesStore::updateWorkspace(Workspace workspace)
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
    notify(StateAspect::Workspaces | StateAspect::WorkHours | StateAspect::Capacity);
    SupabaseService *service = _service;
    if (!service)
        co_return;
    QPointer<WorkspacesStore> self(this);
    const QJsonObject row = workspace.toJson();
    const Result<void> written = co_await service->updateWorkspace(row);
    if (self && !written)
        self->_reportError(QStringLiteral("updating workspace"), written.error().text,
                           QStringLiteral("app_state_could_save_workspace"));
}

// Works the other way round from updateWorkspace(): the list changes only once the service has
// confirmed, so a failure leaves the workspace shown.
QCoro::Task<> WorkspacesStore::deleteWorkspace(QString id)
{
    const std::optional<QString> personal = personalWorkspaceId();
    // Refuses the personal workspace and also the last one, so that a workspace always remains to
    // switch to.
    if ((personal && id == *personal) || _workspaces.size() < 2) {
        _messages.setLastError(QStringLiteral("app_state_personal_workspace_cannot_deleted"));
        notify(state_aspects::all);
        co_return;
    }
    const bool wasActive = id == _scope.workspaceId();
    QList<Workspace> remaining;
    for (const Workspace &workspace : _workspaces) {
        if (workspace.id != id)
            remaining.append(workspace);
    }
    SupabaseService *service = _service;
    // Guards first() below, which must not be called on an empty list.
    if (!service || remaining.isEmpty())
        co_return;
    const QString nextId = remaining.first().id;
    QPointer<WorkspacesStore> self(this);
    const Result<void> deleted = co_await service->deleteWorkspace(id);
    if (!self)
        co_return;
    if (!deleted) {
        self->_reportError(QStringLiteral("deleting workspace"), deleted.error().text,
                           QStringLiteral("app_state_could_delete_workspace"));
        co_return;
    }
    self->_workspaces = remaining;
    // Follows the rule of setLoadedWorkspaces(): the first workspace is the personal one.
    self->_personalWorkspaceId = remaining.first().id;
    self->notify(StateAspect::Workspaces);
    // Removing a workspace that is not active leaves the board as it is; the host only reads the
    // accounts homed there again.
    if (!wasActive) {
        co_await self->_host.workspaceRemoved();
        co_return;
    }
    self->setSwitching(false);
    co_await self->_host.switchWorkspace(nextId);
}
