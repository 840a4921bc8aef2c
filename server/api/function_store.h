#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace wexo::server {

class Database;

// What the server functions read and write of the rows they serve, always for one signed-in
// user: the local backend's SQLite store, or a hosted project's PostgreSQL where every read
// and write is made as that user, under the project's row rules. A failing statement throws
// ApiError.
class FunctionStore
{
public:
    struct CalendarAccount
    {
        QString serverUrl;
        QString username;
    };
    struct EmailAccount
    {
        QString host;
        QVariant port;   // null: the default
        QVariant useSsl; // null: on
        QString username;
        QString name;
        QString color;
    };
    // One fetched message as a row of "email_messages"; empty texts are stored as null.
    struct MailRow
    {
        QString id;
        QString senderName;
        QString senderEmail;
        QString recipient;
        QString subject;
        QString snippet;
        QString bodyText;
        QDateTime receivedAt;
        bool isRead = false;
        bool isStarred = false;
        bool hasAttachments = false;
    };
    // What the user made of a stored message, which a new fetch leaves alone.
    struct MailMarks
    {
        bool isRead = false;
        bool isStarred = false;
        QString relatedNodeId;
    };

    virtual ~FunctionStore() = default;

    // The user's own account; nothing for one that is not theirs.
    virtual std::optional<CalendarAccount> calendarAccount(const QString &userId,
                                                           const QString &accountId) = 0;
    virtual std::optional<EmailAccount> emailAccount(const QString &userId,
                                                     const QString &accountId) = 0;
    // The password kept for the user's account of kind "calendar" or "email".
    virtual std::optional<QString> accountSecret(const QString &userId, const QString &kind,
                                                 const QString &accountId) = 0;
    // Stores the fetched messages of the user's mail account in one transaction, keeping each
    // one's marks; answers the marks in the rows' order, or nothing when the account is no
    // longer the user's.
    virtual std::optional<QList<MailMarks>>
    keepMail(const QString &userId, const QString &accountId, const EmailAccount &account,
             const QList<MailRow> &rows, const QDateTime &now) = 0;
    // The user's address once they have confirmed it; empty for a guest or an unconfirmed one.
    virtual QString confirmedEmail(const QString &userId) = 0;
    // The console's {"users": [...], "guests": [...]}, newest first. Only asked once the caller
    // is known to be the administrator.
    virtual QJsonObject users(const QString &adminId, const QDateTime &now) = 0;

    // The local backend's store, for the functions served on that path only; throws ApiError
    // on the hosted path.
    virtual Database &local() = 0;
};

} // namespace wexo::server
