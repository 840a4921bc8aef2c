// Projects of the active workspace: a device copy per workspace (so the board has colours and
// names before the backend answers), the settings' changes, and the lookups every screen uses.
#include "board/board_store.h"
#include "board/filters_store.h"
#include "settings/settings_store.h"

#include "records/node.h"
#include "services/record_rows.h"
#include "services/supabase_service.h"
#include "settings/preferences.h"
#include "theme/color_utils.h"
#include "time/domain_clock.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace {

const QString kProjectsKey = QStringLiteral("user_projects");
// Limits the climb in projectKeyOf(), so a circle of parents still ends.
constexpr int kProjectKeyDepth = 32;

} // namespace

// Shows the project first, then saves the device copy, then sends it to the backend. If the
// backend refuses it, the error is reported and the project stays in the list.
QCoro::Task<> BoardStore::addProject(Project project)
{
    QList<Project> projects = _projects;
    projects.append(project);
    _projects = projects;
    // Records which workspace the list in memory belongs to; each change of the list sets it along
    // with the list.
    _projectsWorkspaceId = _workspaceId();
    _notify(StateAspect::Projects | StateAspect::Nodes);
    // The store may be destroyed while the coroutine waits, so members are touched afterwards only
    // if this pointer still holds.
    QPointer<BoardStore> self(this);
    co_await _saveProjects();
    if (self)
        co_await _upsertProject(project, QStringLiteral("inserting project to Supabase"),
                                QStringLiteral("app_state_error_save_project"));
}

QCoro::Task<> BoardStore::updateProject(Project project)
{
    QList<Project> projects = _projects;
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const Project &p) { return p.id == project.id; });
    // An unknown id changes nothing: no notice, no saving and no request to the backend.
    if (found == projects.end())
        co_return;
    *found = project;
    _projects = projects;
    _projectsWorkspaceId = _workspaceId();
    _notify(StateAspect::Projects | StateAspect::Nodes);
    QPointer<BoardStore> self(this);
    co_await _saveProjects();
    if (self)
        co_await _upsertProject(project, QStringLiteral("updating project in Supabase"),
                                QStringLiteral("app_state_error_update_project"));
}

QCoro::Task<> BoardStore::_upsertProject(Project project, QString context, QString key)
{
    // Without a workspace or service the change stays on the device and no error is reported.
    if (_workspaceId().isEmpty() || !_service())
        co_return;
    QJsonObject row = project.toJson();
    // The row is stamped with the workspace active at this moment, replacing any such value from
    // the project itself.
    row.insert(QStringLiteral("workspace_id"), _workspaceId());
    QPointer<BoardStore> self(this);
    const Result<Project> stored = co_await _service()->upsertProject(row);
    if (self && !stored)
        _reportError(context, stored.error().text, key);
}

// Removes the project from the list and the filter, detaches its nodes, saves the device copy and
// last asks the backend. A backend failure is reported but does not bring the project back.
QCoro::Task<> BoardStore::deleteProject(QString id)
{
    QList<Project> projects;
    for (const Project &project : std::as_const(_projects))
        if (project.id != id)
            projects.append(project);
    _projects = projects;
    _projectsWorkspaceId = _workspaceId();
    // Otherwise the board could stay filtered by a project that can no longer be picked.
    _filters.dropProject(id);
    QStringList detach;
    // Ids are gathered first because updateNode() replaces records in the list this loop walks. A
    // node counts as attached when either of its two project fields holds the id.
    for (const NodePtr &node : _nodeList)
        if (node->projectId == id || node->project == id)
            detach.append(node->id);
    // One time for all detached nodes, so they carry the same change stamp.
    const QDateTime now = DomainClock::now();
    for (const QString &nodeId : std::as_const(detach)) {
        // Looked up again: an earlier update replaced the record.
        if (const NodePtr node = _nodeList.find(nodeId))
            updateNode(node->copyWith(
                NodeChanges{.updatedAt = now, .unsetProject = true, .unsetProjectId = true}));
    }
    _notify(StateAspect::Projects | StateAspect::Nodes);
    QPointer<BoardStore> self(this);
    co_await _saveProjects();
    if (!self || _workspaceId().isEmpty() || !_service())
        co_return;
    const Result<void> deleted = co_await _service()->deleteProject(id);
    if (self && !deleted)
        _reportError(QStringLiteral("deleting project from Supabase"), deleted.error().text,
                     QStringLiteral("app_state_error_delete_project"));
}

QCoro::Task<> BoardStore::_saveProjects()
{
    if (Preferences *prefs = _prefsOrNull()) {
        QStringList entries;
        for (const Project &project : std::as_const(_projects))
            entries.append(
                QString::fromUtf8(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact)));
        // Writes the whole list each time, one compact JSON text per project, under the prefix of
        // the workspace.
        prefs->setStringList(_scope.workspacePrefix() + kProjectsKey, entries);
    }
    co_return;
}

void BoardStore::_loadProjects()
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return;
    const QString workspaceId =
        prefs->getString(QStringLiteral("active_workspace_id")).value_or(QString());
    // For a workspace abc this gives ws_abc_user_projects. It has to name the entry that
    // _saveProjects() writes, or saved projects would not be found again.
    const QString key = workspaceId.isEmpty()
                            ? kProjectsKey
                            : QStringLiteral("ws_") + workspaceId + QLatin1Char('_') + kProjectsKey;
    std::optional<QStringList> entries = prefs->getStringList(key);
    // The key without a workspace is tried only when the workspace has no list at all; a list that
    // is present but empty does not lead here.
    if (!entries)
        entries = prefs->getStringList(kProjectsKey);
    QList<Project> read;
    for (const QString &entry : entries.value_or(QStringList())) {
        const Result<Project> project = record_rows::one<Project>(
            QJsonDocument::fromJson(entry.toUtf8()).object(), QStringLiteral("projects"));
        // An entry that cannot be read is reported and skipped, so one bad record does not cost
        // the others.
        if (project)
            read.append(project.value());
        else
            _reportError(QStringLiteral("_loadProjects"), project.error().text);
    }
    // With nothing readable, the current list and its workspace stay untouched and no notice goes
    // out.
    if (read.isEmpty())
        return;
    _projects = read;
    _projectsWorkspaceId = workspaceId;
    _notify(StateAspect::Projects | StateAspect::Nodes);
}

std::optional<Project> BoardStore::getProjectById(const std::optional<QString> &key) const
{
    if (!key || key->isEmpty())
        return std::nullopt;
    // Ids must match exactly, names regardless of case, so "home" finds a project named Home. The
    // first project in list order that matches either way wins.
    const QString lowered = key->toLower();
    for (const Project &project : _projects)
        if (project.id == *key || project.name.toLower() == lowered)
            return project;
    return std::nullopt;
}

QRgb BoardStore::getProjectColor(const std::optional<QString> &key) const
{
    const std::optional<Project> project = getProjectById(key);
    // An unknown project gets the primary colour, which is also passed as the fallback for the
    // project's own colour text.
    if (!project)
        return _settings.primaryColor();
    return color_utils::hexToColor(project->color, _settings.primaryColor());
}

// Takes the node's own project or, failing that, the nearest ancestor's. A task without one under
// a goal in project P yields P.
std::optional<QString> BoardStore::projectKeyOf(const Node &node) const
{
    const Node *current = &node;
    NodePtr holder;
    for (int level = 0; level < kProjectKeyDepth && current; ++level) {
        // projectId goes first whenever it is set. If it is set but empty, the project field is
        // not consulted and the climb goes on to the parent.
        const QString key =
            current->projectId ? *current->projectId : current->project.value_or(QString());
        if (!key.isEmpty())
            return key;
        if (!current->parentId || current->parentId->isEmpty())
            return std::nullopt;
        // holder keeps the parent record alive while current points into it. A parent missing from
        // the list makes current null and ends the loop.
        holder = _nodeList.find(*current->parentId);
        current = holder.get();
    }
    return std::nullopt;
}
