#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace wexo::server {

// What the reminders are worked out from: each owner's mail settings and their open tasks with
// a deadline.
struct ReminderTask
{
    QString nodeId;
    QString workspaceId;
    QString workspaceName;
    QString title;
    QDateTime deadline;              // an instant; its day is taken in the owner's zone
    std::optional<int> reminderDays; // none: no reminder, 0: on the deadline's day
};

struct ReminderOwner
{
    QString userId;
    QString email;
    QString language;
    QString timeZone; // IANA name; unknown or empty: UTC
    bool reminders = true;
    bool digest = false;
    int hour = 7;
    QList<ReminderTask> tasks; // open tasks only
};

struct DueReminder
{
    ReminderTask task;
    QDate deadlineDay;
    int lead = 0;
    QString key; // the same for one node, deadline and lead: mailed once
};

struct DueDigest
{
    QDate day;
    QList<ReminderTask> overdue; // deadline's day before today, earliest first
    QString key;                 // one per owner and day
};

struct OwnerSchedule
{
    QList<DueReminder> reminders;
    std::optional<DueDigest> digest;
};

// What falls due for owner at now: a reminder on the deadline's day minus its days, and the
// digest of overdue tasks, both from the owner's hour in their zone until the end of that day,
// never on a later day (a server that was down then sends nothing for the day gone by). sent
// answers whether a key was mailed before.
OwnerSchedule dueNow(const ReminderOwner &owner, const QDateTime &now,
                     const std::function<bool(const QString &key)> &sent);

} // namespace wexo::server
