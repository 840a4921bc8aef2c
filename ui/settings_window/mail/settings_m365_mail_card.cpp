/*
 * Shows the Microsoft 365 mailbox as a single row whose make-up depends on the connection. State
 * and look changes both end in _refresh(), which compares a key of the connection with the one the
 * row was built for, calls _rebuild() only when they differ or the row is missing, and then
 * updates texts, colours and the busy state in place.
 */
#include "settings_window/mail/settings_m365_mail_card.h"

#include "accounts/accounts_store.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "settings/store/settings_store.h"
#include "settings_window/mail/settings_account_row.h"
#include "settings_window/mail/settings_account_rows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SettingsM365MailCard::SettingsM365MailCard(AccountsStore &accounts, WorkspacesStore &workspaces,
                                           QWidget *parent)
    : QWidget(parent)
    , _accounts(accounts)
    , _workspaces(workspaces)
{
    setObjectName(QStringLiteral("settingsM365MailCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(_accounts, this, state_aspects::accounts | StateAspect::Mail,
                          [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

// Leaves exactly one of _fetch and _reconnect set when a row is built, and both null for an empty
// id; _refresh() tests each before using it.
void SettingsM365MailCard::_rebuild(const QString &connectionId, bool mailScope)
{
    // Deleted at once, not later, so that the old row never stands in the layout beside the new
    // one. The button pointers belong to that row and are cleared with it.
    delete _row;
    _row = nullptr;
    _fetch = nullptr;
    _reconnect = nullptr;
    if (connectionId.isEmpty())
        return;
    AccountsStore *at = &_accounts;
    QWidget *footer = nullptr;
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    if (mailScope) {
        footer = new AccountWorkspaceChips(_accounts, _workspaces, QStringLiteral("m365"),
                                           connectionId, false);
        _fetch = new IntegrationIconButton(Icon::Sync, "m365MailFetch");
        line->addWidget(_fetch);
        connect(_fetch, &QAbstractButton::clicked, this, [at] { at->syncM365Mail(); });
    } else {
        _reconnect = integration_pieces::textButton("m365MailReconnect");
        line->addWidget(_reconnect);
        connect(_reconnect, &QPushButton::clicked, this,
                [at] { at->connections().startM365Auth(); });
    }
    _row = new SettingsAccountRow(footer, actions);
    _row->setObjectName(QStringLiteral("m365MailRow"));
    layout()->addWidget(_row);
}

void SettingsM365MailCard::_refresh()
{
    const std::optional<M365Connection> &m365 = _accounts.connections().m365Connection();
    // The key joins the id and the mail scope: id "a1" gives "a1/mail" with the scope and "a1"
    // without, so gaining mail access rebuilds the row under the same id. No connection gives an
    // empty key.
    const QString builtFor =
        m365 ? m365->id + (m365->hasMailScope() ? QStringLiteral("/mail") : QString()) : QString();
    if (builtFor != _builtFor || (m365 && !_row)) {
        _builtFor = builtFor;
        _rebuild(m365 ? m365->id : QString(), m365 && m365->hasMailScope());
    }
    // Hidden without a row, so the card takes no room in the page's layout.
    setVisible(_row != nullptr);
    // The rows below keep their distance from it.
    layout()->setContentsMargins(0, 0, 0, _row ? 8 : 0);
    if (!m365 || !_row)
        return;
    const KitLook look = kit_look::current();
    const QColor colour = QColor::fromRgba(settings_account_rows::m365Colour);
    _row->setFields(settings_account_rows::m365MailRow(*m365, look.translator()), look);
    if (_fetch) {
        _fetch->setLookAndColour(look, colour);
        _fetch->setToolTip(look.text(QStringLiteral("settings_email_m365_fetch")));
        _fetch->setBusy(_accounts.mail().isSyncingM365Mail());
    }
    if (_reconnect)
        integration_pieces::styleTextButton(
            _reconnect, look, look.text(QStringLiteral("settings_email_m365_reconnect")),
            Icon::Refresh, colour, false);
}
