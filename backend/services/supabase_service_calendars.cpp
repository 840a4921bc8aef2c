// Meetings and calendar events, the Google and Microsoft 365 connections, and which workspace
// shows which account.
#include "services/supabase_service.h"

#include "calendars/caldav_meeting_rows.h"
#include "client/backend_client.h"
#include "client/log.h"
#include "services/record_rows.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"

#include <QJsonArray>

namespace {

// Builds the queries for meetings, calendar events, account connections and account links, and
// turns each answer into records or a failure. List reads go through readRows and plain writes
// through write; both take the query by value and add a debug line to a failure only when the
// caller gives a prefix. Calls whose answer is a single value or row run the query themselves and
// tell "nothing there" apart from a failure. saveAccountVisibility sits on top: it chains the link
// methods and then brings the caller's list in line with the outcome.
const QString kMeetings = QStringLiteral("meetings");
const QString kEvents = QStringLiteral("calendar_events");
const QString kGoogle = QStringLiteral("google_connections");
const QString kM365 = QStringLiteral("m365_connections");
const QString kLinks = QStringLiteral("workspace_account_links");

// The window of events the day and its neighbours can show.
constexpr qint64 kEventsPastSecs = 2592000;  // 30 days
// Both spans are counted in seconds from the present moment, not from midnight: 90 * 86400 =
// 7776000, so an event that starts 91 days from now is outside the window.
constexpr qint64 kEventsAheadSecs = 7776000; // 90 days

// Runs a write. A failure reaches the caller, after its debug line when a prefix is given.
QCoro::Task<Result<void>> write(BackendClient *client, QueryBuilder query, QString failurePrefix)
{
    // The query is a by-value parameter, so it lives in the coroutine's frame while the request is
    // under way. The client is only a pointer and has to outlive the task.
    Result<void> sent = co_await query.send(*client);
    if (!failurePrefix.isEmpty())
        sent = logged(lcBackend(), failurePrefix, std::move(sent));
    co_return sent;
}

// Reads a page of rows into records, leaving out the rows their reader refuses. A failure
// reaches the caller, after its debug line when a prefix is given.
template<typename T>
QCoro::Task<Result<QList<T>>> readRows(BackendClient *client, QueryBuilder query,
                                       Result<record_rows::Page<T>> (*read)(const QByteArray &),
                                       QString failurePrefix)
{
    // The reader is passed as a function pointer and must match T; it decides which rows of the
    // page count as readable.
    Result<QList<T>> rows = co_await record_rows::load<T>(*client, std::move(query), read);
    if (!failurePrefix.isEmpty())
        rows = logged(lcBackend(), failurePrefix, std::move(rows));
    co_return rows;
}

} // namespace

// This is not a coroutine itself: it builds the query and returns the task of readRows, which
// takes the query over. That task holds the address of _client, so the service must outlive it.
QCoro::Task<Result<QList<Meeting>>> SupabaseService::loadMeetings(QString workspaceId)
{
    QueryBuilder query = QueryBuilder::from(kMeetings);
    query.select().eq(QStringLiteral("workspace_id"), workspaceId);
    return readRows<Meeting>(&_client, std::move(query), &record_rows::meetings,
                             QStringLiteral("Error loading meetings: "));
}

QCoro::Task<Result<QList<Meeting>>>
SupabaseService::loadMeetingsForCalendarAccounts(QStringList accountIds)
{
    // No accounts means no meetings, so an empty list is answered as a success without a request.
    if (accountIds.isEmpty())
        co_return QList<Meeting>();
    QueryBuilder query = QueryBuilder::from(kMeetings);
    query.select().in(QStringLiteral("calendar_account_id"),
                      QJsonArray::fromStringList(accountIds));
    co_return co_await readRows<Meeting>(&_client, std::move(query), &record_rows::meetings,
                                         QStringLiteral("Error loading calendar meetings: "));
}

// The whole replacement travels in one call of a database function, so this side has no separate
// steps that could stop halfway. There is no early return for an empty list: the call is made then
// too.
QCoro::Task<Result<void>> SupabaseService::replaceCalendarMeetings(QString workspaceId,
                                                                   QString calendarAccountId,
                                                                   QList<QJsonObject> rows)
{
    QJsonArray rowArray;
    for (const QJsonObject &row : caldav_meeting_rows::collapsedById(rows))
        rowArray.append(row);
    const QJsonObject params{{QStringLiteral("p_workspace_id"), workspaceId},
                             {QStringLiteral("p_calendar_account_id"), calendarAccountId},
                             {QStringLiteral("p_rows"), rowArray}};
    return write(&_client, QueryBuilder::rpc(QStringLiteral("replace_calendar_meetings"), params),
                 QStringLiteral("Error replacing calendar meetings: "));
}

QCoro::Task<Result<QList<CalendarEventItem>>> SupabaseService::loadCalendarEvents(QString userId)
{
    // The clock is read once, so that both ends of the window are measured from the same instant.
    const QDateTime now = DomainClock::now();
    QueryBuilder query = QueryBuilder::from(kEvents);
    // Both bounds are inclusive and look only at the start time: an event that began 31 days ago
    // is left out even if it is still running.
    query.select()
        .eq(QStringLiteral("user_id"), userId)
        .eq(QStringLiteral("is_cancelled"), false)
        .gte(QStringLiteral("starts_at"), instants::toUtcIso(now.addSecs(-kEventsPastSecs)))
        .lte(QStringLiteral("starts_at"), instants::toUtcIso(now.addSecs(kEventsAheadSecs)))
        .order(QStringLiteral("starts_at"), true, false);
    return readRows<CalendarEventItem>(&_client, std::move(query), &record_rows::calendarEvents,
                                       QStringLiteral("Error loading calendar events: "));
}

// The caller can get three outcomes: a failure, a success with the task's id, or a success without
// one.
QCoro::Task<Result<std::optional<QString>>>
SupabaseService::createTaskFromEvent(QString eventId, QString workspaceId)
{
    const QJsonObject params{{QStringLiteral("p_event_id"), eventId},
                             {QStringLiteral("p_workspace_id"), workspaceId}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("create_task_from_event"), params)
            .execute(_client);
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error creating task from event: "),
                             answer.error());
    std::optional<QString> taskId;
    // A null or absent answer leaves taskId empty instead of turning it into text, so "no task"
    // cannot be mistaken for an id.
    if (!answer.value().isNull() && !answer.value().isUndefined())
        taskId = json_read::textOf(answer.value());
    co_return taskId;
}

QCoro::Task<Result<QList<GoogleConnection>>> SupabaseService::loadGoogleConnections(QString userId)
{
    QueryBuilder query = QueryBuilder::from(kGoogle);
    // The columns are named one by one, so only these come back. A new field that GoogleConnection
    // reads from its row has to be added here as well.
    query
        .select(QStringLiteral("id, user_id, google_sub, account_email, hosted_domain, "
                               "scope_granted, calendar_ids, use_for_availability, "
                               "last_sync_at, last_sync_error, created_at"))
        .eq(QStringLiteral("user_id"), userId)
        .order(QStringLiteral("created_at"), true, false);
    return readRows<GoogleConnection>(&_client, std::move(query), &record_rows::googleConnections,
                                      QString());
}

// An argument without a value leaves its column as it is, while an empty calendar list is a value
// and is written as an empty array. For example, no calendarIds and useForAvailability false sends
// only {"use_for_availability": false}.
QCoro::Task<Result<void>>
SupabaseService::updateGoogleConnection(QString id, std::optional<QStringList> calendarIds,
                                        std::optional<bool> useForAvailability)
{
    QJsonObject values;
    if (calendarIds)
        values.insert(QStringLiteral("calendar_ids"), QJsonArray::fromStringList(*calendarIds));
    if (useForAvailability)
        values.insert(QStringLiteral("use_for_availability"), *useForAvailability);
    // With neither argument given there is nothing to change, which counts as a success and sends
    // no request.
    if (values.isEmpty())
        co_return Result<void>();
    QueryBuilder query = QueryBuilder::from(kGoogle);
    query.update(values).eq(QStringLiteral("id"), id);
    co_return co_await write(&_client, std::move(query), QString());
}

QCoro::Task<Result<std::optional<M365Connection>>>
SupabaseService::loadM365Connection(QString userId)
{
    std::optional<M365Connection> connection;
    const Result<QJsonValue> row = co_await QueryBuilder::from(kM365)
                                       .select()
                                       .eq(QStringLiteral("user_id"), userId)
                                       .maybeSingle()
                                       .execute(_client);
    if (!row)
        co_return logFailure(lcBackend(), QStringLiteral("Error loading m365 connection: "),
                             row.error());
    // An answer that is not an object means the user has no connection. That is a success with an
    // empty optional, not a failure.
    if (!row.value().isObject())
        co_return connection;
    const Result<M365Connection> read =
        record_rows::one<M365Connection>(row.value(), kM365, &M365Connection::fromMap);
    // A row that cannot be read is only noted in the debug log, so the caller gets the same answer
    // as for a user without a connection.
    if (read)
        connection = read.value();
    else
        qCDebug(lcBackend).noquote()
            << QStringLiteral("Skipping a malformed row of %1: %2").arg(kM365, read.error().text);
    co_return connection;
}

QCoro::Task<Result<void>> SupabaseService::setM365Availability(QString id, bool useForAvailability)
{
    QueryBuilder query = QueryBuilder::from(kM365);
    // The filter on id is what confines the update to one connection. Only a failure is passed on;
    // the number of rows changed is not checked.
    query.update({{QStringLiteral("use_for_availability"), useForAvailability}})
        .eq(QStringLiteral("id"), id);
    return write(&_client, std::move(query), QString());
}

QCoro::Task<Result<void>> SupabaseService::deleteM365Connection(QString id)
{
    QueryBuilder query = QueryBuilder::from(kM365);
    // As with the update, the filter must stay attached to the removal, or it would no longer be
    // limited to this connection.
    query.remove().eq(QStringLiteral("id"), id);
    return write(&_client, std::move(query), QStringLiteral("Error deleting m365 connection: "));
}

QCoro::Task<Result<QList<WorkspaceAccountLink>>> SupabaseService::loadAccountLinks(QString userId)
{
    QueryBuilder query = QueryBuilder::from(kLinks);
    query.select().eq(QStringLiteral("user_id"), userId);
    return readRows<WorkspaceAccountLink>(
        &_client, std::move(query), &record_rows::accountLinks,
        QStringLiteral("Error loading workspace account links: "));
}

QCoro::Task<Result<void>> SupabaseService::upsertAccountLink(QJsonObject link)
{
    QueryBuilder query = QueryBuilder::from(kLinks);
    // The three columns named here are the identity of a link: saving the same workspace, kind and
    // account again updates the row that exists instead of adding a second. The database needs a
    // unique constraint over exactly these columns for that.
    query.upsert(link, QStringLiteral("workspace_id,account_kind,account_id"));
    return write(&_client, std::move(query), QString());
}

QCoro::Task<Result<void>> SupabaseService::deleteAccountLink(QString workspaceId,
                                                             QString accountKind, QString accountId)
{
    QueryBuilder query = QueryBuilder::from(kLinks);
    // The row is found by the same three columns that upsertAccountLink uses as its conflict key,
    // so the two must be changed together.
    query.remove()
        .eq(QStringLiteral("workspace_id"), workspaceId)
        .eq(QStringLiteral("account_kind"), accountKind)
        .eq(QStringLiteral("account_id"), accountId);
    return write(&_client, std::move(query), QString());
}

// Writes the materialised links first and the changed link last, one request at a time, and stops
// at the first failure. The requests are separate, so earlier ones stay in place when a later one
// fails. The links pointer is used after the awaits and must stay valid until the task ends.
QCoro::Task<Result<void>> SupabaseService::saveAccountVisibility(WorkspaceAccountLinks *links,
                                                                 AccountLinkChange change)
{
    const WorkspaceAccountLink link = change.link;
    std::optional<BackendFailure> failure;
    for (const WorkspaceAccountLink &materialised : std::as_const(change.materialised)) {
        // The changed link's own workspace is left to the step below. With materialised links for
        // workspaces A, B and C and a change to B, this loop saves A and C, and B is then saved or
        // deleted once.
        if (materialised.workspaceId == link.workspaceId)
            continue;
        Result<void> written = co_await upsertAccountLink(materialised.toJson());
        if (!written) {
            failure = written.error();
            break;
        }
    }
    if (!failure) {
        Result<void> written = Result<void>();
        // A removal is sent only if there was a previous link or other links were materialised.
        // Otherwise no request is made, and written keeps its initial success.
        if (!change.removed)
            written = co_await upsertAccountLink(link.toJson());
        else if (change.previous || !change.materialised.isEmpty())
            written =
                co_await deleteAccountLink(link.workspaceId, link.accountKind, link.accountId);
        if (!written)
            failure = written.error();
    }
    if (!failure) {
        links->markLoaded();
        co_return Result<void>();
    }
    // Some writes may have landed: the server's rows are the truth to show.
    Result<QList<WorkspaceAccountLink>> stored = co_await loadAccountLinks(link.userId);
    // If the rows cannot be read back either, the list returns to its state before the change. The
    // failure of this reload is dropped: the caller hears of the write that failed first.
    if (stored)
        links->replaceAll(std::move(stored).value());
    else
        links->links = change.before;
    const BackendFailure failed = *failure;
    co_return failed;
}
