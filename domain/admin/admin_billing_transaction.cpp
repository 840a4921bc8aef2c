/*
 * Reads one payment or adjustment from JSON: amounts strictly, so that a wrong type throws, and
 * the date and texts with defaults.
 */
#include "admin/admin_billing_transaction.h"

#include "admin/admin_json.h"
#include "time/instants.h"
#include "json/json_read.h"

AdminBillingTransaction AdminBillingTransaction::fromJson(const QJsonObject &map)
{
    using namespace admin_json;
    AdminBillingTransaction t;
    // The date goes through its text form, so a value that is not a string is also tried before
    // the fallback day is used.
    const QJsonValue billed = map.value(QLatin1String("billed_at"));
    std::optional<QDateTime> billedAt;
    if (!json_read::isAbsent(billed))
        billedAt = instants::parse(json_read::textOf(billed));
    t.billedAt = billedAt.value_or(fallbackDay());
    t.grossCents = strictCount(map, QLatin1String("gross_cents"));
    t.taxCents = strictCount(map, QLatin1String("tax_cents"));
    t.feeCents = strictCount(map, QLatin1String("fee_cents"));
    t.netCents = strictCount(map, QLatin1String("net_cents"));
    // Assigning unconditionally would replace the default "payment" with an empty text when the
    // member is absent.
    if (!json_read::isAbsent(map.value(QLatin1String("kind"))))
        t.kind = text(map, QLatin1String("kind"));
    t.subscriptionId = text(map, QLatin1String("subscription_id"));
    return t;
}
