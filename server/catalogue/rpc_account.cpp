/*
 * Registers three account procedures and implements them: removing a workspace, removing the
 * calling user's account, and storing the password of a calendar or email account. Each handler
 * takes the user from the call, never from a parameter, so a caller can name a workspace or
 * account but not act as somebody else. Refusals are thrown as errors before the handler changes
 * anything. The deletions themselves are left to the shared rpc_support helpers.
 */
#include "catalogue/server_catalogue.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/rpc_support.h"
#include "sql/database.h"
#include "storage/file_store.h"
#include "users/account_vault.h"

#include <QSqlQuery>

namespace wexo::server {

using namespace rpc_support;

namespace {

QJsonValue deleteOwnedWorkspace(RpcCall &call)
{
    const QString user = call.requireUser();
    const QString id = call.param(QStringLiteral("p_id")).toString();
    // Joining through the caller's own membership gives one answer for a workspace that does not
    // exist and one the caller is not in: no row, hence "not found".
    QSqlQuery q =
        call.db.exec(QStringLiteral("SELECT m.role, w.is_personal FROM workspace_members m "
                                    "JOIN workspaces w ON w.id = m.workspace_id "
                                    "WHERE m.workspace_id = ? AND m.user_id = ?"),
                     {id, user});
    if (!q.next())
        throw notFound(QStringLiteral("workspace"));
    // Either sign is enough to refuse: the flag on the row, or the id matching the caller's
    // personal workspace. This runs before the role check, so a plain member of a flagged
    // workspace gets 400, not 403.
    if (q.value(1).toLongLong() != 0 || personalWorkspace(call) == id)
        throw ApiError::rest(400, QStringLiteral("P0001"),
                             QStringLiteral("the personal workspace cannot be deleted"));
    if (q.value(0).toString() != QLatin1String("owner"))
        throw ApiError::rest(403, QStringLiteral("42501"),
                             QStringLiteral("only an owner may delete the workspace"));
    rpc_support::deleteWorkspace(call, id);
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue deleteUserAccount(RpcCall &call)
{
    rpc_support::deleteAccount(call.db, call.options.dataDir, call.requireUser());
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue setAccountSecret(RpcCall &call)
{
    const QString user = call.requireUser();
    const QString kind = call.param(QStringLiteral("p_kind")).toString();
    const QString accountId = call.param(QStringLiteral("p_account_id")).toString();
    QString table;
    if (kind == QLatin1String("calendar"))
        table = QStringLiteral("calendar_accounts");
    else if (kind == QLatin1String("email"))
        table = QStringLiteral("email_accounts");
    else
        throw invalid(QStringLiteral("p_kind must be \"calendar\" or \"email\""));
    // An empty secret would leave the account unusable while looking stored.
    const QJsonValue secret = call.param(QStringLiteral("p_secret"));
    if (!secret.isString() || secret.toString().isEmpty())
        throw invalid(QStringLiteral("p_secret must be a non-empty text"));
    // The kind picks the table, so an email account's id sent with "calendar" is not found, just
    // like another user's account. Only the two fixed table names above reach the SQL text; the
    // ids are bound.
    if (!call.db
             .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ? AND user_id = ?").arg(table),
                     {accountId, user})
             .isValid())
        throw notFound(QStringLiteral("account"));
    // Stored first because the account row below has to point at the id this returns.
    const QString secretId = AccountVault(call.db, call.options.dataDir)
                                 .store(user, kind, accountId, secret.toString(), call.now);
    // In the same transaction: a legacy ciphertext must not outlive its move into the vault.
    call.db.exec(
        QStringLiteral("UPDATE %1 SET password_secret_id = ?, encrypted_password = '' WHERE id = ?")
            .arg(table),
        {secretId, accountId});
    return secretId;
}

} // namespace

void addAccountProcedures(RpcRegistry &rpc)
{
    using T = ColumnType;
    rpc.add(QStringLiteral("delete_workspace"), {{QStringLiteral("p_id"), T::Text, true}},
            deleteOwnedWorkspace);
    rpc.add(QStringLiteral("delete_user_account"), {}, deleteUserAccount);
    rpc.add(QStringLiteral("set_account_secret"),
            {{QStringLiteral("p_kind"), T::Text, true},
             {QStringLiteral("p_account_id"), T::Text, true},
             {QStringLiteral("p_secret"), T::Text, true}},
            setAccountSecret);
}

} // namespace wexo::server
