#pragma once

#include "mail/parts/integration_parts.h"

class AppState;
class IconView;
class QLabel;
class UiSwitch;

// Whether meetings accepted only tentatively take up time in the day.
class SettingsTentativeMeetingsCard : public IntegrationCard
{
    Q_OBJECT

public:
    explicit SettingsTentativeMeetingsCard(AppState &state, QWidget *parent = nullptr);

    UiSwitch *toggle() const { return _switch; }
    QLabel *stateLabel() const { return _onOff; }

private:
    void _refresh();

    AppState &_state;
    IconView *_icon;
    QLabel *_title;
    QLabel *_text;
    QLabel *_onOff;
    UiSwitch *_switch;
};
