/*
 * Moves one account between its auth_users row, the UserRecord struct and the JSON sent to
 * clients. A record read with find can be changed and written back with save, while insert makes a
 * new row. In memory an empty string stands for a missing value, and the helpers turn it into NULL
 * for the database or null in the JSON. Timestamps pass through as plain text.
 */
#include "users/user_record.h"

#include "sql/database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wexo::server {

namespace {

// A typed null keeps the bound value a string for the driver. Reading such a NULL back with
// toString gives an empty string again, so the round trip is stable.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QJsonValue jsonTextOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString metaText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The order is a contract: find reads these 14 columns by position, 0 to 13, and insert binds its
// values in the same order. A new column has to be added in all three places, and in save if it
// can change.
const QString columns = QStringLiteral(
    "id, email, encrypted_password, email_confirmed_at, new_email, is_anonymous, user_metadata, "
    "app_metadata, confirmation_sent_at, recovery_sent_at, email_change_sent_at, last_sign_in_at, "
    "created_at, updated_at");

} // namespace

std::optional<UserRecord> UserRecord::find(Database &db, const char *column, const QString &value)
{
    // The column name goes into the SQL text because a placeholder can stand for a value but not
    // for a name. The value itself is bound.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM auth_users WHERE %2 = ?")
                              .arg(columns, QString::fromLatin1(column)),
                          {value});
    if (!q.next())
        return std::nullopt;
    UserRecord u;
    u.id = q.value(0).toString();
    u.email = q.value(1).toString();
    u.passwordHash = q.value(2).toString();
    u.emailConfirmedAt = q.value(3).toString();
    u.newEmail = q.value(4).toString();
    u.isAnonymous = q.value(5).toLongLong() != 0;
    // Text that is NULL or no JSON object gives an empty object here, not a failure.
    u.userMetadata = QJsonDocument::fromJson(q.value(6).toString().toUtf8()).object();
    u.appMetadata = QJsonDocument::fromJson(q.value(7).toString().toUtf8()).object();
    u.confirmationSentAt = q.value(8).toString();
    u.recoverySentAt = q.value(9).toString();
    u.emailChangeSentAt = q.value(10).toString();
    u.lastSignInAt = q.value(11).toString();
    u.createdAt = q.value(12).toString();
    u.updatedAt = q.value(13).toString();
    return u;
}

void UserRecord::insert(Database &db) const
{
    db.exec(QStringLiteral("INSERT INTO auth_users (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(columns),
            {id, textOrNull(email), textOrNull(passwordHash), textOrNull(emailConfirmedAt),
             textOrNull(newEmail), isAnonymous, metaText(userMetadata), metaText(appMetadata),
             textOrNull(confirmationSentAt), textOrNull(recoverySentAt),
             textOrNull(emailChangeSentAt), textOrNull(lastSignInAt), createdAt, updatedAt});
}

// Overwrites the whole row except id and created_at, so a caller should start from a record that
// find filled. The id is bound last, for the WHERE clause.
void UserRecord::save(Database &db) const
{
    db.exec(QStringLiteral(
                "UPDATE auth_users SET email = ?, encrypted_password = ?, email_confirmed_at = ?, "
                "new_email = ?, is_anonymous = ?, user_metadata = ?, app_metadata = ?, "
                "confirmation_sent_at = ?, recovery_sent_at = ?, email_change_sent_at = ?, "
                "last_sign_in_at = ?, updated_at = ? WHERE id = ?"),
            {textOrNull(email), textOrNull(passwordHash), textOrNull(emailConfirmedAt),
             textOrNull(newEmail), isAnonymous, metaText(userMetadata), metaText(appMetadata),
             textOrNull(confirmationSentAt), textOrNull(recoverySentAt),
             textOrNull(emailChangeSentAt), textOrNull(lastSignInAt), updatedAt, id});
}

// The password hash is left out on purpose of the answer's shape. A missing email stays an empty
// string, unlike the timestamps, and both confirmation fields carry the same value.
QJsonObject UserRecord::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("email"), email},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("email_confirmed_at"), jsonTextOrNull(emailConfirmedAt)},
        {QStringLiteral("confirmed_at"), jsonTextOrNull(emailConfirmedAt)},
        {QStringLiteral("confirmation_sent_at"), jsonTextOrNull(confirmationSentAt)},
        {QStringLiteral("recovery_sent_at"), jsonTextOrNull(recoverySentAt)},
        {QStringLiteral("new_email"), jsonTextOrNull(newEmail)},
        {QStringLiteral("email_change_sent_at"), jsonTextOrNull(emailChangeSentAt)},
        {QStringLiteral("last_sign_in_at"), jsonTextOrNull(lastSignInAt)},
        {QStringLiteral("app_metadata"), appMetadata},
        {QStringLiteral("user_metadata"), userMetadata},
        {QStringLiteral("identities"), QJsonArray()},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("updated_at"), updatedAt},
        {QStringLiteral("is_anonymous"), isAnonymous},
    };
}

} // namespace wexo::server
