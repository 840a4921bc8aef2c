// The user's workspaces and the sample items of a guest board.
#include "services/supabase_service.h"

#include "base/backend_error.h"
#include "client/backend_client.h"
#include "client/log.h"
#include "services/record_rows.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Reads workspaces through the user's memberships, and leaves creating, deleting and seeding to
// database functions; only an update writes to the table directly. The two methods that depend on
// the signed-in user answer an empty success when there is none, while the others send their
// request regardless. Failures are logged with a prefix and returned, except in seedGuestBoard,
// which returns them without a debug line.
const QString kMembers = QStringLiteral("workspace_members");
const QString kWorkspaces = QStringLiteral("workspaces");

} // namespace

QCoro::Task<Result<QList<Workspace>>> SupabaseService::loadWorkspaces()
{
    const QString prefix = QStringLiteral("Error loading workspaces from Supabase: ");
    const auto user = currentUser();
    if (!user)
        co_return QList<Workspace>();
    // Two requests are needed: the memberships give the workspace ids, and the ids then select the
    // workspaces.
    const Result<QJsonValue> memberships = co_await QueryBuilder::from(kMembers)
                                               .select(QStringLiteral("workspace_id"))
                                               .eq(QStringLiteral("user_id"), user->id)
                                               .execute(_client);
    if (!memberships)
        co_return logFailure(lcBackend(), prefix, memberships.error());
    QJsonArray ids;
    for (const QJsonValue &row : memberships.value().toArray())
        ids.append(json_read::textOf(row.toObject().value(u"workspace_id")));
    // A user without memberships is done here, so the second request never goes out with an empty
    // id list.
    if (ids.isEmpty())
        co_return QList<Workspace>();
    // The body is kept as bytes because record_rows::workspaces does its own parsing.
    const Result<QByteArray> page = co_await QueryBuilder::from(kWorkspaces)
                                        .select()
                                        .in(QStringLiteral("id"), ids)
                                        .order(QStringLiteral("created_at"), true, false)
                                        .executeText(_client);
    // A failed request and an unreadable page end up in the same result, so one check below
    // handles both.
    const Result<record_rows::Page<Workspace>> read =
        page ? record_rows::workspaces(page.value()) : page.error();
    if (!read)
        co_return logFailure(lcBackend(), prefix, read.error());
    co_return read.value().records;
}

// Looks for an existing membership first and calls the database function only when there is none.
// The order is by the membership's created_at, not the workspace's.
QCoro::Task<Result<std::optional<QString>>> SupabaseService::ensurePersonalWorkspace()
{
    const QString prefix = QStringLiteral("Error ensuring personal workspace: ");
    std::optional<QString> id;
    const auto user = currentUser();
    if (!user)
        co_return id;
    const Result<QJsonValue> oldest = co_await QueryBuilder::from(kMembers)
                                          .select(QStringLiteral("workspace_id"))
                                          .eq(QStringLiteral("user_id"), user->id)
                                          .order(QStringLiteral("created_at"), true)
                                          .limit(1)
                                          .execute(_client);
    if (!oldest)
        co_return logFailure(lcBackend(), prefix, oldest.error());
    const QJsonArray rows = oldest.value().toArray();
    if (!rows.isEmpty()) {
        const QJsonValue found = rows.first().toObject().value(u"workspace_id");
        // A membership whose id is missing or not text is a failure. Falling through instead would
        // ask for a personal workspace although the user already has a membership.
        if (!found.isString())
            co_return logFailure(
                lcBackend(), prefix,
                BackendFailure::of(JsonTypeError(QStringLiteral("workspace_id"),
                                                 QStringLiteral("text (required)"))));
        id = found.toString();
        co_return id;
    }
    const Result<QJsonValue> made =
        co_await QueryBuilder::rpc(QStringLiteral("ensure_personal_workspace")).execute(_client);
    if (!made)
        co_return logFailure(lcBackend(), prefix, made.error());
    // An empty answer leaves id without a value, which the caller sees as a success without a
    // workspace.
    if (!made.value().isNull() && !made.value().isUndefined())
        id = json_read::textOf(made.value());
    co_return id;
}

// The color comes before the name, and both are QString, so swapped arguments would still compile.
QCoro::Task<Result<std::optional<Workspace>>> SupabaseService::createWorkspace(QString color,
                                                                               QString name)
{
    const QString prefix = QStringLiteral("Error creating workspace in Supabase: ");
    const QJsonObject params{{QStringLiteral("p_name"), name},
                             {QStringLiteral("p_color"), color},
                             {QStringLiteral("p_icon"), QJsonValue::Null}};
    const Result<QJsonValue> sent =
        co_await QueryBuilder::rpc(QStringLiteral("create_workspace"), params).execute(_client);
    if (!sent)
        co_return logFailure(lcBackend(), prefix, sent.error());
    QJsonValue answer = sent.value();
    std::optional<Workspace> made;
    // The function's answer may be a row or a list of rows. [row] is unwrapped to its first entry,
    // and [] becomes null, which ends below as a success without a workspace.
    if (answer.isArray()) {
        const QJsonArray rows = answer.toArray();
        answer = rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first();
    }
    if (answer.isNull() || answer.isUndefined())
        co_return made;
    // Any other answer that is not an object, such as a bare number or text, becomes a failure
    // here instead of reaching the row reader.
    const Result<Workspace> read =
        answer.isObject() ? record_rows::one<Workspace>(answer, kWorkspaces)
                          : Result<Workspace>(BackendFailure::of(BackendError(
                                QStringLiteral("The backend answered no workspace row"))));
    if (!read)
        co_return logFailure(lcBackend(), prefix, read.error());
    made = read.value();
    co_return made;
}

QCoro::Task<Result<void>> SupabaseService::updateWorkspace(QJsonObject workspace)
{
    // The id has to be read before it is removed: it picks the row and is not itself written.
    // {"id": "a", "name": "Work"} sends {"name": "Work"} to row a. The object is a by-value
    // parameter, so the caller's copy keeps its id.
    const QString id = json_read::textOf(workspace.value(u"id"));
    workspace.remove(u"id");
    const Result<QJsonValue> answer = co_await QueryBuilder::from(kWorkspaces)
                                          .update(workspace)
                                          .eq(QStringLiteral("id"), id)
                                          .execute(_client);
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error updating workspace in Supabase: "),
                             answer.error());
    co_return Result<void>();
}

QCoro::Task<Result<void>> SupabaseService::deleteWorkspace(QString id)
{
    const QJsonObject params{{QStringLiteral("p_id"), id}};
    // Only the success of the call matters; whatever the function answers is ignored.
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("delete_workspace"), params).execute(_client);
    if (!answer)
        co_return logFailure(lcBackend(), QStringLiteral("Error deleting workspace in Supabase: "),
                             answer.error());
    co_return Result<void>();
}

QCoro::Task<Result<int>> SupabaseService::seedGuestBoard(QString language)
{
    const QJsonObject params{{QStringLiteral("p_lang"), language}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("seed_guest_board"), params).execute(_client);
    if (!answer)
        co_return answer.error();
    // JSON numbers arrive as doubles, and a fraction is cut off, so 7.9 gives 7. An answer that is
    // not a number gives 0, which the caller cannot tell from a real 0.
    co_return answer.value().isDouble() ? int(std::trunc(answer.value().toDouble())) : 0;
}
