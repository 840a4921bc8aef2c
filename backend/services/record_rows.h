#pragma once

#include "base/backend_error.h"
#include "client/query_builder.h"
#include "client/result.h"
#include "records/calendar_account.h"
#include "records/calendar_event_item.h"
#include "records/edge.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "records/google_connection.h"
#include "records/meeting.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "records/workspace.h"
#include "records/workspace_account_link.h"
#include "json/json_type_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BackendClient;

// A page of rows as the backend sent it (the text of a JSON array) read into records. A row the
// record's reader refuses, or an element that is no object, is left out with one log line naming
// the table, so that one damaged row does not cost the whole load. This is the one place where
// rows become records: a faster reader of node rows replaces nodes() alone.
namespace record_rows {

template<typename T> struct Page
{
    QList<T> records;
    // Elements the backend sent, skipped ones included: paging goes on after a full page.
    qsizetype rowCount = 0;
};

// Gives the record, or none for a row to leave out; throws JsonTypeError for a malformed one
// (the records' own readers do).
template<typename T> using Reader = std::function<std::optional<T>(const QJsonObject &row)>;

// Fails when the text is no JSON array.
template<typename T>
Result<Page<T>> read(const QByteArray &page, const QString &table, const Reader<T> &reader);

// One row the backend answered, read into its record; fails when the answer is no object or the
// record's reader refuses it. The records' readers report a refused row as a JsonTypeError; here
// and in read() that becomes a failure value.
template<typename T>
Result<T> one(const QJsonValue &answer, const QString &table,
              const std::function<T(const QJsonObject &)> &reader = &T::fromJson)
{
    if (!answer.isObject())
        return BackendFailure::of(
            BackendError(QStringLiteral("The backend answered no row for ") + table));
    try {
        return reader(answer.toObject());
    } catch (const JsonTypeError &error) {
        return BackendFailure::of(error);
    }
}

Result<Page<Node>> nodes(const QByteArray &page, const QString &table);
Result<Page<Edge>> edges(const QByteArray &page);
Result<Page<Project>> projects(const QByteArray &page);
Result<Page<NodeComment>> comments(const QByteArray &page);
Result<Page<Workspace>> workspaces(const QByteArray &page);
Result<Page<CalendarAccount>> calendarAccounts(const QByteArray &page);
Result<Page<EmailAccount>> emailAccounts(const QByteArray &page);
Result<Page<EmailMessage>> emailMessages(const QByteArray &page);
Result<Page<Meeting>> meetings(const QByteArray &page);
Result<Page<CalendarEventItem>> calendarEvents(const QByteArray &page);
Result<Page<GoogleConnection>> googleConnections(const QByteArray &page);
Result<Page<WorkspaceAccountLink>> accountLinks(const QByteArray &page);
// Finished tasks of "task_completions" as tombstones; rows without a node or a readable
// completion instant are left out.
Result<Page<Node>> completionTombstones(const QByteArray &page);

// The records of the page the query answers, read by `read`; the failure of the query or of its
// page.
template<typename T>
QCoro::Task<Result<QList<T>>> load(BackendClient &client, QueryBuilder query,
                                   Result<Page<T>> (*read)(const QByteArray &))
{
    const Result<QByteArray> page = co_await query.executeText(client);
    if (!page)
        co_return page.error();
    Result<Page<T>> rows = read(page.value());
    if (!rows)
        co_return rows.error();
    co_return std::move(rows.value().records);
}

} // namespace record_rows
