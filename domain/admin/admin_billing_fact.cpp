/*
 * Turns one JSON billing record into a fact, replacing unreadable parts with defaults that the
 * revenue computation can work with, while an amount of the wrong type throws and stops the
 * reading.
 */
#include "admin/admin_billing_fact.h"

#include "admin/admin_json.h"
#include "json/json_read.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAdminRecords, "wexo.admin")

AdminBillingFact AdminBillingFact::fromJson(const QJsonObject &map)
{
    using namespace admin_json;
    AdminBillingFact fact;
    fact.kind = text(map, QLatin1String("kind"));
    fact.amountCents = strictCount(map, QLatin1String("amount_cents"));
    const std::optional<QDateTime> started = dateTime(map, QLatin1String("started_at"));
    fact.refId = text(map, QLatin1String("ref_id"));
    // The fallback date alone cannot be told from a real one, so startKnown carries the
    // difference.
    if (!started)
        qCWarning(lcAdminRecords).noquote()
            << "Billing fact" << fact.refId
            << "has no readable started_at; its payments are left out of the revenue series";
    fact.startedAt = started.value_or(fallbackDay());
    fact.startKnown = started.has_value();
    fact.cycle = text(map, QLatin1String("cycle"));
    // A missing, zero or negative frequency becomes 1, since the revenue code divides by the
    // months of a period.
    fact.cycleFrequency = qMax<qint64>(
        1, json_read::truncatedNumber(map, QLatin1String("cycle_frequency")).value_or(1));
    fact.endedAt = dateTime(map, QLatin1String("ended_at"));
    return fact;
}
