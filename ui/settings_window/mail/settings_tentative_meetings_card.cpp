/*
 * A card with a title, an explanation and a switch for one setting in the features store. The
 * switch only writes the setting; the state label and the switch position are both read back from
 * the store in _refresh(), which runs on Features, Capacity and look changes. A change made
 * elsewhere therefore shows here too.
 */
#include "settings_window/mail/settings_tentative_meetings_card.h"

#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsTentativeMeetingsCard::SettingsTentativeMeetingsCard(SettingsStore &settings,
                                                             QWidget *parent)
    : IntegrationCard(parent)
    , _settings(settings)
    , _icon(new IconView(Icon::Clock, 18))
    , _title(integration_pieces::plainLabel("tentativeTitle", true))
    , _text(integration_pieces::plainLabel("tentativeText", true))
    , _onOff(integration_pieces::plainLabel("tentativeState"))
    , _switch(new UiSwitch(settings.features().countTentativeMeetings(),
                           [this](bool on) { _settings.features().setCountTentativeMeetings(on); }))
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
    // The labels, icon and switch were made without a parent. Adding the two lines to this layout,
    // which is installed on the card, makes them the card's children, and it deletes them with
    // itself.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);
    column->addLayout(header);
    column->addWidget(_text);
    column->addLayout(line);
    // Both callbacks capture this and are registered once the layout is complete.
    StateStore::subscribe(_settings, this, StateAspect::Features | StateAspect::Capacity,
                          [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

void SettingsTentativeMeetingsCard::_refresh()
{
    const KitLook look = kit_look::current();
    setLook(look);
    // Read once, so the label's text, its colour and the switch agree within one refresh.
    const bool on = _settings.features().countTentativeMeetings();
    _icon->setColor(look.accent);
    _title->setText(look.text(QStringLiteral("settings_calendars_tentative_title")));
    integration_pieces::styleLabel(_title, look, 14, 700, look.onSurface);
    _text->setText(look.text(QStringLiteral("settings_calendars_tentative_desc")));
    integration_pieces::styleLabel(_text, look, 12, 400, look.secondaryText());
    _onOff->setText(look.text(on ? QStringLiteral("settings_calendars_tentative_on")
                                 : QStringLiteral("settings_calendars_tentative_off")));
    integration_pieces::styleLabel(_onOff, look, 12.5, 600, on ? look.accent : look.muted);
    _switch->setLook(look);
    _switch->setOn(on);
}
