// The feature switches and the mail notices: kept with the other settings, noted as Features
// (with the aspect of the area a switch bears on) and saved with the settings row.
#include "settings/store/features_store.h"

#include "settings/store/settings_store.h"

#include <algorithm>

// The record is shared, not copied: a setter writes straight into the settings store's values, so
// both references must stay valid as long as this store lives.
FeaturesStore::FeaturesStore(UserSettings &values, SettingsStore &settings)
    : _values(values)
    , _settings(settings)
{}

FeaturesStore::~FeaturesStore() = default;

// The settings store is told through the signal first, then this store's own listeners. Setters
// call this after writing the value, so whoever reads it in response gets the new one.
void FeaturesStore::_noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

bool FeaturesStore::enableCalendar() const
{
    return _values.enableCalendar;
}

bool FeaturesStore::enableEmail() const
{
    return _values.enableEmail;
}

bool FeaturesStore::enableNotesStudio() const
{
    return _values.enableNotesStudio;
}

bool FeaturesStore::emailTaskReminders() const
{
    return _values.emailTaskReminders;
}

bool FeaturesStore::emailOverdueDigest() const
{
    return _values.emailOverdueDigest;
}

int FeaturesStore::emailNotifyHour() const
{
    return _values.emailNotifyHour;
}

bool FeaturesStore::countTentativeMeetings() const
{
    return _values.countTentativeMeetings;
}

// There is no test for an unchanged value here or in the next two setters: each call notes the
// change and asks for a save.
void FeaturesStore::setEnableCalendar(bool enabled)
{
    _values.enableCalendar = enabled;
    // The accounts aspects go along because the calendar switch bears on them too.
    _noteChange(StateAspect::Features | state_aspects::accounts);
    _settings.saveThemePreferences();
}

void FeaturesStore::setEnableEmail(bool enabled)
{
    _values.enableEmail = enabled;
    _noteChange(StateAspect::Features | StateAspect::Mail);
    _settings.saveThemePreferences();
}

void FeaturesStore::setEnableNotesStudio(bool enabled)
{
    _values.enableNotesStudio = enabled;
    _noteChange(StateAspect::Features);
    _settings.saveThemePreferences();
}

// Setting the value it already has returns early, without a notice or a save.
void FeaturesStore::setEmailTaskReminders(bool enabled)
{
    if (enabled == _values.emailTaskReminders)
        return;
    _values.emailTaskReminders = enabled;
    _noteChange(StateAspect::Features);
    _settings.saveThemePreferences();
}

void FeaturesStore::setEmailOverdueDigest(bool enabled)
{
    if (enabled == _values.emailOverdueDigest)
        return;
    _values.emailOverdueDigest = enabled;
    _noteChange(StateAspect::Features);
    _settings.saveThemePreferences();
}

void FeaturesStore::setEmailNotifyHour(int hour)
{
    // Limited before the comparison, so 30 becomes 23 and, if 23 is already stored, nothing is
    // noted or saved.
    hour = std::clamp(hour, 0, 23);
    if (hour == _values.emailNotifyHour)
        return;
    _values.emailNotifyHour = hour;
    _noteChange(StateAspect::Features);
    _settings.saveThemePreferences();
}

void FeaturesStore::setCountTentativeMeetings(bool count)
{
    if (count == _values.countTentativeMeetings)
        return;
    _values.countTentativeMeetings = count;
    // Capacity is noted as well, so views of that area hear that tentative meetings now count
    // differently.
    _noteChange(StateAspect::Features | StateAspect::Capacity);
    _settings.saveThemePreferences();
}
