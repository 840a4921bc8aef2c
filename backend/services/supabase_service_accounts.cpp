// The calendar and mail accounts the user connected by hand, and their secrets in the vault.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/log.h"
#include "services/record_rows.h"

#include <QJsonArray>

namespace {

// Loads, stores and deletes the calendar and mail accounts a user connected, and reads and marks
// the messages of those mailboxes. The two kinds of account differ in table, record type and log
// text, so the public methods just pick these and hand them to three shared coroutines. Those
// build the query, await it and log a failure under the given prefix. A secret takes a separate
// road through a backend function, which answers with an id.
const QString kCalendars = QStringLiteral("calendar_accounts");
const QString kMailboxes = QStringLiteral("email_accounts");

// The public methods return this task without awaiting it, so their locals are gone while it runs.
// That is why the strings are taken by value, and why the client is a pointer to an object that
// must outlive the task.
template<typename T>
QCoro::Task<Result<QList<T>>> loadOwn(BackendClient *client, QString table, QString userId,
                                      Result<record_rows::Page<T>> (*read)(const QByteArray &),
                                      QString failurePrefix)
{
    QueryBuilder query = QueryBuilder::from(table);
    // The builder calls change query in place; the value of the chain is dropped and query itself
    // is sent below.
    query.select()
        .eq(QStringLiteral("user_id"), userId)
        .order(QStringLiteral("created_at"), true, false);
    co_return logged(lcBackend(), failurePrefix,
                     co_await record_rows::load<T>(*client, query, read));
}

// Sends the row and asks for the stored version back in the same request, so the caller sees the
// values as the backend keeps them.
QCoro::Task<Result<std::optional<QJsonObject>>> upsertRow(BackendClient *client, QString table,
                                                          QJsonObject row, QString failurePrefix)
{
    const Result<QJsonValue> answer =
        co_await QueryBuilder::from(table).upsert(row).select().single().execute(*client);
    if (!answer)
        co_return logFailure(lcBackend(), failurePrefix, answer.error());
    // An answer that is not a JSON object leaves the optional empty and still counts as success.
    // Callers must check the optional as well as the result.
    std::optional<QJsonObject> stored;
    if (answer.value().isObject())
        stored = answer.value().toObject();
    co_return stored;
}

QCoro::Task<Result<void>> deleteRow(BackendClient *client, QString table, QString id,
                                    QString failurePrefix)
{
    QueryBuilder query = QueryBuilder::from(table);
    // The id filter is what limits the delete to one account; without it the request would address
    // the whole table.
    query.remove().eq(QStringLiteral("id"), id);
    co_return logged(lcBackend(), failurePrefix, co_await query.send(*client));
}

} // namespace

// The reader passed here has to match both the table and the record type. The template checks the
// type, but a wrong table name would show up only when the rows are read.
QCoro::Task<Result<QList<CalendarAccount>>> SupabaseService::loadOwnCalendarAccounts(QString userId)
{
    return loadOwn<CalendarAccount>(&_client, kCalendars, std::move(userId),
                                    &record_rows::calendarAccounts,
                                    QStringLiteral("Error loading own calendar accounts: "));
}

QCoro::Task<Result<QList<EmailAccount>>> SupabaseService::loadOwnEmailAccounts(QString userId)
{
    return loadOwn<EmailAccount>(&_client, kMailboxes, std::move(userId),
                                 &record_rows::emailAccounts,
                                 QStringLiteral("Error loading own email accounts: "));
}

QCoro::Task<Result<std::optional<QJsonObject>>>
SupabaseService::upsertCalendarAccount(QJsonObject row)
{
    return upsertRow(&_client, kCalendars, std::move(row),
                     QStringLiteral("Error upserting calendar account: "));
}

QCoro::Task<Result<std::optional<QJsonObject>>> SupabaseService::upsertEmailAccount(QJsonObject row)
{
    return upsertRow(&_client, kMailboxes, std::move(row),
                     QStringLiteral("Error upserting email account: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteCalendarAccount(QString id)
{
    return deleteRow(&_client, kCalendars, std::move(id),
                     QStringLiteral("Error deleting calendar account: "));
}

QCoro::Task<Result<void>> SupabaseService::deleteEmailAccount(QString id)
{
    return deleteRow(&_client, kMailboxes, std::move(id),
                     QStringLiteral("Error deleting email account: "));
}

QCoro::Task<Result<void>> SupabaseService::setCalendarAvailability(QString id,
                                                                   bool useForAvailability)
{
    // Only this column is sent, so the account's other fields keep their values. Unlike the upsert
    // and delete methods here, a failure goes back without being logged.
    const QJsonObject values{{QStringLiteral("use_for_availability"), useForAvailability}};
    QueryBuilder query = QueryBuilder::from(kCalendars);
    query.update(values).eq(QStringLiteral("id"), id);
    co_return co_await query.send(_client);
}

// Stores one secret under its kind and account id, and returns the id that the backend function
// answers with. The caller gets the failure itself; no log line is written here.
QCoro::Task<Result<QString>> SupabaseService::setAccountSecret(QString accountId, QString kind,
                                                               QString secret)
{
    // Built before the await: the password must not sit in a temporary of the expression.
    const QJsonObject params{{QStringLiteral("p_kind"), kind},
                             {QStringLiteral("p_account_id"), accountId},
                             {QStringLiteral("p_secret"), secret}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("set_account_secret"), params).execute(_client);
    if (!answer)
        co_return answer.error();
    // toString() gives an empty string when the answer is not a JSON string, so an empty id can
    // arrive as a success.
    const QString secretId = answer.value().toString();
    co_return secretId;
}

QCoro::Task<Result<QList<EmailMessage>>>
SupabaseService::loadEmailMessagesForAccounts(QStringList accountIds)
{
    // Without accounts the list is known to be empty, so no request is made and no filter with an
    // empty set is sent.
    if (accountIds.isEmpty())
        co_return QList<EmailMessage>();
    QueryBuilder query = QueryBuilder::from(QStringLiteral("email_messages"));
    // One request covers all the accounts, so messages of different mailboxes arrive in a single
    // list ordered by the time they were received.
    query.select()
        .in(QStringLiteral("account_id"), QJsonArray::fromStringList(accountIds))
        .order(QStringLiteral("received_at"), false, false);
    co_return logged(
        lcBackend(), QStringLiteral("Error loading email messages: "),
        co_await record_rows::load<EmailMessage>(_client, query, &record_rows::emailMessages));
}

QCoro::Task<Result<void>> SupabaseService::updateEmailMessageMarks(QString id,
                                                                   EmailMessageMarks marks)
{
    QJsonObject values;
    // Each test asks whether the mark was given, not whether it is true. Marks with isRead set to
    // false and the rest unset send {"is_read": false}; unset marks are left out and keep their
    // stored values.
    if (marks.isRead)
        values.insert(QStringLiteral("is_read"), *marks.isRead);
    if (marks.isStarred)
        values.insert(QStringLiteral("is_starred"), *marks.isStarred);
    if (marks.relatedNodeId)
        values.insert(QStringLiteral("related_node_id"), *marks.relatedNodeId);
    // Nothing was given, so there is nothing to change: the call succeeds without sending an empty
    // update.
    if (values.isEmpty())
        co_return Result<void>();
    QueryBuilder query = QueryBuilder::from(QStringLiteral("email_messages"));
    query.update(values).eq(QStringLiteral("id"), id);
    co_return co_await query.send(_client);
}
