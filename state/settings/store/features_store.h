#pragma once

#include "store/state_store.h"

class SettingsStore;
struct UserSettings;

// The feature switches (calendar, e-mail, the notes studio), the mail notices and whether
// tentative meetings count: settings of the user's row like the others, kept by the settings
// store and saved with it. Notes Features, with the aspect of the area a switch bears on
// (Accounts, Mail, Capacity), and says so at once to the settings store, whose screens hear of
// it with its own changes.
class FeaturesStore : public StateStore
{
    Q_OBJECT

public:
    // Reads and changes the switches in `values`, the settings store's record, which saves them.
    FeaturesStore(UserSettings &values, SettingsStore &settings);
    ~FeaturesStore() override;

    bool enableCalendar() const;
    bool enableEmail() const;
    bool enableNotesStudio() const;
    bool emailTaskReminders() const;
    bool emailOverdueDigest() const;
    int emailNotifyHour() const;
    bool countTentativeMeetings() const;
    void setEnableCalendar(bool enabled);
    void setEnableEmail(bool enabled);
    void setEnableNotesStudio(bool enabled);
    void setEmailTaskReminders(bool enabled);
    void setEmailOverdueDigest(bool enabled);
    // Limited to 0..23.
    void setEmailNotifyHour(int hour);
    void setCountTentativeMeetings(bool count);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    void _noteChange(StateAspects aspects);

    UserSettings &_values;
    SettingsStore &_settings;
};
