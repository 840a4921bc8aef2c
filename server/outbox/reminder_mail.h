#pragma once

#include "outbox/reminder_schedule.h"

#include <QString>

namespace wexo::server {

struct ReminderText
{
    QString subject;
    QString text;
};

// The mails, in the owner's language (German for "de", else English).
ReminderText reminderText(const QString &language, const DueReminder &reminder);
ReminderText digestText(const QString &language, const DueDigest &digest, const QString &zone);
// An account's link: kind "signup", "recovery" or "email_change".
ReminderText linkText(const QString &language, const QString &kind, const QString &link);

// What the program shows on the desktop in place of a mail the backend could not send (no mail
// server): one reminder or the digest, and the task a click opens (the earliest overdue one).
struct ReminderNotice
{
    QString userId;
    QString nodeId;
    QString workspaceId;
    QString title;
    QString text;
};

} // namespace wexo::server
