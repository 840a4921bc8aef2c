#include "hosted/postgres_function_store.h"

#include "api/api_error.h"
#include "hosted/pg_connection.h"

#include <QJsonDocument>

namespace wexo::server {

namespace {

QVariant pgTextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString pgInstant(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

PostgresFunctionStore::PostgresFunctionStore(PgConnection &db)
    : _db(db)
{}

std::optional<FunctionStore::CalendarAccount>
PostgresFunctionStore::calendarAccount(const QString &userId, const QString &accountId)
{
    PgUserTransaction transaction(_db, userId);
    const PgConnection::Rows rows =
        _db.exec(QStringLiteral("SELECT server_url, username FROM public.calendar_accounts"
                                " WHERE id = $1"),
                 {accountId});
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    return CalendarAccount{rows[0][0].toString(), rows[0][1].toString()};
}

std::optional<FunctionStore::EmailAccount>
PostgresFunctionStore::emailAccount(const QString &userId, const QString &accountId)
{
    PgUserTransaction transaction(_db, userId);
    const PgConnection::Rows rows =
        _db.exec(QStringLiteral("SELECT server_host, server_port, use_ssl, username, name, color"
                                " FROM public.email_accounts WHERE id = $1"),
                 {accountId});
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows[0];
    return EmailAccount{row[0].toString(),
                        row[1].isNull() ? QVariant() : row[1],
                        row[2].isNull() ? QVariant() : row[2],
                        row[3].toString(),
                        row[4].toString(),
                        row[5].toString()};
}

std::optional<QString> PostgresFunctionStore::accountSecret(const QString &userId,
                                                            const QString &kind,
                                                            const QString &accountId)
{
    PgUserTransaction transaction(_db, userId);
    // The account must be one the user reaches by the row rules before the service is asked.
    const QString table = kind == QLatin1String("calendar") ? QStringLiteral("calendar_accounts")
                                                            : QStringLiteral("email_accounts");
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM public.%1 WHERE id = $1").arg(table), {accountId})
             .isValid())
        return std::nullopt;
    transaction.actAsService();
    const QVariant secret =
        _db.scalar(QStringLiteral("SELECT internal.account_secret($1::uuid, $2, $3)"),
                   {userId, kind, accountId});
    transaction.commit();
    if (!secret.isValid() || secret.isNull() || secret.toString().isEmpty())
        return std::nullopt;
    return secret.toString();
}

std::optional<QList<FunctionStore::MailMarks>>
PostgresFunctionStore::keepMail(const QString &userId, const QString &accountId,
                                const EmailAccount &account, const QList<MailRow> &rows,
                                const QDateTime &now)
{
    PgUserTransaction transaction(_db, userId);
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM public.email_accounts WHERE id = $1"),
                    {accountId})
             .isValid())
        return std::nullopt;
    QList<MailMarks> marks;
    for (const MailRow &row : rows) {
        const PgConnection::Rows kept = _db.exec(
            QStringLiteral(
                "INSERT INTO public.email_messages (id, user_id, account_id, account_name,"
                " account_color, sender_name, sender_email, recipient, subject, snippet,"
                " body_text, received_at, is_read, is_starred, has_attachments, created_at)"
                " VALUES ($1, $2::uuid, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12::timestamptz,"
                " $13::boolean, $14::boolean, $15::boolean, $16::timestamptz)"
                " ON CONFLICT (id) DO UPDATE SET account_name = excluded.account_name,"
                " account_color = excluded.account_color, sender_name = excluded.sender_name,"
                " sender_email = excluded.sender_email, recipient = excluded.recipient,"
                " subject = excluded.subject, snippet = excluded.snippet,"
                " body_text = excluded.body_text, received_at = excluded.received_at,"
                " has_attachments = excluded.has_attachments"
                " RETURNING is_read, is_starred, related_node_id"),
            {row.id, userId, accountId, account.name, account.color, pgTextOrNull(row.senderName),
             pgTextOrNull(row.senderEmail), pgTextOrNull(row.recipient), pgTextOrNull(row.subject),
             row.snippet, row.bodyText, pgInstant(row.receivedAt), row.isRead, row.isStarred,
             row.hasAttachments, pgInstant(now)});
        const QVariantList values = kept.value(0);
        marks.append(MailMarks{values.value(0).toBool(), values.value(1).toBool(),
                               values.value(2).isNull() ? QString() : values.value(2).toString()});
    }
    transaction.commit();
    return marks;
}

QString PostgresFunctionStore::confirmedEmail(const QString &userId)
{
    PgUserTransaction transaction(_db, userId);
    const QVariant email = _db.scalar(QStringLiteral("SELECT internal.own_confirmed_email()"));
    transaction.commit();
    return email.isValid() && !email.isNull() ? email.toString() : QString();
}

QJsonObject PostgresFunctionStore::users(const QString &adminId, const QDateTime &now)
{
    PgUserTransaction transaction(_db, adminId);
    const QVariant answer = _db.scalar(
        QStringLiteral("SELECT internal.console_users($1::timestamptz)::text"), {pgInstant(now)});
    transaction.commit();
    return QJsonDocument::fromJson(answer.toString().toUtf8()).object();
}

Database &PostgresFunctionStore::local()
{
    throw ApiError::rest(501, QStringLiteral("PGRST501"),
                         QStringLiteral("served only by the local backend"));
}

bool PostgresFunctionStore::isAdministrator(const QString &userId)
{
    PgUserTransaction transaction(_db, userId);
    const bool admin = _db.scalar(QStringLiteral("SELECT internal.is_admin()")).toBool();
    transaction.commit();
    return admin;
}

} // namespace wexo::server
