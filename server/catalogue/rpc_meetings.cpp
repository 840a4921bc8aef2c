#include "catalogue/server_catalogue.h"

#include "api/api_error.h"
#include "calendars/caldav_meeting_rows.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/rpc_support.h"
#include "sql/database.h"
#include "sql/schema.h"

#include <QJsonArray>

namespace wexo::server {

using namespace rpc_support;

namespace {

const QString kMeetings = QStringLiteral("meetings");

// An event's long texts are stored cut, as the program cuts them, whatever client sent them.
QJsonObject boundedFields(QJsonObject row)
{
    using namespace caldav_meeting_rows;
    const std::pair<QLatin1String, qsizetype> fields[] = {
        {QLatin1String("title"), maxTitleChars},
        {QLatin1String("description"), maxDescriptionChars},
        {QLatin1String("location"), maxTitleChars}};
    for (const auto &[key, limit] : fields) {
        const QJsonValue value = row.value(key);
        if (value.isString() && value.toString().size() > limit)
            row.insert(key, bounded(value.toString(), limit));
    }
    return row;
}

// The rows of the batch by id, a later row's content in the earlier one's place; each must be
// a meetings row of this workspace and account and name only the table's columns.
QList<QJsonObject> checkedRows(RpcCall &call, const QString &workspaceId, const QString &accountId)
{
    const QJsonValue given = call.param(QStringLiteral("p_rows"));
    if (!given.isArray())
        throw invalid(QStringLiteral("p_rows must be a list of meetings rows"));
    const TableDef *def = call.schema.table(kMeetings);
    QList<QJsonObject> rows;
    for (const QJsonValue &value : given.toArray()) {
        if (!value.isObject())
            throw invalid(QStringLiteral("every row of p_rows must be an object"));
        const QJsonObject row = value.toObject();
        const QString id = row.value(QLatin1String("id")).toString();
        if (id.isEmpty())
            throw invalid(QStringLiteral("every meetings row needs a text id"));
        if (row.value(QLatin1String("workspace_id")) != QJsonValue(workspaceId) ||
            row.value(QLatin1String("calendar_account_id")) != QJsonValue(accountId))
            throw invalid(QStringLiteral("meeting %1 belongs to another workspace or account")
                              .arg(id.left(80)));
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            if (!def->findColumn(it.key()) || def->isComputed(it.key()))
                throw invalid(QStringLiteral("meetings has no column %1").arg(it.key().left(80)));
        }
        rows.append(boundedFields(row));
    }
    return caldav_meeting_rows::collapsedById(rows);
}

// One CalDAV account's meetings in one workspace replaced in one transaction: a refused row
// leaves the stored ones as they were. Only the account's owner, as a member of the workspace.
QJsonValue replaceCalendarMeetings(RpcCall &call)
{
    const QString user = call.requireUser();
    const QString workspaceId = call.param(QStringLiteral("p_workspace_id")).toString();
    const QString accountId = call.param(QStringLiteral("p_calendar_account_id")).toString();
    requireMember(call, workspaceId);
    if (!call.db
             .scalar(QStringLiteral("SELECT 1 FROM calendar_accounts WHERE id = ? AND user_id = ?"),
                     {accountId, user})
             .isValid())
        throw notFound(QStringLiteral("calendar account"));
    const QList<QJsonObject> rows = checkedRows(call, workspaceId, accountId);

    call.db.exec(QStringLiteral("DELETE FROM meetings WHERE workspace_id = ? AND "
                                "calendar_account_id = ?"),
                 {workspaceId, accountId});
    const QString now = stamp(call.now);
    for (QJsonObject row : rows) {
        const QString id = row.value(QLatin1String("id")).toString();
        // Ids are client-made: one already taken must be this account's (stored under an
        // earlier home workspace), never someone else's meeting.
        const QVariant owner = call.db.scalar(
            QStringLiteral("SELECT calendar_account_id FROM meetings WHERE id = ?"), {id});
        if (owner.isValid()) {
            if (owner.toString() != accountId)
                throw ApiError::rest(409, QStringLiteral("23505"),
                                     QStringLiteral("meeting id %1 is taken").arg(id.left(80)));
            call.db.exec(QStringLiteral("DELETE FROM meetings WHERE id = ?"), {id});
        }
        row.insert(QStringLiteral("created_at"), now);
        row.insert(QStringLiteral("updated_at"), now);
        insertRow(call, kMeetings, row);
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

void addMeetingProcedures(RpcRegistry &rpc)
{
    using T = ColumnType;
    rpc.add(QStringLiteral("replace_calendar_meetings"),
            {{QStringLiteral("p_workspace_id"), T::Text, true},
             {QStringLiteral("p_calendar_account_id"), T::Text, true},
             {QStringLiteral("p_rows"), T::Json, true}},
            replaceCalendarMeetings);
}

} // namespace wexo::server
