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
    int sweepGuests(const QDateTime &due) override;
    QString appVersion(const QString &adminId) override;
    void setAppVersion(const QString &adminId, const QString &version,
                       const QDateTime &now) override;
    std::optional<QJsonObject> userDetail(const QString &adminId, const QString &userId,
                                          const QDateTime &now) override;
    bool deleteUser(const QString &adminId, const QString &userId) override;
    QJsonArray announcements(const QString &adminId) override;
    std::optional<QString> saveAnnouncement(const QString &adminId,
                                            const Announcement &announcement,
                                            const QDateTime &now) override;
    bool deleteAnnouncement(const QString &adminId, const QString &id) override;
    QJsonObject billing(const QString &adminId) override;
    void replaceBilling(const QString &adminId, const QList<QJsonObject> &facts,
                        const QList<QJsonObject> &transactions) override;
    void keepOAuthAttempt(const QString &stateHash, const OAuthAttempt &attempt,
                          const QDateTime &now) override;
    std::optional<OAuthAttempt> takeOAuthAttempt(const QString &stateHash) override;
    std::optional<ProviderConnection>
    providerConnection(const QString &userId, const QString &provider, const QString &id) override;
    std::optional<QString> connectionTokens(const QString &userId, const QString &provider,
                                            const QString &id) override;
    bool keepConnectionTokens(const QString &userId, const QString &provider, const QString &id,
                              const QString &sealed, const QDateTime &now) override;
    QString keepConnection(const QString &userId, const ProviderAccount &account,
                           const TokensFor &tokens, const QDateTime &now) override;
    void noteSync(const QString &userId, const QString &provider, const QString &id,
                  const QString &failure, const QDateTime &now) override;
    void removeConnection(const QString &userId, const QString &provider,
                          const QString &id) override;
    void replaceEvents(const QString &userId, const QString &source, const QString &connectionId,
                       const QList<EventRow> &rows, const QDateTime &now) override;
    QTimeZone userZone(const QString &userId) override;
    Database &local() override;

    // Whether the user is the administrator by the project's own rule (the confirmed address
    // configured as the administrator's).
    bool isAdministrator(const QString &userId);

private:
    PgConnection &_db;
};

} // namespace wexo::server
