/*
 * Builds the subject and plain text of reminder, digest and account link mails, in German or
 * English. Each function picks the language once through german and fills fixed sentences with the
 * task's or link's data. They keep no state and send nothing; the caller gets a ReminderText back.
 */
#include "outbox/reminder_mail.h"

#include <QLocale>
#include <QTimeZone>

namespace wexo::server {

namespace {

// A case-sensitive prefix test: "de" and "de-AT" are German, while "DE" or an empty language gives
// English.
bool german(const QString &language)
{
    return language.startsWith(QLatin1String("de"));
}

// The month name comes from an explicit QLocale, so the server's own locale has no influence: "5.
// März 2025" or "5 March 2025".
QString dayText(const QString &language, const QDate &day)
{
    return german(language)
               ? QLocale(QLocale::German).toString(day, QStringLiteral("d. MMMM yyyy"))
               : QLocale(QLocale::English).toString(day, QStringLiteral("d MMMM yyyy"));
}

// A title of nothing but spaces counts as empty, so the mail never shows a blank name.
QString titleOf(const ReminderTask &task, bool de)
{
    const QString title = task.title.trimmed();
    return title.isEmpty() ? (de ? QStringLiteral("(ohne Titel)") : QStringLiteral("(untitled)"))
                           : title;
}

} // namespace

ReminderText reminderText(const QString &language, const DueReminder &reminder)
{
    const bool de = german(language);
    const QString title = titleOf(reminder.task, de);
    const QString day = dayText(language, reminder.deadlineDay);
    ReminderText mail;
    if (de) {
        // A lead of 0 means the reminder goes out on the deadline's own day, hence "today" in
        // place of the date.
        mail.subject = reminder.lead == 0
                           ? QStringLiteral("Erinnerung: „%1“ ist heute fällig").arg(title)
                           : QStringLiteral("Erinnerung: „%1“ ist am %2 fällig").arg(title, day);
        // Title, day and workspace go into one arg() call, which replaces all markers in a single
        // pass. Chained calls would also replace a "%2" that happens to stand in a title.
        mail.text = QStringLiteral("Aufgabe: %1\nFrist: %2\nArbeitsbereich: %3\n")
                        .arg(title, day, reminder.task.workspaceName);
    } else {
        mail.subject = reminder.lead == 0
                           ? QStringLiteral("Reminder: \"%1\" is due today").arg(title)
                           : QStringLiteral("Reminder: \"%1\" is due on %2").arg(title, day);
        mail.text = QStringLiteral("Task: %1\nDeadline: %2\nWorkspace: %3\n")
                        .arg(title, day, reminder.task.workspaceName);
    }
    return mail;
}

ReminderText digestText(const QString &language, const DueDigest &digest, const QString &zone)
{
    const bool de = german(language);
    const QTimeZone named(zone.toUtf8());
    // The same fallback to UTC as in dueNow, so the dates listed agree with the days by which
    // tasks were judged overdue.
    const QTimeZone tz = named.isValid() ? named : QTimeZone::utc();
    ReminderText mail;
    mail.subject = de ? QStringLiteral("Überfällige Aufgaben: %1").arg(digest.overdue.size())
                      : QStringLiteral("Overdue tasks: %1").arg(digest.overdue.size());
    mail.text = de ? QStringLiteral("Diese Aufgaben haben ihre Frist überschritten:\n\n")
                   : QStringLiteral("These tasks are past their deadline:\n\n");
    // Keeps the order of digest.overdue. Each deadline is turned into a day in the owner's zone:
    // 23:30 UTC on 9 March is listed as 10 March for Europe/Berlin.
    for (const ReminderTask &task : digest.overdue)
        mail.text +=
            QStringLiteral("- %1 (%2%3, %4)\n")
                .arg(titleOf(task, de), de ? QStringLiteral("Frist ") : QStringLiteral("due "),
                     dayText(language, task.deadline.toTimeZone(tz).date()), task.workspaceName);
    return mail;
}

ReminderText linkText(const QString &language, const QString &kind, const QString &link)
{
    const bool de = german(language);
    ReminderText mail;
    if (kind == QLatin1String("signup")) {
        mail.subject = de ? QStringLiteral("Bestätige deine Anmeldung")
                          : QStringLiteral("Confirm your sign-up");
    } else if (kind == QLatin1String("recovery")) {
        mail.subject = de ? QStringLiteral("Setze dein Passwort zurück")
                          : QStringLiteral("Reset your password");
    } else if (kind == QLatin1String("email_change")) {
        mail.subject = de ? QStringLiteral("Bestätige deine neue E-Mail-Adresse")
                          : QStringLiteral("Confirm your new e-mail address");
    } else {
        // An unknown kind becomes the subject itself, so the link is still delivered.
        mail.subject = kind;
    }
    // The body is one line, the subject followed by the link, so the wording above serves both.
    mail.text = mail.subject + QStringLiteral(": ") + link;
    return mail;
}

} // namespace wexo::server
