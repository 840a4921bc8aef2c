#pragma once

#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"
#include "json/json_write.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLatin1String>

#include <optional>

// Reading, writing and copying the fields the two account records share (CalendarAccount,
// EmailAccount): same names, same keys, same rules.
namespace account_json {

// ISO-8601 text, with or without an offset, in local time. Missing, null or unreadable text is
// absent; a value of another JSON type throws JsonTypeError.
std::optional<QDateTime> instant(const QJsonObject &row, QLatin1String key);

// Puts the instant as UTC ISO-8601 with "Z" when present.
void putInstant(QJsonObject &json, const QString &key, const std::optional<QDateTime> &instant);

// Reads the shared keys over the record's defaults.
template<typename T> void readShared(T &a, const QJsonObject &row)
{
    using json_read::flag;
    using json_read::text;
    a.id = text(row, QLatin1String("id"));
    a.userId = text(row, QLatin1String("user_id")).value_or(QString());
    a.workspaceId = text(row, QLatin1String("workspace_id")).value_or(QString());
    a.name = text(row, QLatin1String("name")).value_or(a.name);
    a.accountType = text(row, QLatin1String("account_type")).value_or(a.accountType);
    a.username = text(row, QLatin1String("username")).value_or(QString());
    a.encryptedPassword = text(row, QLatin1String("encrypted_password")).value_or(QString());
    a.passwordSecretId = text(row, QLatin1String("password_secret_id"));
    a.color = text(row, QLatin1String("color")).value_or(a.color);
    a.isActive = flag(row, QLatin1String("is_active")).value_or(true);
    a.syncStatus = text(row, QLatin1String("sync_status")).value_or(a.syncStatus);
    a.lastSyncedAt = instant(row, QLatin1String("last_synced_at"));
    a.errorMessage = text(row, QLatin1String("error_message"));
    a.createdAt = instant(row, QLatin1String("created_at"));
    a.updatedAt = instant(row, QLatin1String("updated_at"));
}

// Writes the shared keys; never "password_secret_id". "updated_at" is now when unset.
template<typename T> void writeShared(const T &a, QJsonObject &json)
{
    json.insert(QStringLiteral("user_id"), a.userId);
    json.insert(QStringLiteral("workspace_id"), a.workspaceId);
    json.insert(QStringLiteral("name"), a.name);
    json.insert(QStringLiteral("account_type"), a.accountType);
    json.insert(QStringLiteral("username"), a.username);
    json.insert(QStringLiteral("encrypted_password"), a.encryptedPassword);
    json.insert(QStringLiteral("color"), a.color);
    json.insert(QStringLiteral("is_active"), a.isActive);
    json.insert(QStringLiteral("sync_status"), a.syncStatus);
    json.insert(QStringLiteral("error_message"), json_write::textOrNull(a.errorMessage));
    json.insert(QStringLiteral("updated_at"),
                instants::toUtcIso(a.updatedAt.value_or(DomainClock::now())));
    if (a.id)
        json.insert(QStringLiteral("id"), *a.id);
    putInstant(json, QStringLiteral("last_synced_at"), a.lastSyncedAt);
    putInstant(json, QStringLiteral("created_at"), a.createdAt);
}

// Replaces the shared fields the changes give; id, owner, workspace and creation never change.
template<typename T, typename C> void copyShared(T &a, const C &c)
{
    a.accountType = c.accountType.value_or(a.accountType);
    a.color = c.color.value_or(a.color);
    a.encryptedPassword = c.encryptedPassword.value_or(a.encryptedPassword);
    if (c.errorMessage)
        a.errorMessage = c.errorMessage;
    if (c.unsetErrorMessage)
        a.errorMessage.reset();
    a.isActive = c.isActive.value_or(a.isActive);
    if (c.lastSyncedAt)
        a.lastSyncedAt = c.lastSyncedAt;
    a.name = c.name.value_or(a.name);
    if (c.passwordSecretId)
        a.passwordSecretId = c.passwordSecretId;
    a.syncStatus = c.syncStatus.value_or(a.syncStatus);
    if (c.updatedAt)
        a.updatedAt = c.updatedAt;
    a.username = c.username.value_or(a.username);
}

} // namespace account_json
