#pragma once

#include "api/function_store.h"

namespace wexo::server {

class PgConnection;

// The functions' rows in a hosted project's PostgreSQL, each read and write made as the
// signed-in user under the project's row rules. Secrets come from the platform's vault through
// the one procedure only the service role may call, for accounts the user can reach.
class PostgresFunctionStore : public FunctionStore
{
public:
    explicit PostgresFunctionStore(PgConnection &db);

    std::optional<CalendarAccount> calendarAccount(const QString &userId,
                                                   const QString &accountId) override;
    std::optional<EmailAccount> emailAccount(const QString &userId,
                                             const QString &accountId) override;
    std::optional<QString> accountSecret(const QString &userId, const QString &kind,
                                         const QString &accountId) override;
    std::optional<QList<MailMarks>> keepMail(const QString &userId, const QString &accountId,
                                             const EmailAccount &account,
                                             const QList<MailRow> &rows,
                                             const QDateTime &now) override;
    QString confirmedEmail(const QString &userId) override;
    QJsonObject users(const QString &adminId, const QDateTime &now) override;
    Database &local() override;

    // Whether the user is the administrator by the project's own rule (the confirmed address
    // configured as the administrator's).
    bool isAdministrator(const QString &userId);

private:
    PgConnection &_db;
};

} // namespace wexo::server
