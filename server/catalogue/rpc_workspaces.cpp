/*
 * Registers the two procedures that can make a workspace. One answers the id of the caller's
 * oldest membership and makes a workspace when there is none; the other validates a name and
 * colour and answers the new row. Both require a signed-in caller and then use createWorkspace,
 * which writes the workspace and its owner's membership. They are registered with add, not
 * addRead, because they may write.
 */
#include "catalogue/server_catalogue.h"

#include "api/api_error.h"
#include "catalogue/rpc_registry.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QRegularExpression>
#include <QUuid>

namespace wexo::server {

namespace {

const QString defaultColor = QStringLiteral("#0284C7");

// A workspace and the caller's membership in it, in the call's transaction.
QString createWorkspace(RpcCall &call, const QString &name, const QString &color,
                        const QJsonValue &icon, bool personal)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One timestamp serves both rows, so the workspace and its first membership share their
    // creation time.
    const QString now = value_codec::timestampText(call.now);
    // An icon that is not a string is stored as NULL, through a null QVariant of string type. The
    // workspace goes in first, as the membership names its id.
    call.db.exec(
        QStringLiteral("INSERT INTO workspaces (id, name, color, icon, owner_id, "
                       "is_personal, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, name, color,
         icon.isString() ? QVariant(icon.toString()) : QVariant(QMetaType::fromType<QString>()),
         call.caller.userId, personal, now, now});
    call.db.exec(QStringLiteral("INSERT INTO workspace_members (workspace_id, user_id, role, "
                                "created_at) VALUES (?, ?, 'owner', ?)"),
                 {id, call.caller.userId, now});
    return id;
}

} // namespace

void addWorkspaceProcedures(RpcRegistry &rpc)
{
    // The personal workspace is the one of the caller's oldest membership; memberships stamped in
    // the same millisecond count in the order they were made.
    rpc.add(QStringLiteral("ensure_personal_workspace"), {}, [](RpcCall &call) -> QJsonValue {
        const QString user = call.requireUser();
        const QVariant existing = call.db.scalar(
            QStringLiteral("SELECT workspace_id FROM workspace_members WHERE user_id = ? "
                           "ORDER BY created_at ASC, rowid ASC LIMIT 1"),
            {user});
        // A second call finds the membership made by the first and creates nothing more.
        if (existing.isValid())
            return existing.toString();
        return createWorkspace(call, QStringLiteral("Personal"), defaultColor, QJsonValue(), true);
    });

    rpc.add(QStringLiteral("create_workspace"),
            {{QStringLiteral("p_name"), ColumnType::Text, true},
             {QStringLiteral("p_color"), ColumnType::Text, false},
             {QStringLiteral("p_icon"), ColumnType::Text, false}},
            [](RpcCall &call) -> QJsonValue {
                // createWorkspace uses the caller's id without checking it, so the sign-in check
                // has to come first.
                call.requireUser();
                const QString name = call.param(QStringLiteral("p_name")).toString().trimmed();
                // Measured after trimming, in UTF-16 units: 200 pass, 201 are refused, and a name
                // of spaces counts as empty.
                if (name.isEmpty() || name.size() > 200)
                    throw ApiError::rest(400, QStringLiteral("22023"),
                                         QStringLiteral("p_name must be a non-empty name"));
                QString color = call.param(QStringLiteral("p_color")).toString();
                static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
                // A missing parameter reads as an empty string and takes the default colour before
                // the pattern is tried.
                if (color.isEmpty())
                    color = defaultColor;
                else if (!hex.match(color).hasMatch())
                    throw ApiError::rest(400, QStringLiteral("22023"),
                                         QStringLiteral("p_color must be # and six hex digits"));
                const QString id =
                    createWorkspace(call, name, color, call.param(QStringLiteral("p_icon")), false);
                return call.row(QStringLiteral("workspaces"), {id});
            });
}

} // namespace wexo::server
