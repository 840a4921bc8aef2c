// The board's data of one workspace: nodes, relations, projects, note folders, comments,
// completions and the free minutes per day.
#include "services/supabase_service.h"

#include "base/backend_error.h"
#include "client/backend_client.h"
#include "client/log.h"
#include "services/record_rows.h"
#include "sync/node_write_requests.h"
#include "time/instants.h"
#include "json/json_read.h"

#include <QJsonArray>

#include <cmath>
#include <deque>

namespace {

// Reads and writes what the board of one workspace shows. Nodes come from scored rows, either
// whole in pages that are requested ahead or as the changes since a moment; the smaller lists are
// each read with one query. Writes take two roads: those for relations and areas and the deletes
// of projects and comments go through the guarded helpers under an operation name, while
// completing, reopening, upserting a record and saving capacity call the backend directly and
// report its answer. Coroutine helpers take their arguments by value or as a client pointer,
// because their tasks can outlive the calling scope.
const QString kWorkspaceId = QStringLiteral("workspace_id");

// The payload a queued delete of one comment reads back.
SyncGuardOptions byId(const QString &id)
{
    SyncGuardOptions options;
    // The comment's own id is the key, so deletes of different comments stay distinct from one
    // another.
    options.dedupeKey = id;
    options.persistPayload = QJsonObject{{QStringLiteral("id"), id}};
    return options;
}

// An upsert that answers the stored row, read into its record.
template<typename T>
QCoro::Task<Result<T>> upsertReturningRecord(BackendClient *client, QString table, QJsonObject row,
                                             QString failurePrefix)
{
    const Result<QJsonValue> answer =
        co_await QueryBuilder::from(table).upsert(row).select().single().execute(*client);
    // A refused request and a row that cannot be read both end up as a failed record, so one check
    // below logs either of them.
    Result<T> record = answer ? record_rows::one<T>(answer.value(), table) : answer.error();
    if (!record)
        co_return logFailure(lcBackend(), failurePrefix, record.error());
    co_return record;
}

// The rows of a list answer; a failure when the answer is no list.
Result<QJsonArray> listOf(const Result<QJsonValue> &answer, const QString &what)
{
    // A failed request keeps its own error. The error about a missing list is made only for a
    // request that succeeded with another shape of answer.
    if (!answer)
        return answer.error();
    // For instance, an object answered to loadWorkdayCapacity gives "The backend answered no list
    // of days", because that caller passes "days" as what.
    if (!answer.value().isArray())
        return BackendFailure::of(
            BackendError(QStringLiteral("The backend answered no list of ") + what));
    return answer.value().toArray();
}

// One page of a workspace's scored nodes. The query is held here, not by the caller, so the
// page may be asked for before the caller awaits it.
QCoro::Task<Result<QByteArray>> nodePage(BackendClient *client, QString workspaceId, int first,
                                         int size)
{
    // first is a row offset, not a page number: with a page size of P the third page starts at 2P.
    const QJsonObject params{{QStringLiteral("p_workspace_id"), workspaceId},
                             {QStringLiteral("p_offset"), first},
                             {QStringLiteral("p_limit"), size}};
    co_return co_await QueryBuilder::rpc(QStringLiteral("node_scores_page"), params)
        .executeText(*client);
}

// Pages asked past the one being read; each is a request of its own to the backend.
constexpr std::size_t pagesAhead = 3;

// Tops the queue up to pagesAhead requests and moves nextFirst on by one page for each, so no
// range is asked twice. With a page size of P, the call after the first page asks for P, 2P and 3P
// and leaves nextFirst at 4P. Each later page frees one place, so one more request follows.
void askAhead(std::deque<QCoro::Task<Result<QByteArray>>> &asked, BackendClient *client,
              const QString &workspaceId, int &nextFirst)
{
    while (asked.size() < pagesAhead) {
        asked.push_back(nodePage(client, workspaceId, nextFirst, SupabaseService::nodePageSize));
        nextFirst += SupabaseService::nodePageSize;
    }
}

} // namespace

QCoro::Task<Result<QList<Node>>> SupabaseService::loadNodes(QString workspaceId)
{
    // The first page scores the board once and the backend keeps those scores for the pages
    // after it; reading "node_scores" page by page scored the whole board for every page.
    // So the later pages are asked only once the first is answered, and then several ahead:
    // the backend answers them while the program reads the one before.
    const QString table = QStringLiteral("node_scores");
    const QString prefix = QStringLiteral("Error loading nodes: ");
    std::deque<QCoro::Task<Result<QByteArray>>> asked;
    asked.push_back(nodePage(&_client, workspaceId, 0, nodePageSize));
    int nextFirst = nodePageSize;
    QList<QList<Node>> pages;
    qsizetype total = 0;
    for (;;) {
        // Pages are taken from the front, in the order they were asked. The nodes therefore keep
        // the board's order even when a later page is answered sooner.
        QCoro::Task<Result<QByteArray>> page = std::move(asked.front());
        asked.pop_front();
        const Result<QByteArray> text = co_await std::move(page);
        // One failed page fails the whole load; the pages read before it are not returned, so a
        // caller never takes part of a board for all of it.
        if (!text)
            co_return logFailure(lcBackend(), prefix, text.error());
        // Skipped rows still count. A node deleted since the first page leaves its page short,
        // so only an empty page ends the board, and any other page needs the ones after it.
        if (text.value().trimmed() != "[]")
            askAhead(asked, &_client, workspaceId, nextFirst);
        // Parsing starts after the next requests have been sent, so the backend can work on them
        // meanwhile. That is why the test above looks at the raw text and does not wait for the
        // parsed rows.
        Result<record_rows::Page<Node>> read = record_rows::nodes(text.value(), table);
        if (!read)
            co_return logFailure(lcBackend(), prefix, read.error());
        // rowCount is what the backend sent, records is what could be read. A page of 50 rows of
        // which none is readable has a rowCount of 50 and does not end the loop.
        if (read.value().rowCount == 0)
            break;
        // Usually the queue is already full and this adds nothing. It guarantees that a page is
        // waiting whenever the loop goes round again, since front() on an empty deque is
        // undefined.
        askAhead(asked, &_client, workspaceId, nextFirst);
        // Counts the readable records, which is exactly what gets joined below, so reserve() makes
        // room once for the whole board.
        total += read.value().records.size();
        pages.append(std::move(read.value().records));
    }
    // Joined once: appending page by page moved the board's earlier nodes at every page.
    QList<Node> all;
    all.reserve(total);
    for (QList<Node> &page : pages)
        all.append(std::move(page));
    co_return all;
}

namespace {

// The rows of one read of "node_scores", or the failure.
QCoro::Task<Result<QList<Node>>> scoredRows(BackendClient *client, QueryBuilder query)
{
    const QString table = QStringLiteral("node_scores");
    const Result<QByteArray> text = co_await query.executeText(*client);
    if (!text)
        co_return text.error();
    Result<record_rows::Page<Node>> read = record_rows::nodes(text.value(), table);
    if (!read)
        co_return read.error();
    QList<Node> rows = std::move(read.value().records);
    co_return rows;
}

} // namespace

// Returns the nodes stamped between since and until together with the nodes named in ids, whatever
// their stamp. Either read failing fails the call, so a caller does not mistake half of the
// changes for all of them.
QCoro::Task<Result<QList<Node>>> SupabaseService::loadChangedNodes(QString workspaceId,
                                                                   QDateTime since, QDateTime until,
                                                                   QStringList ids)
{
    const QString table = QStringLiteral("node_scores");
    const QString prefix = QStringLiteral("Error loading changed nodes: ");
    QueryBuilder stamped = QueryBuilder::from(table);
    // The two bounds are inclusive, so a node stamped exactly at one of them is part of the
    // answer. The id comes last in the order to settle ties between equal sort_order and
    // created_at.
    stamped.select()
        .eq(kWorkspaceId, workspaceId)
        .gte(QStringLiteral("updated_at"), instants::toUtcIso(since))
        .lte(QStringLiteral("updated_at"), instants::toUtcIso(until))
        .order(QStringLiteral("sort_order"))
        .order(QStringLiteral("created_at"))
        .order(QStringLiteral("id"));
    // Both asked before either is awaited: the backend answers them side by side.
    QCoro::Task<Result<QList<Node>>> byStamp = scoredRows(&_client, stamped);
    // Stays empty when no ids were given, and then no second request is made. Within this method
    // the name hides the byId() helper above.
    std::optional<QCoro::Task<Result<QList<Node>>>> byId;
    if (!ids.isEmpty()) {
        QueryBuilder named = QueryBuilder::from(table);
        named.select()
            .eq(kWorkspaceId, workspaceId)
            .in(QStringLiteral("id"), QJsonArray::fromStringList(ids));
        byId = scoredRows(&_client, named);
    }
    Result<QList<Node>> changed = co_await std::move(byStamp);
    if (!changed)
        co_return logFailure(lcBackend(), prefix, changed.error());
    if (byId) {
        Result<QList<Node>> named = co_await std::move(*byId);
        if (!named)
            co_return logFailure(lcBackend(), prefix, named.error());
        // A node can be both stamped in the window and named. With A and B from the first read and
        // B and C from the second, the result is A, B, C: the stamped copy of B stays, and C is
        // added at the end, outside the sort order.
        QSet<QString> seen;
        for (const Node &node : std::as_const(changed.value()))
            seen.insert(node.id);
        for (Node &node : named.value())
            if (!seen.contains(node.id))
                changed.value().append(std::move(node));
    }
    co_return changed;
}

QCoro::Task<Result<QList<Edge>>> SupabaseService::loadEdges(QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("edges"));
    query.select().eq(kWorkspaceId, workspaceId);
    co_return logged(lcBackend(), QStringLiteral("Error loading edges: "),
                     co_await record_rows::load<Edge>(_client, query, &record_rows::edges));
}

QCoro::Task<Result<QList<Project>>> SupabaseService::loadProjects(QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("projects"));
    query.select().eq(kWorkspaceId, workspaceId).order(QStringLiteral("created_at"), true, false);
    co_return logged(lcBackend(), QStringLiteral("Error loading projects from Supabase: "),
                     co_await record_rows::load<Project>(_client, query, &record_rows::projects));
}

QCoro::Task<Result<QStringList>> SupabaseService::loadAreas(QString workspaceId)
{
    const Result<QJsonArray> rows = listOf(co_await QueryBuilder::from(QStringLiteral("areas"))
                                               .select(QStringLiteral("name"))
                                               .eq(kWorkspaceId, workspaceId)
                                               .execute(_client),
                                           QStringLiteral("rows for areas"));
    if (!rows)
        co_return logFailure(lcBackend(), QStringLiteral("Error loading areas: "), rows.error());
    QStringList names;
    // Only the names are kept, one for each row, in the order the backend sent them; the query
    // asks for no order.
    for (const QJsonValue &row : rows.value())
        names.append(json_read::textOf(row.toObject().value(u"name")));
    co_return names;
}

QCoro::Task<Result<QList<NodeComment>>> SupabaseService::loadNodeComments(QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("node_comments"));
    query.select().eq(kWorkspaceId, workspaceId).order(QStringLiteral("created_at"), true, false);
    co_return logged(
        lcBackend(), QStringLiteral("Error loading node comments: "),
        co_await record_rows::load<NodeComment>(_client, query, &record_rows::comments));
}

// Reads completion rows into Node records through their own reader. They carry no more than the
// seven columns selected here, so they cannot stand in for full nodes from node_scores. The time
// bound is a lower one only and includes since itself.
QCoro::Task<Result<QList<Node>>> SupabaseService::loadTaskCompletions(QString workspaceId,
                                                                      QDateTime since)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("task_completions"));
    query
        .select(QStringLiteral(
            "node_id,completed_at,created_at,estimate_min,is_root,project_id,deadline"))
        .eq(kWorkspaceId, workspaceId)
        .gte(QStringLiteral("completed_at"), instants::toUtcIso(since));
    co_return logged(
        lcBackend(), QStringLiteral("Error loading task completions: "),
        co_await record_rows::load<Node>(_client, query, &record_rows::completionTombstones));
}

// Maps each day from firstDay on to its free minutes. A day missing from the map has no usable
// record, which is different from a day recorded with 0 minutes.
QCoro::Task<Result<QMap<QString, int>>> SupabaseService::loadWorkdayCapacity(QString workspaceId,
                                                                             QString firstDay)
{
    const Result<QJsonArray> rows =
        listOf(co_await QueryBuilder::from(QStringLiteral("workday_capacity"))
                   .select(QStringLiteral("day,free_minutes"))
                   .eq(kWorkspaceId, workspaceId)
                   .gte(QStringLiteral("day"), firstDay)
                   .execute(_client),
               QStringLiteral("days"));
    if (!rows)
        co_return logFailure(lcBackend(), QStringLiteral("Error loading workday capacity: "),
                             rows.error());
    QMap<QString, int> minutes;
    for (const QJsonValue &value : rows.value()) {
        const QJsonObject row = value.toObject();
        const QJsonValue free = row.value(u"free_minutes");
        // A null or any other value that is not a number is skipped, so it does not turn into 0
        // free minutes.
        if (!free.isDouble())
            continue;
        // The fraction is cut off, not rounded: 90.9 becomes 90.
        minutes.insert(json_read::textOf(row.value(u"day")), int(std::trunc(free.toDouble())));
    }
    co_return minutes;
}

QCoro::Task<Result<void>> SupabaseService::insertEdge(QJsonObject edge)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("edges"));
    // The four columns are the identity of a relation. With the last argument true an existing row
    // is left as it is, as in saveWorkdayCapacity, so sending the same relation again adds no
    // second one.
    query.upsert(edge, QStringLiteral("workspace_id,from_node,to_node,type"), true);
    return _guardedQuery(QStringLiteral("insertEdge"), query,
                         QStringLiteral("Error inserting edge: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteEdge(QString fromNodeId, QString toNodeId,
                                                      QString type, QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("edges"));
    // A relation is addressed by the same four columns that insertEdge uses for conflicts, not by
    // an id. Dropping one filter would widen the delete to other relations, for example to every
    // type between two nodes.
    query.remove()
        .eq(kWorkspaceId, workspaceId)
        .eq(QStringLiteral("from_node"), fromNodeId)
        .eq(QStringLiteral("to_node"), toNodeId)
        .eq(QStringLiteral("type"), type);
    return _guardedQuery(QStringLiteral("deleteEdge"), query,
                         QStringLiteral("Error deleting edge: "));
}

// Completion is worked out by the backend function, which is given the user's time zone and
// whether the children are to be completed too. The call is not guarded, so a failure is logged
// and returned at once.
QCoro::Task<Result<std::optional<QJsonObject>>>
SupabaseService::completeNode(QString id, bool cascadeChildren, QString timeZone)
{
    const QJsonObject params{{QStringLiteral("p_id"), id},
                             {QStringLiteral("p_tz"), timeZone},
                             {QStringLiteral("p_cascade_children"), cascadeChildren}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("complete_node"), params).execute(_client);
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error completing node: "),
                             answer.error());
    // The optional stays empty when the backend succeeds but answers something other than an
    // object. That is not treated as an error.
    std::optional<QJsonObject> object;
    if (answer.value().isObject())
        object = answer.value().toObject();
    co_return object;
}

QCoro::Task<Result<void>> SupabaseService::reopenNode(QString id)
{
    const QJsonObject params{{QStringLiteral("p_id"), id}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("reopen_node"), params).execute(_client);
    // Only success or failure matters here; the value the function answers with is dropped.
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error reopening node: "), answer.error());
    co_return Result<void>();
}

// Returns the project as stored, read from the answer, so callers should go on with that record
// and not with the JSON they passed in.
QCoro::Task<Result<Project>> SupabaseService::upsertProject(QJsonObject project)
{
    return upsertReturningRecord<Project>(&_client, QStringLiteral("projects"), std::move(project),
                                          QStringLiteral("Error upserting project in Supabase: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteProject(QString id)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("projects"));
    query.remove().eq(QStringLiteral("id"), id);
    SyncGuardOptions options;
    // Keyed by the project's id, as with comments. No payload is set here, unlike in byId().
    options.dedupeKey = id;
    return _guardedQuery(QStringLiteral("deleteProject"), query,
                         QStringLiteral("Error deleting project from Supabase: "), options);
}

QCoro::Task<Result<void>> SupabaseService::insertArea(QString workspaceId, QString name)
{
    const QJsonObject row{{kWorkspaceId, workspaceId}, {QStringLiteral("name"), name}};
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    // An area is identified by workspace and name together. Inserting a name the workspace already
    // has leaves the existing row in place, while the same name in another workspace is a separate
    // area.
    query.upsert(row, QStringLiteral("workspace_id,name"), true);
    return _guardedQuery(QStringLiteral("insertArea"), query,
                         QStringLiteral("Error inserting area: "));
}

// The new name comes first and the current one second. Both are plain strings, so swapped
// arguments would compile and look for an area under the new name.
QCoro::Task<Result<void>> SupabaseService::updateArea(QString newName, QString currentName,
                                                      QString workspaceId)
{
    const QJsonObject values{{QStringLiteral("name"), newName}};
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    // The row is found by its old name, as areas are addressed by name throughout this code. The
    // workspace filter keeps areas of the same name elsewhere untouched.
    query.update(values).eq(kWorkspaceId, workspaceId).eq(QStringLiteral("name"), currentName);
    return _guardedQuery(QStringLiteral("updateArea"), query,
                         QStringLiteral("Error updating area: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteArea(QString workspaceId, QString name)
{
    QueryBuilder query = QueryBuilder::from(QStringLiteral("areas"));
    // Both filters are needed: the workspace alone would match all of its areas, and the name
    // alone would match areas in other workspaces.
    query.remove().eq(kWorkspaceId, workspaceId).eq(QStringLiteral("name"), name);
    return _guardedQuery(QStringLiteral("deleteArea"), query,
                         QStringLiteral("Error deleting area: "));
}

QCoro::Task<Result<NodeComment>> SupabaseService::upsertNodeComment(QJsonObject comment)
{
    return upsertReturningRecord<NodeComment>(&_client, QStringLiteral("node_comments"),
                                              std::move(comment),
                                              QStringLiteral("Error upserting node comment: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteNodeComment(QString id)
{
    // The write is handed over and can run after this method has returned, so it captures the
    // client pointer and its own copy of the id, not a reference to the parameter. The client must
    // still exist whenever it runs.
    BackendClient *client = &_client;
    SyncCoordinator::Write write = [client, id] {
        return node_write_requests::deleteNodeComment(*client, id);
    };
    return _guarded(QStringLiteral("deleteNodeComment"), std::move(write),
                    QStringLiteral("Error deleting node comment: "), byId(id));
}

QCoro::Task<Result<void>> SupabaseService::saveWorkdayCapacity(QString workspaceId,
                                                               QMap<QString, int> minutesByDay)
{
    // An empty map has nothing to record, so the call succeeds without a request.
    if (minutesByDay.isEmpty())
        co_return Result<void>();
    QJsonArray rows;
    // All days go into one array and one request: a map of three days gives three rows. The rows
    // carry no user_id although the conflict key below names it, so that value has to come from
    // the backend's side.
    for (auto it = minutesByDay.cbegin(); it != minutesByDay.cend(); ++it)
        rows.append(QJsonObject{{kWorkspaceId, workspaceId},
                                {QStringLiteral("day"), it.key()},
                                {QStringLiteral("free_minutes"), it.value()}});
    // A day already recorded keeps its minutes: the past is written once.
    const Result<QJsonValue> answer =
        co_await QueryBuilder::from(QStringLiteral("workday_capacity"))
            .upsert(rows, QStringLiteral("workspace_id,user_id,day"), true)
            .execute(_client);
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error saving workday capacity: "),
                             answer.error());
    co_return Result<void>();
}
