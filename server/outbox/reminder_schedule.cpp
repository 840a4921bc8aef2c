/*
 * Works out which reminders and which digest one owner is due at a given moment, comparing
 * calendar days in the owner's zone. It only asks sent about each key and records nothing, so
 * repeated calls give the same answer until the keys are recorded.
 */
#include "outbox/reminder_schedule.h"

#include <QTimeZone>

#include <algorithm>

namespace wexo::server {

OwnerSchedule dueNow(const ReminderOwner &owner, const QDateTime &now,
                     const std::function<bool(const QString &key)> &sent)
{
    OwnerSchedule due;
    const QTimeZone named(owner.timeZone.toUtf8());
    const QTimeZone zone = named.isValid() ? named : QTimeZone::utc();
    const QDateTime local = now.toTimeZone(zone);
    if (local.time().hour() < std::clamp(owner.hour, 0, 23))
        return due;
    const QDate today = local.date();
    QList<ReminderTask> overdue;
    for (const ReminderTask &task : owner.tasks) {
        if (!task.deadline.isValid())
            continue;
        const QDate deadlineDay = task.deadline.toTimeZone(zone).date();
        if (deadlineDay < today)
            overdue.append(task);
        // A deadline on 10 March with reminderDays 3 matches only on 7 March.
        if (!owner.reminders || !task.reminderDays || *task.reminderDays < 0 ||
            deadlineDay.addDays(-*task.reminderDays) != today)
            continue;
        // The deadline is part of the key, so a task whose deadline moves can be reminded of
        // again.
        const QString key = QStringLiteral("reminder:%1:%2:%3")
                                .arg(task.nodeId, task.deadline.toUTC().toString(Qt::ISODateWithMs))
                                .arg(*task.reminderDays);
        if (!sent(key))
            due.reminders.append({task, deadlineDay, *task.reminderDays, key});
    }
    if (owner.digest && !overdue.isEmpty()) {
        const QString key =
            QStringLiteral("digest:%1:%2").arg(owner.userId, today.toString(Qt::ISODate));
        // Earliest deadline first; equal deadlines keep the owner's task order.
        std::stable_sort(
            overdue.begin(), overdue.end(),
            [](const ReminderTask &a, const ReminderTask &b) { return a.deadline < b.deadline; });
        if (!sent(key))
            due.digest = DueDigest{today, overdue, key};
    }
    return due;
}

} // namespace wexo::server
