// Projects of the active workspace: a device copy per workspace (so the board has colours and
// names before the backend answers), the settings' changes, and the lookups every screen uses.
#include "board/store/projects_store.h"

#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "settings/store/settings_store.h"

#include "preferences/preferences.h"
#include "records/node.h"
#include "services/record_rows.h"
#include "services/supabase_service.h"
#include "theme/color_utils.h"
#include "time/domain_clock.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace {

// Used bare while no workspace is active and behind a workspace prefix otherwise; _loadProjects
// also falls back to the bare key.
const QString kProjectsKey = QStringLiteral("user_projects");
// Bounds the climb in projectKeyOf to the node itself and 31 ancestors, so parent ids that form a
// loop cannot keep it running.
constexpr int kProjectKeyDepth = 32;

} // namespace

ProjectsStore::ProjectsStore(QObject *parent)
    : StateStore(parent)
{}

ProjectsStore::~ProjectsStore() = default;

// Two audiences: BoardStore forwards `noted` to its own listeners, while notify() reaches those of
// this store.
void ProjectsStore::_noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

// Shows the project at once, then writes the device copy, then the backend; a failed backend write
// is reported and the project stays. The parameter is taken by value because the coroutine still
// needs it after suspending.
QCoro::Task<> ProjectsStore::addProject(Project project)
{
    QList<Project> projects = _projects;
    projects.append(project);
    _projects = projects;
    _projectsWorkspaceId = _parts->boardScope().workspaceId();
    _noteChange(StateAspect::Projects | StateAspect::Nodes);
    // The store can be destroyed, or detached by BoardStore's destructor through setBoard(nullptr,
    // nullptr), while the coroutine waits; both are checked before members are used again.
    QPointer<ProjectsStore> self(this);
    co_await _saveProjects();
    if (self && _board)
        co_await _upsertProject(project, QStringLiteral("inserting project to Supabase"),
                                QStringLiteral("app_state_error_save_project"));
}

QCoro::Task<> ProjectsStore::updateProject(Project project)
{
    QList<Project> projects = _projects;
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const Project &p) { return p.id == project.id; });
    // An id that is not held ends here, before any notice or write.
    if (found == projects.end())
        co_return;
    *found = project;
    _projects = projects;
    _projectsWorkspaceId = _parts->boardScope().workspaceId();
    _noteChange(StateAspect::Projects | StateAspect::Nodes);
    QPointer<ProjectsStore> self(this);
    co_await _saveProjects();
    if (self && _board)
        co_await _upsertProject(project, QStringLiteral("updating project in Supabase"),
                                QStringLiteral("app_state_error_update_project"));
}

// Shared by adding and updating; `context` goes to the error report and `key` picks the message
// for the user. Without a workspace or a service it returns silently, leaving the project in
// memory and in the device copy.
QCoro::Task<> ProjectsStore::_upsertProject(Project project, QString context, QString key)
{
    if (_parts->boardScope().workspaceId().isEmpty() || !_parts->boardService())
        co_return;
    QJsonObject row = project.toJson();
    // The workspace is added to the row here, on top of what toJson() gives.
    row.insert(QStringLiteral("workspace_id"), _parts->boardScope().workspaceId());
    QPointer<ProjectsStore> self(this);
    const Result<Project> stored = co_await _parts->boardService()->upsertProject(row);
    if (self && _board && !stored)
        _parts->reportBoardError(context, stored.error().text, key);
}

// Works from the inside out: the project leaves the list and the filter, its nodes are detached,
// and only then are the device copy and the backend changed. A refused delete is reported without
// putting the project back.
QCoro::Task<> ProjectsStore::deleteProject(QString id)
{
    QList<Project> projects;
    for (const Project &project : std::as_const(_projects))
        if (project.id != id)
            projects.append(project);
    _projects = projects;
    _projectsWorkspaceId = _parts->boardScope().workspaceId();
    _board->filters().dropProject(id);
    // Ids are gathered first because updateNode changes the node list, which must not happen while
    // it is being iterated.
    QStringList detach;
    // A node can carry the project's id in either field, so both are compared here and both are
    // unset below.
    for (const NodePtr &node : _board->nodes())
        if (node->projectId == id || node->project == id)
            detach.append(node->id);
    // One time for the whole batch, so all nodes detached by this deletion carry the same
    // updatedAt.
    const QDateTime now = DomainClock::now();
    for (const QString &nodeId : std::as_const(detach)) {
        // Looked up again: an earlier update replaced the record.
        if (const NodePtr node = _board->nodes().find(nodeId))
            _board->updateNode(node->copyWith(
                NodeChanges{.updatedAt = now, .unsetProject = true, .unsetProjectId = true}));
    }
    _noteChange(StateAspect::Projects | StateAspect::Nodes);
    QPointer<ProjectsStore> self(this);
    co_await _saveProjects();
    if (!self || !_board || _parts->boardScope().workspaceId().isEmpty() || !_parts->boardService())
        co_return;
    const Result<void> deleted = co_await _parts->boardService()->deleteProject(id);
    if (self && _board && !deleted)
        _parts->reportBoardError(QStringLiteral("deleting project from Supabase"),
                                 deleted.error().text,
                                 QStringLiteral("app_state_error_delete_project"));
}

// Stores the whole list each time, one compact JSON string per project; without preferences it
// does nothing.
QCoro::Task<> ProjectsStore::_saveProjects()
{
    if (Preferences *prefs = _parts->boardPrefsOrNull()) {
        QStringList entries;
        for (const Project &project : std::as_const(_projects))
            entries.append(
                QString::fromUtf8(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact)));
        prefs->setStringList(_parts->boardScope().workspacePrefix() + kProjectsKey, entries);
    }
    co_return;
}

// Runs while BoardStore is being constructed and takes the workspace id from the preferences
// rather than from the load scope.
void ProjectsStore::_loadProjects()
{
    Preferences *prefs = _parts->boardPrefsOrNull();
    if (!prefs)
        return;
    const QString workspaceId =
        prefs->getString(QStringLiteral("active_workspace_id")).value_or(QString());
    // With the id "abc" the key is "ws_abc_user_projects"; without an id it is "user_projects".
    const QString key = workspaceId.isEmpty()
                            ? kProjectsKey
                            : QStringLiteral("ws_") + workspaceId + QLatin1Char('_') + kProjectsKey;
    // Only a missing entry leads to the bare key: a stored empty list counts as an answer and does
    // not fall back.
    std::optional<QStringList> entries = prefs->getStringList(key);
    if (!entries)
        entries = prefs->getStringList(kProjectsKey);
    QList<Project> read;
    // Each entry stands alone: one that cannot be read is reported and skipped, and the rest still
    // load. Text that is not valid JSON reaches the reader as an empty object.
    for (const QString &entry : entries.value_or(QStringList())) {
        const Result<Project> project = record_rows::one<Project>(
            QJsonDocument::fromJson(entry.toUtf8()).object(), QStringLiteral("projects"));
        if (project)
            read.append(project.value());
        else
            _parts->reportBoardError(QStringLiteral("_loadProjects"), project.error().text);
    }
    // With nothing readable the held list and its workspace id stay as they were, and no notice
    // goes out.
    if (read.isEmpty())
        return;
    _projects = read;
    _projectsWorkspaceId = workspaceId;
    _noteChange(StateAspect::Projects | StateAspect::Nodes);
}

void ProjectsStore::loadFromDevice()
{
    _loadProjects();
    _loadGroupTitles();
}

// Gives no notice of its own; clearWorkspaceData sends one for the whole board once everything is
// emptied. The device copy stays.
void ProjectsStore::clear()
{
    _projects.clear();
    _projectsWorkspaceId.clear();
}

void ProjectsStore::setLoadedProjects(const QList<Project> &projects, const QString &workspaceId)
{
    _projects = projects;
    _projectsWorkspaceId = workspaceId;
    // The load notes nothing else on the board before its nodes, turns later: without this the
    // project filter of a page that outlived a sign-out or a switch stayed hidden.
    _noteChange(StateAspect::Projects);
}

// Accepts an id, compared exactly, or a name in any case: "HOME" finds a project named "Home". The
// first match in list order wins, whether by id or by name.
std::optional<Project> ProjectsStore::getProjectById(const std::optional<QString> &key) const
{
    if (!key || key->isEmpty())
        return std::nullopt;
    const QString lowered = key->toLower();
    for (const Project &project : _projects)
        if (project.id == *key || project.name.toLower() == lowered)
            return project;
    return std::nullopt;
}

// The primary colour stands in twice: for a key that matches no project, and as the fallback
// handed to the hex conversion.
QRgb ProjectsStore::getProjectColor(const std::optional<QString> &key) const
{
    const std::optional<Project> project = getProjectById(key);
    if (!project)
        return _parts->boardSettings().primaryColor();
    return color_utils::hexToColor(project->color, _parts->boardSettings().primaryColor());
}

// Climbs from the node towards the root and returns the first non-empty key, so a subtask without
// a project takes that of its nearest ancestor that has one. The result is a raw key, not checked
// against the held projects.
std::optional<QString> ProjectsStore::projectKeyOf(const Node &node) const
{
    const Node *current = &node;
    // Keeps the ancestor alive while `current` points at it as a plain pointer.
    NodePtr holder;
    for (int level = 0; level < kProjectKeyDepth && current; ++level) {
        // A projectId that is set but empty hides `project` on the same node; the climb then goes
        // on to the parent.
        const QString key =
            current->projectId ? *current->projectId : current->project.value_or(QString());
        if (!key.isEmpty())
            return key;
        if (!current->parentId || current->parentId->isEmpty())
            return std::nullopt;
        holder = _board->nodes().find(*current->parentId);
        // A parent that is not on the board gives null here, which ends the loop with no key.
        current = holder.get();
    }
    return std::nullopt;
}
