/*
 * Answers, from the accounts and workspaces stores, in which workspaces an account shows and what
 * the user may change about it. It keeps no state: each function reads the stores afresh and
 * returns plain values that the views can compare and draw. chips looks from one account across
 * the workspaces, while entries and checkState look from one workspace across the accounts. In
 * both directions a view that shows an account may be switched off only if the accounts store
 * allows hiding it there.
 */
#include "mail/visibility/account_visibility_model.h"

#include "accounts/accounts_store.h"
#include "theme/color_utils.h"
#include "workspaces/workspaces_store.h"

namespace account_visibility {

namespace {

// Missing and empty ids count alike as no id. Callers test this before they dereference the
// optional.
bool hasAccountId(const std::optional<QString> &id)
{
    return id && !id->isEmpty();
}

const QString inboxKey = QStringLiteral("workspace_accounts_inbox");
const QString calendarKey = QStringLiteral("workspace_accounts_calendar");

} // namespace

QList<AccountWorkspaceChip> chips(const AccountsStore &accounts, const WorkspacesStore &workspaces,
                                  const QString &kind, const QString &accountId,
                                  std::optional<bool> calendar)
{
    QList<AccountWorkspaceChip> list;
    // With a single workspace there is nothing to choose between, and the empty list lets the view
    // hide itself.
    if (workspaces.workspaces().size() < 2)
        return list;
    const QStringList showing = accounts.workspaceIdsShowingAccount(kind, accountId, calendar);
    for (const Workspace &workspace : workspaces.workspaces()) {
        AccountWorkspaceChip chip;
        chip.workspaceId = workspace.id;
        chip.name = workspace.name;
        chip.colour = workspaces.getWorkspaceColor(workspace.id);
        chip.selected = showing.contains(workspace.id);
        // Only a selected chip can be locked. With workspaces A and B and an account shown just in
        // A that the store won't hide there, A comes out selected and locked, while B is
        // unselected and can still be tapped.
        chip.locked =
            chip.selected && !accounts.canHideAccountIn(kind, accountId, workspace.id, calendar);
        list.append(chip);
    }
    return list;
}

WorkspaceAccountCheckState checkState(const AccountsStore &accounts,
                                      const WorkspaceAccountCheck &check,
                                      const QString &workspaceId)
{
    WorkspaceAccountCheckState state;
    // This query needs a definite view, so a check without one asks with false. The hide query
    // below takes the optional and gets it unchanged.
    state.value = accounts.isAccountShown(check.kind, check.accountId,
                                          check.calendar.value_or(false), workspaceId);
    // An unticked box can always be ticked; a ticked one can be changed only if the account may be
    // hidden in this workspace.
    state.enabled = !state.value || accounts.canHideAccountIn(check.kind, check.accountId,
                                                              workspaceId, check.calendar);
    return state;
}

QList<WorkspaceAccountEntry> entries(const AccountsStore &accounts)
{
    QList<WorkspaceAccountEntry> list;
    if (const std::optional<M365Connection> &m365 = accounts.connections().m365Connection()) {
        WorkspaceAccountEntry entry;
        entry.icon = Icon::Sync;
        entry.colour = m365ListColour;
        const QString email = m365->accountEmail.value_or(QString());
        entry.title = email.isEmpty() ? QStringLiteral("Microsoft 365") : email;
        // The connection has up to two checks, one per view. Without the mail scope there is no
        // inbox to show, so only the calendar check remains.
        if (m365->hasMailScope())
            entry.checks.append({inboxKey, QStringLiteral("m365"), m365->id, false});
        entry.checks.append({calendarKey, QStringLiteral("m365"), m365->id, true});
        list.append(entry);
    }
    for (const GoogleConnection &google : accounts.connections().googleConnections()) {
        WorkspaceAccountEntry entry;
        entry.icon = Icon::Today;
        entry.colour = googleListColour;
        entry.title = google.displayName();
        entry.checks.append({calendarKey, QStringLiteral("google"), google.id, true});
        list.append(entry);
    }
    for (const EmailAccount &mail : accounts.mail().allEmailAccounts()) {
        // A check refers to its account by id, so an account without one could not be switched and
        // gets no entry.
        if (!hasAccountId(mail.id))
            continue;
        WorkspaceAccountEntry entry;
        entry.icon = Icon::Mail;
        entry.colour = color_utils::hexToColor(mail.color);
        entry.title = mail.name;
        // Left empty when it would only repeat the title, as with an account named after its own
        // address.
        entry.subtitle = mail.emailAddress == mail.name ? QString() : mail.emailAddress;
        entry.checks.append({inboxKey, QStringLiteral("email"), *mail.id, std::nullopt});
        list.append(entry);
    }
    for (const CalendarAccount &calendar : accounts.allCalendarAccounts()) {
        if (!hasAccountId(calendar.id))
            continue;
        WorkspaceAccountEntry entry;
        entry.icon = Icon::DateRange;
        entry.colour = color_utils::hexToColor(calendar.color);
        entry.title = calendar.name;
        entry.subtitle = calendar.username == calendar.name ? QString() : calendar.username;
        entry.checks.append({calendarKey, QStringLiteral("calendar"), *calendar.id, std::nullopt});
        list.append(entry);
    }
    return list;
}

int visibleCount(const AccountsStore &accounts, const QString &workspaceId)
{
    int count = 0;
    // Mail and calendar accounts are asked with false, the same value checkState uses for their
    // checks, which carry no view.
    for (const EmailAccount &mail : accounts.mail().allEmailAccounts()) {
        if (hasAccountId(mail.id) &&
            accounts.isAccountShown(QStringLiteral("email"), *mail.id, false, workspaceId))
            ++count;
    }
    for (const CalendarAccount &calendar : accounts.allCalendarAccounts()) {
        if (hasAccountId(calendar.id) &&
            accounts.isAccountShown(QStringLiteral("calendar"), *calendar.id, false, workspaceId))
            ++count;
    }
    for (const GoogleConnection &google : accounts.connections().googleConnections()) {
        // Asked without a view, so one query covers inbox and calendar together. A Microsoft 365
        // connection showing in both adds 1, not 2.
        if (accounts.workspaceIdsShowingAccount(QStringLiteral("google"), google.id)
                .contains(workspaceId))
            ++count;
    }
    if (const std::optional<M365Connection> &m365 = accounts.connections().m365Connection()) {
        if (accounts.workspaceIdsShowingAccount(QStringLiteral("m365"), m365->id)
                .contains(workspaceId))
            ++count;
    }
    return count;
}

bool hasAnyAccount(const AccountsStore &accounts)
{
    // Ids are not looked at here, so this can be true while entries is empty, for instance with a
    // single mail account that has no id yet.
    return !accounts.mail().allEmailAccounts().isEmpty() ||
           !accounts.allCalendarAccounts().isEmpty() ||
           accounts.connections().m365Connection().has_value() ||
           !accounts.connections().googleConnections().isEmpty();
}

} // namespace account_visibility
