/*
 * Shows and flips the flag that says whether one calendar source counts for availability. The
 * widget keeps no copy of the flag: value() reads it from the state, _set() writes it there, and
 * _refresh() brings switch, label and tooltip in line. A press on the widget and the callback of
 * the switch both end in _set(), and changes to accounts or look come in through the two
 * subscriptions.
 */
#include "mail/settings_sections/calendar_availability_toggle.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "mail/parts/integration_parts.h"
#include "mail/settings_sections/settings_account_rows.h"
#include "selection/ui_switch.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CalendarAvailabilityToggle::CalendarAvailabilityToggle(AppState &state, QString kind,
                                                       QString accountId, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _kind(std::move(kind))
    , _accountId(std::move(accountId))
    , _switch(new UiSwitch(true, [this](bool on) { _set(on); }))
    , _label(integration_parts::plainLabel("availabilityLabel"))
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
    StateStore::subscribe(_state.accounts(), this, StateAspect::Accounts, [this] { _refresh(); });
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] { _refresh(); });
    // The switch starts as on and the label has no text yet, so this first call must set both from
    // the state.
    _refresh();
}

// Hands over the M365 connection, the Google connection with this id and the calendar accounts
// together; availabilityOf() gets the kind and id to go with them.
bool CalendarAvailabilityToggle::value() const
{
    const AccountsStore &accounts = _state.accounts();
    return settings_account_rows::availabilityOf(
        _kind, _accountId, accounts.connections().m365Connection(),
        accounts.connections().googleConnectionById(_accountId), accounts.allCalendarAccounts());
}

void CalendarAvailabilityToggle::_refresh()
{
    const KitLook look = state_look::lookOf(_state);
    _switch->setLook(look);
    _switch->setOn(value());
    _label->setText(
        AppTranslations::t(QStringLiteral("account_use_for_availability"), look.german));
    integration_parts::styleLabel(_label, look, 11.5, 500, look.secondaryText());
    setToolTip(
        AppTranslations::t(QStringLiteral("account_use_for_availability_hint"), look.german));
}

void CalendarAvailabilityToggle::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The new value is the opposite of what the state holds, not of what the switch shows.
    // Accepting the press keeps it from travelling on to the parent widget.
    _set(!value());
}

void CalendarAvailabilityToggle::_set(bool use)
{
    AccountsStore &accounts = _state.accounts();
    // The M365 flag is set without an id, while Google connections and calendar accounts are found
    // by theirs. A kind that is neither m365 nor google is taken as a calendar account.
    if (_kind == QLatin1String("m365"))
        accounts.connections().setM365Availability(use);
    else if (_kind == QLatin1String("google"))
        accounts.connections().setGoogleAvailability(_accountId, use);
    else
        accounts.setCalendarAvailability(_accountId, use);
    // The state moves the flag at once; the switch shows what it holds.
    _refresh();
}
