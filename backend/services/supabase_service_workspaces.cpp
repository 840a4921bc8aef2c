// The user's workspaces and the sample items of a guest board.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/query_builder.h"
#include "records/json_read.h"
#include "records/json_type_error.h"
#include "records/workspace.h"
#include "services/checked_rows.h"

#include <QJsonArray>

#include <cmath>

namespace {

const QString kMembers = QStringLiteral("workspace_members");
const QString kWorkspaces = QStringLiteral("workspaces");

} // namespace

QCoro::Task<QList<QJsonObject>> SupabaseService::loadWorkspaces()
{
    try {
        const auto user = currentUser();
        if (!user)
            co_return QList<QJsonObject>();
        const QJsonValue memberships = co_await QueryBuilder::from(kMembers)
                                           .select(QStringLiteral("workspace_id"))
                                           .eq(QStringLiteral("user_id"), user->id)
                                           .execute(client());
        QJsonArray ids;
        for (const QJsonValue &row : memberships.toArray())
            ids.append(json_read::textOf(row.toObject().value(u"workspace_id")));
        if (ids.isEmpty())
            co_return QList<QJsonObject>();
        const QJsonValue answer = co_await QueryBuilder::from(kWorkspaces)
                                      .select()
                                      .in(QStringLiteral("id"), ids)
                                      .order(QStringLiteral("created_at"), true, false)
                                      .execute(client());
        co_return checked_rows::readable(answer, kWorkspaces,
                                         [](const QJsonObject &row) { Workspace::fromJson(row); });
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error loading workspaces from Supabase: "), error);
        co_return QList<QJsonObject>();
    }
}

QCoro::Task<std::optional<QString>> SupabaseService::ensurePersonalWorkspace()
{
    try {
        const auto user = currentUser();
        if (!user)
            co_return std::nullopt;
        const QJsonValue oldest = co_await QueryBuilder::from(kMembers)
                                      .select(QStringLiteral("workspace_id"))
                                      .eq(QStringLiteral("user_id"), user->id)
                                      .order(QStringLiteral("created_at"), true)
                                      .limit(1)
                                      .execute(client());
        const QJsonArray rows = oldest.toArray();
        if (!rows.isEmpty())
            co_return json_read::requiredText(rows.first().toObject(),
                                              QLatin1String("workspace_id"));
        const QJsonValue made =
            co_await QueryBuilder::rpc(QStringLiteral("ensure_personal_workspace"))
                .execute(client());
        if (made.isNull() || made.isUndefined())
            co_return std::nullopt;
        co_return json_read::textOf(made);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error ensuring personal workspace: "), error);
        throw;
    }
}

QCoro::Task<std::optional<QJsonObject>> SupabaseService::createWorkspace(QString color,
                                                                         QString name)
{
    try {
        const QJsonObject params{{QStringLiteral("p_name"), name},
                                 {QStringLiteral("p_color"), color},
                                 {QStringLiteral("p_icon"), QJsonValue::Null}};
        QJsonValue answer = co_await QueryBuilder::rpc(QStringLiteral("create_workspace"), params)
                                .execute(client());
        if (answer.isArray()) {
            const QJsonArray rows = answer.toArray();
            if (rows.isEmpty())
                co_return std::nullopt;
            answer = rows.first();
        }
        if (answer.isNull() || answer.isUndefined())
            co_return std::nullopt;
        if (!answer.isObject())
            throw BackendError(QStringLiteral("The backend answered no workspace row"));
        co_return answer.toObject();
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error creating workspace in Supabase: "), error);
        throw;
    }
}

QCoro::Task<> SupabaseService::updateWorkspace(QJsonObject workspace)
{
    try {
        const QString id = json_read::textOf(workspace.value(u"id"));
        workspace.remove(u"id");
        co_await QueryBuilder::from(kWorkspaces)
            .update(workspace)
            .eq(QStringLiteral("id"), id)
            .execute(client());
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error updating workspace in Supabase: "), error);
        throw;
    }
}

QCoro::Task<> SupabaseService::deleteWorkspace(QString id)
{
    try {
        const QJsonObject params{{QStringLiteral("p_id"), id}};
        co_await QueryBuilder::rpc(QStringLiteral("delete_workspace"), params).execute(client());
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error deleting workspace in Supabase: "), error);
        throw;
    }
}

QCoro::Task<int> SupabaseService::seedGuestBoard(QString language)
{
    const QJsonObject params{{QStringLiteral("p_lang"), language}};
    const QJsonValue answer =
        co_await QueryBuilder::rpc(QStringLiteral("seed_guest_board"), params).execute(client());
    co_return answer.isDouble() ? int(std::trunc(answer.toDouble())) : 0;
}
