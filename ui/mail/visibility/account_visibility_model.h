#pragma once

#include "icons/icon.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

class AccountsStore;
class WorkspacesStore;

// One workspace chip under an account in the settings.
struct AccountWorkspaceChip
{
    QString workspaceId;
    QString name;
    QRgb colour = 0;
    bool selected = false;
    // The last workspace showing the account in the chip's view: taps do nothing.
    bool locked = false;

    bool operator==(const AccountWorkspaceChip &) const = default;
};

// One checkbox of an account in the list of a workspace.
struct WorkspaceAccountCheck
{
    QString labelKey;
    QString kind;
    QString accountId;
    std::optional<bool> calendar;

    bool operator==(const WorkspaceAccountCheck &) const = default;
};

// One account of the list of a workspace.
struct WorkspaceAccountEntry
{
    Icon icon = Icon::None;
    QRgb colour = 0;
    QString title;
    // Empty when the row shows none (none given, or the same as the title).
    QString subtitle;
    QList<WorkspaceAccountCheck> checks;

    bool operator==(const WorkspaceAccountEntry &) const = default;
};

// A checkbox's value and whether a tap may change it.
struct WorkspaceAccountCheckState
{
    bool value = false;
    bool enabled = false;

    bool operator==(const WorkspaceAccountCheckState &) const = default;
};

// Where each account shows, as the visibility views read it from the accounts and the
// workspaces. Kinds "email", "calendar", "google", "m365"; calendar true the calendar, false the
// inbox, none either view.
namespace account_visibility {

constexpr QRgb m365ListColour = 0xFF0078D4;
constexpr QRgb googleListColour = 0xFF4285F4;

// None with fewer than two workspaces; else one per workspace in the user's order.
QList<AccountWorkspaceChip> chips(const AccountsStore &accounts, const WorkspacesStore &workspaces,
                                  const QString &kind, const QString &accountId,
                                  std::optional<bool> calendar);
WorkspaceAccountCheckState checkState(const AccountsStore &accounts,
                                      const WorkspaceAccountCheck &check,
                                      const QString &workspaceId);
// Microsoft 365, the Google connections, the mail accounts, the CalDAV accounts; mail and CalDAV
// accounts only with an id.
QList<WorkspaceAccountEntry> entries(const AccountsStore &accounts);
// Accounts shown in the workspace in either view, each once.
int visibleCount(const AccountsStore &accounts, const QString &workspaceId);
// Any mail or CalDAV account (with or without an id) or connection.
bool hasAnyAccount(const AccountsStore &accounts);

} // namespace account_visibility
