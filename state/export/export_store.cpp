// What an export writes: each workspace in the records' own JSON forms.
#include "export/export_store.h"

#include "export/export_host.h"
#include "export/export_records.h"
#include "notes/notes_store.h"
#include "services/supabase_service.h"
#include "sync/write_tracking_node_store.h"

#include <QPointer>

namespace {

// Works for any record type that has a toOrderedJson overload in export_records, and keeps the
// order of the records.
template<typename Record> QList<OrderedJson> jsonOf(const QList<Record> &records)
{
    QList<OrderedJson> rows;
    rows.reserve(records.size());
    for (const Record &record : records)
        rows.append(export_records::toOrderedJson(record));
    return rows;
}

// Fills only what the workspace record itself carries; the callers add items, projects, comments,
// links and folders.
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
    // Starts from a copy so that whatever else the failure carries survives; only its two texts
    // get the prefix.
    BackendFailure named = failure;
    const QString prefix =
        QStringLiteral("Could not read the workspace \"") + workspace.name + QStringLiteral("\": ");
    named.message = prefix + failure.message;
    named.text = prefix + failure.text;
    return named;
}

} // namespace

// The node store may be null, in which case nodes and edges are read through the service. The
// service itself is needed as soon as a workspace other than the active one is exported.
ExportStore::ExportStore(const LoadScope &scope, ExportHost &host, SupabaseService *service,
                         WriteTrackingNodeStore *nodeStore, NotesStore &notes)
    : _scope(scope)
    , _host(host)
    , _service(service)
    , _nodeStore(nodeStore)
    , _notes(notes)
{}

ExportStore::~ExportStore() = default;

// Takes the board from memory without suspending, so all its lists belong to the same moment. Call
// it only for the active workspace: the host holds no other board, and another workspace would get
// this one's contents under its own name.
ExportWorkspace ExportStore::_activeExportWorkspace(const Workspace &workspace) const
{
    ExportWorkspace exported = frameOf(workspace);
    exported.projects = jsonOf(_host.exportProjects());
    exported.folders = _notes.noteFolders();
    const NodeList &nodes = _host.heldNodes();
    exported.items.reserve(nodes.size());
    // The board holds pointers to nodes, so jsonOf, which expects the records themselves, does not
    // fit here.
    for (const NodePtr &node : nodes)
        exported.items.append(export_records::toOrderedJson(*node));
    exported.comments = jsonOf(_host.exportComments());
    exported.links = jsonOf(_host.exportEdges());
    return exported;
}

// Reads the parts one after another; the first failure ends the read and drops what was gathered.
// The workspace is taken by value because the coroutine must own it across its suspensions.
QCoro::Task<Result<ExportWorkspace>> ExportStore::_readExportWorkspace(Workspace workspace)
{
    // Copied to locals before the first await. The store may be destroyed while a read is under
    // way, so nothing after that point may touch a member.
    SupabaseService *service = _service;
    // Nodes and relations come the way the board reads them.
    NodeStore *store = _nodeStore ? static_cast<NodeStore *>(_nodeStore) : service;
    ExportWorkspace exported = frameOf(workspace);
    const Result<QList<Node>> nodes = co_await store->loadNodes(workspace.id);
    if (!nodes)
        co_return failedFor(workspace, nodes.error());
    exported.items = jsonOf(nodes.value());
    // One entry per node of whatever kind, with an empty text for a node without an area.
    QStringList nodeAreas;
    for (const Node &node : nodes.value())
        nodeAreas.append(node.area.value_or(QString()));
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
    // A backup holds every folder its notes are filed in, as the notes studio shows them, also
    // those that never got a row of their own.
    exported.folders = NotesStore::folderList(areas.value(), nodeAreas);
    co_return exported;
}

QCoro::Task<Result<QList<ExportWorkspace>>>
ExportStore::collectExportWorkspaces(bool allWorkspaces,
                                     std::function<void(int done, int total)> onProgress)
{
    const QString activeId = _scope.workspaceId();
    // Copies, because the host's list may change while a read is suspended. The choice is fixed
    // here, for the whole export.
    QList<Workspace> chosen;
    for (const Workspace &workspace : _host.userWorkspaces()) {
        if (allWorkspaces || workspace.id == activeId)
            chosen.append(workspace);
    }
    QList<ExportWorkspace> exported;
    QPointer<ExportStore> self(this);
    for (const Workspace &workspace : chosen) {
        // Asked afresh in each round rather than compared with activeId: the user may switch
        // workspaces during an await, and the board in memory belongs to the one active now.
        if (workspace.id == _scope.workspaceId()) {
            exported.append(_activeExportWorkspace(workspace));
        } else {
            Result<ExportWorkspace> read = co_await _readExportWorkspace(workspace);
            // Must come before any further use of a member, since the store may have been
            // destroyed during the await.
            if (!self)
                co_return BackendFailure::local(QStringLiteral("The export was abandoned"));
            if (!read) {
                // One unreadable workspace fails the whole export, so a caller never gets a list
                // with a gap.
                const BackendFailure failure = read.error();
                co_return failure;
            }
            exported.append(std::move(read).value());
        }
        // Runs after each finished workspace: for three of them it reports 1 of 3, 2 of 3 and 3 of
        // 3. If none was chosen it is not called, and the result is an empty list.
        if (onProgress)
            onProgress(int(exported.size()), int(chosen.size()));
    }
    co_return exported;
}
