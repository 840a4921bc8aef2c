#pragma once

#include "records/workspace.h"

#include <QCoro/QCoroTask>

class AccountsStore;
class QWidget;

// Right after a workspace was made: which mail and calendar accounts it shows.
namespace show_workspace_accounts_dialog {

// The dialog's content is as wide as this.
constexpr int contentWidth = 440;

// Opens the list of the new workspace in a dialog over the anchor's window; each tick takes
// effect at once, "Done" only closes. Completes when the dialog has closed, or at once when the
// user has no account at all.
QCoro::Task<> showWorkspaceAccountsDialog(QWidget *anchor, AccountsStore &accounts,
                                          Workspace workspace);

} // namespace show_workspace_accounts_dialog
