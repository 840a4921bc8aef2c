// The board's data of one workspace: nodes, relations, projects, note folders, comments,
// completions and the free minutes per day.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/query_builder.h"
#include "insights/completion_history.h"
#include "records/edge.h"
#include "records/json_read.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "services/checked_rows.h"
#include "services/node_write_requests.h"
#include "sync/sync_coordinator.h"
#include "time/instants.h"

#include <QJsonArray>

#include <cmath>

namespace {

using Rows = QList<QJsonObject>;
using RowsResult = LoadResult<Rows>;

const QString kWorkspaceId = QStringLiteral("workspace_id");

QCoro::Task<> send(QueryBuilder query)
{
    co_await query.execute(SupabaseService::instance().client());
}

// Runs a write inside the coordinator's guard; a failure that outlives the retry is logged and
// thrown. The write owns copies of what it sends, since a queued one may run again later.
QCoro::Task<> guardedWrite(QString kind, SyncCoordinator::Write write, QString failurePrefix,
                           SyncGuardOptions options = {})
{
    try {
        co_await SyncCoordinator::instance().guard(std::move(write), std::move(kind),
                                                   std::move(options));
    } catch (const std::exception &error) {
        SupabaseService::debugLine(failurePrefix, error);
        throw;
    }
}

// One data API request as a guarded write.
QCoro::Task<> guarded(QString kind, QueryBuilder query, QString failurePrefix,
                      SyncGuardOptions options = {})
{
    SyncCoordinator::Write write = [query] { return send(query); };
    return guardedWrite(std::move(kind), std::move(write), std::move(failurePrefix),
                        std::move(options));
}

// The payload a queued write of one node or comment id reads back.
SyncGuardOptions byId(const QString &id)
{
    SyncGuardOptions options;
    options.dedupeKey = id;
    options.persistPayload = QJsonObject{{QStringLiteral("id"), id}};
    return options;
}

// An upsert that answers the stored row.
QCoro::Task<QJsonObject> upsertReturningRow(QString table, QJsonObject row, QString failurePrefix)
{
    try {
        const QJsonValue answer =
            co_await QueryBuilder::from(table).upsert(row).select().single().execute(
                SupabaseService::instance().client());
        if (!answer.isObject())
            throw BackendError(QStringLiteral("The backend answered no row for ") + table);
        co_return answer.toObject();
    } catch (const std::exception &error) {
        SupabaseService::debugLine(failurePrefix, error);
        throw;
    }
}

QCoro::Task<RowsResult> loadChecked(QueryBuilder query, QString table, checked_rows::Reader reader,
                                    QString failurePrefix)
{
    try {
        const QJsonValue answer = co_await query.execute(SupabaseService::instance().client());
        Rows rows = checked_rows::readable(answer, table, reader);
        co_return RowsResult::loaded(std::move(rows));
    } catch (const std::exception &error) {
        SupabaseService::debugLine(failurePrefix, error);
        co_return RowsResult::failed(QString::fromUtf8(error.what()));
    }
}

} // namespace

QCoro::Task<QList<QJsonObject>> SupabaseService::loadNodes(QString workspaceId)
{
    co_return (co_await loadNodesResult(workspaceId)).takeValue();
}

QCoro::Task<LoadResult<QList<QJsonObject>>> SupabaseService::loadNodesResult(QString workspaceId)
{
    const QString table = QStringLiteral("node_scores");
    const checked_rows::Reader reader = [](const QJsonObject &row) { Node::fromJson(row); };
    try {
        Rows all;
        for (int first = 0;; first += nodePageSize) {
            QueryBuilder page = QueryBuilder::from(table);
            page.select()
                .eq(kWorkspaceId, workspaceId)
                .order(QStringLiteral("sort_order"), true, false)
                .order(QStringLiteral("created_at"), true, false)
                .range(first, first + nodePageSize - 1);
            const QJsonValue answer = co_await page.execute(client());
            all.append(checked_rows::readable(answer, table, reader));
            // Skipped rows still count: the backend sent a full page, so more may follow.
            if (answer.toArray().size() < nodePageSize)
                break;
        }
        co_return RowsResult::loaded(std::move(all));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error loading nodes: "), error);
        co_return RowsResult::failed(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<QList<QJsonObject>> SupabaseService::loadEdges(QString workspaceId)
{
    co_return (co_await loadEdgesResult(workspaceId)).takeValue();
}

QCoro::Task<LoadResult<QList<QJsonObject>>> SupabaseService::loadEdgesResult(QString workspaceId)
{
    const QString table = QStringLiteral("edges");
    QueryBuilder query = QueryBuilder::from(table);
    query.select().eq(kWorkspaceId, workspaceId);
    co_return co_await loadChecked(
        query, table, [](const QJsonObject &row) { Edge::fromJson(row); },
        QStringLiteral("Error loading edges: "));
}

QCoro::Task<QList<QJsonObject>> SupabaseService::loadProjects(QString workspaceId)
{
    co_return (co_await loadProjectsResult(workspaceId)).takeValue();
}

QCoro::Task<LoadResult<QList<QJsonObject>>> SupabaseService::loadProjectsResult(QString workspaceId)
{
    const QString table = QStringLiteral("projects");
    QueryBuilder query = QueryBuilder::from(table);
    query.select().eq(kWorkspaceId, workspaceId).order(QStringLiteral("created_at"), true, false);
    co_return co_await loadChecked(
        query, table, [](const QJsonObject &row) { Project::fromJson(row); },
        QStringLiteral("Error loading projects from Supabase: "));
}

QCoro::Task<QStringList> SupabaseService::loadAreas(QString workspaceId)
{
    co_return (co_await loadAreasResult(workspaceId)).takeValue();
}

QCoro::Task<LoadResult<QStringList>> SupabaseService::loadAreasResult(QString workspaceId)
{
    const QString table = QStringLiteral("areas");
    QueryBuilder query = QueryBuilder::from(table);
    query.select(QStringLiteral("name")).eq(kWorkspaceId, workspaceId);
    const RowsResult rows = co_await loadChecked(
        query, table, [](const QJsonObject &) {}, QStringLiteral("Error loading areas: "));
    if (rows.isFailed())
        co_return LoadResult<QStringList>::failed(rows.error());
    QStringList names;
    for (const QJsonObject &row : rows.value())
        names.append(json_read::textOf(row.value(u"name")));
    co_return LoadResult<QStringList>::loaded(std::move(names));
}

QCoro::Task<QList<QJsonObject>> SupabaseService::loadNodeComments(QString workspaceId)
{
    co_return (co_await loadNodeCommentsResult(workspaceId)).takeValue();
}

QCoro::Task<LoadResult<QList<QJsonObject>>>
SupabaseService::loadNodeCommentsResult(QString workspaceId)
{
    const QString table = QStringLiteral("node_comments");
    QueryBuilder query = QueryBuilder::from(table);
    query.select().eq(kWorkspaceId, workspaceId).order(QStringLiteral("created_at"), true, false);
    co_return co_await loadChecked(
        query, table, [](const QJsonObject &row) { NodeComment::fromJson(row); },
        QStringLiteral("Error loading node comments: "));
}

QCoro::Task<std::optional<QList<QJsonObject>>>
SupabaseService::loadTaskCompletions(QString workspaceId, QDateTime since)
{
    const QString table = QStringLiteral("task_completions");
    QueryBuilder query = QueryBuilder::from(table);
    query
        .select(QStringLiteral(
            "node_id,completed_at,created_at,estimate_min,is_root,project_id,deadline"))
        .eq(kWorkspaceId, workspaceId)
        .gte(QStringLiteral("completed_at"), instants::toUtcIso(since));
    RowsResult rows = co_await loadChecked(
        query, table, [](const QJsonObject &row) { completion_history::tombstoneFromRow(row); },
        QStringLiteral("Error loading task completions: "));
    if (rows.isFailed())
        co_return std::nullopt;
    co_return rows.takeValue();
}

QCoro::Task<std::optional<QMap<QString, int>>>
SupabaseService::loadWorkdayCapacity(QString workspaceId, QString firstDay)
{
    try {
        const QJsonValue answer = co_await QueryBuilder::from(QStringLiteral("workday_capacity"))
                                      .select(QStringLiteral("day,free_minutes"))
                                      .eq(kWorkspaceId, workspaceId)
                                      .gte(QStringLiteral("day"), firstDay)
                                      .execute(client());
        if (!answer.isArray())
            throw BackendError(QStringLiteral("The backend answered no list of days"));
        QMap<QString, int> minutes;
        for (const QJsonValue &value : answer.toArray()) {
            const QJsonObject row = value.toObject();
            const QJsonValue free = row.value(u"free_minutes");
            if (!free.isDouble())
                continue;
            minutes.insert(json_read::textOf(row.value(u"day")), int(std::trunc(free.toDouble())));
        }
        co_return minutes;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error loading workday capacity: "), error);
        co_return std::nullopt;
    }
}

QCoro::Task<> SupabaseService::upsertNode(QJsonObject node)
{
    const QString prefix = QStringLiteral("Error upserting node: ");
    SyncGuardOptions options;
    try {
        // Read first: an id of the wrong type fails before anything is sent.
        options.dedupeKey = json_read::text(node, QLatin1String("id"));
    } catch (const std::exception &error) {
        debugLine(prefix, error);
        throw;
    }
    options.persistPayload = node;
    SyncCoordinator::Write write = [node] {
        return node_write_requests::upsertNode(SupabaseService::instance().client(), node);
    };
    co_await guardedWrite(QStringLiteral("upsertNode"), std::move(write), prefix,
                          std::move(options));
}

QCoro::Task<> SupabaseService::deleteNode(QString id)
{
    SyncCoordinator::Write write = [id] {
        return node_write_requests::deleteNode(SupabaseService::instance().client(), id);
    };
    co_await guardedWrite(QStringLiteral("deleteNode"), std::move(write),
                          QStringLiteral("Error deleting node: "), byId(id));
}

QCoro::Task<> SupabaseService::deleteNodes(QStringList ids)
{
    if (ids.isEmpty())
        co_return;
    SyncGuardOptions options;
    options.persistPayload = QJsonObject{{QStringLiteral("ids"), QJsonArray::fromStringList(ids)}};
    SyncCoordinator::Write write = [ids] {
        return node_write_requests::deleteNodes(SupabaseService::instance().client(), ids);
    };
    co_await guardedWrite(QStringLiteral("deleteNodes"), std::move(write),
                          QStringLiteral("Error deleting nodes: "), std::move(options));
}

QCoro::Task<> SupabaseService::insertEdge(QJsonObject edge)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("edges"));
    query.upsert(edge, QStringLiteral("workspace_id,from_node,to_node"), true);
    co_await guarded(QStringLiteral("insertEdge"), query, QStringLiteral("Error inserting edge: "));
}

QCoro::Task<> SupabaseService::deleteEdge(QString fromNodeId, QString toNodeId, QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("edges"));
    query.remove()
        .eq(kWorkspaceId, workspaceId)
        .eq(QStringLiteral("from_node"), fromNodeId)
        .eq(QStringLiteral("to_node"), toNodeId);
    co_await guarded(QStringLiteral("deleteEdge"), query, QStringLiteral("Error deleting edge: "));
}

QCoro::Task<std::optional<QJsonObject>>
SupabaseService::completeNode(QString id, bool cascadeChildren, QString timeZone)
{
    try {
        const QJsonObject params{{QStringLiteral("p_id"), id},
                                 {QStringLiteral("p_tz"), timeZone},
                                 {QStringLiteral("p_cascade_children"), cascadeChildren}};
        const QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("complete_node"), params).execute(client());
        if (!answer.isObject())
            co_return std::nullopt;
        co_return answer.toObject();
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error completing node: "), error);
        throw;
    }
}

QCoro::Task<> SupabaseService::reopenNode(QString id)
{
    try {
        const QJsonObject params{{QStringLiteral("p_id"), id}};
        co_await QueryBuilder::rpc(QStringLiteral("reopen_node"), params).execute(client());
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error reopening node: "), error);
        throw;
    }
}

QCoro::Task<QJsonObject> SupabaseService::upsertProject(QJsonObject project)
{
    return upsertReturningRow(QStringLiteral("projects"), std::move(project),
                              QStringLiteral("Error upserting project in Supabase: "));
}

QCoro::Task<> SupabaseService::deleteProject(QString id)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("projects"));
    query.remove().eq(QStringLiteral("id"), id);
    SyncGuardOptions options;
    options.dedupeKey = id;
    co_await guarded(QStringLiteral("deleteProject"), query,
                     QStringLiteral("Error deleting project from Supabase: "), options);
}

QCoro::Task<> SupabaseService::insertArea(QString workspaceId, QString name)
{
    const QJsonObject row{{kWorkspaceId, workspaceId}, {QStringLiteral("name"), name}};
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    query.upsert(row, QStringLiteral("workspace_id,name"), true);
    co_await guarded(QStringLiteral("insertArea"), query, QStringLiteral("Error inserting area: "));
}

QCoro::Task<> SupabaseService::updateArea(QString newName, QString currentName, QString workspaceId)
{
    const QJsonObject values{{QStringLiteral("name"), newName}};
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    query.update(values).eq(kWorkspaceId, workspaceId).eq(QStringLiteral("name"), currentName);
    co_await guarded(QStringLiteral("updateArea"), query, QStringLiteral("Error updating area: "));
}

QCoro::Task<> SupabaseService::deleteArea(QString workspaceId, QString name)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    query.remove().eq(kWorkspaceId, workspaceId).eq(QStringLiteral("name"), name);
    co_await guarded(QStringLiteral("deleteArea"), query, QStringLiteral("Error deleting area: "));
}

QCoro::Task<QJsonObject> SupabaseService::upsertNodeComment(QJsonObject comment)
{
    return upsertReturningRow(QStringLiteral("node_comments"), std::move(comment),
                              QStringLiteral("Error upserting node comment: "));
}

QCoro::Task<> SupabaseService::deleteNodeComment(QString id)
{
    SyncCoordinator::Write write = [id] {
        return node_write_requests::deleteNodeComment(SupabaseService::instance().client(), id);
    };
    co_await guardedWrite(QStringLiteral("deleteNodeComment"), std::move(write),
                          QStringLiteral("Error deleting node comment: "), byId(id));
}

QCoro::Task<bool> SupabaseService::saveWorkdayCapacity(QString workspaceId,
                                                       QMap<QString, int> minutesByDay)
{
    if (minutesByDay.isEmpty())
        co_return true;
    try {
        QJsonArray rows;
        for (auto it = minutesByDay.cbegin(); it != minutesByDay.cend(); ++it)
            rows.append(QJsonObject{{kWorkspaceId, workspaceId},
                                    {QStringLiteral("day"), it.key()},
                                    {QStringLiteral("free_minutes"), it.value()}});
        // A day already recorded keeps its minutes: the past is written once.
        co_await QueryBuilder::from(QStringLiteral("workday_capacity"))
            .upsert(rows, QStringLiteral("workspace_id,user_id,day"), true)
            .execute(client());
        co_return true;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error saving workday capacity: "), error);
        co_return false;
    }
}
