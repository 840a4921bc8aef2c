#include "mail/visibility/workspace_accounts_list.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "mail/parts/integration_parts.h"
#include "mail/visibility/workspace_account_row.h"
#include "mail/visibility/workspace_account_toggle.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QLabel>
#include <QVBoxLayout>

WorkspaceAccountsList::WorkspaceAccountsList(AppState &state, QString workspaceId, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _workspaceId(std::move(workspaceId))
    , _empty(integration_parts::plainLabel("workspaceAccountsEmpty", true))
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
    StateStore::subscribe(_state.accounts(), this, StateAspect::Accounts, [this] { _refresh(); });
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] {
        _built = false;
        _refresh();
    });
    _refresh();
}

void WorkspaceAccountsList::_refresh()
{
    const QList<WorkspaceAccountEntry> entries = account_visibility::entries(_state.accounts());
    const KitLook look = state_look::lookOf(_state);
    _empty->setVisible(entries.isEmpty());
    _rows->setVisible(!entries.isEmpty());
    _empty->setText(AppTranslations::t(QStringLiteral("workspace_accounts_empty"), look.german));
    integration_parts::styleLabel(_empty, look, 12, 400, look.secondaryText());
    // The checkboxes follow the visibility themselves; rows are made again only when the
    // accounts or their names change.
    if (_built && entries == _shown)
        return;
    _built = true;
    _shown = entries;
    while (QLayoutItem *item = _rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const WorkspaceAccountEntry &entry : entries) {
        QList<QWidget *> checks;
        for (const WorkspaceAccountCheck &check : entry.checks)
            checks.append(new WorkspaceAccountToggle(
                _state, check.labelKey, check.kind, check.accountId, _workspaceId, check.calendar));
        _rowColumn->addWidget(new WorkspaceAccountRow(entry.icon, entry.colour, entry.title,
                                                      entry.subtitle, checks, look));
    }
}
