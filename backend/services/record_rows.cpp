/*
 * Reads the text of a JSON array into a Page of typed records along two paths. Node pages go to
 * node_rows, which takes the raw bytes; the other tables go through read(), which parses the whole
 * text first and then hands each object to the table's reader. Both paths count the rows they skip
 * and fail with the same error when the page itself cannot be used, so a caller need not know
 * which one ran.
 */
#include "services/record_rows.h"

#include "base/backend_error.h"
#include "client/log.h"
#include "insights/completion_history.h"
#include "records/node_rows.h"
#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace record_rows {

namespace {

BackendFailure noRows(const QString &table)
{
    return BackendFailure::of(
        BackendError(QStringLiteral("The backend answered no list of rows for ") + table));
}

// Fits a reader that either gives a record or throws to the optional that Reader expects, so such
// a table has no silent skips.
template<typename T> std::optional<T> always(T record)
{
    return std::optional<T>(std::move(record));
}

} // namespace

// The body is in this source file, so other files can link only against the record types
// instantiated here. A new table needs its own function below, or an explicit instantiation.
template<typename T>
Result<Page<T>> read(const QByteArray &page, const QString &table, const Reader<T> &reader)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(page, &error);
    // Empty text is a parse error and fails here, while "[]" passes and gives an empty page with
    // rowCount 0.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return noRows(table);
    const QJsonArray rows = doc.array();
    const QString prefix = QStringLiteral("Skipping a malformed row of %1: ").arg(table);
    Page<T> result;
    // Taken before any row is dropped: of 1000 elements with 3 refused, rowCount is 1000 and
    // records holds 997. Paging by the size of records would take this full page for the last one.
    result.rowCount = rows.size();
    result.records.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        if (!value.isObject()) {
            qCDebug(lcBackend).noquote() << prefix + QStringLiteral("not an object");
            continue;
        }
        try {
            // A reader that gives no record drops the row without a log line from here, so it has
            // to write its own.
            if (std::optional<T> record = reader(value.toObject()))
                result.records.append(std::move(*record));
        } catch (const JsonTypeError &error) {
            qCDebug(lcBackend).noquote() << prefix + QString::fromUtf8(error.what());
        }
    }
    return result;
}

Result<Page<Node>> nodes(const QByteArray &page, const QString &table)
{
    NodeRowsRead read = node_rows::readNodeRows(page);
    // A damaged page fails the load as a whole: a reload must not replace the board with the
    // rows before the damage.
    if (!read.error.isEmpty())
        return noRows(table);
    Page<Node> result;
    // The reader reports kept and skipped rows apart; 998 kept and 2 skipped give 1000. The sum
    // must come before the move below, which may leave read.nodes empty.
    result.rowCount = read.nodes.size() + read.skipped;
    result.records = std::move(read.nodes);
    return result;
}

Result<Page<Edge>> edges(const QByteArray &page)
{
    return read<Edge>(page, QStringLiteral("edges"),
                      [](const QJsonObject &row) { return always(Edge::fromJson(row)); });
}

Result<Page<Project>> projects(const QByteArray &page)
{
    return read<Project>(page, QStringLiteral("projects"),
                         [](const QJsonObject &row) { return always(Project::fromJson(row)); });
}

Result<Page<NodeComment>> comments(const QByteArray &page)
{
    return read<NodeComment>(page, QStringLiteral("node_comments"), [](const QJsonObject &row) {
        return always(NodeComment::fromJson(row));
    });
}

Result<Page<Workspace>> workspaces(const QByteArray &page)
{
    return read<Workspace>(page, QStringLiteral("workspaces"),
                           [](const QJsonObject &row) { return always(Workspace::fromJson(row)); });
}

Result<Page<CalendarAccount>> calendarAccounts(const QByteArray &page)
{
    return read<CalendarAccount>(
        page, QStringLiteral("calendar_accounts"),
        [](const QJsonObject &row) { return always(CalendarAccount::fromJson(row)); });
}

Result<Page<EmailAccount>> emailAccounts(const QByteArray &page)
{
    return read<EmailAccount>(page, QStringLiteral("email_accounts"), [](const QJsonObject &row) {
        return always(EmailAccount::fromJson(row));
    });
}

Result<Page<EmailMessage>> emailMessages(const QByteArray &page)
{
    return read<EmailMessage>(page, QStringLiteral("email_messages"), [](const QJsonObject &row) {
        return always(EmailMessage::fromJson(row));
    });
}

Result<Page<Meeting>> meetings(const QByteArray &page)
{
    return read<Meeting>(page, QStringLiteral("meetings"),
                         [](const QJsonObject &row) { return always(Meeting::fromJson(row)); });
}

Result<Page<CalendarEventItem>> calendarEvents(const QByteArray &page)
{
    return read<CalendarEventItem>(
        page, QStringLiteral("calendar_events"),
        [](const QJsonObject &row) { return always(CalendarEventItem::fromMap(row)); });
}

Result<Page<GoogleConnection>> googleConnections(const QByteArray &page)
{
    return read<GoogleConnection>(
        page, QStringLiteral("google_connections"),
        [](const QJsonObject &row) { return always(GoogleConnection::fromMap(row)); });
}

Result<Page<WorkspaceAccountLink>> accountLinks(const QByteArray &page)
{
    return read<WorkspaceAccountLink>(
        page, QStringLiteral("workspace_account_links"),
        [](const QJsonObject &row) { return always(WorkspaceAccountLink::fromJson(row)); });
}

Result<Page<Node>> completionTombstones(const QByteArray &page)
{
    const QString table = QStringLiteral("task_completions");
    return read<Node>(page, table, [table](const QJsonObject &row) {
        // A row without a node or completion instant comes back as an empty optional and not as a
        // JsonTypeError, so read() would drop it unseen; hence the log line here. The row still
        // counts in rowCount.
        std::optional<Node> tombstone = completion_history::tombstoneFromRow(row);
        if (!tombstone)
            qCDebug(lcBackend).noquote()
                << QStringLiteral("Skipping a malformed row of %1: no node or completion instant")
                       .arg(table);
        return tombstone;
    });
}

} // namespace record_rows
