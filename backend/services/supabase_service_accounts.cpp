// The calendar and mail accounts the user connected by hand, and their secrets in the vault.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/log.h"
#include "services/record_rows.h"

#include <QJsonArray>

#include <functional>

namespace {

const QString kCalendars = QStringLiteral("calendar_accounts");
const QString kMailboxes = QStringLiteral("email_accounts");

template<typename T>
QCoro::Task<Result<QList<T>>> loadOwn(BackendClient *client, QString table, QString userId,
                                      std::function<record_rows::Page<T>(const QByteArray &)> read,
                                      QString failurePrefix)
{
    try {
        const QByteArray page = co_await QueryBuilder::from(table)
                                    .select()
                                    .eq(QStringLiteral("user_id"), userId)
                                    .order(QStringLiteral("created_at"), true, false)
                                    .executeText(*client);
        co_return read(page).records;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), failurePrefix, error);
    }
}

QCoro::Task<Result<std::optional<QJsonObject>>> upsertRow(BackendClient *client, QString table,
                                                          QJsonObject row, QString failurePrefix)
{
    try {
        const QJsonValue answer =
            co_await QueryBuilder::from(table).upsert(row).select().single().execute(*client);
        std::optional<QJsonObject> stored;
        if (answer.isObject())
            stored = answer.toObject();
        co_return stored;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), failurePrefix, error);
    }
}

QCoro::Task<Result<void>> deleteRow(BackendClient *client, QString table, QString id,
                                    QString failurePrefix)
{
    try {
        co_await QueryBuilder::from(table).remove().eq(QStringLiteral("id"), id).execute(*client);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), failurePrefix, error);
    }
}

} // namespace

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
    try {
        const QJsonObject values{{QStringLiteral("use_for_availability"), useForAvailability}};
        co_await QueryBuilder::from(kCalendars)
            .update(values)
            .eq(QStringLiteral("id"), id)
            .execute(_client);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
}

QCoro::Task<Result<QString>> SupabaseService::setAccountSecret(QString accountId, QString kind,
                                                               QString secret)
{
    try {
        // Built before the await: the password must not sit in a temporary of the expression.
        const QJsonObject params{{QStringLiteral("p_kind"), kind},
                                 {QStringLiteral("p_account_id"), accountId},
                                 {QStringLiteral("p_secret"), secret}};
        const QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("set_account_secret"), params)
                .execute(_client);
        const QString secretId = answer.toString();
        co_return secretId;
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
}

QCoro::Task<Result<QList<EmailMessage>>>
SupabaseService::loadEmailMessagesForAccounts(QStringList accountIds)
{
    if (accountIds.isEmpty())
        co_return QList<EmailMessage>();
    try {
        const QByteArray page =
            co_await QueryBuilder::from(QStringLiteral("email_messages"))
                .select()
                .in(QStringLiteral("account_id"), QJsonArray::fromStringList(accountIds))
                .order(QStringLiteral("received_at"), false, false)
                .executeText(_client);
        co_return record_rows::emailMessages(page).records;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error loading email messages: "), error);
    }
}
