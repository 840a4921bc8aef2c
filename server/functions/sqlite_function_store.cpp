#include "functions/sqlite_function_store.h"

#include "accounts/account_vault.h"
#include "dashboard/dashboard_figures.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QSqlQuery>

namespace wexo::server {

namespace {

QVariant storedTextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

SqliteFunctionStore::SqliteFunctionStore(Database &db, QString dataDir)
    : _db(db)
    , _dataDir(std::move(dataDir))
{}

std::optional<FunctionStore::CalendarAccount>
SqliteFunctionStore::calendarAccount(const QString &userId, const QString &accountId)
{
    QSqlQuery row = _db.exec(QStringLiteral("SELECT server_url, username FROM calendar_accounts "
                                            "WHERE id = ? AND user_id = ?"),
                             {accountId, userId});
    if (!row.next())
        return std::nullopt;
    return CalendarAccount{row.value(0).toString(), row.value(1).toString()};
}

std::optional<FunctionStore::EmailAccount>
SqliteFunctionStore::emailAccount(const QString &userId, const QString &accountId)
{
    QSqlQuery row = _db.exec(QStringLiteral("SELECT server_host, server_port, use_ssl, username,"
                                            " name, color FROM email_accounts"
                                            " WHERE id = ? AND user_id = ?"),
                             {accountId, userId});
    if (!row.next())
        return std::nullopt;
    return EmailAccount{row.value(0).toString(),
                        row.value(1),
                        row.value(2).isNull() ? QVariant() : QVariant(row.value(2).toBool()),
                        row.value(3).toString(),
                        row.value(4).toString(),
                        row.value(5).toString()};
}

std::optional<QString> SqliteFunctionStore::accountSecret(const QString &userId,
                                                          const QString &kind,
                                                          const QString &accountId)
{
    return AccountVault(_db, _dataDir).secretFor(userId, kind, accountId);
}

std::optional<QList<FunctionStore::MailMarks>>
SqliteFunctionStore::keepMail(const QString &userId, const QString &accountId,
                              const EmailAccount &account, const QList<MailRow> &rows,
                              const QDateTime &now)
{
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM email_accounts WHERE id = ? AND user_id = ?"),
                    {accountId, userId})
             .isValid())
        return std::nullopt;
    QList<MailMarks> marks;
    Transaction transaction(_db);
    for (const MailRow &row : rows) {
        _db.exec(
            QStringLiteral("INSERT INTO email_messages (id, user_id, account_id, account_name,"
                           " account_color, sender_name, sender_email, recipient, subject, snippet,"
                           " body_text, received_at, is_read, is_starred, has_attachments,"
                           " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                           " ON CONFLICT (id) DO UPDATE SET account_name = excluded.account_name,"
                           " account_color = excluded.account_color,"
                           " sender_name = excluded.sender_name,"
                           " sender_email = excluded.sender_email, recipient = excluded.recipient,"
                           " subject = excluded.subject, snippet = excluded.snippet,"
                           " body_text = excluded.body_text, received_at = excluded.received_at,"
                           " has_attachments = excluded.has_attachments"),
            {row.id, userId, accountId, account.name, account.color,
             storedTextOrNull(row.senderName), storedTextOrNull(row.senderEmail),
             storedTextOrNull(row.recipient), storedTextOrNull(row.subject), row.snippet,
             row.bodyText, value_codec::timestampText(row.receivedAt), int(row.isRead),
             int(row.isStarred), int(row.hasAttachments), value_codec::timestampText(now)});
        QSqlQuery kept = _db.exec(QStringLiteral("SELECT is_read, is_starred, related_node_id FROM "
                                                 "email_messages WHERE id = ?"),
                                  {row.id});
        kept.next();
        marks.append(MailMarks{kept.value(0).toBool(), kept.value(1).toBool(),
                               kept.value(2).isNull() ? QString() : kept.value(2).toString()});
    }
    transaction.commit();
    return marks;
}

QString SqliteFunctionStore::confirmedEmail(const QString &userId)
{
    const QVariant email =
        _db.scalar(QStringLiteral("SELECT email FROM auth_users WHERE id = ? AND email IS NOT NULL"
                                  " AND email_confirmed_at IS NOT NULL AND NOT is_anonymous"),
                   {userId});
    return email.isValid() && !email.isNull() ? email.toString() : QString();
}

QJsonObject SqliteFunctionStore::users(const QString &, const QDateTime &now)
{
    return dashboard_figures::users(_db, now);
}

} // namespace wexo::server
