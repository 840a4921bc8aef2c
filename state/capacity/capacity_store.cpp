// How much of the selected day is left once the meetings are out, and which ranked tasks fit
// into it: the board outlines them and counts them.
#include "capacity/capacity_store.h"

#include "accounts/accounts_store.h"
#include "calendars/capacity_math.h"
#include "messages/state_messages.h"
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "settings/store/settings_store.h"
#include "store/state_log.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "tree/node_tree_index.h"
#include "workspaces/workspaces_store.h"

namespace {

// Hours become minutes of the day, the unit the window functions take: 9 gives 540 and 17 gives
// 1020.
int dayMinutes(int hour)
{
    return hour * 60;
}

// The availability meetings composed once for a whole computation.
QList<CapacityMath::BusySpan> busySpansOf(const CapacityStore &store, const SettingsStore &settings)
{
    // The spans are not tied to one day; the callers pass the day beside them. The tentative
    // switch is read at each call, so a change of it counts from the next computation on.
    return CapacityMath::busySpans(store.availabilityMeetings(),
                                   settings.features().countTentativeMeetings());
}

} // namespace

CapacityStore::CapacityStore(CapacityCalls calls, CapacityHost &host, CapacityStores stores)
    : _calls(calls)
    , _scope(stores.scope)
    , _host(host)
    , _messages(stores.messages)
    , _settings(stores.settings)
    , _workspaces(stores.workspaces)
    , _accounts(stores.accounts)
{
    // The day's capacity follows the meetings, the working day and the settings it is made of.
    StateStore::subscribe(_accounts, this, state_aspects::accounts,
                          [this] { notify(StateAspect::Capacity); });
    // No subscription drops the fitting set. It is keyed by the remaining minutes and the selected
    // day, so a change that moves either is noticed on the next read, and one that moves neither
    // can keep the set.
    StateStore::subscribe(_workspaces, this, StateAspect::WorkHours | StateAspect::Workspaces,
                          [this] { notify(StateAspect::Capacity); });
    StateStore::subscribe(_settings, this, StateAspect::Capacity,
                          [this] { notify(StateAspect::Capacity); });
}

CapacityStore::~CapacityStore() = default;

void CapacityStore::dispose()
{
    stopNotifying();
}

Preferences *CapacityStore::_prefsOrNull() const
{
    // Preferences brought by the calls win over the shared ones. Both may be missing, so callers
    // must check for null.
    return _calls.preferences ? _calls.preferences : app_main::sharedPrefsOrNull();
}

void CapacityStore::_reportError(const QString &context, const std::exception &error)
{
    _messages.reportError(lcStateCapacity(), context, error);
}

int CapacityStore::busyMinutesOnDay(const QDateTime &day, int fromMinute, int toMinute) const
{
    // An empty or reversed range holds no busy time and returns before any meeting is composed. On
    // a past day the effective start is the end of the window, so with work ending at 17 the range
    // is 1020 to 1020 and the answer is 0.
    if (fromMinute >= toMinute)
        return 0;
    return CapacityMath::busyMinutesOnDay(busySpansOf(*this, _settings),
                                          local_calendar::dateOf(day), fromMinute, toMinute);
}

int CapacityStore::freeMinutesOnDay(const QDateTime &day) const
{
    // The work hours apply to work days only, so a day off must be ruled out here; the window
    // below would otherwise report free time for it.
    if (!_workspaces.isWorkDay(day))
        return 0;
    return CapacityMath::freeMinutesInWindow(
        busySpansOf(*this, _settings), local_calendar::dateOf(day),
        dayMinutes(_workspaces.workStartHour()), dayMinutes(_workspaces.workEndHour()));
}

int CapacityStore::todayEffectiveStartMinute() const
{
    // The remaining meetings and the remaining free time both start from this minute, so the two
    // figures describe the same stretch of the day.
    return CapacityMath::effectiveStartMinute(_workspaces.selectedDay(), DomainClock::now(),
                                              _workspaces.workStartHour(),
                                              _workspaces.workEndHour());
}

int CapacityStore::todayRemainingMeetingsMinutes() const
{
    // Unlike the free minutes, this does not ask for a work day: meetings inside the hours of a
    // day off still count. The same holds for todayMeetingsMinutes, which differs in starting at
    // the beginning of the window.
    return busyMinutesOnDay(_workspaces.selectedDay(), todayEffectiveStartMinute(),
                            dayMinutes(_workspaces.workEndHour()));
}

int CapacityStore::todayMeetingsMinutes() const
{
    return busyMinutesOnDay(_workspaces.selectedDay(), dayMinutes(_workspaces.workStartHour()),
                            dayMinutes(_workspaces.workEndHour()));
}

int CapacityStore::totalFreeMinutesToday() const
{
    // Must agree with freeMinutesOnDay about days off; the two differ in the start of the window,
    // which here moves with the clock.
    if (!_workspaces.isWorkDay(_workspaces.selectedDay()))
        return 0;
    return CapacityMath::freeMinutesInWindow(
        busySpansOf(*this, _settings), local_calendar::dateOf(_workspaces.selectedDay()),
        todayEffectiveStartMinute(), dayMinutes(_workspaces.workEndHour()));
}

int CapacityStore::todayRemainingWorkMinutes() const
{
    const int free = totalFreeMinutesToday();
    // With the switch off the summary is not touched, so the velocity history is not computed just
    // to show the free minutes.
    return throughputEnabled() ? int(throughput().realisticMinutes(free)) : free;
}

const QSet<QString> &CapacityStore::todayFittingNodeIds() const
{
    // Worked out before the cache is looked at, because it is part of the key: when a new meeting
    // takes the remainder from 180 to 150, the set for 180 no longer matches.
    const int minutes = todayRemainingWorkMinutes();
    // Also keyed by the node and ranking versions: a change of either always drops the set.
    const quint64 nodeGeneration = _host.capacityNodeGeneration();
    const quint64 rankingGeneration = _host.capacityTree().rankingGeneration();
    if (_fitting && _fitting->minutes == minutes && _fitting->day == _workspaces.selectedDay() &&
        _fitting->nodeGeneration == nodeGeneration &&
        _fitting->rankingGeneration == rankingGeneration)
        return _fitting->ids;
    QSet<QString> ids = _computeTodayFittingNodeIds(minutes);
    // The ranking version is read again after the computation, so if ranking the roots moved it,
    // the next call compares with the newer one and still finds the set.
    _fitting = FittingCache{std::move(ids), minutes, _workspaces.selectedDay(), nodeGeneration,
                            _host.capacityTree().rankingGeneration()};
    // The reference points into the cache. It lasts until the next recomputation or
    // invalidateFitting, so callers should not keep it.
    return _fitting->ids;
}

QSet<QString> CapacityStore::_computeTodayFittingNodeIds(int minutes) const
{
    // Counted before the early return, so a day with no time left also counts as a computation.
    ++_fittingComputations;
    if (minutes < 1)
        return {};
    const RootFilters filters = _host.capacityRootFilters();
    const NodeTreeIndex &tree = _host.capacityTree();
    const QList<const Node *> ranked = tree.rankedRoots(filters);
    // Compared by date, so the time of day of a due date does not matter. A hard start without a
    // due date is not kept out.
    const QDate dayLimit = local_calendar::dateOf(_workspaces.selectedDay());
    QList<CapacityMath::Candidate> candidates;
    candidates.reserve(ranked.size());
    for (const Node *node : ranked) {
        if (node->status != QLatin1String("open"))
            continue;
        // A hard start later than the selected day keeps the task out of it.
        if (node->hardStart && node->dueDate && local_calendar::dateOf(*node->dueDate) > dayLimit)
            continue;
        if (node->hold)
            continue;
        const ContainerScoreRefs &info = tree.heldContainerScore(*node);
        // A held next step counts only when the task itself merely waits for its hard start,
        // which the check above placed on or before the selected day.
        if (info.breakdown.held && !node->isNotStartable())
            continue;
        // Appended in rank order, which the greedy fit below depends on: higher ranked tasks get
        // at the minutes first.
        candidates.append(
            {node->id, CapacityMath::taskMinutes(info.nextStepEstimate, node->estimateMin)});
    }
    return CapacityMath::fitGreedily(candidates, minutes);
}

void CapacityStore::invalidateFitting()
{
    _fitting.reset();
}

bool CapacityStore::capacityOutlineEnabled() const
{
    return _settings.values().capacityOutlineEnabled;
}

bool CapacityStore::isNodeFittingToday(const QString &nodeId) const
{
    // The outline is asked first, so while it is hidden no fitting set is computed for the nodes
    // on the board.
    return showTodayCapacityOutline() && todayFittingNodeIds().contains(nodeId);
}

void CapacityStore::toggleTodayCapacityOutline()
{
    // With the setting off the click changes nothing and notifies nobody.
    if (!capacityOutlineEnabled())
        return;
    _capacityOutlineShown = !_capacityOutlineShown;
    notify(StateAspect::Capacity);
}

void CapacityStore::setShowTodayCapacityOutline(bool on)
{
    // Turning the setting off also forgets that the outline was shown, so turning it on again
    // starts hidden until toggleTodayCapacityOutline. Turning it on leaves the shown flag alone.
    if (!on)
        _capacityOutlineShown = false;
    notify(StateAspect::Capacity);
    _settings.setCapacityOutlineEnabled(on);
}
