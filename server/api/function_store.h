#pragma once

#include "records/app_announcement.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <functional>
#include <optional>

namespace wexo::server {

class Database;
struct EventRow;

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
        bool decodeFailed = false;
    };
    // What the user made of a stored message, which a new fetch leaves alone.
    struct MailMarks
    {
        bool isRead = false;
        bool isStarred = false;
        QString relatedNodeId;
    };

    // A provider's browser sign-in between its start and the browser's return.
    struct OAuthAttempt
    {
        QString provider;
        QString userId;
        QString verifier;
        QDateTime expiresAt;
    };
    // A connection to a provider ("google" or "m365") as its functions read it.
    struct ProviderConnection
    {
        QString id;
        QString scopeGranted;
        QVariant calendarIds; // Google's chosen calendars as stored (JSON text), or null
    };
    // What a provider said of the account the user just signed in with.
    struct ProviderAccount
    {
        QString provider;
        QString subject; // Google's account id; one connection per account
        QVariant email;
        QVariant hostedDomain;
        QVariant tenantId;
        QString scopeGranted;
    };
    // The sealed tokens to keep, given those kept so far for a renewed connection.
    using TokensFor = std::function<QString(const std::optional<QString> &previous)>;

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
    // The console's own rows, asked only once the caller is known to be the administrator, and
    // read and written as them.
    virtual QString appVersion(const QString &adminId) = 0;
    virtual void setAppVersion(const QString &adminId, const QString &version,
                               const QDateTime &now) = 0;
    // {"detail": {...}} of one user, or nothing for an unknown one.
    virtual std::optional<QJsonObject> userDetail(const QString &adminId, const QString &userId,
                                                  const QDateTime &now) = 0;
    // Deletes another user's account with everything they own; false for an unknown one.
    virtual bool deleteUser(const QString &adminId, const QString &userId) = 0;
    // Newest first, each with its "seen_count".
    virtual QJsonArray announcements(const QString &adminId) = 0;
    // A new announcement when the id is empty; nothing when the id names none. Its texts are
    // checked already; the instants and the seen count are the store's own, not taken from it.
    // Published on its first activation; a republish shows it to everyone once more.
    virtual std::optional<QString> saveAnnouncement(const QString &adminId,
                                                    const AppAnnouncement &announcement,
                                                    bool republish, const QDateTime &now) = 0;
    virtual bool deleteAnnouncement(const QString &adminId, const QString &id) = 0;
    // The payment provider's export as last loaded: {"facts": [...], "transactions": [...]}.
    virtual QJsonObject billing(const QString &adminId) = 0;
    // Replaces it whole, in one transaction.
    virtual void replaceBilling(const QString &adminId, const QList<QJsonObject> &facts,
                                const QList<QJsonObject> &transactions) = 0;

    // Deletes the guests who started at or before due, with everything they own; answers how
    // many. The server's own chore, asked by no user.
    virtual int sweepGuests(const QDateTime &due) = 0;

    // Keeps a sign-in attempt under the hash of its state, bound to the user; abandoned ones
    // whose time is over go.
    virtual void keepOAuthAttempt(const QString &stateHash, const OAuthAttempt &attempt,
                                  const QDateTime &now) = 0;
    // Takes the attempt kept under the hash, whoever it belongs to: it is good once.
    virtual std::optional<OAuthAttempt> takeOAuthAttempt(const QString &stateHash) = 0;

    // The user's connection: Google's by its id, Microsoft 365's the one the user has (the id
    // empty) or by its id.
    virtual std::optional<ProviderConnection>
    providerConnection(const QString &userId, const QString &provider, const QString &id) = 0;
    // The sealed tokens kept for the user's connection.
    virtual std::optional<QString> connectionTokens(const QString &userId, const QString &provider,
                                                    const QString &id) = 0;
    // Replaces them; false when the connection is no longer the user's.
    virtual bool keepConnectionTokens(const QString &userId, const QString &provider,
                                      const QString &id, const QString &sealed,
                                      const QDateTime &now) = 0;
    // Makes or renews the user's connection for the account with its tokens, in one
    // transaction; answers its id.
    virtual QString keepConnection(const QString &userId, const ProviderAccount &account,
                                   const TokensFor &tokens, const QDateTime &now) = 0;
    // A failed synchronisation's reason where the client looks, or, with an empty reason, a
    // synchronisation done now.
    virtual void noteSync(const QString &userId, const QString &provider, const QString &id,
                          const QString &failure, const QDateTime &now) = 0;
    virtual void removeConnection(const QString &userId, const QString &provider,
                                  const QString &id) = 0;
    // Replaces the user's events of one source, in one transaction: Google's of one connection
    // or all of Microsoft 365. An event that comes back under its id keeps the task made from it.
    virtual void replaceEvents(const QString &userId, const QString &source,
                               const QString &connectionId, const QList<EventRow> &rows,
                               const QDateTime &now) = 0;
    // The zone of the user's preferences, UTC without one.
    virtual QTimeZone userZone(const QString &userId) = 0;

    // The local backend's store, for the functions served on that path only; throws ApiError
    // on the hosted path.
    virtual Database &local() = 0;
};

// The store's operations declared once for every backend. A backend names the rows it works on
// (its connection and what else its statements need) and defines each member for them in its
// own source, so its SQL stays there. The backend's class makes and destroys the store out of
// line, in that source, so no other file needs the members' definitions.
template<typename Rows> class FunctionStoreOn : public FunctionStore
{
public:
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
                                            const AppAnnouncement &announcement, bool republish,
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

protected:
    explicit FunctionStoreOn(Rows rows)
        : _rows(std::move(rows))
    {}

    Rows _rows;
};

} // namespace wexo::server
