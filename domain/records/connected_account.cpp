/*
 * Moves the fields common to hand-connected accounts between a JSON row and the object. The
 * derived class's constructor sets the defaults, and readShared then uses the values it finds in
 * several fields as fallbacks, so it belongs on a freshly constructed account. writeShared adds
 * its keys to an object the caller owns and leaves the account itself untouched.
 */
#include "records/connected_account.h"

#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"
#include "json/json_write.h"

#include <QLatin1String>

namespace {

// A missing key and a text that doesn't parse both end as absent, so callers can't tell them
// apart.
std::optional<QDateTime> instant(const QJsonObject &row, QLatin1String key)
{
    const std::optional<QString> text = json_read::text(row, key);
    return text ? instants::parse(*text) : std::nullopt;
}

// An absent instant leaves its key out instead of writing null, so the row sent makes no statement
// about that column.
void putInstant(QJsonObject &json, const QString &key, const std::optional<QDateTime> &instant)
{
    if (instant)
        json.insert(key, instants::toUtcIso(*instant));
}

} // namespace

ConnectedAccount::ConnectedAccount(QString name, QString accountType, QString color)
    : name(std::move(name))
    , accountType(std::move(accountType))
    , color(std::move(color))
{}

bool ConnectedAccount::hasVaultSecret() const
{
    // An empty id counts the same as a missing one.
    return passwordSecretId && !passwordSecretId->isEmpty();
}

void ConnectedAccount::readShared(const QJsonObject &row)
{
    using json_read::flag;
    using json_read::text;
    id = text(row, QLatin1String("id"));
    userId = text(row, QLatin1String("user_id")).value_or(QString());
    workspaceId = text(row, QLatin1String("workspace_id")).value_or(QString());
    // Name, account type, colour and sync status fall back on what the object holds, which keeps
    // each kind's own defaults; the owner, workspace, username and legacy password fall back on
    // empty texts instead.
    name = text(row, QLatin1String("name")).value_or(name);
    accountType = text(row, QLatin1String("account_type")).value_or(accountType);
    username = text(row, QLatin1String("username")).value_or(QString());
    encryptedPassword = text(row, QLatin1String("encrypted_password")).value_or(QString());
    passwordSecretId = text(row, QLatin1String("password_secret_id"));
    color = text(row, QLatin1String("color")).value_or(color);
    isActive = flag(row, QLatin1String("is_active")).value_or(true);
    syncStatus = text(row, QLatin1String("sync_status")).value_or(syncStatus);
    lastSyncedAt = instant(row, QLatin1String("last_synced_at"));
    errorMessage = text(row, QLatin1String("error_message"));
    createdAt = instant(row, QLatin1String("created_at"));
    updatedAt = instant(row, QLatin1String("updated_at"));
}

void ConnectedAccount::writeShared(QJsonObject &json) const
{
    json.insert(QStringLiteral("user_id"), userId);
    json.insert(QStringLiteral("workspace_id"), workspaceId);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("account_type"), accountType);
    json.insert(QStringLiteral("username"), username);
    json.insert(QStringLiteral("encrypted_password"), encryptedPassword);
    json.insert(QStringLiteral("color"), color);
    json.insert(QStringLiteral("is_active"), isActive);
    json.insert(QStringLiteral("sync_status"), syncStatus);
    // Written as an explicit null when unset, unlike the instants below, so that a cleared error
    // also clears the stored one.
    json.insert(QStringLiteral("error_message"), json_write::textOrNull(errorMessage));
    // The clock reading goes into the JSON only; the account's own updatedAt stays unset.
    json.insert(QStringLiteral("updated_at"),
                instants::toUtcIso(updatedAt.value_or(DomainClock::now())));
    // A new account has no id yet, and the key is then left out rather than sent as null.
    if (id)
        json.insert(QStringLiteral("id"), *id);
    putInstant(json, QStringLiteral("last_synced_at"), lastSyncedAt);
    putInstant(json, QStringLiteral("created_at"), createdAt);
}
