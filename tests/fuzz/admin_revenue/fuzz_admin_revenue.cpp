// A "revenue" reply as JSON, computed at a pinned time in Berlin. The series runs day by day
// through today, and its running sums and months add up to the days (when nothing saturates).
#include "admin/admin_revenue_summary.h"
#include "fuzz_input.h"
#include "records/json_type_error.h"
#include "time/scoped_clock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 30), QTime(10, 0), berlin);
    const ScopedClock clock(now, berlin);
    const QJsonObject reply =
        QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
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
