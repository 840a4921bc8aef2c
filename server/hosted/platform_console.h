#pragma once

#include "api/hosted_console.h"

namespace wexo::server {

class PgConnection;
class ProviderHttp;
struct HttpRequest;
struct HttpResponse;
struct ServerOptions;

// The console's records in the project's PostgreSQL, and its auth admin and storage endpoints
// called with the service key, which goes in no log and no answer.
class PlatformConsole : public HostedConsole
{
public:
    PlatformConsole(PgConnection &db, const ServerOptions &options);

    QJsonObject metrics(const QString &adminId, const QDateTime &now) override;
    QList<Recipient> recipients(const QString &adminId, const QStringList &ids) override;
    void noteMail(const QString &adminId, const QString &userId, const QString &subject,
                  const QDateTime &now) override;
    std::optional<Account> account(const QString &adminId, const QString &email) override;

    bool reachesPlatform() const override;
    QString authCallback() const override;
    QString createUser(const QString &email, const QString &password) override;
    void resendConfirmation(const QString &email, const QString &redirectTo) override;
    QString putPublic(const QString &bucket, const QString &name, const QByteArray &bytes,
                      const QString &type) override;

private:
    QString base() const;
    // The platform's answer to a call with the service key; a refusal throws ApiError with the
    // platform's status (a 4xx) and message, an unreachable or failing platform 502.
    HttpResponse call(const QString &service, HttpRequest request);

    PgConnection &_db;
    const ServerOptions &_options;
};

} // namespace wexo::server
