/*
 * Reads a connected Google account from its row and answers from it how to label the account and
 * whether the user must grant access again. Both answers are worked out from the fields at each
 * call, so they follow any change to the e-mail, the domain or the last sync error.
 */
#include "records/google_connection.h"

#include "time/instants.h"
#include "json/json_read.h"

#include <QJsonArray>

GoogleConnection GoogleConnection::fromMap(const QJsonObject &row)
{
    using json_read::text;
    GoogleConnection c;
    c.id = json_read::requiredText(row, QLatin1String("id"));
    c.userId = text(row, QLatin1String("user_id")).value_or(QString());
    c.googleSub = text(row, QLatin1String("google_sub")).value_or(QString());
    c.accountEmail = text(row, QLatin1String("account_email"));
    c.hostedDomain = text(row, QLatin1String("hosted_domain"));
    c.scopeGranted = text(row, QLatin1String("scope_granted"));
    const QJsonValue calendars = row.value(QLatin1String("calendar_ids"));
    if (calendars.isArray()) {
        // Drops the preset "primary" before filling in the row's list. An empty list therefore
        // leaves no calendars chosen, while a missing or null value keeps "primary".
        c.calendarIds.clear();
        for (const QJsonValue &calendar : calendars.toArray())
            c.calendarIds.append(json_read::textOf(calendar));
    }
    c.useForAvailability =
        json_read::flag(row, QLatin1String("use_for_availability")).value_or(true);
    c.lastSyncAt = instants::fromJson(row.value(QLatin1String("last_sync_at")));
    c.lastSyncError = text(row, QLatin1String("last_sync_error"));
    c.createdAt = instants::fromJson(row.value(QLatin1String("created_at")));
    return c;
}

GoogleConnection GoogleConnection::copyWith(std::optional<QStringList> calendarIds,
                                            std::optional<bool> useForAvailability) const
{
    GoogleConnection copy = *this;
    // An empty list is a change too and deselects every calendar; only nullopt keeps the present
    // choice.
    if (calendarIds)
        copy.calendarIds = std::move(*calendarIds);
    if (useForAvailability)
        copy.useForAvailability = *useForAvailability;
    return copy;
}

QString GoogleConnection::displayName() const
{
    // Empty texts are passed over like missing ones, so the label is never blank.
    if (accountEmail && !accountEmail->isEmpty())
        return *accountEmail;
    if (hostedDomain && !hostedDomain->isEmpty())
        return *hostedDomain;
    return QStringLiteral("Google");
}

bool GoogleConnection::needsReauth() const
{
    // Looks for the marker anywhere in the error, so further text around it does no harm; no error
    // at all gives false.
    return lastSyncError.value_or(QString()).contains(QLatin1String("reauth_required"));
}
