#include "records/calendar_account.h"

#include "records/account_json.h"

CalendarAccount CalendarAccount::fromJson(const QJsonObject &row)
{
    CalendarAccount a;
    account_json::readShared(a, row);
    a.serverUrl = json_read::text(row, QLatin1String("server_url")).value_or(QString());
    a.useForAvailability =
        json_read::flag(row, QLatin1String("use_for_availability")).value_or(true);
    return a;
}

QJsonObject CalendarAccount::toJson() const
{
    // Never "use_for_availability": only its own call changes it.
    QJsonObject json{{QStringLiteral("server_url"), serverUrl}};
    account_json::writeShared(*this, json);
    return json;
}

CalendarAccount CalendarAccount::copyWith(const Changes &c) const
{
    CalendarAccount a = *this;
    account_json::copyShared(a, c);
    a.serverUrl = c.serverUrl.value_or(serverUrl);
    a.useForAvailability = c.useForAvailability.value_or(useForAvailability);
    return a;
}

bool CalendarAccount::hasVaultSecret() const
{
    return passwordSecretId && !passwordSecretId->isEmpty();
}
