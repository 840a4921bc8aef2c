// An "admin-dashboard" reply as JSON, read as the console reads it: users and guests, metrics
// with their series, and a user detail. Only a type error of a strict count may stop a read.
#include "admin/admin_dashboard_metrics.h"
#include "admin/admin_user.h"
#include "admin/admin_user_detail.h"
#include "fuzz_input.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Reads three parts of one reply in turn, so a type error in the users or metrics leaves the rest
// still checked. Input that is not a JSON object becomes an empty one and runs through the same
// reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    // Pinned so that the same input meets the same time on every run.
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    const QJsonObject reply =
        QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    for (const char *list : {"users", "guests"}) {
        for (const QJsonValue entry : reply.value(QLatin1String(list)).toArray()) {
            // The try sits inside the loop, so one entry with a bad count does not keep the later
            // ones from being read.
            try {
                const AdminUser user = AdminUser::fromJson(entry.toObject());
                fuzz_input::require(!user.lastSignInAt || user.lastActiveAt,
                                    "activity falls back to the sign-in");
                fuzz_input::require(user.name == user.name.trimmed(), "name trimmed");
            } catch (const JsonTypeError &) {
            }
        }
    }
    try {
        const QJsonArray series = reply.value(QLatin1String("series")).toArray();
        const AdminDashboardMetrics metrics = AdminDashboardMetrics::fromJson(
            reply.value(QLatin1String("metrics")).toObject(), series);
        // Fewer points than entries are accepted, but never more.
        fuzz_input::require(metrics.daily.size() <= series.size(), "no invented points");
        for (const AdminDailyPoint &point : metrics.daily)
            fuzz_input::require(point.day.isValid(), "every point has a day");
        (void)metrics.activeUsersPercent(QStringLiteral("7d"));
    } catch (const JsonTypeError &) {
    }
    // This read stands outside any try: a type error here would leave the function and count as a
    // failure.
    const AdminUserDetail detail =
        AdminUserDetail::fromJson(reply.value(QLatin1String("detail")).toObject());
    fuzz_input::require(detail.daily.size() <= reply.value(QLatin1String("detail"))
                                                   .toObject()
                                                   .value(QLatin1String("daily"))
                                                   .toArray()
                                                   .size(),
                        "no invented days");
    // Negative counts are left out, as they give no meaningful share; two zeros are still checked,
    // so a user without tasks must also get 0 to 100.
    if (detail.tasksOpen >= 0 && detail.tasksDone >= 0) {
        const qint64 percent = detail.completionPercent();
        fuzz_input::require(percent >= 0 && percent <= 100, "completion is a percentage");
    }
    return 0;
}
