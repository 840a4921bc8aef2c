#pragma once

#include <QList>
#include <QWidget>

class SettingsStore;
class SettingsChoiceChip;
class UiSwitch;

// The mails the backend sends: reminders before deadlines, the daily list of overdue tasks and
// the hour of both. Only the user's preferences row keeps them.
class SettingsEmailNotifyCard : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsEmailNotifyCard(SettingsStore &settings, QWidget *parent = nullptr);

    UiSwitch *remindersSwitch() const { return _reminders; }
    UiSwitch *overdueSwitch() const { return _overdue; }
    // 05:00 to 20:00, in order.
    QList<SettingsChoiceChip *> hourChips() const { return _hours; }

private:
    void _rebuild();

    SettingsStore &_settings;
    QWidget *_body = nullptr;
    UiSwitch *_reminders = nullptr;
    UiSwitch *_overdue = nullptr;
    QList<SettingsChoiceChip *> _hours;
};
