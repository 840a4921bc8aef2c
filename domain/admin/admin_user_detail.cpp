/*
 * Fills one user's usage counts, preferences, provider names and day list from a nested JSON
 * object, then answers two questions from the result. Counts go through numberOrZero, and the
 * lists are checked for their JSON type first, so one of the wrong shape stays empty. kindCount
 * and completionPercent work from the filled fields alone and don't go back to the JSON.
 */
#include "admin/admin_user_detail.h"

#include "admin/admin_json.h"
#include "rules/money_utils.h"
#include "json/json_read.h"

#include <QJsonArray>

AdminUserDetail AdminUserDetail::fromJson(const QJsonObject &map)
{
    using admin_json::numberOrZero;
    AdminUserDetail d;
    d.workspaces = numberOrZero(map, QLatin1String("workspaces"));
    d.projects = numberOrZero(map, QLatin1String("projects"));
    d.itemsTotal = numberOrZero(map, QLatin1String("items_total"));
    const QJsonObject kinds = admin_json::objectOrEmpty(map, QLatin1String("items_by_kind"));
    // The kinds are copied under whatever keys the object has, so a new kind needs no change here.
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        d.itemsByKind.insert(it.key(), numberOrZero(it.value()));
    d.tasksOpen = numberOrZero(map, QLatin1String("tasks_open"));
    d.tasksDone = numberOrZero(map, QLatin1String("tasks_done"));
    d.tasksDone7d = numberOrZero(map, QLatin1String("tasks_done_7d"));
    d.tasksDone30d = numberOrZero(map, QLatin1String("tasks_done_30d"));
    d.itemsCreated7d = numberOrZero(map, QLatin1String("items_created_7d"));
    d.itemsCreated30d = numberOrZero(map, QLatin1String("items_created_30d"));
    d.subtasks = numberOrZero(map, QLatin1String("subtasks"));
    d.recurring = numberOrZero(map, QLatin1String("recurring"));
    d.withReminder = numberOrZero(map, QLatin1String("with_reminder"));
    d.withDeadline = numberOrZero(map, QLatin1String("with_deadline"));
    d.fileBytes = numberOrZero(map, QLatin1String("file_bytes"));
    d.comments = numberOrZero(map, QLatin1String("comments"));
    d.calendarAccounts = numberOrZero(map, QLatin1String("calendar_accounts"));
    d.emailAccounts = numberOrZero(map, QLatin1String("email_accounts"));
    d.m365Connections = numberOrZero(map, QLatin1String("m365_connections"));
    d.googleConnections = numberOrZero(map, QLatin1String("google_connections"));
    d.mailsSent = numberOrZero(map, QLatin1String("mails_sent"));

    // These settings sit one level down, so they are read from prefs and not from map; hints_seen
    // belongs to them although it is a count.
    const QJsonObject prefs = admin_json::objectOrEmpty(map, QLatin1String("preferences"));
    d.language = admin_json::text(prefs, QLatin1String("language"));
    d.isDark = admin_json::flag(prefs, QLatin1String("is_dark"));
    d.timeZone = admin_json::text(prefs, QLatin1String("time_zone"));
    d.enableCalendar = admin_json::flag(prefs, QLatin1String("enable_calendar"));
    d.enableEmail = admin_json::flag(prefs, QLatin1String("enable_email"));
    d.enableNotesStudio = admin_json::flag(prefs, QLatin1String("enable_notes_studio"));
    d.emailOverdueDigest = admin_json::flag(prefs, QLatin1String("email_overdue_digest"));
    d.hintsSeen = numberOrZero(prefs, QLatin1String("hints_seen"));

    const QJsonValue providers = map.value(QLatin1String("providers"));
    if (providers.isArray()) {
        for (const QJsonValue provider : providers.toArray())
            d.providers.append(json_read::textOf(provider));
    }

    const QJsonValue daily = map.value(QLatin1String("daily"));
    if (daily.isArray()) {
        for (const QJsonValue entry : daily.toArray()) {
            // An entry that is no object turns into an empty one here, has no day and is dropped
            // below.
            const QJsonObject row = entry.toObject();
            const std::optional<QDateTime> day =
                admin_json::writtenDateTime(row, QLatin1String("day"));
            if (!day)
                continue;
            // The values follow the member order of AdminUserDay. Reordering its members would put
            // counts into the wrong fields without an error, as all three have the same type.
            d.daily.append(AdminUserDay{*day, numberOrZero(row, QLatin1String("created")),
                                        numberOrZero(row, QLatin1String("changed")),
                                        numberOrZero(row, QLatin1String("completed"))});
        }
    }
    return d;
}

qint64 AdminUserDetail::kindCount(const QString &kind) const
{
    return itemsByKind.value(kind, 0);
}

// With 1 task open and 2 done this is 2 / 3 * 100 = 66.7, so 67; with 7 open and 1 done it is
// 12.5, which rounds up to 13.
qint64 AdminUserDetail::completionPercent() const
{
    // Added as doubles, so two huge counts from the server cannot overflow a qint64 sum.
    const double tasks = double(tasksOpen) + double(tasksDone);
    // Guards the division below, also against a negative sum.
    if (tasks <= 0)
        return 0;
    return money_utils::roundHalfAwayFromZero(double(tasksDone) / tasks * 100.0);
}
