// The user's workspaces and the sample items of a guest board.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/log.h"
#include "records/json_read.h"
#include "services/record_rows.h"

#include <QJsonArray>

#include <cmath>

namespace {

const QString kMembers = QStringLiteral("workspace_members");
const QString kWorkspaces = QStringLiteral("workspaces");

} // namespace

QCoro::Task<Result<QList<Workspace>>> SupabaseService::loadWorkspaces()
{
    try {
        const auto user = currentUser();
        if (!user)
            co_return QList<Workspace>();
        const QJsonValue memberships = co_await QueryBuilder::from(kMembers)
                                           .select(QStringLiteral("workspace_id"))
                                           .eq(QStringLiteral("user_id"), user->id)
                                           .execute(_client);
        QJsonArray ids;
        for (const QJsonValue &row : memberships.toArray())
            ids.append(json_read::textOf(row.toObject().value(u"workspace_id")));
        if (ids.isEmpty())
            co_return QList<Workspace>();
        const QByteArray page = co_await QueryBuilder::from(kWorkspaces)
                                    .select()
                                    .in(QStringLiteral("id"), ids)
                                    .order(QStringLiteral("created_at"), true, false)
                                    .executeText(_client);
        co_return record_rows::workspaces(page).records;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(),
                             QStringLiteral("Error loading workspaces from Supabase: "), error);
    }
}

QCoro::Task<Result<std::optional<QString>>> SupabaseService::ensurePersonalWorkspace()
{
    try {
        std::optional<QString> id;
        const auto user = currentUser();
        if (!user)
            co_return id;
        const QJsonValue oldest = co_await QueryBuilder::from(kMembers)
                                      .select(QStringLiteral("workspace_id"))
                                      .eq(QStringLiteral("user_id"), user->id)
                                      .order(QStringLiteral("created_at"), true)
                                      .limit(1)
                                      .execute(_client);
        const QJsonArray rows = oldest.toArray();
        if (!rows.isEmpty()) {
            id = json_read::requiredText(rows.first().toObject(), QLatin1String("workspace_id"));
            co_return id;
        }
        const QJsonValue made =
            co_await QueryBuilder::rpc(QStringLiteral("ensure_personal_workspace"))
                .execute(_client);
        if (!made.isNull() && !made.isUndefined())
            id = json_read::textOf(made);
        co_return id;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error ensuring personal workspace: "),
                             error);
    }
}

QCoro::Task<Result<std::optional<Workspace>>> SupabaseService::createWorkspace(QString color,
                                                                               QString name)
{
    try {
        const QJsonObject params{{QStringLiteral("p_name"), name},
                                 {QStringLiteral("p_color"), color},
                                 {QStringLiteral("p_icon"), QJsonValue::Null}};
        QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("create_workspace"), params).execute(_client);
        std::optional<Workspace> made;
        if (answer.isArray()) {
            const QJsonArray rows = answer.toArray();
            answer = rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first();
        }
        if (answer.isNull() || answer.isUndefined())
            co_return made;
        if (!answer.isObject())
            throw BackendError(QStringLiteral("The backend answered no workspace row"));
        made = Workspace::fromJson(answer.toObject());
        co_return made;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error creating workspace in Supabase: "),
                             error);
    }
}

QCoro::Task<Result<void>> SupabaseService::updateWorkspace(QJsonObject workspace)
{
    try {
        const QString id = json_read::textOf(workspace.value(u"id"));
        workspace.remove(u"id");
        co_await QueryBuilder::from(kWorkspaces)
            .update(workspace)
            .eq(QStringLiteral("id"), id)
            .execute(_client);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error updating workspace in Supabase: "),
                             error);
    }
}

QCoro::Task<Result<void>> SupabaseService::deleteWorkspace(QString id)
{
    try {
        const QJsonObject params{{QStringLiteral("p_id"), id}};
        co_await QueryBuilder::rpc(QStringLiteral("delete_workspace"), params).execute(_client);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error deleting workspace in Supabase: "),
                             error);
    }
}

QCoro::Task<Result<int>> SupabaseService::seedGuestBoard(QString language)
{
    try {
        const QJsonObject params{{QStringLiteral("p_lang"), language}};
        const QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("seed_guest_board"), params).execute(_client);
        co_return answer.isDouble() ? int(std::trunc(answer.toDouble())) : 0;
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
}
