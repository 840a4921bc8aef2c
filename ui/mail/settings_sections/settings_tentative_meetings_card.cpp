/*
 * Shows one on/off setting as a card with a title, an explanation, a state label and a switch.
 * Data runs in a circle: the switch writes the setting to the features store, the store's change
 * notice runs _refresh, and _refresh reads the setting back into label and switch. The store
 * therefore holds the only lasting copy of the value, and a change made elsewhere reaches the card
 * the same way.
 */
#include "mail/settings_sections/settings_tentative_meetings_card.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "icons/icon_view.h"
#include "selection/ui_switch.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsTentativeMeetingsCard::SettingsTentativeMeetingsCard(AppState &state, QWidget *parent)
    : IntegrationCard(parent)
    , _state(state)
    , _icon(new IconView(Icon::Clock, 18))
    , _title(integration_parts::plainLabel("tentativeTitle", true))
    , _text(integration_parts::plainLabel("tentativeText", true))
    , _onOff(integration_parts::plainLabel("tentativeState"))
    , _switch(new UiSwitch(state.settings().features().countTentativeMeetings(), [this](bool on) {
        // Only the setting is written here; the state label is left to _refresh, so it shows what
        // the store holds.
        _state.settings().features().setCountTentativeMeetings(on);
    }))
{
    setObjectName(QStringLiteral("settingsTentativeMeetingsCard"));
    _switch->setObjectName(QStringLiteral("tentativeSwitch"));
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(_icon, 0, Qt::AlignTop);
    header->addWidget(_title, 1);
    auto *line = new QHBoxLayout;
    line->addWidget(_onOff);
    line->addStretch(1);
    line->addWidget(_switch);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);
    column->addLayout(header);
    column->addWidget(_text);
    column->addLayout(line);
    // One subscription covers both reasons to redraw: a new look, which also carries the language,
    // and a change of the setting.
    StateStore::subscribe(_state.settings(), this,
                          state_aspects::look | StateAspect::Features | StateAspect::Capacity,
                          [this] { _refresh(); });
    _refresh();
}

void SettingsTentativeMeetingsCard::_refresh()
{
    const KitLook look = state_look::lookOf(_state);
    setLook(look);
    const bool on = _state.settings().features().countTentativeMeetings();
    _icon->setColor(look.accent);
    _title->setText(
        AppTranslations::t(QStringLiteral("settings_calendars_tentative_title"), look.german));
    integration_parts::styleLabel(_title, look, 14, 700, look.onSurface);
    _text->setText(
        AppTranslations::t(QStringLiteral("settings_calendars_tentative_desc"), look.german));
    integration_parts::styleLabel(_text, look, 12, 400, look.secondaryText());
    _onOff->setText(AppTranslations::t(on ? QStringLiteral("settings_calendars_tentative_on")
                                          : QStringLiteral("settings_calendars_tentative_off"),
                                       look.german));
    // The label's colour repeats its wording: accent while the setting is on, muted while it is
    // off.
    integration_parts::styleLabel(_onOff, look, 12.5, 600, on ? look.accent : look.muted);
    _switch->setLook(look);
    // Brings the switch in line when the setting was changed by something other than a tap on it.
    _switch->setOn(on);
}
