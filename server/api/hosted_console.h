#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexo::server {

// What the console needs beside a hosted project that the row rules do not give the
// administrator: the project's records read and written as its service (each procedure still
// asks for the administrator's claims), and the platform's own auth and storage services.
// Failures throw ApiError.
class HostedConsole
{
public:
    struct Recipient
    {
        QString userId;
        bool known = false;
        bool guest = false;
        QString email;
        QString name;
    };
    struct Account
    {
        QString userId;
        bool guest = false;
        bool confirmed = false;
    };

    virtual ~HostedConsole() = default;

    // {"metrics": {...}, "series": [...]} from the project's record of activity.
    virtual QJsonObject metrics(const QString &adminId, const QDateTime &now) = 0;
    // In the order asked, one for each id.
    virtual QList<Recipient> recipients(const QString &adminId, const QStringList &ids) = 0;
    virtual void noteMail(const QString &adminId, const QString &userId, const QString &subject,
                          const QDateTime &now) = 0;
    virtual std::optional<Account> account(const QString &adminId, const QString &email) = 0;

    // Whether the platform's address and service key are configured; the calls below need it.
    virtual bool reachesPlatform() const = 0;
    // Where the platform's auth service returns a mailed link to.
    virtual QString authCallback() const = 0;
    // The new, confirmed account's id.
    virtual QString createUser(const QString &email, const QString &password) = 0;
    virtual void resendConfirmation(const QString &email, const QString &redirectTo) = 0;
    // Stores the object in a public bucket; answers its public address.
    virtual QString putPublic(const QString &bucket, const QString &name, const QByteArray &bytes,
                              const QString &type) = 0;
};

} // namespace wexo::server
