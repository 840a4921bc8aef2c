/*
 * Gives procedure handlers shared membership checks, row writes, id and time text, and the
 * deletion of workspaces and accounts. The checks build on one another: memberNode and
 * requireMember ask isMember, which calls requireUser, so an anonymous caller gets a 401 before
 * membership is judged. Deletions run on the database they are handed, and deleteAccount reuses
 * deleteWorkspace for each workspace the user has alone.
 */
#include "catalogue/rpc_support.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "sql/value_codec.h"
#include "storage/file_store.h"

#include <QSqlQuery>
#include <QUuid>

namespace wexo::server {

namespace rpc_support {

ApiError notFound(const QString &what)
{
    return ApiError::rest(404, QStringLiteral("P0002"), QStringLiteral("%1 not found").arg(what));
}

ApiError invalid(const QString &message)
{
    return ApiError::rest(400, QStringLiteral("22023"), message);
}

bool isMember(RpcCall &call, const QString &workspaceId)
{
    // No matching row gives an invalid QVariant, so the selected 1 merely makes a match valid.
    return call.db
        .scalar(QStringLiteral(
                    "SELECT 1 FROM workspace_members WHERE workspace_id = ? AND user_id = ?"),
                {workspaceId, call.requireUser()})
        .isValid();
}

void requireMember(RpcCall &call, const QString &workspaceId)
{
    if (!isMember(call, workspaceId))
        throw notFound(QStringLiteral("workspace"));
}

QJsonObject memberNode(RpcCall &call, const QString &nodeId)
{
    const QJsonObject node = call.row(QStringLiteral("nodes"), {nodeId});
    // A node that does not exist and one in a foreign workspace get the same refusal, so the
    // answer does not reveal which ids are taken.
    if (node.isEmpty() || !isMember(call, node.value(QStringLiteral("workspace_id")).toString()))
        throw notFound(QStringLiteral("node"));
    return node;
}

std::optional<QString> personalWorkspace(RpcCall &call)
{
    const QVariant id = call.db.scalar(QStringLiteral("SELECT workspace_id FROM workspace_members "
                                                      "WHERE user_id = ? ORDER BY created_at ASC, "
                                                      "rowid ASC LIMIT 1"),
                                       {call.requireUser()});
    return id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
}

void insertRow(RpcCall &call, const QString &table, const QJsonObject &row)
{
    const TableDef *def = call.schema.table(table);
    Q_ASSERT(def);
    QStringList names;
    QStringList marks;
    QVariantList binds;
    // Names, marks and binds grow together, so each value meets its own column: a row with id and
    // name gives ("id","name") and (?,?). The keys become SQL text rather than bound values, so
    // callers must pass declared, stored columns.
    for (auto it = row.begin(); it != row.end(); ++it) {
        const ColumnDef *column = def->findColumn(it.key());
        Q_ASSERT(column && !def->isComputed(it.key()));
        names.append(QLatin1Char('"') + it.key() + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        binds.append(value_codec::fromJson(*column, it.value()));
    }
    call.db.exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(def->quotedName(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        binds);
}

QString newId(const QString &prefix, const QDateTime &now)
{
    // Id128 writes the UUID as 32 hex digits without dashes, of which 8 are kept: prefix "n-" at
    // 1700000000000 ms gives something like n-1700000000000-3f2a9c1b.
    return prefix + QString::number(now.toMSecsSinceEpoch()) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

QString stamp(const QDateTime &instant)
{
    return value_codec::timestampText(instant);
}

std::optional<QTimeZone> zoneNamed(const QString &name)
{
    // Whole segments are compared: "Europe/../x" is refused, while two dots inside a longer
    // segment are not a match.
    if (name.startsWith(QLatin1Char('/')) ||
        name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return std::nullopt;
    const QTimeZone zone(name.toUtf8());
    return zone.isValid() ? std::optional<QTimeZone>(zone) : std::nullopt;
}

void deleteWorkspace(RpcCall &call, const QString &workspaceId)
{
    deleteWorkspace(call.db, call.options.dataDir, workspaceId);
}

void deleteWorkspace(Database &db, const QString &dataDir, const QString &workspaceId)
{
    // An account homed in the workspace would show in no workspace afterwards and its calendar
    // sync would write into a workspace that is gone: it moves to its owner's personal one (the
    // oldest other membership), in the caller's transaction. Without another membership the
    // home stays as it was.
    for (const char *table : {"calendar_accounts", "email_accounts"}) {
        db.exec(QStringLiteral("UPDATE %1 SET workspace_id = (SELECT m.workspace_id FROM "
                               "workspace_members m WHERE m.user_id = %1.user_id AND "
                               "m.workspace_id <> ? ORDER BY m.created_at ASC, m.rowid "
                               "LIMIT 1) WHERE workspace_id = ? AND EXISTS (SELECT 1 FROM "
                               "workspace_members o WHERE o.user_id = %1.user_id AND "
                               "o.workspace_id <> ?)")
                    .arg(QLatin1String(table)),
                {workspaceId, workspaceId, workspaceId});
    }
    db.exec(QStringLiteral("DELETE FROM workspaces WHERE id = ?"), {workspaceId});
    FileStore(db, dataDir).removeFolder(QStringLiteral("node-files"), workspaceId);
}

void deleteAccount(Database &db, const QString &dataDir, const QString &userId)
{
    // Selects the workspaces where this user is the sole member; one other member's row is enough
    // to drop a workspace from the list.
    QSqlQuery q = db.exec(QStringLiteral("SELECT workspace_id FROM workspace_members m WHERE "
                                         "user_id = ? AND NOT EXISTS (SELECT 1 FROM "
                                         "workspace_members o WHERE o.workspace_id = "
                                         "m.workspace_id AND o.user_id <> m.user_id)"),
                          {userId});
    // The ids are collected before the first deletion, since deleting workspaces can change the
    // table this query is reading.
    QStringList alone;
    while (q.next())
        alone.append(q.value(0).toString());
    for (const QString &id : alone)
        deleteWorkspace(db, dataDir, id);
    FileStore(db, dataDir).removeFolder(QStringLiteral("avatars"), userId);
    // The user goes last, after the memberships have told which workspaces to delete; tables that
    // refer to auth_users with a cascade lose their rows here.
    db.exec(QStringLiteral("DELETE FROM auth_users WHERE id = ?"), {userId});
}

} // namespace rpc_support

} // namespace wexo::server
