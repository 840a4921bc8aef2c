// Onboarding: the hint queue, its memory on the device and in the account, and the example
// board of a new account.
#include "session/session_store.h"

#include "session/session_host.h"
#include "settings/store/settings_store.h"

#include "app_translations.h"
#include "preferences/preferences.h"
#include "services/supabase_service.h"
#include "store/state_log.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace {

// These names serve twice: through _userKey as keys on the device and unchanged as column names in
// the account. Renaming one loses touch with what is stored in both places.
const QString kHintsSeen = QStringLiteral("onboarding_hints_seen");
const QString kDemoSeeded = QStringLiteral("onboarding_demo_seeded");
const QString kDemoNodeIds = QStringLiteral("onboarding_demo_node_ids");

// A QSet has no fixed iteration order; sorting makes equal sets produce equal stored lists.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// One row of the example board. The key selects the texts, so "today" reads "demo_today_title" and
// "demo_today_body". dueInDays counts from the start of today, and none leaves the task without a
// date; deadline reuses that due date.
struct ExampleTask
{
    const char *key;
    qint64 stars;
    qint64 estimateMin;
    std::optional<int> dueInDays;
    bool deadline;
    qint64 deferCount;
    bool hold;
    bool hardStart;
};

// Overdue, postponed, today, hard start and paused: one task for each ranking rule.
const ExampleTask kExampleTasks[] = {
    {"overdue", 2, 30, -1, true, 0, false, false},
    {"deferred", 1, 45, 0, false, 3, false, false},
    {"today", 0, 15, 0, false, 0, false, false},
    {"hardstart", 1, 60, 7, false, 0, false, true},
    {"hold", 0, 90, std::nullopt, false, 0, true, false},
};

} // namespace

// Resets the state in memory only; what the device and the account hold stays. Clearing
// _demoSeedingTried lets maybeSeedDemoBoard make a new attempt.
void SessionStore::_clearOnboardingState()
{
    _activeHint.reset();
    _queuedHint.reset();
    _seenHints.clear();
    _hintsSuppressed = false;
    _onboardingDemoSeeded = false;
    _onboardingDemoNodeIds.clear();
    _demoSeedingTried = false;
}

// One hint is shown and at most one waits. The waiting place goes to the first hint that asks; a
// hint that was not shown is not marked as seen and can be raised again later.
void SessionStore::raiseHint(const QString &hintId)
{
    if (_hintsSuppressed || _seenHints.contains(hintId))
        return;
    if (!_activeHint) {
        _showHint(hintId);
        return;
    }
    if (!_queuedHint)
        _queuedHint = hintId;
    qCDebug(lcStateSession).noquote() << "Hint " + hintId + " queued behind " + *_activeHint + ".";
}

// A hint counts as seen when it appears, not when it is dismissed, so it does not return if the
// program ends while it is open. The account write is not awaited: the task runs on by itself and
// a slow network does not hold up the hint.
void SessionStore::_showHint(const QString &hintId)
{
    _activeHint = hintId;
    QSet<QString> seen = _seenHints;
    seen.insert(hintId);
    _seenHints = seen;
    notify(StateAspect::Onboarding);
    _storeOnboardingOnDevice(OnboardingSeenHints);
    _saveOnboardingCloud();
}

void SessionStore::dismissHint(const QString &hintId)
{
    if (_activeHint != hintId)
        return;
    _activeHint.reset();
    // The queue is emptied before the next hint shows, so the place is free again. The seen check
    // is repeated because merging the account's state may have marked the waiting hint meanwhile.
    // _showHint notifies by itself, hence the early return.
    const std::optional<QString> next = std::exchange(_queuedHint, std::nullopt);
    if (next && !_seenHints.contains(*next)) {
        _showHint(*next);
        return;
    }
    notify(StateAspect::Onboarding);
}

// The parts are bits that can be combined: OnboardingDemoSeeded | OnboardingDemoIds writes the
// flag and the ids and leaves the seen hints alone. An empty id list removes its key instead of
// storing an empty list.
void SessionStore::_storeOnboardingOnDevice(int parts)
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return;
    if (parts & OnboardingSeenHints)
        prefs->setStringList(_userKey(kHintsSeen), sorted(_seenHints));
    if (parts & OnboardingDemoSeeded)
        prefs->setBool(_userKey(kDemoSeeded), _onboardingDemoSeeded);
    if ((parts & OnboardingDemoIds) && !_onboardingDemoNodeIds.isEmpty())
        prefs->setStringList(_userKey(kDemoNodeIds), _onboardingDemoNodeIds);
    else if (parts & OnboardingDemoIds)
        prefs->remove(_userKey(kDemoNodeIds));
}

// Sends all three columns each time, whichever one changed. No member is used after the await,
// which matters because _showHint starts this without waiting for it. A failure is only logged.
QCoro::Task<> SessionStore::_saveOnboardingCloud()
{
    if (!_service)
        co_return;
    QJsonObject columns;
    columns.insert(kHintsSeen, QJsonArray::fromStringList(sorted(_seenHints)));
    columns.insert(kDemoSeeded, _onboardingDemoSeeded);
    columns.insert(kDemoNodeIds, QJsonArray::fromStringList(_onboardingDemoNodeIds));
    const Result<void> saved = co_await _service->saveUserPreferences(columns);
    if (!saved)
        qCDebug(lcStateSession).noquote()
            << "Onboarding: could not save state to the account (" + saved.error().text + ").";
}

// The device's values replace those in memory first, and the account's are then merged into them.
// Without a preferences store the merge starts from what memory holds.
QCoro::Task<> SessionStore::loadOnboardingState()
{
    if (Preferences *prefs = _prefsOrNull()) {
        const QStringList seen = prefs->getStringList(_userKey(kHintsSeen)).value_or(QStringList());
        _seenHints = QSet<QString>(seen.cbegin(), seen.cend());
        _onboardingDemoNodeIds =
            prefs->getStringList(_userKey(kDemoNodeIds)).value_or(QStringList());
        _onboardingDemoSeeded = prefs->getBool(_userKey(kDemoSeeded)).value_or(false);
        // The demo banner shows once the ids are known, on a board loaded before them.
        notify(StateAspect::Onboarding);
    }
    co_await _mergeCloudOnboardingState();
}

// Merging only adds. Seen hints are united, so "a", "b" on the device and "b", "c" in the account
// give all three; the seeded flag can turn on but not off; the account's ids are used only if none
// are known here.
QCoro::Task<> SessionStore::_mergeCloudOnboardingState()
{
    SupabaseService *service = _service;
    const std::optional<AuthUser> user = service ? service->currentUser() : std::nullopt;
    if (!user)
        co_return;
    QPointer<SessionStore> self(this);
    // An answer that arrives after the epoch has moved on is dropped, so it cannot mix into state
    // that belongs to a later load.
    const int epoch = _scope.epoch();
    const Result<std::optional<QJsonObject>> row = co_await service->loadUserPreferences(user->id);
    if (!self || _scope.epoch() != epoch || !row || !row.value())
        co_return;
    const QJsonObject &columns = *row.value();
    QSet<QString> seen = _seenHints;
    for (const QString &hint : _stringList(columns.value(kHintsSeen)))
        seen.insert(hint);
    _seenHints = seen;
    // Only a real JSON true counts; a missing column, null or a text leaves the flag as it is.
    if (columns.value(kDemoSeeded) == QJsonValue(true))
        _onboardingDemoSeeded = true;
    const QStringList cloudIds = _stringList(columns.value(kDemoNodeIds));
    if (_onboardingDemoNodeIds.isEmpty() && !cloudIds.isEmpty())
        _onboardingDemoNodeIds = cloudIds;
    notify(StateAspect::Onboarding);
}

// Anything but an array gives an empty list. Entries that are not texts are converted, so 5
// becomes "5" and true becomes "true"; null, arrays and objects become empty texts, which keeps
// the number of entries.
QStringList SessionStore::_stringList(const QJsonValue &value)
{
    QStringList list;
    if (!value.isArray())
        return list;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isString())
            list.append(entry.toString());
        else if (entry.isDouble())
            list.append(QString::number(entry.toDouble()));
        else if (entry.isBool())
            list.append(entry.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else
            list.append(QString());
    }
    return list;
}

// Leaving early for a missing workspace or an unfinished load does not use up the attempt, so a
// later call can still seed. Past those checks there is one attempt until the onboarding state is
// cleared.
QCoro::Task<> SessionStore::maybeSeedDemoBoard()
{
    if (_demoSeedingTried)
        co_return;
    if (_scope.workspaceId().isEmpty()) {
        qCDebug(lcStateSession).noquote() << "Onboarding: no active workspace, not seeding.";
        co_return;
    }
    // A board whose nodes could not be read is not an empty board.
    if (_host.sessionLoading() || !_host.activeNodesRead())
        co_return;
    // Set before the first await, so that a second call arriving while this one is suspended
    // returns at once instead of seeding twice.
    _demoSeedingTried = true;
    const int epoch = _scope.epoch();
    QPointer<SessionStore> self(this);
    // The stored state has to be read before deciding, because the account may already be marked
    // as seeded from another device.
    co_await loadOnboardingState();
    if (!self || _scope.epoch() != epoch)
        co_return;
    if (!_prefsOrNull())
        qCDebug(lcStateSession).noquote()
            << "Onboarding: preferences unavailable (no store), seeding anyway.";
    if (_onboardingDemoSeeded) {
        qCDebug(lcStateSession).noquote() << "Onboarding: already seeded for this account.";
        co_return;
    }
    SupabaseService *service = _service;
    if (service && service->isGuestSession() && _host.heldNodes().isEmpty()) {
        co_await _seedGuestBoard();
        co_return;
    }
    // A board with nodes of its own is marked as seeded without getting examples, so they do not
    // turn up later when the user empties it.
    if (!_host.heldNodes().isEmpty()) {
        qCDebug(lcStateSession).noquote() << "Onboarding: board is not empty, marking as seeded.";
        _onboardingDemoSeeded = true;
        _storeOnboardingOnDevice(OnboardingDemoSeeded);
        co_await _saveOnboardingCloud();
        co_return;
    }
    co_await _seedExampleBoard();
}

QCoro::Task<> SessionStore::_seedExampleBoard()
{
    const QDateTime now = DomainClock::now();
    const QDateTime today = local_calendar::startOfDay(now);
    const QString stamp = QString::number(now.toMSecsSinceEpoch());
    const QString lang = _settings.isGerman() ? QStringLiteral("de") : QStringLiteral("en");
    const int epoch = _scope.epoch();
    QPointer<SessionStore> self(this);

    // raiseHint ignores hints while this is set, so adding the examples does not trigger any. Each
    // path on which the store still exists must clear it again, or hints stay off.
    _hintsSuppressed = true;
    QStringList ids;
    // The bound must match the number of rows in kExampleTasks.
    for (int i = 0; i < 5; ++i) {
        const ExampleTask &row = kExampleTasks[i];
        const QString key = QStringLiteral("demo_") + QLatin1String(row.key);
        // The shared time stamp sets this run's ids apart from earlier ones, and the index sets
        // the five tasks apart from each other.
        Node node(QStringLiteral("node-demo-") + stamp + u'-' + QString::number(i),
                  AppTranslations::get(key + QStringLiteral("_title"), lang));
        node.body = AppTranslations::get(key + QStringLiteral("_body"), lang);
        node.createdAt = node.updatedAt = node.touchedAt = now;
        node.sortOrder = i;
        node.stars = row.stars;
        node.estimateMin = row.estimateMin;
        // A value of -1 gives yesterday and 7 gives a week from today. The deadline is copied
        // afterwards because it takes its value from the due date.
        if (row.dueInDays)
            node.dueDate = local_calendar::addDays(today, *row.dueInDays);
        if (row.deadline)
            node.deadline = node.dueDate;
        node.deferCount = row.deferCount;
        node.hold = row.hold;
        node.hardStart = row.hardStart;
        ids.append(node.id);
        co_await _host.addExampleNode(node);
        if (!self)
            co_return;
        if (_scope.epoch() != epoch) {
            // Signed out meanwhile: the next account starts afresh.
            _hintsSuppressed = false;
            co_return;
        }
    }
    _hintsSuppressed = false;
    // The ids and the flag are recorded only after all tasks were added, so a run cut short by a
    // new epoch leaves no mark of a finished seeding.
    _onboardingDemoNodeIds = ids;
    _onboardingDemoSeeded = true;
    qCDebug(lcStateSession).noquote()
        << "Onboarding: seeded " + QString::number(ids.size()) + " example tasks.";
    _storeOnboardingOnDevice(OnboardingDemoSeeded | OnboardingDemoIds);
    co_await _saveOnboardingCloud();
    if (self)
        notify(state_aspects::board | StateAspect::Onboarding);
}

// The caller has checked that a service exists. The service creates the items itself, so the board
// must be reloaded to show them; the reload also runs after a failure, which leaves the seeded
// flag unset.
QCoro::Task<> SessionStore::_seedGuestBoard()
{
    _hintsSuppressed = true;
    QPointer<SessionStore> self(this);
    const Result<int> made = co_await _service->seedGuestBoard(
        _settings.isGerman() ? QStringLiteral("de") : QStringLiteral("en"));
    if (!self)
        co_return;
    if (made) {
        qCDebug(lcStateSession).noquote()
            << "Onboarding: seeded guest board with " + QString::number(made.value()) + " items.";
        _onboardingDemoSeeded = true;
    } else {
        _reportError(QStringLiteral("_seedGuestBoard"), made.error().text);
    }
    _hintsSuppressed = false;
    co_await _host.reloadUserDataSilently();
}

// True while at least one recorded example is still held; with five ids and four of them deleted
// it still holds.
bool SessionStore::demoBoardActive() const
{
    return std::any_of(_onboardingDemoNodeIds.cbegin(), _onboardingDemoNodeIds.cend(),
                       [this](const QString &id) { return _host.heldNodes().contains(id); });
}

QCoro::Task<> SessionStore::clearDemoBoard()
{
    // The loop runs over a copy because the member can change during the awaited deletions. The
    // ids are forgotten only after the loop, then on the device and in the account.
    const QStringList ids = _onboardingDemoNodeIds;
    QPointer<SessionStore> self(this);
    for (const QString &id : ids) {
        // Examples the user deleted already are skipped.
        if (!_host.heldNodes().contains(id))
            continue;
        co_await _host.deleteExampleNode(id);
        if (!self)
            co_return;
    }
    _onboardingDemoNodeIds.clear();
    notify(state_aspects::board | StateAspect::Onboarding);
    _storeOnboardingOnDevice(OnboardingDemoIds);
    co_await _saveOnboardingCloud();
}

// Only the ids are forgotten; the tasks stay as ordinary nodes and the seeded flag remains, so no
// new examples are added. The account's ids must be emptied too, or the next merge would bring
// them back to a device that has none.
QCoro::Task<> SessionStore::keepDemoBoard()
{
    _onboardingDemoNodeIds.clear();
    notify(state_aspects::board | StateAspect::Onboarding);
    _storeOnboardingOnDevice(OnboardingDemoIds);
    co_await _saveOnboardingCloud();
}
