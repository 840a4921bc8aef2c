// A "revenue" reply as JSON, computed at a pinned time in Berlin. The series runs day by day
// through today, and its running sums and months add up to the days (when nothing saturates).
#include "admin/admin_revenue_summary.h"
#include "dashboard/billing_file.h"
#include "fuzz_input.h"
#include "time/instants.h"
#include "time/scoped_clock.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

// The records of a reply come only from the tables the server's billing file reader fills, and
// it refuses instants outside its range (before 1980 a zone may still count local mean time, and
// a year like 1013 would make a series of 370,000 days): such a reply is none the console gets.
bool withinBillingRange(const QJsonObject &reply)
{
    using namespace wexo::server;
    const auto inRange = [](const QJsonValue &value) {
        if (json_read::isAbsent(value))
            return true;
        const std::optional<QDateTime> instant = instants::parse(json_read::textOf(value));
        return !instant || (*instant >= billing_file::earliestInstant() &&
                            *instant < billing_file::latestInstant());
    };
    for (const QJsonValue &fact : reply.value(u"facts").toArray())
        if (!inRange(fact[u"started_at"]) || !inRange(fact[u"ended_at"]))
            return false;
    for (const QJsonValue &transaction : reply.value(u"transactions").toArray())
        if (!inRange(transaction[u"billed_at"]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 30), QTime(10, 0), berlin);
    const ScopedClock clock(now, berlin);
    const QJsonObject reply =
        QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    if (!withinBillingRange(reply))
        return 0;
    AdminRevenueSummary summary;
    try {
        summary = AdminRevenueSummary::fromJson(reply, now);
    } catch (const JsonTypeError &) {
        return 0;
    }
    fuzz_input::require(summary.daily.isEmpty() == summary.months.isEmpty(), "days and months");
    if (summary.daily.isEmpty())
        return 0;
    fuzz_input::require(summary.daily.last().day.toTimeZone(berlin).date() == now.date(),
                        "the series ends today");
    qint64 gross = 0;
    qint64 monthGross = 0;
    bool small = true;
    for (qsizetype i = 0; i < summary.daily.size(); ++i) {
        const AdminRevenuePoint &point = summary.daily[i];
        fuzz_input::require(point.day.toTimeZone(berlin).time() == QTime(0, 0), "local midnight");
        if (i > 0)
            fuzz_input::require(summary.daily[i - 1].day.toTimeZone(berlin).date().addDays(1) ==
                                    point.day.toTimeZone(berlin).date(),
                                "consecutive days");
        small = small && std::llabs(point.grossCents) < (Q_INT64_C(1) << 40);
        if (small) {
            gross += point.grossCents;
            fuzz_input::require(point.cumulativeGrossCents == gross, "running gross");
        }
    }
    for (const AdminRevenueMonth &month : summary.months) {
        fuzz_input::require(month.month.toTimeZone(berlin).date().day() == 1, "first of month");
        monthGross += small ? month.grossCents : 0;
    }
    if (small)
        fuzz_input::require(monthGross == gross, "months add up");
    return 0;
}
