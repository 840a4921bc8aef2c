// What an export writes: each workspace in the records' own JSON forms.
#include "app_state/app_state.h"

#include "services/supabase_service.h"
#include "sync/write_tracking_node_store.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

namespace {

// Works for any record type with a const toJson(). The rows keep the order of the records, and an
// empty list gives an empty list.
template<typename Record> QList<QJsonObject> jsonOf(const QList<Record> &records)
{
    QList<QJsonObject> rows;
    rows.reserve(records.size());
    for (const Record &record : records)
        rows.append(record.toJson());
    return rows;
}

// Fills only the workspace's own fields. The lists of records stay empty until the caller adds
// them, so both ways of building an export start from the same frame.
ExportWorkspace frameOf(const Workspace &workspace)
{
    ExportWorkspace exported;
    exported.id = workspace.id;
    exported.name = workspace.name;
    exported.color = workspace.color;
    exported.icon = workspace.icon;
    return exported;
}

// A read that failed, naming the workspace it was for.
BackendFailure failedFor(const Workspace &workspace, const BackendFailure &failure)
{
    // Changed on a copy, so the failure's other fields reach the caller as they were. For a
    // workspace "Home" and the text "timeout", the text becomes: Could not read the workspace
    // "Home": timeout.
    BackendFailure named = failure;
    const QString prefix =
        QStringLiteral("Could not read the workspace \"") + workspace.name + QStringLiteral("\": ");
    named.message = prefix + failure.message;
    named.text = prefix + failure.text;
    return named;
}

} // namespace

// Built from what the state holds, without a request. Its folders come from noteFolders(), which
// also lists "General Notes" and the areas found on nodes, while another workspace's folders are
// the stored areas.
ExportWorkspace AppState::_activeExportWorkspace(const Workspace &workspace) const
{
    ExportWorkspace exported = frameOf(workspace);
    exported.projects = jsonOf(_projects);
    exported.folders = noteFolders();
    exported.items.reserve(_nodeList.size());
    for (const NodePtr &node : _nodeList)
        exported.items.append(node->toJson());
    exported.comments = jsonOf(_comments);
    exported.links = jsonOf(_edges);
    return exported;
}

// Reads one kind of record after another and stops at the first failure. The workspace is taken by
// value because it is still read after the awaits.
QCoro::Task<Result<ExportWorkspace>> AppState::_readExportWorkspace(Workspace workspace)
{
    // Fetched before the first await. Nothing after it touches a member of the state, so the check
    // that the state still lives is left to the caller.
    SupabaseService *service = _service();
    // Nodes and relations come the way the board reads them.
    NodeStore *store = _seams.nodeStore ? static_cast<NodeStore *>(_seams.nodeStore) : service;
    ExportWorkspace exported = frameOf(workspace);
    const Result<QList<Node>> nodes = co_await store->loadNodes(workspace.id);
    if (!nodes)
        co_return failedFor(workspace, nodes.error());
    exported.items = jsonOf(nodes.value());
    const Result<QList<Project>> projects = co_await service->loadProjects(workspace.id);
    if (!projects)
        co_return failedFor(workspace, projects.error());
    exported.projects = jsonOf(projects.value());
    const Result<QList<NodeComment>> comments = co_await service->loadNodeComments(workspace.id);
    if (!comments)
        co_return failedFor(workspace, comments.error());
    exported.comments = jsonOf(comments.value());
    const Result<QList<Edge>> edges = co_await store->loadEdges(workspace.id);
    if (!edges)
        co_return failedFor(workspace, edges.error());
    exported.links = jsonOf(edges.value());
    const Result<QStringList> areas = co_await service->loadAreas(workspace.id);
    if (!areas)
        co_return failedFor(workspace, areas.error());
    exported.folders = areas.value();
    co_return exported;
}

QCoro::Task<Result<QList<ExportWorkspace>>> AppState::collectExportWorkspaces(bool allWorkspaces)
{
    // Copied before the loop that awaits, as the list of workspaces can change while one of them
    // is being read.
    QList<Workspace> chosen;
    for (const Workspace &workspace : workspaces().workspaces()) {
        if (allWorkspaces || workspace.id == workspaces().workspaceId())
            chosen.append(workspace);
    }
    QList<ExportWorkspace> exported;
    QPointer<AppState> self(this);
    for (const Workspace &workspace : chosen) {
        // Compared on each turn and not once up front, since the active workspace can change
        // during a read.
        if (workspace.id == workspaces().workspaceId()) {
            exported.append(_activeExportWorkspace(workspace));
            continue;
        }
        Result<ExportWorkspace> read = co_await _readExportWorkspace(workspace);
        if (!self)
            co_return BackendFailure::local(QStringLiteral("The export was abandoned"));
        // One failed read ends the whole export: the workspaces already collected are dropped, so
        // the caller gets a complete list or a failure.
        if (!read) {
            const BackendFailure failure = read.error();
            co_return failure;
        }
        exported.append(std::move(read).value());
    }
    co_return exported;
}
