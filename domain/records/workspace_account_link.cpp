/*
 * Turns a link row from JSON into a record and back, and answers which account the record stands
 * for. Reading fills gaps with defaults, while writing emits all six keys, so a sparse row comes
 * back complete. Changing the two flags goes through a copy and leaves the original untouched.
 */
#include "records/workspace_account_link.h"

#include "json/json_read.h"

WorkspaceAccountLink WorkspaceAccountLink::fromJson(const QJsonObject &row)
{
    using json_read::text;
    WorkspaceAccountLink link;
    link.workspaceId = text(row, QLatin1String("workspace_id")).value_or(QString());
    link.accountKind = text(row, QLatin1String("account_kind")).value_or(QString());
    const QJsonValue account = row.value(QLatin1String("account_id"));
    if (!json_read::isAbsent(account))
        link.accountId = json_read::textOf(account);
    link.userId = text(row, QLatin1String("user_id")).value_or(QString());
    // A missing flag counts as true, so a row without either shows the account in both places.
    link.showInInbox = json_read::flag(row, QLatin1String("show_in_inbox")).value_or(true);
    link.showInCalendar = json_read::flag(row, QLatin1String("show_in_calendar")).value_or(true);
    return link;
}

QJsonObject WorkspaceAccountLink::toJson() const
{
    return QJsonObject{{QStringLiteral("workspace_id"), workspaceId},
                       {QStringLiteral("account_kind"), accountKind},
                       {QStringLiteral("account_id"), accountId},
                       {QStringLiteral("user_id"), userId},
                       {QStringLiteral("show_in_inbox"), showInInbox},
                       {QStringLiteral("show_in_calendar"), showInCalendar}};
}

bool WorkspaceAccountLink::matches(const QString &kind, const QString &id) const
{
    // Exact and case-sensitive; the workspace is not compared, so links of different workspaces
    // can match the same account.
    return accountKind == kind && accountId == id;
}

WorkspaceAccountLink WorkspaceAccountLink::copyWith(std::optional<bool> showInInbox,
                                                    std::optional<bool> showInCalendar) const
{
    WorkspaceAccountLink copy = *this;
    // The parameters hide the fields of the same name, hence "copy." for the current value; an
    // explicit false is kept, only nullopt falls back.
    copy.showInInbox = showInInbox.value_or(copy.showInInbox);
    copy.showInCalendar = showInCalendar.value_or(copy.showInCalendar);
    return copy;
}
