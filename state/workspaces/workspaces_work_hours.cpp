// The working day of the active workspace (device settings per workspace), the user's own hours
// used before any workspace is loaded, and the day the rail shows.
#include "workspaces/workspaces_store.h"

#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "work_time/work_time.h"

namespace {

// Weekday numbers from 1 for Monday to 7 for Sunday, the fallback of workDays() while no workspace
// is active.
const QList<int> kEveryDay{1, 2, 3, 4, 5, 6, 7};

// The pair's two device keys of the workspace, start first.
void storeHourPair(Preferences *prefs, const QString &workspaceId, const QString &startSuffix,
                   const QString &endSuffix, const work_time::HourRange &range)
{
    // Without a preferences store the pair lives only in the list in memory, which the callers
    // have changed before they get here.
    if (!prefs)
        return;
    prefs->setInt(work_time::workspaceKey(workspaceId, startSuffix), range.start);
    prefs->setInt(work_time::workspaceKey(workspaceId, endSuffix), range.end);
}

} // namespace

int WorkspacesStore::workStartHour() const
{
    const std::optional<Workspace> active = activeWorkspace();
    return active ? active->workStartHour : _settings.values().userWorkStartHour;
}

int WorkspacesStore::workEndHour() const
{
    const std::optional<Workspace> active = activeWorkspace();
    return active ? active->workEndHour : _settings.values().userWorkEndHour;
}

QList<int> WorkspacesStore::workDays() const
{
    const std::optional<Workspace> active = activeWorkspace();
    return active ? active->workDays : kEveryDay;
}

bool WorkspacesStore::isWorkDay(const QDateTime &day) const
{
    return work_time::isWorkDay(day.date(), workDays());
}

int WorkspacesStore::railStartHour() const
{
    const std::optional<Workspace> active = activeWorkspace();
    return active ? active->railStartHour : 0;
}

int WorkspacesStore::railEndHour() const
{
    const std::optional<Workspace> active = activeWorkspace();
    return active ? active->railEndHour : 24;
}

// The matching entry is changed in a local copy, which becomes the list only on a match; with no
// match the list is left untouched. Nothing is notified or stored here, so each caller does that
// itself.
bool WorkspacesStore::_replaceActiveWorkspace(const Workspace::Changes &changes)
{
    QList<Workspace> workspaces = _workspaces;
    for (Workspace &workspace : workspaces) {
        if (workspace.id == _scope.workspaceId()) {
            workspace = workspace.copyWith(changes);
            _workspaces = workspaces;
            return true;
        }
    }
    return false;
}

// The pair goes to the active workspace's entry, to its device keys and to the user's own hours in
// the settings. Without an active id only the settings take it, and workStartHour() and
// workEndHour() then read it from there.
void WorkspacesStore::setWorkspaceWorkHours(int start, int end)
{
    // Clamped once up front, so the list, the device and the settings all get the same pair.
    const work_time::HourRange hours = work_time::clampHourPair(start, end);
    if (!_scope.workspaceId().isEmpty()) {
        Workspace::Changes changes;
        changes.workStartHour = hours.start;
        changes.workEndHour = hours.end;
        _replaceActiveWorkspace(changes);
        storeHourPair(_prefsOrNull(), _scope.workspaceId(), work_time::workStartHourSuffix,
                      work_time::workEndHourSuffix, hours);
    }
    notify(StateAspect::WorkHours | StateAspect::Capacity);
    _settings.setUserWorkHours(hours);
}

// The current end hour goes along, so that the clamp sees both hours: with 9 to 17 set, a start of
// 8 is passed on as 8 and 17.
void WorkspacesStore::setWorkStartHour(int hour)
{
    setWorkspaceWorkHours(hour, workEndHour());
}

void WorkspacesStore::setWorkEndHour(int hour)
{
    setWorkspaceWorkHours(workStartHour(), hour);
}

// Without an active workspace the toggle starts from every day, but the setter then drops the
// result, as there is no id to keep it under.
void WorkspacesStore::toggleWorkDay(int isoWeekday)
{
    setWorkspaceWorkDays(work_time::toggledWorkDay(workDays(), isoWeekday));
}

void WorkspacesStore::setWorkspaceWorkDays(const QList<int> &days)
{
    const QList<int> normalised = work_time::normaliseWorkDays(days);
    // A list that normalises to nothing is ignored, so the days in force stay as they were.
    if (normalised.isEmpty() || _scope.workspaceId().isEmpty())
        return;
    Workspace::Changes changes;
    changes.workDays = normalised;
    // An active id that is not in the list ends the call here: no one is notified and the stored
    // days keep their earlier value.
    if (!_replaceActiveWorkspace(changes))
        return;
    // Called once the list holds the new days, so that the host already finds them in workDays().
    _host.workWindowChanged();
    notify(StateAspect::WorkHours | StateAspect::Capacity);
    if (Preferences *prefs = _prefsOrNull())
        prefs->setStringList(
            work_time::workspaceKey(_scope.workspaceId(), work_time::workDaysSuffix),
            work_time::storedWorkDays(normalised));
}

// Unlike the work hours, the rail range has no copy in the user's settings: without an active id
// nothing is kept, and the getters go on giving 0 and 24.
void WorkspacesStore::setWorkspaceRailRange(int start, int end)
{
    const work_time::HourRange range = work_time::clampHourPair(start, end);
    if (!_scope.workspaceId().isEmpty()) {
        Workspace::Changes changes;
        changes.railStartHour = range.start;
        changes.railEndHour = range.end;
        _replaceActiveWorkspace(changes);
        storeHourPair(_prefsOrNull(), _scope.workspaceId(), work_time::railStartHourSuffix,
                      work_time::railEndHourSuffix, range);
    }
    notify(StateAspect::WorkHours | StateAspect::Capacity);
}

void WorkspacesStore::nextDay()
{
    // The day moves before the host and the listeners are told, so both read the new one from
    // selectedDay(); prevDay() and resetToToday() keep the same order.
    _selectedDay = work_time::nextDay(_selectedDay);
    _host.workWindowChanged();
    notify(StateAspect::WorkHours | StateAspect::Capacity);
}

void WorkspacesStore::prevDay()
{
    _selectedDay = work_time::prevDay(_selectedDay);
    _host.workWindowChanged();
    notify(StateAspect::WorkHours | StateAspect::Capacity);
}

void WorkspacesStore::resetToToday()
{
    // Replaces the whole instant, not just its date, so later steps by a day carry the present
    // time of day instead of the former one.
    _selectedDay = DomainClock::now();
    _host.workWindowChanged();
    notify(StateAspect::WorkHours | StateAspect::Capacity);
}
