#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class SettingsStore;
class UiSwitch;

// The modules the user can switch off: calendar with the day strip, the e-mail integration and
// the notes studio, one card each with its state chip and switch. Each switch calls its setter;
// the section follows the state.
class SettingsFeaturesSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsFeaturesSection(SettingsStore &settings, QWidget *parent = nullptr);

    // The switches and status chips, calendar, e-mail, notes.
    QList<UiSwitch *> switches() const { return _switches; }
    QList<QLabel *> statusChips() const { return _chips; }

private:
    void _rebuild();

    SettingsStore &_settings;
    QWidget *_body = nullptr;
    QList<UiSwitch *> _switches;
    QList<QLabel *> _chips;
};
