// How much of the free time of past work days turned into finished, estimated work, and what
// the coming days can hold. The free minutes of each past work day are stored once, so later
// changes of meetings or work hours do not rewrite the past.
#include "capacity/capacity_store.h"

#include "accounts/accounts_store.h"
#include "board/nodes/node_list.h"
#include "calendars/capacity_math.h"
#include "capacity/velocity_store.h"
#include "insights/completion_history.h"
#include "insights/insights.h"
#include "insights/throughput.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "tree/node_tree_index.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

#include <cmath>

namespace {

// Thirteen full weeks, counted back from today's local date.
constexpr int kHistoryDays = 91;
// Bounds the walk up the parents in outlook(), so a loop in the parent ids ends after 32 steps
// instead of hanging the UI thread.
constexpr int kMaxAncestorSteps = 32;
const QString kThroughputEnabledSuffix = QStringLiteral("throughput_enabled");

// Free minutes of a day's work window, with the availability meetings composed once for every
// day asked (the outlook asks for 181 of them).
class WorkWindow
{
public:
    // Takes a snapshot: meetings, hours and work days stay as they were at construction. Build one
    // for each computation and do not keep it, or later changes go unseen.
    WorkWindow(const CapacityStore &store, const SettingsStore &settings,
               const WorkspacesStore &workspaces)
        : _spans(CapacityMath::busySpans(store.availabilityMeetings(),
                                         settings.features().countTentativeMeetings()))
        , _startHour(workspaces.workStartHour())
        , _endHour(workspaces.workEndHour())
        , _workDays(workspaces.workDays())
    {}

    bool isWorkDay(const QDate &day) const
    {
        return _workDays.contains(local_calendar::isoWeekday(day));
    }
    // The stored minutes of the day, else its free minutes now; 0 on a day off.
    int velocityFreeMinutesOn(const QDate &day, const QMap<QString, int> &stored) const
    {
        // The day off is checked before the stored minutes, so a figure stored while the weekday
        // was still a work day does not count once it is taken off.
        if (!isWorkDay(day))
            return 0;
        // Found or not is decided by the key, not the value: a stored 0 (a day full of meetings)
        // is a real figure and is not computed again.
        const auto found = stored.constFind(completion_history::dayKey(day));
        return found != stored.cend()
                   ? *found
                   : CapacityMath::freeMinutesOnDay(_spans, day, _startHour, _endHour, _workDays);
    }
    // From now on today; 0 on a day off.
    int freeMinutesFrom(const QDate &day, const QDateTime &now) const
    {
        if (!isWorkDay(day))
            return 0;
        int start = _startHour * 60;
        // The later of the two counts. With work from 9, at 7:00 the start stays 540, since 420 is
        // earlier; at 11:30 it becomes 690.
        if (day == local_calendar::dateOf(now))
            start = std::max(start, CapacityMath::clockMinute(now));
        return CapacityMath::freeMinutesInWindow(_spans, day, start, _endHour * 60);
    }
    // Rounded half away from zero.
    qint64 doableMinutesOn(const QDate &day, const QDateTime &now, double factor) const
    {
        // For example, 90 free minutes at a factor of 0.75 are 67.5 and give 68.
        return std::llround(freeMinutesFrom(day, now) * factor);
    }

private:
    QList<CapacityMath::BusySpan> _spans;
    int _startHour;
    int _endHour;
    QList<int> _workDays;
};

} // namespace

VelocityStore *CapacityStore::_velocityStore() const
{
    // A store brought by the calls wins. Otherwise one is made over the service and kept for later
    // calls; with neither the result is null, which loadVelocityHistory takes as nothing to load.
    if (_calls.velocityStore)
        return _calls.velocityStore;
    if (!_ownVelocityStore && _calls.service)
        _ownVelocityStore = std::make_shared<ServiceVelocityStore>(*_calls.service);
    return _ownVelocityStore.get();
}

QCoro::Task<> CapacityStore::loadVelocityHistory(int epoch)
{
    VelocityStore *store = _velocityStore();
    if (_workspaces.workspaceId().isEmpty() || !store)
        co_return;
    // Copied before the first wait, because the active workspace can change while the coroutine is
    // suspended. Both loads, the save and the checks after them use this copy.
    const QString workspaceId = _workspaces.workspaceId();
    // Turns null when the store is destroyed during a wait. After each co_await it must be tested
    // before any member is touched, and so it stands first in the conditions below.
    QPointer<CapacityStore> self(this);
    const QDate firstDay = local_calendar::today().addDays(-kHistoryDays);
    // The completions are asked for from an instant and the stored capacity from a day key; both
    // come from the same first day, so the two ranges begin together.
    const QDateTime since = local_calendar::startOfDay(firstDay);
    const QString firstDayKey = completion_history::dayKey(firstDay);
    const Result<QList<Node>> completions = co_await store->loadTaskCompletions(workspaceId, since);
    // The store of a state that went away may have gone with it.
    if (!self || self->_scope.overtaken(epoch, workspaceId))
        co_return;
    const Result<QMap<QString, int>> capacity =
        co_await store->loadWorkdayCapacity(workspaceId, firstDayKey);
    if (!self || self->_scope.overtaken(epoch, workspaceId))
        co_return;

    // The two results are taken independently: if one load fails, the other still counts, and the
    // failed one leaves what was held before.
    if (completions)
        _host.addCompletionTombstones(completions.value());
    if (capacity)
        _workdayCapacity = capacity.value();
    // The stored days are not part of the throughput key, so the summary must be dropped by hand.
    // This comes before notify, so that listeners read figures made from the new days.
    _throughputCache.reset();
    _throughputKey.reset();
    invalidateFitting();
    notify(StateAspect::Velocity | StateAspect::Capacity);
    // Without the stored days every day would look missing.
    if (!capacity)
        co_return;

    const QList<int> days = _workspaces.workDays();
    QMap<QString, int> missing;
    // The summary is built after the reset above and so already uses the stored days. It supplies
    // both the days to look at and the minutes to store for them.
    for (const ThroughputWeek &week : throughput().weeks) {
        for (const ThroughputDay &day : week.days) {
            const QDate date = local_calendar::dateOf(day.day);
            const QString key = completion_history::dayKey(date);
            // Days off are left out, and a day already stored is not written again, which keeps
            // its first figure.
            if (days.contains(local_calendar::isoWeekday(date)) && !_workdayCapacity.contains(key))
                missing.insert(key, int(day.capacityMinutes));
        }
    }
    if (missing.isEmpty())
        co_return;
    const Result<void> written = co_await store->saveWorkdayCapacity(workspaceId, missing);
    if (!self || self->_scope.overtaken(epoch, workspaceId) || !written)
        co_return;
    // Held only once the write succeeded; after a failure the days stay missing and the next load
    // tries them again. The minutes came from the summary itself, so no cache is dropped here.
    _workdayCapacity.insert(missing);
}

int CapacityStore::velocityFreeMinutesOn(const QDate &day) const
{
    return WorkWindow(*this, _settings, _workspaces).velocityFreeMinutesOn(day, _workdayCapacity);
}

QString CapacityStore::_throughputKeyNow() const
{
    // The date is in the key so that the summary is renewed on the first read after midnight.
    const QDate today = local_calendar::today();
    QString workDayDigits;
    // Weekday numbers have one digit each, so they need no separator: Monday to Friday gives
    // 12345.
    for (int day : _workspaces.workDays())
        workDayDigits += QString::number(day);
    const QStringList parts{
        QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()),
        QString::number(_workspaces.workStartHour()), QString::number(_workspaces.workEndHour()),
        _settings.values().countTentativeMeetings ? QStringLiteral("true")
                                                  : QStringLiteral("false"),
        QString::number(_accounts.serverMeetings().size()),
        QString::number(_accounts.connections().m365Events().size()),
        // Unlike the bare key, a Google sync also renews the capacity.
        QString::number(_accounts.connections().googleCalendarEvents().size()), workDayDigits,
        _workspaces.workspaceId().isEmpty() ? QStringLiteral("null") : _workspaces.workspaceId(),
        // Node-list changes drop the summary.
        QString::number(_host.capacityNodeGeneration())};
    // With work from 9 to 17, tentative meetings off and three server meetings, the middle of the
    // key reads 9|17|false|3|0|0|12345.
    return parts.join(u'|');
}

const ThroughputSummary &CapacityStore::throughput() const
{
    QString key = _throughputKeyNow();
    if (_throughputCache && _throughputKey == key)
        return *_throughputCache;
    // Built once, outside the callback, because the callback is asked day by day and composing the
    // meetings each time would be costly.
    const WorkWindow window(*this, _settings, _workspaces);
    const QMap<QString, int> stored = _workdayCapacity;
    // Captures local variables by reference, so it must not be kept beyond this call.
    const auto freeMinutesOn = [&window, &stored](const QDate &day) -> qint64 {
        return window.velocityFreeMinutesOn(day, stored);
    };
    _throughputCache =
        throughput::computeThroughput(freeMinutesOn, _host.capacityStatNodes(), DomainClock::now());
    _throughputKey = std::move(key);
    return *_throughputCache;
}

bool CapacityStore::throughputEnabled() const
{
    // The choice made in this session comes first. A value read from the preferences is not cached
    // here, so until a choice is made each call reads them; no preferences or no stored value
    // means off.
    if (_throughputEnabled)
        return *_throughputEnabled;
    if (Preferences *prefs = _prefsOrNull())
        return prefs->getBool(_scope.userKey(kThroughputEnabledSuffix)).value_or(false);
    return false;
}

void CapacityStore::setThroughputEnabled(bool on)
{
    if (on == throughputEnabled())
        return;
    // Set before notify, so listeners already read the new value. The preferences are written
    // last; without them the choice holds in memory until sign-out clears it.
    _throughputEnabled = on;
    invalidateFitting();
    notify(StateAspect::Velocity | StateAspect::Capacity);
    if (Preferences *prefs = _prefsOrNull())
        prefs->setBool(_scope.userKey(kThroughputEnabledSuffix), on);
}

qint64 CapacityStore::doableMinutesOnDay(const QDate &day) const
{
    // Without a preview factor the free minutes are taken as they are, at a factor of 1.
    return WorkWindow(*this, _settings, _workspaces)
        .doableMinutesOn(day, DomainClock::now(), throughput().previewFactor().value_or(1.0));
}

Outlook CapacityStore::outlook() const
{
    const NodeList &nodeList = _host.heldNodes();
    const QList<Node> nodes = nodeList.toNodes();
    const auto [openMinutes, openTasks] = insights::openWorkOf(nodes);
    const NodeTreeIndex &tree = _host.capacityTree();
    QList<OutlookItem> items;
    for (const NodePtr &node : nodeList) {
        if (node->status != QLatin1String("open") || node->kind != QLatin1String("task") ||
            !node->deadline)
            continue;
        // An open ancestor with its own deadline speaks for the task.
        bool coveredAbove = false;
        std::optional<QString> parentId = node->parentId;
        // The walk ends at a root, at a parent not in the list or after the step limit. An
        // ancestor that is closed or has no deadline is passed over: with open tasks A (deadline),
        // B inside it (none) and C inside B (deadline), C is covered by A.
        for (int step = 0; step < kMaxAncestorSteps && parentId && !parentId->isEmpty(); ++step) {
            const NodePtr parent = nodeList.find(*parentId);
            if (!parent)
                break;
            if (parent->status == QLatin1String("open") && parent->deadline) {
                coveredAbove = true;
                break;
            }
            parentId = parent->parentId;
        }
        if (coveredAbove)
            continue;
        // The item carries the estimate of the whole container, which is why a task covered from
        // above gets no item of its own.
        items.append(OutlookItem{node->id, node->title, *node->deadline,
                                 tree.containerScore(*node).totalEstimate});
    }
    const WorkWindow window(*this, _settings, _workspaces);
    const double factor = throughput().previewFactor().value_or(1.0);
    // Moment, factor and window are fixed before the days are asked, so all of them are judged by
    // the same state even if the clock moves on.
    const QDateTime now = DomainClock::now();
    const auto doable = [&window, factor, &now](const QDate &day) -> qint64 {
        return window.doableMinutesOn(day, now, factor);
    };
    return insights::computeOutlook(items, doable, openMinutes, openTasks, now);
}

void CapacityStore::clearCapacityAndMeetings()
{
    // Drops what was stored together with the figures derived from it. No change is noted here;
    // that is left to the caller.
    _workdayCapacity.clear();
    _throughputCache.reset();
    _throughputKey.reset();
    invalidateFitting();
}

void CapacityStore::clearSignedOutExtras()
{
    // Back to undecided rather than off: the next read takes the preference under the key the
    // scope gives at that time.
    _throughputEnabled.reset();
    _capacityOutlineShown = false;
}
