// The operator's billing export. Whatever the file holds, a load is all or nothing, and what it
// loads is what the console's readers accept: every fact and transaction reads without a type
// error and keeps its amounts.
#include "admin/admin_billing_fact.h"
#include "admin/admin_billing_transaction.h"
#include "dashboard/billing_file.h"
#include "fuzz_input.h"
#include "json/json_type_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace wexo::server;
    QString error;
    const auto billing = billing_file::parse(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    fuzz_input::require(billing.has_value() == error.isEmpty(), "a refusal says why");
    if (!billing)
        return 0;
    try {
        for (const QJsonObject &row : billing->facts) {
            const AdminBillingFact fact = AdminBillingFact::fromJson(row);
            fuzz_input::require(fact.amountCents == row.value(u"amount_cents").toInteger(),
                                "fact amount");
            fuzz_input::require(fact.cycleFrequency >= 1, "cycle frequency");
            fuzz_input::require(row.value(u"started_at").toString().endsWith(u"+00:00"),
                                "start in the store's form");
        }
        for (const QJsonObject &row : billing->transactions) {
            const AdminBillingTransaction transaction = AdminBillingTransaction::fromJson(row);
            fuzz_input::require(transaction.netCents == row.value(u"net_cents").toInteger(),
                                "net amount");
            fuzz_input::require(transaction.kind == u"payment" || transaction.kind == u"adjustment",
                                "kind");
        }
    } catch (const JsonTypeError &) {
        fuzz_input::broken("a loaded entry the console cannot read");
    }
    return 0;
}
