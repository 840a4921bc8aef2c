#include "hosted/postgres_function_store.h"

#include "api/api_error.h"
#include "catalogue/rpc_support.h"
#include "connections/calendar_rows.h"
#include "hosted/pg_connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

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

QJsonValue jsonInstant(const QDateTime &at)
{
    return at.isValid() ? QJsonValue(pgInstant(at)) : QJsonValue();
}

QJsonValue jsonTextOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonValue jsonOf(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QJsonValue() : QJsonValue(value.toString());
}

QString jsonText(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The table of a provider's connections; the name never comes from outside.
QString pgConnectionsOf(const QString &provider)
{
    if (provider == QLatin1String("google"))
        return QStringLiteral("public.google_connections");
    if (provider == QLatin1String("m365"))
        return QStringLiteral("public.m365_connections");
    throw ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("unknown provider"));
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
                " body_text, received_at, is_read, is_starred, has_attachments, decode_failed,"
                " created_at)"
                " VALUES ($1, $2::uuid, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12::timestamptz,"
                " $13::boolean, $14::boolean, $15::boolean, $16::boolean, $17::timestamptz)"
                " ON CONFLICT (id) DO UPDATE SET account_name = excluded.account_name,"
                " account_color = excluded.account_color, sender_name = excluded.sender_name,"
                " sender_email = excluded.sender_email, recipient = excluded.recipient,"
                " subject = excluded.subject, snippet = excluded.snippet,"
                " body_text = excluded.body_text, received_at = excluded.received_at,"
                " has_attachments = excluded.has_attachments,"
                " decode_failed = excluded.decode_failed"
                " RETURNING is_read, is_starred, related_node_id"),
            {row.id, userId, accountId, account.name, account.color, pgTextOrNull(row.senderName),
             pgTextOrNull(row.senderEmail), pgTextOrNull(row.recipient), pgTextOrNull(row.subject),
             row.snippet, row.bodyText, pgInstant(row.receivedAt), row.isRead, row.isStarred,
             row.hasAttachments, row.decodeFailed, pgInstant(now)});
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

int PostgresFunctionStore::sweepGuests(const QDateTime &due)
{
    PgServiceTransaction transaction(_db);
    const int swept =
        int(_db.scalar(QStringLiteral("SELECT internal.sweep_guests($1::timestamptz)"),
                       {pgInstant(due)})
                .toLongLong());
    transaction.commit();
    return swept;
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

void PostgresFunctionStore::keepOAuthAttempt(const QString &stateHash, const OAuthAttempt &attempt,
                                             const QDateTime &now)
{
    PgUserTransaction transaction(_db, attempt.userId);
    transaction.actAsService();
    _db.exec(QStringLiteral("SELECT internal.keep_oauth_state($1, $2, $3, $4::timestamptz,"
                            " $5::timestamptz)"),
             {stateHash, attempt.provider, attempt.verifier, pgInstant(attempt.expiresAt),
              pgInstant(now)});
    transaction.commit();
}

std::optional<FunctionStore::OAuthAttempt>
PostgresFunctionStore::takeOAuthAttempt(const QString &stateHash)
{
    PgServiceTransaction transaction(_db);
    const PgConnection::Rows rows =
        _db.exec(QStringLiteral("SELECT provider, user_id::text,"
                                " verifier, (extract(epoch FROM expires_at) * 1000)::bigint"
                                " FROM internal.take_oauth_state($1)"),
                 {stateHash});
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows[0];
    return OAuthAttempt{row[0].toString(), row[1].toString(), row[2].toString(),
                        QDateTime::fromMSecsSinceEpoch(row[3].toLongLong(), Qt::UTC)};
}

std::optional<FunctionStore::ProviderConnection>
PostgresFunctionStore::providerConnection(const QString &userId, const QString &provider,
                                          const QString &id)
{
    const QString table = pgConnectionsOf(provider);
    const bool google = provider == QLatin1String("google");
    if (id.isEmpty() && google)
        return std::nullopt;
    PgUserTransaction transaction(_db, userId);
    // The row rules leave the user only their own connections.
    const PgConnection::Rows rows =
        id.isEmpty() ? _db.exec(QStringLiteral("SELECT id, scope_granted, NULL FROM %1").arg(table))
                     : _db.exec(QStringLiteral("SELECT id, scope_granted, %1 FROM %2 WHERE id = $1")
                                    .arg(google ? QStringLiteral("calendar_ids::text")
                                                : QStringLiteral("NULL"),
                                         table),
                                {id});
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows[0];
    return ProviderConnection{row[0].toString(), row[1].toString(),
                              row[2].isNull() ? QVariant() : row[2]};
}

std::optional<QString> PostgresFunctionStore::connectionTokens(const QString &userId,
                                                               const QString &provider,
                                                               const QString &id)
{
    pgConnectionsOf(provider);
    PgUserTransaction transaction(_db, userId);
    transaction.actAsService();
    const QVariant tokens =
        _db.scalar(QStringLiteral("SELECT internal.connection_tokens($1, $2)"), {provider, id});
    transaction.commit();
    if (!tokens.isValid() || tokens.isNull() || tokens.toString().isEmpty())
        return std::nullopt;
    return tokens.toString();
}

bool PostgresFunctionStore::keepConnectionTokens(const QString &userId, const QString &provider,
                                                 const QString &id, const QString &sealed,
                                                 const QDateTime &)
{
    pgConnectionsOf(provider);
    PgUserTransaction transaction(_db, userId);
    transaction.actAsService();
    const bool kept =
        _db.scalar(QStringLiteral("SELECT internal.keep_connection_tokens($1, $2, $3)"),
                   {provider, id, sealed})
            .toBool();
    transaction.commit();
    return kept;
}

QString PostgresFunctionStore::keepConnection(const QString &userId, const ProviderAccount &account,
                                              const TokensFor &tokens, const QDateTime &now)
{
    const bool google = account.provider == QLatin1String("google");
    pgConnectionsOf(account.provider);
    PgUserTransaction transaction(_db, userId);
    const QVariant existing =
        google ? _db.scalar(QStringLiteral("SELECT id FROM public.google_connections"
                                           " WHERE google_sub = $1"),
                            {account.subject})
               : _db.scalar(QStringLiteral("SELECT id FROM public.m365_connections"));
    transaction.actAsService();
    std::optional<QString> previous;
    if (existing.isValid()) {
        const QVariant kept =
            _db.scalar(QStringLiteral("SELECT internal.connection_tokens($1, $2)"),
                       {account.provider, existing});
        if (!kept.isNull() && !kept.toString().isEmpty())
            previous = kept.toString();
    }
    const QJsonObject fields{{QStringLiteral("subject"), jsonTextOrNull(account.subject)},
                             {QStringLiteral("email"), jsonOf(account.email)},
                             {QStringLiteral("hosted_domain"), jsonOf(account.hostedDomain)},
                             {QStringLiteral("tenant_id"), jsonOf(account.tenantId)},
                             {QStringLiteral("scope_granted"), account.scopeGranted}};
    const QString id =
        _db.scalar(QStringLiteral("SELECT internal.keep_connection($1, $2::jsonb, $3,"
                                  " $4::timestamptz)"),
                   {account.provider, jsonText(QJsonDocument(fields)), tokens(previous),
                    pgInstant(now)})
            .toString();
    transaction.commit();
    return id;
}

void PostgresFunctionStore::noteSync(const QString &userId, const QString &provider,
                                     const QString &id, const QString &failure,
                                     const QDateTime &now)
{
    const QString table = pgConnectionsOf(provider);
    PgUserTransaction transaction(_db, userId);
    if (failure.isEmpty())
        _db.exec(QStringLiteral("UPDATE %1 SET last_sync_at = $1::timestamptz,"
                                " last_sync_error = NULL WHERE id = $2")
                     .arg(table),
                 {pgInstant(now), id});
    else
        _db.exec(QStringLiteral("UPDATE %1 SET last_sync_error = $1 WHERE id = $2").arg(table),
                 {failure, id});
    transaction.commit();
}

void PostgresFunctionStore::removeConnection(const QString &userId, const QString &provider,
                                             const QString &id)
{
    const QString table = pgConnectionsOf(provider);
    PgUserTransaction transaction(_db, userId);
    _db.exec(QStringLiteral("DELETE FROM %1 WHERE id = $1").arg(table), {id});
    transaction.commit();
}

void PostgresFunctionStore::replaceEvents(const QString &userId, const QString &source,
                                          const QString &connectionId, const QList<EventRow> &rows,
                                          const QDateTime &now)
{
    pgConnectionsOf(source);
    QJsonArray events;
    for (const EventRow &row : rows)
        events.append(
            QJsonObject{{QStringLiteral("id"), row.id},
                        {QStringLiteral("source_uid"), jsonTextOrNull(row.sourceUid)},
                        {QStringLiteral("instance_start"), jsonInstant(row.instanceStart)},
                        {QStringLiteral("starts_at"), jsonInstant(row.startsAt)},
                        {QStringLiteral("ends_at"), jsonInstant(row.endsAt)},
                        {QStringLiteral("is_all_day"), row.isAllDay},
                        {QStringLiteral("subject"), jsonTextOrNull(row.subject)},
                        {QStringLiteral("location"), jsonTextOrNull(row.location)},
                        {QStringLiteral("organizer_email"), jsonTextOrNull(row.organizerEmail)},
                        {QStringLiteral("web_link"), jsonTextOrNull(row.webLink)},
                        {QStringLiteral("is_tentative"), row.isTentative},
                        {QStringLiteral("graph_event_id"), row.graphEventId}});
    PgUserTransaction transaction(_db, userId);
    transaction.actAsService();
    _db.exec(QStringLiteral("SELECT internal.replace_calendar_events($1, $2, $3::jsonb,"
                            " $4::timestamptz)"),
             {source, connectionId, jsonText(QJsonDocument(events)), pgInstant(now)});
    transaction.commit();
}

QTimeZone PostgresFunctionStore::userZone(const QString &userId)
{
    PgUserTransaction transaction(_db, userId);
    const QVariant name = _db.scalar(
        QStringLiteral("SELECT time_zone FROM public.user_preferences WHERE user_id = auth.uid()"));
    transaction.commit();
    if (name.isValid() && !name.isNull())
        if (const auto zone = rpc_support::zoneNamed(name.toString()))
            return *zone;
    return QTimeZone::utc();
}

QString PostgresFunctionStore::appVersion(const QString &adminId)
{
    PgUserTransaction transaction(_db, adminId);
    const QVariant version =
        _db.scalar(QStringLiteral("SELECT app_version FROM public.app_settings WHERE id = 1"));
    transaction.commit();
    return version.isNull() ? QString() : version.toString();
}

void PostgresFunctionStore::setAppVersion(const QString &adminId, const QString &version,
                                          const QDateTime &now)
{
    // The row rules let only the administrator write it.
    PgUserTransaction transaction(_db, adminId);
    _db.exec(QStringLiteral("INSERT INTO public.app_settings (id, app_version, updated_at)"
                            " VALUES (1, $1, $2::timestamptz) ON CONFLICT (id) DO UPDATE SET"
                            " app_version = excluded.app_version,"
                            " updated_at = excluded.updated_at"),
             {version, pgInstant(now)});
    transaction.commit();
}

std::optional<QJsonObject> PostgresFunctionStore::userDetail(const QString &adminId,
                                                             const QString &userId,
                                                             const QDateTime &now)
{
    // The project's users are named by UUIDs; anything else names none of them.
    const QUuid user(userId);
    if (user.isNull())
        return std::nullopt;
    PgUserTransaction transaction(_db, adminId);
    const QVariant detail =
        _db.scalar(QStringLiteral("SELECT internal.console_user_detail($1::uuid,"
                                  " $2::timestamptz)::text"),
                   {user.toString(QUuid::WithoutBraces), pgInstant(now)});
    transaction.commit();
    if (!detail.isValid() || detail.isNull())
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("detail"), QJsonDocument::fromJson(detail.toString().toUtf8()).object()}};
}

bool PostgresFunctionStore::deleteUser(const QString &adminId, const QString &userId)
{
    const QUuid user(userId);
    if (user.isNull())
        return false;
    PgUserTransaction transaction(_db, adminId);
    const bool deleted = _db.scalar(QStringLiteral("SELECT internal.console_delete_user($1::uuid)"),
                                    {user.toString(QUuid::WithoutBraces)})
                             .toBool();
    transaction.commit();
    return deleted;
}

QJsonArray PostgresFunctionStore::announcements(const QString &adminId)
{
    PgUserTransaction transaction(_db, adminId);
    const QVariant list =
        _db.scalar(QStringLiteral("SELECT internal.console_announcements()::text"));
    transaction.commit();
    return QJsonDocument::fromJson(list.toString().toUtf8()).array();
}

std::optional<QString> PostgresFunctionStore::saveAnnouncement(const QString &adminId,
                                                               const Announcement &announcement,
                                                               const QDateTime &now)
{
    PgUserTransaction transaction(_db, adminId);
    QString id = announcement.id;
    if (id.isEmpty())
        id = _db.scalar(QStringLiteral("INSERT INTO public.announcements (created_at)"
                                       " VALUES ($1::timestamptz) RETURNING id"),
                        {pgInstant(now)})
                 .toString();
    else if (!_db.scalar(QStringLiteral("SELECT 1 FROM public.announcements WHERE id = $1"), {id})
                  .isValid())
        return std::nullopt;
    _db.exec(QStringLiteral("UPDATE public.announcements SET title = $1, body = $2,"
                            " title_en = $3, body_en = $4, image_url = $5, link_url = $6,"
                            " link_label = $7, link_label_en = $8, is_active = $9::boolean"
                            " WHERE id = $10"),
             {announcement.title, announcement.body, announcement.titleEn, announcement.bodyEn,
              announcement.imageUrl, announcement.linkUrl, announcement.linkLabel,
              announcement.linkLabelEn, announcement.active, id});
    if (announcement.republish) {
        _db.exec(QStringLiteral("UPDATE public.announcements SET published_at = $1::timestamptz"
                                " WHERE id = $2"),
                 {pgInstant(now), id});
        _db.exec(QStringLiteral("SELECT internal.console_forget_seen($1)"), {id});
    } else if (announcement.active) {
        _db.exec(QStringLiteral("UPDATE public.announcements SET published_at = $1::timestamptz"
                                " WHERE id = $2 AND published_at IS NULL"),
                 {pgInstant(now), id});
    }
    transaction.commit();
    return id;
}

bool PostgresFunctionStore::deleteAnnouncement(const QString &adminId, const QString &id)
{
    PgUserTransaction transaction(_db, adminId);
    const bool removed =
        !_db.exec(QStringLiteral("DELETE FROM public.announcements WHERE id = $1 RETURNING id"),
                  {id})
             .isEmpty();
    transaction.commit();
    return removed;
}

QJsonObject PostgresFunctionStore::billing(const QString &adminId)
{
    PgUserTransaction transaction(_db, adminId);
    const QVariant figures = _db.scalar(QStringLiteral("SELECT internal.console_billing()::text"));
    transaction.commit();
    return QJsonDocument::fromJson(figures.toString().toUtf8()).object();
}

void PostgresFunctionStore::replaceBilling(const QString &adminId, const QList<QJsonObject> &facts,
                                           const QList<QJsonObject> &transactions)
{
    QJsonArray factRows;
    for (const QJsonObject &fact : facts)
        factRows.append(fact);
    QJsonArray transactionRows;
    for (const QJsonObject &transaction : transactions)
        transactionRows.append(transaction);
    PgUserTransaction transaction(_db, adminId);
    _db.exec(QStringLiteral("SELECT internal.console_replace_billing($1::jsonb, $2::jsonb)"),
             {jsonText(QJsonDocument(factRows)), jsonText(QJsonDocument(transactionRows))});
    transaction.commit();
}

} // namespace wexo::server
