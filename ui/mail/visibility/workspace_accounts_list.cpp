/*
 * Shows the accounts of the store as a column of rows, or a single line of text when there are
 * none. A refresh compares the model's entries with those last built and makes the rows anew only
 * if they differ or the look has changed. Ticking a checkbox therefore need not destroy the widget
 * that was just tapped.
 */
#include "mail/visibility/workspace_accounts_list.h"

#include "accounts/accounts_store.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/workspace_account_row.h"
#include "mail/visibility/workspace_account_toggle.h"
#include "settings/store/settings_store.h"

#include <QLabel>
#include <QVBoxLayout>

WorkspaceAccountsList::WorkspaceAccountsList(AccountsStore &accounts, QString workspaceId,
                                             QWidget *parent)
    : QWidget(parent)
    , _accounts(accounts)
    , _workspaceId(std::move(workspaceId))
    , _empty(integration_pieces::plainLabel("workspaceAccountsEmpty", true))
    , _rows(new QWidget)
    , _rowColumn(new QVBoxLayout(_rows))
{
    setObjectName(QStringLiteral("workspaceAccountsList"));
    _rowColumn->setContentsMargins(0, 0, 0, 0);
    _rowColumn->setSpacing(2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_empty);
    column->addWidget(_rows);
    StateStore::subscribe(_accounts, this, StateAspect::Accounts, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) {
        // Rows take their look when they are built, so a new look has to force a rebuild even with
        // equal entries.
        _built = false;
        _refresh();
    });
}

void WorkspaceAccountsList::_refresh()
{
    const QList<WorkspaceAccountEntry> entries = account_visibility::entries(_accounts);
    const KitLook look = kit_look::current();
    _empty->setVisible(entries.isEmpty());
    _rows->setVisible(!entries.isEmpty());
    _empty->setText(look.text(QStringLiteral("workspace_accounts_empty")));
    integration_pieces::styleLabel(_empty, look, 12, 400, look.secondaryText());
    // The checkboxes follow the visibility themselves; rows are made again only when the
    // accounts or their names change.
    if (_built && entries == _shown)
        return;
    // _built is kept apart from _shown because equal entries alone do not show that the rows have
    // the current look.
    _built = true;
    _shown = entries;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here.
    while (QLayoutItem *item = _rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const WorkspaceAccountEntry &entry : entries) {
        QList<QWidget *> checks;
        // One toggle per check of the entry. They start without a parent and get one when the row
        // adds them to its layout.
        for (const WorkspaceAccountCheck &check : entry.checks)
            checks.append(new WorkspaceAccountToggle(_accounts, check.labelKey, check.kind,
                                                     check.accountId, _workspaceId,
                                                     check.calendar));
        _rowColumn->addWidget(new WorkspaceAccountRow(entry.icon, entry.colour, entry.title,
                                                      entry.subtitle, checks, look));
    }
}
