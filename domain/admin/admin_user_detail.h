#pragma once

#include "admin/admin_user_day.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The usage of one account or guest as the admin console's detail dialog shows it. Read
// leniently: no member ever fails the read, and an empty object is the empty detail.
class AdminUserDetail
{
public:
    qint64 workspaces = 0;
    qint64 projects = 0;
    qint64 itemsTotal = 0;
    // Kind ("task", "goal", ...) to count.
    QMap<QString, qint64> itemsByKind;
    qint64 tasksOpen = 0;
    qint64 tasksDone = 0;
    qint64 tasksDone7d = 0;
    qint64 tasksDone30d = 0;
    qint64 itemsCreated7d = 0;
    qint64 itemsCreated30d = 0;
    qint64 subtasks = 0;
    qint64 recurring = 0;
    qint64 withReminder = 0;
    qint64 withDeadline = 0;
    qint64 fileBytes = 0;
    qint64 comments = 0;
    qint64 calendarAccounts = 0;
    qint64 emailAccounts = 0;
    qint64 m365Connections = 0;
    qint64 googleConnections = 0;
    qint64 mailsSent = 0;
    // From "preferences".
    QString language;
    bool isDark = false;
    QString timeZone;
    bool enableCalendar = false;
    bool enableEmail = false;
    bool enableNotesStudio = false;
    bool emailOverdueDigest = false;
    qint64 hintsSeen = 0;
    QStringList providers;
    QList<AdminUserDay> daily;

    static AdminUserDetail fromJson(const QJsonObject &map);

    // 0 for a kind the detail does not list.
    qint64 kindCount(const QString &kind) const;
    // Done tasks in whole percent of open and done ones (halves away from zero); 0 without
    // tasks.
    qint64 completionPercent() const;
};
