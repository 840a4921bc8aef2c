/*
 * Implements the server functions' storage on the local SQLite store by specialising the methods
 * of FunctionStoreOn for LocalRows, which carries the connection and the data folder. Account
 * passwords and provider tokens go through AccountVault, while the rest is read and written as
 * plain rows. Methods that change several rows, or check before they write, hold a Transaction and
 * return early without committing when there is nothing to change. Queries on a user's accounts
 * and connections also match user_id, so another user's row looks the same as a missing one.
 * Unnamed string parameters belong to the shared interface and have no use here.
 */
#include "functions/sqlite_function_store.h"

#include "api/api_error.h"
#include "catalogue/rpc_support.h"
#include "connections/calendar_rows.h"
#include "dashboard/dashboard_figures.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "users/account_vault.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QUuid>

namespace wexo::server {

namespace {

// Turns an empty text into NULL, so a mail without a subject is stored as having none rather than
// an empty one.
QVariant storedTextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// NULL becomes JSON null; any other value becomes a JSON string, even a number, so numeric columns
// are converted by their readers instead.
QJsonValue storedNullable(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// Turns a JSON value into one to bind. A missing key arrives as undefined and is stored as NULL,
// like an explicit null. Numbers lose their fraction, 12.9 becoming 12, so amounts have to come in
// whole cents. Anything else is read as a string, which gives an empty text for a boolean, an
// array or an object.
QVariant storedValueOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant(QMetaType::fromType<QString>());
    if (value.isDouble())
        return QVariant(qint64(value.toDouble()));
    return value.toString();
}

const QString googleProvider = QStringLiteral("google");
const QString m365Provider = QStringLiteral("m365");

// The table of a provider's connections; the name never comes from outside.
QString connectionsOf(const QString &provider)
{
    // The name goes straight into SQL text, where a table cannot be bound as a parameter, so just
    // these two fixed names are ever returned. Callers also use the throw as a check on the
    // provider.
    if (provider == googleProvider)
        return QStringLiteral("google_connections");
    if (provider == m365Provider)
        return QStringLiteral("m365_connections");
    throw ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("unknown provider"));
}

} // namespace

template<>
std::optional<FunctionStore::CalendarAccount>
FunctionStoreOn<LocalRows>::calendarAccount(const QString &userId, const QString &accountId)
{
    QSqlQuery row =
        _rows.db.exec(QStringLiteral("SELECT server_url, username FROM calendar_accounts "
                                     "WHERE id = ? AND user_id = ?"),
                      {accountId, userId});
    if (!row.next())
        return std::nullopt;
    return CalendarAccount{row.value(0).toString(), row.value(1).toString()};
}

template<>
std::optional<FunctionStore::EmailAccount>
FunctionStoreOn<LocalRows>::emailAccount(const QString &userId, const QString &accountId)
{
    QSqlQuery row =
        _rows.db.exec(QStringLiteral("SELECT server_host, server_port, use_ssl, username,"
                                     " name, color FROM email_accounts"
                                     " WHERE id = ? AND user_id = ?"),
                      {accountId, userId});
    if (!row.next())
        return std::nullopt;
    // The port is passed on as the raw value, and a NULL use_ssl as an invalid QVariant rather
    // than false, so the caller can tell "not set" from "off".
    return EmailAccount{row.value(0).toString(),
                        row.value(1),
                        row.value(2).isNull() ? QVariant() : QVariant(row.value(2).toBool()),
                        row.value(3).toString(),
                        row.value(4).toString(),
                        row.value(5).toString()};
}

template<>
std::optional<QString> FunctionStoreOn<LocalRows>::accountSecret(const QString &userId,
                                                                 const QString &kind,
                                                                 const QString &accountId)
{
    return AccountVault(_rows.db, _rows.dataDir).secretFor(userId, kind, accountId);
}

// Stores fetched mails and answers the marks each one has in the store, one entry per row and in
// the same order, so the caller can match them by position. nullopt means the account is gone or
// belongs to someone else; an empty list of rows gives an empty list of marks.
template<>
std::optional<QList<FunctionStore::MailMarks>>
FunctionStoreOn<LocalRows>::keepMail(const QString &userId, const QString &accountId,
                                     const EmailAccount &account, const QList<MailRow> &rows,
                                     const QDateTime &now)
{
    if (!_rows.db
             .scalar(QStringLiteral("SELECT 1 FROM email_accounts WHERE id = ? AND user_id = ?"),
                     {accountId, userId})
             .isValid())
        return std::nullopt;
    QList<MailMarks> marks;
    Transaction transaction(_rows.db);
    for (const MailRow &row : rows) {
        // A mail fetched again refreshes its content, but is_read, is_starred and created_at are
        // left out of the update on purpose: they keep what the store has. A mail stored as read
        // stays read even when this fetch brings isRead false.
        _rows.db.exec(
            QStringLiteral("INSERT INTO email_messages (id, user_id, account_id, account_name,"
                           " account_color, sender_name, sender_email, recipient, subject, snippet,"
                           " body_text, received_at, is_read, is_starred, has_attachments,"
                           " decode_failed, created_at)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                           " ON CONFLICT (id) DO UPDATE SET account_name = excluded.account_name,"
                           " account_color = excluded.account_color,"
                           " sender_name = excluded.sender_name,"
                           " sender_email = excluded.sender_email, recipient = excluded.recipient,"
                           " subject = excluded.subject, snippet = excluded.snippet,"
                           " body_text = excluded.body_text, received_at = excluded.received_at,"
                           " has_attachments = excluded.has_attachments,"
                           " decode_failed = excluded.decode_failed"),
            {row.id, userId, accountId, account.name, account.color,
             storedTextOrNull(row.senderName), storedTextOrNull(row.senderEmail),
             storedTextOrNull(row.recipient), storedTextOrNull(row.subject), row.snippet,
             row.bodyText, value_codec::timestampText(row.receivedAt), int(row.isRead),
             int(row.isStarred), int(row.hasAttachments), int(row.decodeFailed),
             value_codec::timestampText(now)});
        // Read back instead of taken from the incoming row, since after a conflict the stored
        // marks may differ from the fetched ones. The row was written just above, so it is there
        // to read.
        QSqlQuery kept =
            _rows.db.exec(QStringLiteral("SELECT is_read, is_starred, related_node_id FROM "
                                         "email_messages WHERE id = ?"),
                          {row.id});
        kept.next();
        marks.append(MailMarks{kept.value(0).toBool(), kept.value(1).toBool(),
                               kept.value(2).isNull() ? QString() : kept.value(2).toString()});
    }
    transaction.commit();
    return marks;
}

// Answers an empty string alike for an unknown user, a guest, and an address that is missing or
// not yet confirmed; callers cannot tell these apart.
template<> QString FunctionStoreOn<LocalRows>::confirmedEmail(const QString &userId)
{
    const QVariant email = _rows.db.scalar(
        QStringLiteral("SELECT email FROM auth_users WHERE id = ? AND email IS NOT NULL"
                       " AND email_confirmed_at IS NOT NULL AND NOT is_anonymous"),
        {userId});
    return email.isValid() && !email.isNull() ? email.toString() : QString();
}

template<> QJsonObject FunctionStoreOn<LocalRows>::users(const QString &, const QDateTime &now)
{
    return dashboard_figures::users(_rows.db, now);
}

// Deletes the guests created at or before due and answers how many were found. One commit covers
// them all, so the count is returned only after the whole batch went through.
template<> int FunctionStoreOn<LocalRows>::sweepGuests(const QDateTime &due)
{
    Transaction transaction(_rows.db);
    // The comparison is between texts, so it holds as long as created_at is stored in the form
    // timestampText writes.
    QSqlQuery q = _rows.db.exec(
        QStringLiteral("SELECT id FROM auth_users WHERE is_anonymous AND created_at <= ?"),
        {value_codec::timestampText(due)});
    // The ids are gathered and the query finished before the first deletion, so no read of
    // auth_users is still open while its rows are being removed.
    QStringList guests;
    while (q.next())
        guests.append(q.value(0).toString());
    q.finish();
    for (const QString &id : guests)
        rpc_support::deleteAccount(_rows.db, _rows.dataDir, id);
    transaction.commit();
    return int(guests.size());
}

} // namespace wexo::server

namespace wexo::server {

// Records a sign-in begun with a provider under the hash of its state, for takeOAuthAttempt to
// find when the browser returns. Times are kept as whole seconds since the epoch, in UTC.
template<>
void FunctionStoreOn<LocalRows>::keepOAuthAttempt(const QString &stateHash,
                                                  const OAuthAttempt &attempt, const QDateTime &now)
{
    Transaction transaction(_rows.db);
    // Abandoned attempts do not pile up.
    _rows.db.exec(QStringLiteral("DELETE FROM oauth_states WHERE expires_at < ?"),
                  {now.toSecsSinceEpoch()});
    _rows.db.exec(
        QStringLiteral("INSERT INTO oauth_states (state_hash, provider, user_id, verifier,"
                       " expires_at) VALUES (?, ?, ?, ?, ?)"),
        {stateHash, attempt.provider, attempt.userId, attempt.verifier,
         attempt.expiresAt.toSecsSinceEpoch()});
    transaction.commit();
}

// Hands out an attempt once: reading and deleting share a transaction, so a second return with the
// same state finds nothing and gets nullopt. The expiry is not judged here but handed back in the
// attempt.
template<>
std::optional<FunctionStore::OAuthAttempt>
FunctionStoreOn<LocalRows>::takeOAuthAttempt(const QString &stateHash)
{
    Transaction transaction(_rows.db);
    QSqlQuery row =
        _rows.db.exec(QStringLiteral("SELECT provider, user_id, verifier, expires_at FROM"
                                     " oauth_states WHERE state_hash = ?"),
                      {stateHash});
    if (!row.next())
        return std::nullopt;
    OAuthAttempt attempt{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                         QDateTime::fromSecsSinceEpoch(row.value(3).toLongLong(), Qt::UTC)};
    // Ends the read before the same table is written to. The values were already copied into
    // attempt.
    row.finish();
    _rows.db.exec(QStringLiteral("DELETE FROM oauth_states WHERE state_hash = ?"), {stateHash});
    transaction.commit();
    return attempt;
}

// Looks up one connection of the user. An empty id means "the user's one" for Microsoft 365; for
// Google, where a user may have several, it finds nothing.
template<>
std::optional<FunctionStore::ProviderConnection>
FunctionStoreOn<LocalRows>::providerConnection(const QString &userId, const QString &provider,
                                               const QString &id)
{
    const QString table = connectionsOf(provider);
    const bool google = provider == googleProvider;
    if (id.isEmpty() && google)
        return std::nullopt;
    // The Microsoft 365 query selects a literal NULL in place of calendar_ids, so both queries
    // have three columns and the reading below needs no cases.
    QString sql = QStringLiteral("SELECT id, scope_granted, %1 FROM %2 WHERE user_id = ?")
                      .arg(google ? QStringLiteral("calendar_ids") : QStringLiteral("NULL"), table);
    QVariantList binds{userId};
    if (!id.isEmpty()) {
        // The condition and its value are added together, which keeps the placeholders and the
        // bound values equal in number.
        sql += QStringLiteral(" AND id = ?");
        binds.append(id);
    }
    QSqlQuery row = _rows.db.exec(sql, binds);
    if (!row.next())
        return std::nullopt;
    return ProviderConnection{row.value(0).toString(), row.value(1).toString(), row.value(2)};
}

template<>
std::optional<QString> FunctionStoreOn<LocalRows>::connectionTokens(const QString &userId,
                                                                    const QString &provider,
                                                                    const QString &id)
{
    // Called for its throw alone: an unknown provider must not reach the vault, where the provider
    // name serves as the kind of secret.
    connectionsOf(provider);
    return AccountVault(_rows.db, _rows.dataDir).secretFor(userId, provider, id);
}

// Replaces the tokens of an existing connection. False means the connection is no longer there,
// for instance because it was removed while new tokens were being fetched; nothing is stored then,
// so no secret is left without a connection.
template<>
bool FunctionStoreOn<LocalRows>::keepConnectionTokens(const QString &userId,
                                                      const QString &provider, const QString &id,
                                                      const QString &sealed, const QDateTime &now)
{
    const QString table = connectionsOf(provider);
    Transaction transaction(_rows.db);
    if (!_rows.db
             .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ? AND user_id = ?").arg(table),
                     {id, userId})
             .isValid())
        return false;
    const QString secretId =
        AccountVault(_rows.db, _rows.dataDir).store(userId, provider, id, sealed, now);
    // The Microsoft 365 row names its secret, so it must follow the id the vault returned.
    // Google's rows get no such reference; their tokens are found by user, provider and connection
    // id.
    if (provider == m365Provider)
        _rows.db.exec(
            QStringLiteral("UPDATE m365_connections SET refresh_token_secret_id = ? WHERE id = ?"),
            {secretId, id});
    transaction.commit();
    return true;
}

// Creates a connection or renews the existing one, and answers its id. A user who connects Google
// accounts A and B gets two rows, and connecting A again updates the first. Microsoft 365 has one
// row per user, so connecting a different account overwrites the tenant and address in it.
template<>
QString FunctionStoreOn<LocalRows>::keepConnection(const QString &userId,
                                                   const ProviderAccount &account,
                                                   const TokensFor &tokens, const QDateTime &now)
{
    const bool google = account.provider == googleProvider;
    // Refuses an unknown provider before anything is written; from here on, not Google means
    // Microsoft 365.
    connectionsOf(account.provider);
    Transaction transaction(_rows.db);
    AccountVault vault(_rows.db, _rows.dataDir);
    // Google: one connection per Google account; Microsoft 365: the user's one.
    const QVariant existing =
        google
            ? _rows.db.scalar(QStringLiteral("SELECT id FROM google_connections WHERE user_id = ?"
                                             " AND google_sub = ?"),
                              {userId, account.subject})
            : _rows.db.scalar(QStringLiteral("SELECT id FROM m365_connections WHERE user_id = ?"),
                              {userId});
    // A renewed connection keeps its id, so whatever refers to it still does.
    const QString id = existing.isValid() ? existing.toString()
                                          : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The callback sees the secret stored so far, or nullopt for a new connection, and answers the
    // one to keep. It runs inside the transaction, so it should be quick, and if it throws, the
    // commit below is not reached.
    const std::optional<QString> previous =
        existing.isValid() ? vault.secretFor(userId, account.provider, id) : std::nullopt;
    const QString secretId = vault.store(userId, account.provider, id, tokens(previous), now);
    // Four cases follow: update or insert, for either provider. The updates clear the last sync
    // error but leave calendar_ids, use_for_availability and created_at alone, so connecting again
    // does not undo the user's choices. The inserts set use_for_availability to 1, and Google's
    // starts with the primary calendar.
    if (google && existing.isValid())
        _rows.db.exec(QStringLiteral("UPDATE google_connections SET account_email = ?,"
                                     " hosted_domain = ?, scope_granted = ?, last_sync_error = NULL"
                                     " WHERE id = ?"),
                      {account.email, account.hostedDomain, account.scopeGranted, id});
    else if (google)
        _rows.db.exec(QStringLiteral("INSERT INTO google_connections (id, user_id, google_sub,"
                                     " account_email, hosted_domain, scope_granted, calendar_ids,"
                                     " use_for_availability, created_at)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                      {id, userId, account.subject, account.email, account.hostedDomain,
                       account.scopeGranted, QStringLiteral("[\"primary\"]"),
                       value_codec::timestampText(now)});
    else if (existing.isValid())
        _rows.db.exec(QStringLiteral("UPDATE m365_connections SET tenant_id = ?, account_email = ?,"
                                     " refresh_token_secret_id = ?, scope_granted = ?,"
                                     " last_sync_error = NULL WHERE id = ?"),
                      {account.tenantId, account.email, secretId, account.scopeGranted, id});
    else
        _rows.db.exec(QStringLiteral("INSERT INTO m365_connections (id, user_id, tenant_id,"
                                     " account_email, refresh_token_secret_id, scope_granted,"
                                     " created_at, use_for_availability)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                      {id, userId, account.tenantId, account.email, secretId, account.scopeGranted,
                       value_codec::timestampText(now)});
    transaction.commit();
    return id;
}

// Records how a sync ended; an empty failure means it succeeded. A failure leaves last_sync_at
// untouched, so that column keeps telling when the last good sync was, while a success also clears
// the earlier error.
template<>
void FunctionStoreOn<LocalRows>::noteSync(const QString &userId, const QString &provider,
                                          const QString &id, const QString &failure,
                                          const QDateTime &now)
{
    const QString table = connectionsOf(provider);
    if (failure.isEmpty())
        _rows.db.exec(QStringLiteral("UPDATE %1 SET last_sync_at = ?, last_sync_error = NULL"
                                     " WHERE id = ? AND user_id = ?")
                          .arg(table),
                      {value_codec::timestampText(now), id, userId});
    else
        _rows.db.exec(
            QStringLiteral("UPDATE %1 SET last_sync_error = ? WHERE id = ? AND user_id = ?")
                .arg(table),
            {failure, id, userId});
}

// Removing a connection that is already gone, or that belongs to another user, changes nothing and
// is not reported.
template<>
void FunctionStoreOn<LocalRows>::removeConnection(const QString &userId, const QString &provider,
                                                  const QString &id)
{
    _rows.db.exec(
        QStringLiteral("DELETE FROM %1 WHERE id = ? AND user_id = ?").arg(connectionsOf(provider)),
        {id, userId});
}

template<>
void FunctionStoreOn<LocalRows>::replaceEvents(const QString &userId, const QString &source,
                                               const QString &connectionId,
                                               const QList<EventRow> &rows, const QDateTime &now)
{
    calendar_rows::replace(_rows.db, userId, source, connectionId, rows, now);
}

// Lends out the connection this store works on, not a new one, so statements run through it take
// part in a transaction open here.
template<> Database &FunctionStoreOn<LocalRows>::local()
{
    return _rows.db;
}

template<> QTimeZone FunctionStoreOn<LocalRows>::userZone(const QString &userId)
{
    return calendar_rows::userZone(_rows.db, userId);
}

// The version sits in the single row with id 1; before setAppVersion has made that row, the answer
// is an empty string.
template<> QString FunctionStoreOn<LocalRows>::appVersion(const QString &)
{
    return _rows.db.scalar(QStringLiteral("SELECT app_version FROM app_settings WHERE id = 1"))
        .toString();
}

// Creates row 1 on the first call and overwrites it on later ones, so the table does not grow.
template<>
void FunctionStoreOn<LocalRows>::setAppVersion(const QString &, const QString &version,
                                               const QDateTime &now)
{
    _rows.db.exec(
        QStringLiteral("INSERT INTO app_settings (id, app_version, updated_at) VALUES (1, ?, "
                       "?) ON CONFLICT (id) DO UPDATE SET app_version = excluded.app_version,"
                       " updated_at = excluded.updated_at"),
        {version, rpc_support::stamp(now)});
}

template<>
std::optional<QJsonObject>
FunctionStoreOn<LocalRows>::userDetail(const QString &, const QString &userId, const QDateTime &now)
{
    return dashboard_figures::detail(_rows.db, userId, now);
}

// Deletes a user the same way the guest sweep does. The user is looked up first so that an unknown
// id can be answered with false.
template<> bool FunctionStoreOn<LocalRows>::deleteUser(const QString &, const QString &userId)
{
    Transaction tx(_rows.db);
    if (!_rows.db.scalar(QStringLiteral("SELECT 1 FROM auth_users WHERE id = ?"), {userId})
             .isValid())
        return false;
    rpc_support::deleteAccount(_rows.db, _rows.dataDir, userId);
    tx.commit();
    return true;
}

template<> QJsonArray FunctionStoreOn<LocalRows>::announcements(const QString &)
{
    // The id settles the order of announcements created at the same moment, which keeps the list
    // stable between calls.
    QSqlQuery q = _rows.db.exec(
        QStringLiteral("SELECT id, title, body, title_en, body_en, image_url, link_url, link_label,"
                       " link_label_en, is_active, published_at, created_at, (SELECT COUNT(*) FROM"
                       " announcement_seen s WHERE s.announcement_id = a.id) FROM announcements a"
                       " ORDER BY created_at DESC, id"));
    // These names follow the first nine columns of the SELECT, and the loop below pairs them by
    // position. A column added among them moves the numbered ones after it, 9 to 12, as well.
    const char *texts[] = {"id",        "title",    "body",       "title_en",     "body_en",
                           "image_url", "link_url", "link_label", "link_label_en"};
    QJsonArray list;
    while (q.next()) {
        QJsonObject row;
        for (int i = 0; i < 9; ++i)
            row.insert(QLatin1String(texts[i]), storedNullable(q.value(i)));
        row.insert(QStringLiteral("is_active"), q.value(9).toLongLong() != 0);
        row.insert(QStringLiteral("published_at"), storedNullable(q.value(10)));
        row.insert(QStringLiteral("created_at"), storedNullable(q.value(11)));
        row.insert(QStringLiteral("seen_count"), q.value(12).toLongLong());
        list.append(row);
    }
    return list;
}

// Creates an announcement when its id is empty and otherwise updates the one named, answering the
// id. nullopt means an id was given that no row has.
template<>
std::optional<QString>
FunctionStoreOn<LocalRows>::saveAnnouncement(const QString &, const AppAnnouncement &announcement,
                                             bool republish, const QDateTime &now)
{
    QString id = announcement.id;
    const QString stamp = rpc_support::stamp(now);
    Transaction tx(_rows.db);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Just a bare row: the UPDATE below fills in the texts for new and existing announcements
        // alike. The remaining columns must therefore accept being left out of an INSERT.
        _rows.db.exec(QStringLiteral("INSERT INTO announcements (id, created_at) VALUES (?, ?)"),
                      {id, stamp});
    } else if (!_rows.db.scalar(QStringLiteral("SELECT 1 FROM announcements WHERE id = ?"), {id})
                    .isValid()) {
        return std::nullopt;
    }
    _rows.db.exec(QStringLiteral("UPDATE announcements SET title = ?, body = ?, title_en = ?, "
                                 "body_en = ?, image_url = ?, link_url = ?, link_label = ?, "
                                 "link_label_en = ?, is_active = ? WHERE id = ?"),
                  {announcement.title, announcement.body, announcement.titleEn, announcement.bodyEn,
                   announcement.imageUrl, announcement.linkUrl, announcement.linkLabel,
                   announcement.linkLabelEn, announcement.isActive, id});
    // Publishing again sets a new date and forgets who has seen the announcement, so its
    // seen_count starts at 0 again. This happens whether or not it is active.
    if (republish) {
        _rows.db.exec(QStringLiteral("UPDATE announcements SET published_at = ? WHERE id = ?"),
                      {stamp, id});
        _rows.db.exec(QStringLiteral("DELETE FROM announcement_seen WHERE announcement_id = ?"),
                      {id});
    } else if (announcement.isActive) {
        // An active announcement gets its date the first time it is saved as active. One published
        // on Monday and edited on Tuesday keeps Monday's date, because published_at is no longer
        // NULL.
        _rows.db.exec(QStringLiteral("UPDATE announcements SET published_at = ? WHERE id = ? AND "
                                     "published_at IS NULL"),
                      {stamp, id});
    }
    tx.commit();
    return id;
}

template<> bool FunctionStoreOn<LocalRows>::deleteAnnouncement(const QString &, const QString &id)
{
    Transaction tx(_rows.db);
    // The seen marks go first, so none refers to an announcement that no longer exists.
    _rows.db.exec(QStringLiteral("DELETE FROM announcement_seen WHERE announcement_id = ?"), {id});
    QSqlQuery removed =
        _rows.db.exec(QStringLiteral("DELETE FROM announcements WHERE id = ?"), {id});
    // No row had this id; the method leaves without committing and answers false.
    if (removed.numRowsAffected() < 1)
        return false;
    tx.commit();
    return true;
}

// Reads back what replaceBilling stored, in the order of position, a column that replaceBilling
// does not fill itself.
template<> QJsonObject FunctionStoreOn<LocalRows>::billing(const QString &)
{
    QJsonArray facts;
    QSqlQuery f =
        _rows.db.exec(QStringLiteral("SELECT kind, amount_cents, started_at, cycle, "
                                     "cycle_frequency, ended_at, ref_id FROM billing_facts "
                                     "ORDER BY position"));
    // cycle, ended_at and ref_id keep NULL as JSON null. The other columns do not: a NULL
    // cycle_frequency is read as 0, and a NULL started_at as an empty string.
    while (f.next())
        facts.append(QJsonObject{{QStringLiteral("kind"), f.value(0).toString()},
                                 {QStringLiteral("amount_cents"), f.value(1).toLongLong()},
                                 {QStringLiteral("started_at"), f.value(2).toString()},
                                 {QStringLiteral("cycle"), storedNullable(f.value(3))},
                                 {QStringLiteral("cycle_frequency"), f.value(4).toLongLong()},
                                 {QStringLiteral("ended_at"), storedNullable(f.value(5))},
                                 {QStringLiteral("ref_id"), storedNullable(f.value(6))}});
    QJsonArray transactions;
    QSqlQuery t = _rows.db.exec(QStringLiteral(
        "SELECT billed_at, gross_cents, tax_cents, fee_cents, net_cents, kind, subscription_id "
        "FROM billing_transactions ORDER BY position"));
    while (t.next())
        transactions.append(
            QJsonObject{{QStringLiteral("billed_at"), t.value(0).toString()},
                        {QStringLiteral("gross_cents"), t.value(1).toLongLong()},
                        {QStringLiteral("tax_cents"), t.value(2).toLongLong()},
                        {QStringLiteral("fee_cents"), t.value(3).toLongLong()},
                        {QStringLiteral("net_cents"), t.value(4).toLongLong()},
                        {QStringLiteral("kind"), t.value(5).toString()},
                        {QStringLiteral("subscription_id"), storedNullable(t.value(6))}});
    return QJsonObject{{QStringLiteral("facts"), facts},
                       {QStringLiteral("transactions"), transactions}};
}

// Swaps the whole billing data for the given lists; nothing is merged, so two empty lists leave
// both tables empty. The deletions and the insertions share one commit, so another connection sees
// either the old set or the new one.
template<>
void FunctionStoreOn<LocalRows>::replaceBilling(const QString &, const QList<QJsonObject> &facts,
                                                const QList<QJsonObject> &transactions)
{
    Transaction tx(_rows.db);
    _rows.db.exec(QStringLiteral("DELETE FROM billing_facts"));
    _rows.db.exec(QStringLiteral("DELETE FROM billing_transactions"));
    for (const QJsonObject &fact : facts) {
        QVariantList row;
        // The keys stand in the order of the column list in the INSERT below, since the values are
        // bound by position. A key missing from the fact still adds a NULL, which keeps the count
        // at seven.
        for (const char *key : {"kind", "amount_cents", "started_at", "cycle", "cycle_frequency",
                                "ended_at", "ref_id"})
            row.append(storedValueOf(fact.value(QLatin1String(key))));
        _rows.db.exec(
            QStringLiteral("INSERT INTO billing_facts (kind, amount_cents, started_at, cycle,"
                           " cycle_frequency, ended_at, ref_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            row);
    }
    for (const QJsonObject &transaction : transactions) {
        QVariantList row;
        // Here too the keys must keep the order of the INSERT's columns; two amounts swapped would
        // be stored without any error.
        for (const char *key : {"billed_at", "gross_cents", "tax_cents", "fee_cents", "net_cents",
                                "kind", "subscription_id"})
            row.append(storedValueOf(transaction.value(QLatin1String(key))));
        _rows.db.exec(
            QStringLiteral("INSERT INTO billing_transactions (billed_at, gross_cents, "
                           "tax_cents, fee_cents, net_cents, kind, subscription_id) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?)"),
            row);
    }
    tx.commit();
}

// Made and destroyed here, after every member above, so the store's table of operations is
// put together only where they are defined.
SqliteFunctionStore::SqliteFunctionStore(Database &db, QString dataDir)
    : FunctionStoreOn({db, std::move(dataDir)})
{}

SqliteFunctionStore::~SqliteFunctionStore() = default;

} // namespace wexo::server
