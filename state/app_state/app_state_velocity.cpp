// How much of the free time of past work days turned into finished, estimated work, and what
// the coming days can hold. The free minutes of each past work day are stored once, so later
// changes of meetings or work hours do not rewrite the past.
#include "app_state/app_state.h"
#include "board/board_store.h"
#include "settings/settings_store.h"

#include "accounts/accounts_store.h"

#include "app_state/velocity_store.h"
#include "insights/completion_history.h"
#include "insights/insights.h"
#include "insights/throughput.h"
#include "settings/preferences.h"
#include "time/capacity_math.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QPointer>

#include <cmath>

namespace {

// Thirteen whole weeks, 13 × 7 days, counted back from today. The same first day bounds both the
// completions and the stored day capacities that are loaded.
constexpr int kHistoryDays = 91;
// Ends the climb through parents in outlook() even when parent links form a circle.
constexpr int kMaxAncestorSteps = 32;
const QString kThroughputEnabledSuffix = QStringLiteral("throughput_enabled");

// Free minutes of a day's work window, with the availability meetings composed once for every
// day asked (the outlook asks for 181 of them).
class WorkWindow
{
public:
    // Copies hours, work days and busy spans once, so a window does not follow later changes of
    // settings or meetings. Build a new one for each query and share it among that query's days.
    explicit WorkWindow(const AppState &state)
        : _spans(CapacityMath::busySpans(state.availabilityMeetings(),
                                         state.settings().countTentativeMeetings()))
        , _startHour(state.workStartHour())
        , _endHour(state.workEndHour())
        , _workDays(state.workDays())
    {}

    bool isWorkDay(const QDate &day) const
    {
        return _workDays.contains(local_calendar::isoWeekday(day));
    }
    // The stored minutes of the day, else its free minutes now; 0 on a day off.
    int velocityFreeMinutesOn(const QDate &day, const QMap<QString, int> &stored) const
    {
        // Checked before the stored minutes, so a weekday that is no longer a work day counts 0
        // even if minutes were stored for it.
        if (!isWorkDay(day))
            return 0;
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
        // Both ends are minutes of the day. With work from 9 to 17 and the clock at 10:30, today's
        // start is max(540, 630) = 630 and the window runs from 630 to 1020; another day starts at
        // 540.
        int start = _startHour * 60;
        if (day == local_calendar::dateOf(now))
            start = std::max(start, CapacityMath::clockMinute(now));
        return CapacityMath::freeMinutesInWindow(_spans, day, start, _endHour * 60);
    }
    // Rounded half away from zero.
    qint64 doableMinutesOn(const QDate &day, const QDateTime &now, double factor) const
    {
        // For example, 25 free minutes at a factor of 0.5 give 12.5, which becomes 13.
        return std::llround(freeMinutesFrom(day, now) * factor);
    }

private:
    QList<CapacityMath::BusySpan> _spans;
    int _startHour;
    int _endHour;
    QList<int> _workDays;
};

} // namespace

VelocityStore *AppState::_velocityStore() const
{
    // A store supplied through the seams wins. Otherwise one is built over the service on first
    // use and kept; without a service the result is null, which callers have to check.
    if (_seams.velocityStore)
        return _seams.velocityStore;
    if (!_ownVelocityStore && _seams.service)
        _ownVelocityStore = std::make_shared<ServiceVelocityStore>(*_seams.service);
    return _ownVelocityStore.get();
}

// Reads completions and stored day capacities, publishes them, then computes and saves the
// capacity of work days that have none stored yet. After each wait it checks that this state still
// exists and that the load is still current, so an overtaken load installs nothing.
QCoro::Task<> AppState::_loadVelocityHistory(int epoch)
{
    VelocityStore *store = _velocityStore();
    if (_workspaceId.isEmpty() || !store)
        co_return;
    // Copied because the member can change while the coroutine is suspended; the staleness check
    // compares against the workspace the load began with.
    const QString workspaceId = _workspaceId;
    QPointer<AppState> self(this);
    try {
        const QDate firstDay = local_calendar::today().addDays(-kHistoryDays);
        const QDateTime since = local_calendar::startOfDay(firstDay);
        const QString firstDayKey = completion_history::dayKey(firstDay);
        const Result<QList<Node>> completions =
            co_await store->loadTaskCompletions(workspaceId, since);
        // The store of a state that went away may have gone with it.
        if (!self || self->_loadIsStale(epoch, workspaceId))
            co_return;
        const Result<QMap<QString, int>> capacity =
            co_await store->loadWorkdayCapacity(workspaceId, firstDayKey);
        if (!self || self->_loadIsStale(epoch, workspaceId))
            co_return;

        // The two results are taken independently: if one read fails, the other is still used and
        // the failed one leaves its earlier data in place.
        if (completions)
            board()._mergeCompletionHistory(completions.value());
        if (capacity)
            _workdayCapacity = capacity.value();
        // The cache key does not cover the stored capacities, so the summary has to be dropped by
        // hand whenever they change.
        _throughputCache.reset();
        _throughputKey.reset();
        _invalidateFitting();
        _notify(StateAspect::Velocity | StateAspect::Capacity);
        // Without the stored days every day would look missing.
        if (!capacity)
            co_return;

        const QList<int> days = workDays();
        QMap<QString, int> missing;
        // This call recomputes the summary from the values just installed, so it must come after
        // the reset above. A day without stored minutes carries its free minutes under the present
        // meetings and hours, and that figure is what gets stored.
        for (const ThroughputWeek &week : throughput().weeks) {
            for (const ThroughputDay &day : week.days) {
                const QDate date = local_calendar::dateOf(day.day);
                const QString key = completion_history::dayKey(date);
                // Days already stored are left out, which is what keeps their first recorded
                // value. Days off are not stored at all.
                if (days.contains(local_calendar::isoWeekday(date)) &&
                    !_workdayCapacity.contains(key))
                    missing.insert(key, int(day.capacityMinutes));
            }
        }
        if (missing.isEmpty())
            co_return;
        const Result<void> written = co_await store->saveWorkdayCapacity(workspaceId, missing);
        if (!self || self->_loadIsStale(epoch, workspaceId) || !written)
            co_return;
        // Kept in memory only once the store has accepted them. After a failed write the days
        // still count as missing, so a later load can compute and save them again.
        _workdayCapacity.insert(missing);
    } catch (const std::exception &error) {
        if (self)
            self->_reportError(QStringLiteral("loading velocity history"), error);
    }
}

// Composes the meetings anew on each call; a loop over many days should share one WorkWindow
// instead, as throughput() and outlook() do.
int AppState::velocityFreeMinutesOn(const QDate &day) const
{
    return WorkWindow(*this).velocityFreeMinutesOn(day, _workdayCapacity);
}

// Joins the inputs of the summary into one text, and throughput() recomputes when it differs. The
// date is part of it, so a summary does not outlive its day. Work days are run together as digits:
// Monday to Friday gives 12345.
QString AppState::_throughputKeyNow() const
{
    const QDate today = local_calendar::today();
    QString workDayDigits;
    for (int day : workDays())
        workDayDigits += QString::number(day);
    const QStringList parts{
        QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()),
        QString::number(workStartHour()), QString::number(workEndHour()),
        settings().values().countTentativeMeetings ? QStringLiteral("true")
                                                   : QStringLiteral("false"),
        QString::number(accounts().serverMeetings().size()),
        QString::number(accounts().m365Events().size()),
        // Unlike the bare key, a Google sync also renews the capacity.
        QString::number(accounts().googleCalendarEvents().size()), workDayDigits,
        _workspaceId.isEmpty() ? QStringLiteral("null") : _workspaceId,
        // Node-list changes drop the summary.
        QString::number(board().nodeGeneration())};
    return parts.join(u'|');
}

QList<Node> AppState::_statNodes() const
{
    return board().statNodes();
}

// Returns the cached summary while the key is unchanged. The reference points into the cache, so
// do not hold it across a wait or a call that may reset or recompute it.
const ThroughputSummary &AppState::throughput() const
{
    QString key = _throughputKeyNow();
    if (_throughputCache && _throughputKey == key)
        return *_throughputCache;
    const WorkWindow window(*this);
    const QMap<QString, int> stored = _workdayCapacity;
    const auto freeMinutesOn = [&window, &stored](const QDate &day) -> qint64 {
        return window.velocityFreeMinutesOn(day, stored);
    };
    _throughputCache =
        throughput::computeThroughput(freeMinutesOn, _statNodes(), DomainClock::now());
    _throughputKey = std::move(key);
    return *_throughputCache;
}

// The value set in this session comes first, then the stored preference, then off. A value read
// from the preferences is not remembered here, so each call reads it again until the switch is
// set.
bool AppState::throughputEnabled() const
{
    if (_throughputEnabled)
        return *_throughputEnabled;
    try {
        if (Preferences *prefs = _prefsOrNull())
            return prefs->getBool(_userKey(kThroughputEnabledSuffix)).value_or(false);
    } catch (const std::exception &) {
        // An unreadable switch is off.
    }
    return false;
}

void AppState::setThroughputEnabled(bool on)
{
    if (on == throughputEnabled())
        return;
    // Set and announced before the write, so the screens follow at once. If saving throws, the
    // choice still holds in memory and the error is reported.
    _throughputEnabled = on;
    _invalidateFitting();
    _notify(StateAspect::Velocity | StateAspect::Capacity);
    try {
        if (Preferences *prefs = _prefsOrNull())
            prefs->setBool(_userKey(kThroughputEnabledSuffix), on);
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("saving throughput switch"), error);
    }
}

qint64 AppState::doableMinutesOnDay(const QDate &day) const
{
    // Without a preview factor the free time counts in full. With 120 free minutes, a factor of
    // 0.75 gives 90 and a missing one gives 120.
    return WorkWindow(*this).doableMinutesOn(day, DomainClock::now(),
                                             throughput().previewFactor().value_or(1.0));
}

// Collects the open tasks that have a deadline and compares them with the minutes doable on each
// day. The totals of open work are taken from the whole node list, not just from these tasks.
Outlook AppState::outlook() const
{
    const QList<Node> nodes = board().nodes().toNodes();
    const auto [openMinutes, openTasks] = insights::openWorkOf(nodes);
    NodeTreeIndex &tree = board()._tree();
    QList<OutlookItem> items;
    for (const NodePtr &node : board().nodes()) {
        if (node->status != QLatin1String("open") || node->kind != QLatin1String("task") ||
            !node->deadline)
            continue;
        // An open ancestor with its own deadline speaks for the task.
        bool coveredAbove = false;
        std::optional<QString> parentId = node->parentId;
        for (int step = 0; step < kMaxAncestorSteps && parentId && !parentId->isEmpty(); ++step) {
            const NodePtr parent = board().nodes().find(*parentId);
            // A parent that is not in the list ends the climb, and the task is then listed itself.
            if (!parent)
                break;
            if (parent->status == QLatin1String("open") && parent->deadline) {
                coveredAbove = true;
                break;
            }
            // The climb goes on past a parent that is done or has no deadline: an open grandparent
            // with a deadline still covers the task.
            parentId = parent->parentId;
        }
        if (coveredAbove)
            continue;
        items.append(OutlookItem{node->id, node->title, *node->deadline,
                                 tree.containerScore(*node).totalEstimate});
    }
    const WorkWindow window(*this);
    // Factor, clock and window are fixed once, so that all days of one outlook are measured
    // against the same moment.
    const double factor = throughput().previewFactor().value_or(1.0);
    const QDateTime now = DomainClock::now();
    const auto doable = [&window, factor, &now](const QDate &day) -> qint64 {
        return window.doableMinutesOn(day, now, factor);
    };
    return insights::computeOutlook(items, doable, openMinutes, openTasks, now);
}

void AppState::_clearCapacityAndMeetings()
{
    // The summary is built from these stored days and its key does not include them, so both have
    // to go together.
    _workdayCapacity.clear();
    _throughputCache.reset();
    _throughputKey.reset();
    _invalidateFitting();
}

void AppState::_clearSignedOutExtras()
{
    // Forgets the session's choice, so the next question goes back to the stored preference.
    _throughputEnabled.reset();
    _capacityOutlineShown = false;
}
