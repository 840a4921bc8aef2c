// The feature switches and the mail notices: kept with the other settings, noted as Features
// (with the aspect of the area a switch bears on) and saved with the settings row.
#include "settings/store/features_store.h"

#include "settings/store/settings_store.h"

#include <algorithm>

FeaturesStore::FeaturesStore(SettingsStore &owner)
    : _owner(&owner)
{}

FeaturesStore::~FeaturesStore() = default;

void FeaturesStore::_noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

bool FeaturesStore::enableCalendar() const
{
    return _owner->_settings.enableCalendar;
}

bool FeaturesStore::enableEmail() const
{
    return _owner->_settings.enableEmail;
}

bool FeaturesStore::enableNotesStudio() const
{
    return _owner->_settings.enableNotesStudio;
}

bool FeaturesStore::emailTaskReminders() const
{
    return _owner->_settings.emailTaskReminders;
}

bool FeaturesStore::emailOverdueDigest() const
{
    return _owner->_settings.emailOverdueDigest;
}

int FeaturesStore::emailNotifyHour() const
{
    return _owner->_settings.emailNotifyHour;
}

bool FeaturesStore::countTentativeMeetings() const
{
    return _owner->_settings.countTentativeMeetings;
}

void FeaturesStore::setEnableCalendar(bool enabled)
{
    _owner->_settings.enableCalendar = enabled;
    _noteChange(StateAspect::Features | state_aspects::accounts);
    _owner->saveThemePreferences();
}

void FeaturesStore::setEnableEmail(bool enabled)
{
    _owner->_settings.enableEmail = enabled;
    _noteChange(StateAspect::Features | StateAspect::Mail);
    _owner->saveThemePreferences();
}

void FeaturesStore::setEnableNotesStudio(bool enabled)
{
    _owner->_settings.enableNotesStudio = enabled;
    _noteChange(StateAspect::Features);
    _owner->saveThemePreferences();
}

void FeaturesStore::setEmailTaskReminders(bool enabled)
{
    if (enabled == _owner->_settings.emailTaskReminders)
        return;
    _owner->_settings.emailTaskReminders = enabled;
    _noteChange(StateAspect::Features);
    _owner->saveThemePreferences();
}

void FeaturesStore::setEmailOverdueDigest(bool enabled)
{
    if (enabled == _owner->_settings.emailOverdueDigest)
        return;
    _owner->_settings.emailOverdueDigest = enabled;
    _noteChange(StateAspect::Features);
    _owner->saveThemePreferences();
}

void FeaturesStore::setEmailNotifyHour(int hour)
{
    hour = std::clamp(hour, 0, 23);
    if (hour == _owner->_settings.emailNotifyHour)
        return;
    _owner->_settings.emailNotifyHour = hour;
    _noteChange(StateAspect::Features);
    _owner->saveThemePreferences();
}

void FeaturesStore::setCountTentativeMeetings(bool count)
{
    if (count == _owner->_settings.countTentativeMeetings)
        return;
    _owner->_settings.countTentativeMeetings = count;
    _noteChange(StateAspect::Features | StateAspect::Capacity);
    _owner->saveThemePreferences();
}
