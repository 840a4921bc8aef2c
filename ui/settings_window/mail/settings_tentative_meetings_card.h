/*
 * Declares a card that edits one stored setting and mirrors it in a label and a switch.
 */
#pragma once

#include "mail/pieces/integration_pieces.h"

class SettingsStore;
class IconView;
class QLabel;
class UiSwitch;

// Whether meetings accepted only tentatively take up time in the day.
class SettingsTentativeMeetingsCard : public IntegrationCard
{
    Q_OBJECT

public:
    explicit SettingsTentativeMeetingsCard(SettingsStore &settings, QWidget *parent = nullptr);

    UiSwitch *toggle() const { return _switch; }
    QLabel *stateLabel() const { return _onOff; }

private:
    void _refresh();

    // Held by reference for reads and writes, so it must outlive the card.
    SettingsStore &_settings;
    IconView *_icon;
    QLabel *_title;
    QLabel *_text;
    QLabel *_onOff;
    UiSwitch *_switch;
};
