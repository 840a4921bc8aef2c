/*
 * Answers the function store's operations from the project's PostgreSQL by specialising the
 * members of FunctionStoreOn for HostedRows. Most operations run in a transaction as the user they
 * are given, so the row rules decide what a statement reaches, and they take the service role only
 * where an internal function needs it. Two operations that have no user to act as run as the
 * service alone. Single statements go through the userExec, userScalar, serviceExec and
 * serviceScalar helpers; operations with several steps hold one transaction themselves, and an
 * early return or an exception rolls it back. Results are already in memory when the transaction
 * ends, so they are converted after the commit.
 */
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

// Turns an empty text into SQL NULL, so a mail without a subject is stored with no subject rather
// than with an empty one. Text made only of spaces is kept.
QVariant pgTextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An invalid time would come out as an empty text, which is no timestamp, so callers pass a valid
// one; jsonInstant() makes that check for times that may be missing.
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

// Only a null or invalid value becomes JSON null here; unlike in jsonTextOrNull(), a text that is
// empty but not null stays an empty string. Other types are written as text.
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
    // Callers put the result into the statement's text, since a table's name cannot be a bound
    // parameter, so nothing but these fixed names may be returned. Some callers ignore the result
    // and use the call only as a check that throws before any statement runs.
    if (provider == QLatin1String("google"))
        return QStringLiteral("public.google_connections");
    if (provider == QLatin1String("m365"))
        return QStringLiteral("public.m365_connections");
    throw ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("unknown provider"));
}

// One statement in a transaction of its own, made as the user.
PgConnection::Rows userExec(PgConnection &db, const QString &userId, const QString &sql,
                            const QVariantList &binds = {})
{
    // If the statement throws, commit() is never reached and the destructor rolls back.
    PgUserTransaction transaction(db, userId);
    PgConnection::Rows rows = db.exec(sql, binds);
    transaction.commit();
    return rows;
}

// An invalid result means no row, while a null one means a row whose column is NULL; callers that
// treat both as missing test for both.
QVariant userScalar(PgConnection &db, const QString &userId, const QString &sql,
                    const QVariantList &binds = {})
{
    PgUserTransaction transaction(db, userId);
    const QVariant value = db.scalar(sql, binds);
    transaction.commit();
    return value;
}

// One statement in a transaction of its own, made by the service role on the user's behalf.
PgConnection::Rows serviceExec(PgConnection &db, const QString &userId, const QString &sql,
                               const QVariantList &binds = {})
{
    // The user's claims are set first and stay set after the switch, so the statement runs with
    // the service's rights while the database can still tell whom it acts for. This matters where
    // the user is not among the binds.
    PgUserTransaction transaction(db, userId);
    transaction.actAsService();
    PgConnection::Rows rows = db.exec(sql, binds);
    transaction.commit();
    return rows;
}

QVariant serviceScalar(PgConnection &db, const QString &userId, const QString &sql,
                       const QVariantList &binds = {})
{
    PgUserTransaction transaction(db, userId);
    transaction.actAsService();
    const QVariant value = db.scalar(sql, binds);
    transaction.commit();
    return value;
}

} // namespace

// The statement does not filter by user because the row rules do. An account of someone else
// therefore looks the same as one that does not exist: both give nullopt.
template<>
std::optional<FunctionStore::CalendarAccount>
FunctionStoreOn<HostedRows>::calendarAccount(const QString &userId, const QString &accountId)
{
    const PgConnection::Rows rows =
        userExec(_rows.db, userId,
                 QStringLiteral("SELECT server_url, username FROM public.calendar_accounts"
                                " WHERE id = $1"),
                 {accountId});
    if (rows.isEmpty())
        return std::nullopt;
    return CalendarAccount{rows[0][0].toString(), rows[0][1].toString()};
}

template<>
std::optional<FunctionStore::EmailAccount>
FunctionStoreOn<HostedRows>::emailAccount(const QString &userId, const QString &accountId)
{
    const PgConnection::Rows rows =
        userExec(_rows.db, userId,
                 QStringLiteral("SELECT server_host, server_port, use_ssl, username, name, color"
                                " FROM public.email_accounts WHERE id = $1"),
                 {accountId});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows[0];
    // Port and SSL stay variants so that a caller can tell a setting that was never made from 0 or
    // false; the text columns turn NULL into an empty string.
    return EmailAccount{row[0].toString(),
                        row[1].isNull() ? QVariant() : row[1],
                        row[2].isNull() ? QVariant() : row[2],
                        row[3].toString(),
                        row[4].toString(),
                        row[5].toString()};
}

template<>
std::optional<QString> FunctionStoreOn<HostedRows>::accountSecret(const QString &userId,
                                                                  const QString &kind,
                                                                  const QString &accountId)
{
    PgUserTransaction transaction(_rows.db, userId);
    // The account must be one the user reaches by the row rules before the service is asked.
    const QString table = kind == QLatin1String("calendar") ? QStringLiteral("calendar_accounts")
                                                            : QStringLiteral("email_accounts");
    if (!_rows.db
             .scalar(QStringLiteral("SELECT 1 FROM public.%1 WHERE id = $1").arg(table),
                     {accountId})
             .isValid())
        return std::nullopt;
    // The switch must come after the check above, which only means something while the statement
    // runs as the user. Leaving early there commits nothing, and the destructor ends the
    // transaction.
    transaction.actAsService();
    const QVariant secret =
        _rows.db.scalar(QStringLiteral("SELECT internal.account_secret($1::uuid, $2, $3)"),
                        {userId, kind, accountId});
    transaction.commit();
    // A missing, a null and an empty secret are the same to the caller: there is none to use.
    if (!secret.isValid() || secret.isNull() || secret.toString().isEmpty())
        return std::nullopt;
    return secret.toString();
}

// Stores a batch of mails in one transaction, so a failure on any row leaves none of them stored.
// The marks come back in the order of the rows, one for each. nullopt means the user does not
// reach the account, whereas an empty batch gives an empty list.
template<>
std::optional<QList<FunctionStore::MailMarks>>
FunctionStoreOn<HostedRows>::keepMail(const QString &userId, const QString &accountId,
                                      const EmailAccount &account, const QList<MailRow> &rows,
                                      const QDateTime &now)
{
    PgUserTransaction transaction(_rows.db, userId);
    if (!_rows.db
             .scalar(QStringLiteral("SELECT 1 FROM public.email_accounts WHERE id = $1"),
                     {accountId})
             .isValid())
        return std::nullopt;
    QList<MailMarks> marks;
    for (const MailRow &row : rows) {
        // is_read and is_starred are written on insert but left out of the update, so marks
        // already stored survive a repeated fetch. If a stored mail is marked read and arrives
        // again with isRead false, its text is refreshed, is_read stays true, and RETURNING hands
        // back that true. created_at likewise keeps its first value.
        const PgConnection::Rows kept = _rows.db.exec(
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

// Takes no user in the statement: the database function learns whose address is meant from the
// transaction's claims. An empty string tells the caller that there is no confirmed address.
template<> QString FunctionStoreOn<HostedRows>::confirmedEmail(const QString &userId)
{
    const QVariant email =
        userScalar(_rows.db, userId, QStringLiteral("SELECT internal.own_confirmed_email()"));
    return email.isValid() && !email.isNull() ? email.toString() : QString();
}

// Runs under the administrator's own claims and the user role, not as the service. A null answer
// parses to an empty object.
template<>
QJsonObject FunctionStoreOn<HostedRows>::users(const QString &adminId, const QDateTime &now)
{
    const QVariant answer = userScalar(
        _rows.db, adminId, QStringLiteral("SELECT internal.console_users($1::timestamptz)::text"),
        {pgInstant(now)});
    return QJsonDocument::fromJson(answer.toString().toUtf8()).object();
}

// Works across users, so there is no one whose claims could be set, and the transaction runs as
// the service. The count is the one the SQL function returns; a null would read as 0.
template<> int FunctionStoreOn<HostedRows>::sweepGuests(const QDateTime &due)
{
    PgServiceTransaction transaction(_rows.db);
    const int swept =
        int(_rows.db
                .scalar(QStringLiteral("SELECT internal.sweep_guests($1::timestamptz)"),
                        {pgInstant(due)})
                .toLongLong());
    transaction.commit();
    return swept;
}

template<> Database &FunctionStoreOn<HostedRows>::local()
{
    // The return type is a reference, so there is no empty value to give back; a caller that needs
    // the local database gets a 501 instead.
    throw ApiError::rest(501, QStringLiteral("PGRST501"),
                         QStringLiteral("served only by the local backend"));
}

bool PostgresFunctionStore::isAdministrator(const QString &userId)
{
    // The question is put to the database under the user's claims. No row or a null answer
    // converts to false, so only an explicit true makes an administrator.
    const bool admin =
        userScalar(_rows.db, userId, QStringLiteral("SELECT internal.is_admin()")).toBool();
    return admin;
}

template<>
void FunctionStoreOn<HostedRows>::keepOAuthAttempt(const QString &stateHash,
                                                   const OAuthAttempt &attempt,
                                                   const QDateTime &now)
{
    // The attempt's user is not among the binds; it reaches the database only through the claims
    // this helper sets. Passing another user here would tie the attempt to the wrong person.
    serviceExec(_rows.db, attempt.userId,
                QStringLiteral("SELECT internal.keep_oauth_state($1, $2, $3, $4::timestamptz,"
                               " $5::timestamptz)"),
                {stateHash, attempt.provider, attempt.verifier, pgInstant(attempt.expiresAt),
                 pgInstant(now)});
}

template<>
std::optional<FunctionStore::OAuthAttempt>
FunctionStoreOn<HostedRows>::takeOAuthAttempt(const QString &stateHash)
{
    // The user is only learned from the row this returns, so no claims can be set beforehand.
    PgServiceTransaction transaction(_rows.db);
    // The expiry crosses as whole milliseconds since the epoch, which avoids parsing the
    // database's time text: 1.5 seconds after the epoch arrives as 1500 and is read back as UTC
    // below.
    const PgConnection::Rows rows =
        _rows.db.exec(QStringLiteral("SELECT provider, user_id::text,"
                                     " verifier, (extract(epoch FROM expires_at) * 1000)::bigint"
                                     " FROM internal.take_oauth_state($1)"),
                      {stateHash});
    // Committed before the result is looked at, so whatever the function changed stays in force
    // even when it returned no row.
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows[0];
    return OAuthAttempt{row[0].toString(), row[1].toString(), row[2].toString(),
                        QDateTime::fromMSecsSinceEpoch(row[3].toLongLong(), Qt::UTC)};
}

template<>
std::optional<FunctionStore::ProviderConnection>
FunctionStoreOn<HostedRows>::providerConnection(const QString &userId, const QString &provider,
                                                const QString &id)
{
    const QString table = pgConnectionsOf(provider);
    const bool google = provider == QLatin1String("google");
    // Google connections are addressed by id, so without one there is nothing to look up. For m365
    // an empty id means the user's own connection, whichever row the row rules leave first.
    if (id.isEmpty() && google)
        return std::nullopt;
    PgUserTransaction transaction(_rows.db, userId);
    // The row rules leave the user only their own connections.
    const PgConnection::Rows rows =
        id.isEmpty()
            ? _rows.db.exec(QStringLiteral("SELECT id, scope_granted, NULL FROM %1").arg(table))
            : _rows.db.exec(
                  QStringLiteral("SELECT id, scope_granted, %1 FROM %2 WHERE id = $1")
                      .arg(google ? QStringLiteral("calendar_ids::text") : QStringLiteral("NULL"),
                           table),
                  {id});
    transaction.commit();
    if (rows.isEmpty())
        return std::nullopt;
    // Each form of the statement selects three columns, with NULL standing in where there are no
    // calendar ids, so row[2] can be read without checking the provider again.
    const QVariantList &row = rows[0];
    return ProviderConnection{row[0].toString(), row[1].toString(),
                              row[2].isNull() ? QVariant() : row[2]};
}

template<>
std::optional<QString> FunctionStoreOn<HostedRows>::connectionTokens(const QString &userId,
                                                                     const QString &provider,
                                                                     const QString &id)
{
    // Called only for its exception: an unknown provider is turned away before a transaction is
    // opened.
    pgConnectionsOf(provider);
    const QVariant tokens =
        serviceScalar(_rows.db, userId, QStringLiteral("SELECT internal.connection_tokens($1, $2)"),
                      {provider, id});
    // An empty text counts as no tokens, just like a missing row or a NULL, so a caller that gets
    // a value has something to work with.
    if (!tokens.isValid() || tokens.isNull() || tokens.toString().isEmpty())
        return std::nullopt;
    return tokens.toString();
}

// Replaces the stored tokens of an existing connection. The result is the database function's own
// answer, with null read as false, so the caller must check it rather than take a return without
// an exception as success.
template<>
bool FunctionStoreOn<HostedRows>::keepConnectionTokens(const QString &userId,
                                                       const QString &provider, const QString &id,
                                                       const QString &sealed, const QDateTime &)
{
    pgConnectionsOf(provider);
    const bool kept =
        serviceScalar(_rows.db, userId,
                      QStringLiteral("SELECT internal.keep_connection_tokens($1, $2, $3)"),
                      {provider, id, sealed})
            .toBool();
    return kept;
}

// Stores a connection, whether new or renewed, in one transaction of three steps: find the user's
// existing connection, read its tokens as the service, and write the new state. The caller's
// function turns the old tokens into the text to store. Returns the id the database gives.
template<>
QString FunctionStoreOn<HostedRows>::keepConnection(const QString &userId,
                                                    const ProviderAccount &account,
                                                    const TokensFor &tokens, const QDateTime &now)
{
    const bool google = account.provider == QLatin1String("google");
    pgConnectionsOf(account.provider);
    PgUserTransaction transaction(_rows.db, userId);
    // Looked up as the user, so only their own connections can match. Google is matched by the
    // account's subject, so connecting a second Google account is not taken for a renewal of the
    // first; for m365 any connection the user has counts as the existing one.
    const QVariant existing =
        google ? _rows.db.scalar(QStringLiteral("SELECT id FROM public.google_connections"
                                                " WHERE google_sub = $1"),
                                 {account.subject})
               : _rows.db.scalar(QStringLiteral("SELECT id FROM public.m365_connections"));
    transaction.actAsService();
    // Stays empty for a first connection and for one without stored tokens, so the caller's
    // function can tell that there is nothing to carry over.
    std::optional<QString> previous;
    if (existing.isValid()) {
        const QVariant kept =
            _rows.db.scalar(QStringLiteral("SELECT internal.connection_tokens($1, $2)"),
                            {account.provider, existing});
        if (!kept.isNull() && !kept.toString().isEmpty())
            previous = kept.toString();
    }
    const QJsonObject fields{{QStringLiteral("subject"), jsonTextOrNull(account.subject)},
                             {QStringLiteral("email"), jsonOf(account.email)},
                             {QStringLiteral("hosted_domain"), jsonOf(account.hostedDomain)},
                             {QStringLiteral("tenant_id"), jsonOf(account.tenantId)},
                             {QStringLiteral("scope_granted"), account.scopeGranted}};
    // tokens(previous) runs here, while the transaction is open and before the statement is sent.
    // If it throws, everything is rolled back; it must not begin or commit a transaction on this
    // same connection, as that would end this one early.
    const QString id =
        _rows.db
            .scalar(QStringLiteral("SELECT internal.keep_connection($1, $2::jsonb, $3,"
                                   " $4::timestamptz)"),
                    {account.provider, jsonText(QJsonDocument(fields)), tokens(previous),
                     pgInstant(now)})
            .toString();
    transaction.commit();
    return id;
}

// An empty failure is sent as NULL, so a sync that went well is recorded without an error text.
template<>
void FunctionStoreOn<HostedRows>::noteSync(const QString &userId, const QString &provider,
                                           const QString &id, const QString &failure,
                                           const QDateTime &now)
{
    pgConnectionsOf(provider);
    // The sync's state is no column its owner writes.
    serviceExec(_rows.db, userId,
                QStringLiteral("SELECT internal.note_connection_sync($1, $2, $3, $4::timestamptz)"),
                {provider, id, failure.isEmpty() ? QVariant() : QVariant(failure), pgInstant(now)});
}

template<>
void FunctionStoreOn<HostedRows>::removeConnection(const QString &userId, const QString &provider,
                                                   const QString &id)
{
    const QString table = pgConnectionsOf(provider);
    // An id that does not exist, or that belongs to someone else, deletes nothing and raises no
    // error.
    userExec(_rows.db, userId, QStringLiteral("DELETE FROM %1 WHERE id = $1").arg(table), {id});
}

template<>
void FunctionStoreOn<HostedRows>::replaceEvents(const QString &userId, const QString &source,
                                                const QString &connectionId,
                                                const QList<EventRow> &rows, const QDateTime &now)
{
    pgConnectionsOf(source);
    // All events go to the database as one JSON array in one statement, so a failure leaves the
    // earlier set in place. An empty list is sent as [], not skipped. Missing times and texts
    // become JSON null rather than empty strings, which would not read as timestamps.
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
    serviceExec(_rows.db, userId,
                QStringLiteral("SELECT internal.replace_calendar_events($1, $2, $3::jsonb,"
                               " $4::timestamptz)"),
                {source, connectionId, jsonText(QJsonDocument(events)), pgInstant(now)});
}

template<> QTimeZone FunctionStoreOn<HostedRows>::userZone(const QString &userId)
{
    // auth.uid() takes the user from the transaction's claims, so nothing is bound.
    const QVariant name = userScalar(
        _rows.db, userId,
        QStringLiteral("SELECT time_zone FROM public.user_preferences WHERE user_id = auth.uid()"));
    // UTC is the answer in three cases: no preferences row, a NULL zone, or a name that
    // zoneNamed() does not recognise. The caller thus gets a usable zone whatever is stored.
    if (name.isValid() && !name.isNull())
        if (const auto zone = rpc_support::zoneNamed(name.toString()))
            return *zone;
    return QTimeZone::utc();
}

template<> QString FunctionStoreOn<HostedRows>::appVersion(const QString &adminId)
{
    const QVariant version =
        userScalar(_rows.db, adminId,
                   QStringLiteral("SELECT app_version FROM public.app_settings WHERE id = 1"));
    // One test covers both cases, since an invalid QVariant, the result when there is no row, also
    // reports itself as null.
    return version.isNull() ? QString() : version.toString();
}

// The fixed id 1 keeps the settings to a single row: the first call inserts it and later ones
// update it through the conflict clause. appVersion() reads the same row.
template<>
void FunctionStoreOn<HostedRows>::setAppVersion(const QString &adminId, const QString &version,
                                                const QDateTime &now)
{
    // The row rules let only the administrator write it.
    userExec(_rows.db, adminId,
             QStringLiteral("INSERT INTO public.app_settings (id, app_version, updated_at)"
                            " VALUES (1, $1, $2::timestamptz) ON CONFLICT (id) DO UPDATE SET"
                            " app_version = excluded.app_version,"
                            " updated_at = excluded.updated_at"),
             {version, pgInstant(now)});
}

template<>
std::optional<QJsonObject> FunctionStoreOn<HostedRows>::userDetail(const QString &adminId,
                                                                   const QString &userId,
                                                                   const QDateTime &now)
{
    // The project's users are named by UUIDs; anything else names none of them.
    const QUuid user(userId);
    if (user.isNull())
        return std::nullopt;
    // The parsed UUID is bound, not the caller's text, so braces or capital letters in the input
    // reach the cast in one plain form. Text that is no UUID was sorted out above; at the cast it
    // would raise a database error instead of giving nullopt.
    const QVariant detail =
        userScalar(_rows.db, adminId,
                   QStringLiteral("SELECT internal.console_user_detail($1::uuid,"
                                  " $2::timestamptz)::text"),
                   {user.toString(QUuid::WithoutBraces), pgInstant(now)});
    if (!detail.isValid() || detail.isNull())
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("detail"), QJsonDocument::fromJson(detail.toString().toUtf8()).object()}};
}

template<>
bool FunctionStoreOn<HostedRows>::deleteUser(const QString &adminId, const QString &userId)
{
    // The same check as in userDetail(): text that is no UUID gives false without asking the
    // database. False therefore means that no user was deleted, whether the id was malformed or
    // the function said so.
    const QUuid user(userId);
    if (user.isNull())
        return false;
    const bool deleted = userScalar(_rows.db, adminId,
                                    QStringLiteral("SELECT internal.console_delete_user($1::uuid)"),
                                    {user.toString(QUuid::WithoutBraces)})
                             .toBool();
    return deleted;
}

template<> QJsonArray FunctionStoreOn<HostedRows>::announcements(const QString &adminId)
{
    const QVariant list = userScalar(
        _rows.db, adminId, QStringLiteral("SELECT internal.console_announcements()::text"));
    return QJsonDocument::fromJson(list.toString().toUtf8()).array();
}

// Creates or changes an announcement and settles when it counts as published, all in one
// transaction, so a half-filled row is never visible to others. Returns the id, or nullopt with
// nothing written when a given id is not found.
template<>
std::optional<QString>
FunctionStoreOn<HostedRows>::saveAnnouncement(const QString &adminId,
                                              const AppAnnouncement &announcement, bool republish,
                                              const QDateTime &now)
{
    PgUserTransaction transaction(_rows.db, adminId);
    QString id = announcement.id;
    // A new announcement starts as a bare row that only supplies the id; the update below then
    // fills in the content for new and existing ones alike.
    if (id.isEmpty())
        id = _rows.db
                 .scalar(QStringLiteral("INSERT INTO public.announcements (created_at)"
                                        " VALUES ($1::timestamptz) RETURNING id"),
                         {pgInstant(now)})
                 .toString();
    else if (!_rows.db
                  .scalar(QStringLiteral("SELECT 1 FROM public.announcements WHERE id = $1"), {id})
                  .isValid())
        return std::nullopt;
    _rows.db.exec(QStringLiteral("UPDATE public.announcements SET title = $1, body = $2,"
                                 " title_en = $3, body_en = $4, image_url = $5, link_url = $6,"
                                 " link_label = $7, link_label_en = $8, is_active = $9::boolean"
                                 " WHERE id = $10"),
                  {announcement.title, announcement.body, announcement.titleEn, announcement.bodyEn,
                   announcement.imageUrl, announcement.linkUrl, announcement.linkLabel,
                   announcement.linkLabelEn, announcement.isActive, id});
    // Republishing sets a new date whatever was there, and console_forget_seen is called in the
    // same transaction. Otherwise an active announcement is dated only once. With published_at
    // still NULL, saving it active at 10:00 sets 10:00, an edit at 11:00 keeps 10:00, and a
    // republish at 12:00 sets 12:00. An inactive one saved without republishing keeps the date it
    // has.
    if (republish) {
        _rows.db.exec(
            QStringLiteral("UPDATE public.announcements SET published_at = $1::timestamptz"
                           " WHERE id = $2"),
            {pgInstant(now), id});
        _rows.db.exec(QStringLiteral("SELECT internal.console_forget_seen($1)"), {id});
    } else if (announcement.isActive) {
        _rows.db.exec(
            QStringLiteral("UPDATE public.announcements SET published_at = $1::timestamptz"
                           " WHERE id = $2 AND published_at IS NULL"),
            {pgInstant(now), id});
    }
    transaction.commit();
    return id;
}

template<>
bool FunctionStoreOn<HostedRows>::deleteAnnouncement(const QString &adminId, const QString &id)
{
    // RETURNING id makes the deletion report itself: one row if the announcement was removed, none
    // if it was not there or the row rules kept it out of reach.
    const bool removed =
        !userExec(_rows.db, adminId,
                  QStringLiteral("DELETE FROM public.announcements WHERE id = $1 RETURNING id"),
                  {id})
             .isEmpty();
    return removed;
}

// The figures arrive as one JSON text, and a null answer becomes an empty object.
template<> QJsonObject FunctionStoreOn<HostedRows>::billing(const QString &adminId)
{
    const QVariant figures =
        userScalar(_rows.db, adminId, QStringLiteral("SELECT internal.console_billing()::text"));
    return QJsonDocument::fromJson(figures.toString().toUtf8()).object();
}

template<>
void FunctionStoreOn<HostedRows>::replaceBilling(const QString &adminId,
                                                 const QList<QJsonObject> &facts,
                                                 const QList<QJsonObject> &transactions)
{
    QJsonArray factRows;
    for (const QJsonObject &fact : facts)
        factRows.append(fact);
    QJsonArray transactionRows;
    for (const QJsonObject &transaction : transactions)
        transactionRows.append(transaction);
    // Both lists go in one statement, so facts and transactions are replaced together or, if it
    // fails, not at all. An empty list is passed on as [].
    userExec(_rows.db, adminId,
             QStringLiteral("SELECT internal.console_replace_billing($1::jsonb, $2::jsonb)"),
             {jsonText(QJsonDocument(factRows)), jsonText(QJsonDocument(transactionRows))});
}

// Made and destroyed here, after every member above, so the store's table of operations is
// put together only where they are defined.
PostgresFunctionStore::PostgresFunctionStore(PgConnection &db)
    : FunctionStoreOn({db})
{}

PostgresFunctionStore::~PostgresFunctionStore() = default;

} // namespace wexo::server
