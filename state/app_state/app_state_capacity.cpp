// How much of the selected day is left once the meetings are out, and which ranked tasks fit
// into it: the board outlines them and counts them.
#include "app_state/app_state.h"
#include "board/board_store.h"
#include "settings/settings_store.h"

#include "time/capacity_math.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

namespace {

int dayMinutes(int hour)
{
    return hour * 60;
}

// The availability meetings composed once for a whole computation.
QList<CapacityMath::BusySpan> busySpansOf(const AppState &state)
{
    return CapacityMath::busySpans(state.availabilityMeetings(),
                                   state.settings().countTentativeMeetings());
}

} // namespace

int AppState::busyMinutesOnDay(const QDateTime &day, int fromMinute, int toMinute) const
{
    if (fromMinute >= toMinute)
        return 0;
    return CapacityMath::busyMinutesOnDay(busySpansOf(*this), local_calendar::dateOf(day),
                                          fromMinute, toMinute);
}

int AppState::freeMinutesOnDay(const QDateTime &day) const
{
    if (!isWorkDay(day))
        return 0;
    return CapacityMath::freeMinutesInWindow(busySpansOf(*this), local_calendar::dateOf(day),
                                             dayMinutes(workStartHour()),
                                             dayMinutes(workEndHour()));
}

int AppState::todayEffectiveStartMinute() const
{
    return CapacityMath::effectiveStartMinute(_selectedDay, DomainClock::now(), workStartHour(),
                                              workEndHour());
}

int AppState::todayRemainingMeetingsMinutes() const
{
    return busyMinutesOnDay(_selectedDay, todayEffectiveStartMinute(), dayMinutes(workEndHour()));
}

int AppState::todayMeetingsMinutes() const
{
    return busyMinutesOnDay(_selectedDay, dayMinutes(workStartHour()), dayMinutes(workEndHour()));
}

int AppState::totalFreeMinutesToday() const
{
    if (!isWorkDay(_selectedDay))
        return 0;
    return CapacityMath::freeMinutesInWindow(
        busySpansOf(*this), local_calendar::dateOf(_selectedDay), todayEffectiveStartMinute(),
        dayMinutes(workEndHour()));
}

int AppState::todayRemainingWorkMinutes() const
{
    const int free = totalFreeMinutesToday();
    return throughputEnabled() ? int(throughput().realisticMinutes(free)) : free;
}

const QSet<QString> &AppState::todayFittingNodeIds() const
{
    const int minutes = todayRemainingWorkMinutes();
    // Also keyed by the node and ranking versions: a change of either always drops the set.
    const quint64 rankingGeneration = board()._tree().rankingGeneration();
    if (_fitting && _fitting->minutes == minutes && _fitting->day == _selectedDay &&
        _fitting->nodeGeneration == board().nodeGeneration() &&
        _fitting->rankingGeneration == rankingGeneration)
        return _fitting->ids;
    QSet<QString> ids = _computeTodayFittingNodeIds(minutes);
    _fitting = FittingCache{std::move(ids), minutes, _selectedDay, board().nodeGeneration(),
                            board()._tree().rankingGeneration()};
    return _fitting->ids;
}

QSet<QString> AppState::_computeTodayFittingNodeIds(int minutes) const
{
    ++_fittingComputations;
    if (minutes < 1)
        return {};
    const RootFilters filters{board().facetFilter(), board().projectFilterIds(),
                              board().searchQuery()};
    NodeTreeIndex &tree = board()._tree();
    const QList<const Node *> ranked = tree.rankedRoots(filters);
    const QDate dayLimit = local_calendar::dateOf(_selectedDay);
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
        const ContainerScoreRefs info = tree.containerScore(*node);
        // A held next step counts only when the task itself merely waits for its hard start,
        // which the check above placed on or before the selected day.
        if (info.breakdown.held && !node->isNotStartable())
            continue;
        candidates.append(
            {node->id, CapacityMath::taskMinutes(info.nextStepEstimate, node->estimateMin)});
    }
    return CapacityMath::fitGreedily(candidates, minutes);
}

void AppState::_invalidateFitting()
{
    _fitting.reset();
}

bool AppState::capacityOutlineEnabled() const
{
    return settings().values().capacityOutlineEnabled;
}

bool AppState::isNodeFittingToday(const QString &nodeId) const
{
    return showTodayCapacityOutline() && todayFittingNodeIds().contains(nodeId);
}

void AppState::toggleTodayCapacityOutline()
{
    if (!capacityOutlineEnabled())
        return;
    _capacityOutlineShown = !_capacityOutlineShown;
    _notify(StateAspect::Capacity);
}

void AppState::setShowTodayCapacityOutline(bool on)
{
    if (!on)
        _capacityOutlineShown = false;
    _notify(StateAspect::Capacity);
    settings().setCapacityOutlineEnabled(on);
}
