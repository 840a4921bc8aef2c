/*
 * Shows whether one account counts for availability and lets the user change it. The flag is not
 * stored here: value() reads it from the accounts store, and _set() writes it back there. A press
 * on the switch or elsewhere on the widget ends in _set(), and store and look changes end in
 * _refresh(). The kind decides which connection is read and written, so both methods must agree on
 * it.
 */
#include "settings_window/mail/calendar_availability_toggle.h"

#include "accounts/accounts_store.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/mail/settings_account_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CalendarAvailabilityToggle::CalendarAvailabilityToggle(AccountsStore &accounts, QString kind,
                                                       QString accountId, QWidget *parent)
    : QWidget(parent)
    , _accounts(accounts)
    , _kind(std::move(kind))
    , _accountId(std::move(accountId))
    , _switch(new UiSwitch(true, [this](bool on) { _set(on); }))
    , _label(integration_pieces::plainLabel("availabilityLabel"))
{
    setObjectName(QStringLiteral("calendarAvailabilityToggle"));
    _switch->setObjectName(QStringLiteral("availabilitySwitch"));
    setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(_switch);
    line->addWidget(_label);
    line->addStretch(1);
    // Changes made elsewhere to the same account reach the switch through this subscription. The
    // value of true given to the switch at construction is only a start value until a refresh sets
    // the stored one.
    StateStore::subscribe(_accounts, this, StateAspect::Accounts, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

bool CalendarAvailabilityToggle::value() const
{
    const AccountsStore &accounts = _accounts;
    // Both connections and the calendar accounts are handed over, and the kind and id settle which
    // of them answers.
    return settings_account_rows::availabilityOf(
        _kind, _accountId, accounts.connections().m365Connection(),
        accounts.connections().googleConnectionById(_accountId), accounts.allCalendarAccounts());
}

void CalendarAvailabilityToggle::_refresh()
{
    const KitLook look = kit_look::current();
    _switch->setLook(look);
    _switch->setOn(value());
    _label->setText(look.text(QStringLiteral("account_use_for_availability")));
    integration_pieces::styleLabel(_label, look, 11.5, 500, look.secondaryText());
    setToolTip(look.text(QStringLiteral("account_use_for_availability_hint")));
}

void CalendarAvailabilityToggle::mousePressEvent(QMouseEvent *event)
{
    // Presses the children don't handle, such as one on the label, arrive here, so the whole line
    // works as a switch. Accepting the event keeps the press from going on to the parent.
    event->accept();
    // Toggles from the stored value, not from what the switch displays.
    _set(!value());
}

void CalendarAvailabilityToggle::_set(bool use)
{
    AccountsStore &accounts = _accounts;
    // The m365 kind needs no id because the store keeps a single such connection. Google
    // connections are told apart by id, and any other kind is treated as a calendar account with
    // that id.
    if (_kind == QLatin1String("m365"))
        accounts.connections().setM365Availability(use);
    else if (_kind == QLatin1String("google"))
        accounts.connections().setGoogleAvailability(_accountId, use);
    else
        accounts.setCalendarAvailability(_accountId, use);
    // The state moves the flag at once; the switch shows what it holds.
    _refresh();
}
