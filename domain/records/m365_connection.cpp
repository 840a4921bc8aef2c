/*
 * Builds a connection from a JSON row, makes copies with the availability switched, and tells from
 * the granted scopes whether mail may be read.
 */
#include "records/m365_connection.h"

#include "time/instants.h"
#include "json/json_read.h"

M365Connection M365Connection::fromMap(const QJsonObject &row)
{
    using json_read::text;
    M365Connection c;
    c.id = json_read::requiredText(row, QLatin1String("id"));
    c.userId = json_read::requiredText(row, QLatin1String("user_id"));
    c.tenantId = text(row, QLatin1String("tenant_id"));
    c.accountEmail = text(row, QLatin1String("account_email"));
    c.refreshTokenSecretId = text(row, QLatin1String("refresh_token_secret_id"));
    c.scopeGranted = text(row, QLatin1String("scope_granted"));
    c.deltaLink = text(row, QLatin1String("delta_link"));
    c.lastSyncAt = instants::fromJson(row.value(QLatin1String("last_sync_at")));
    c.lastSyncError = text(row, QLatin1String("last_sync_error"));
    c.createdAt = instants::fromJson(row.value(QLatin1String("created_at")));
    // A row without this flag leaves the meetings counting as busy time, in line with the member's
    // initial value.
    c.useForAvailability =
        json_read::flag(row, QLatin1String("use_for_availability")).value_or(true);
    return c;
}

M365Connection M365Connection::withAvailability(bool useForAvailability) const
{
    M365Connection copy = *this;
    copy.useForAvailability = useForAvailability;
    return copy;
}

bool M365Connection::hasMailScope() const
{
    // Matching a part of the lower-cased text lets "Mail.ReadWrite" pass as well as "Mail.Read";
    // an absent scope text gives false.
    return scopeGranted.value_or(QString()).toLower().contains(QLatin1String("mail.read"));
}
