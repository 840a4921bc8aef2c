/*
 * Adds the server address and the availability switch to what ConnectedAccount holds; reading,
 * writing and copying each leave the common fields to the base class.
 */
#include "records/calendar_account.h"

#include "json/json_read.h"

CalendarAccount::CalendarAccount()
    : ConnectedAccount(QStringLiteral("Calendar Account"), QStringLiteral("caldav"),
                       QStringLiteral("#0284C7"))
{}

CalendarAccount CalendarAccount::fromJson(const QJsonObject &row)
{
    CalendarAccount a;
    a.readShared(row);
    a.serverUrl = json_read::text(row, QLatin1String("server_url")).value_or(QString());
    // A row without the flag counts as taking part in availability.
    a.useForAvailability =
        json_read::flag(row, QLatin1String("use_for_availability")).value_or(true);
    return a;
}

QJsonObject CalendarAccount::toJson() const
{
    // Never "use_for_availability": only its own call changes it.
    QJsonObject json{{QStringLiteral("server_url"), serverUrl}};
    writeShared(json);
    return json;
}

CalendarAccount CalendarAccount::copyWith(const Changes &c) const
{
    CalendarAccount a = *this;
    // Handles the base class's fields; the two below are this class's own.
    a.copyShared(c);
    a.serverUrl = c.serverUrl.value_or(serverUrl);
    a.useForAvailability = c.useForAvailability.value_or(useForAvailability);
    return a;
}
