/*
 * Drives a SyncCoordinator through writes that succeed, fail or hang, and checks what it keeps in
 * memory, what it leaves in storage, whether its periodic replay runs and what its signals report.
 * Scripts decide how a write ends, tests cause the ticks themselves through ManualSyncTimers, and
 * a change of _user followed by currentUserChanged() plays signing in or out. A test that needs an
 * old queue puts it in storage before start(), which is where the coordinator picks it up.
 * restart() replaces the coordinator but keeps preferences, scripts and the replay log, so it
 * plays a new run of the program.
 */
#include "await_task.h"
#include "client/data_api_error.h"
#include "manual_sync_timers.h"
#include "preferences/preferences.h"
#include "sync/pending_writes_store.h"
#include "sync/sync_coordinator.h"
#include "test_registry.h"
#include "json/json_type_error.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using test_support::awaitTask;

namespace {

// Holds a run open until the test lets it end.
class Gate : public QObject
{
    Q_OBJECT

signals:
    void opened();
};

// A write that fails its first `failures` runs, then succeeds; with a gate, each run waits for
// it first.
struct Script
{
    // A guarded write is tried twice, so 2 is the smallest value that makes guard() itself fail;
    // the first replay of that same script is run 3 and succeeds.
    int failures = 0;
    // Chooses the kind of failure: true gives status 0, which turns the coordinator offline, false
    // gives a 500, which leaves it online.
    bool noResponse = false;
    // Counted before the gate, so a test can see that a run has begun while it is still held.
    int runs = 0;
    Gate *gate = nullptr;
    // Counts the runs that were let through the gate; without a gate it stays 0, whatever the
    // number of runs.
    int passedGate = 0;
};

// The returned function shares the script instead of copying it, so the run count goes on through
// the first attempt, the retry and later replays, and a test can change the script after handing
// it over.
SyncCoordinator::Write scripted(std::shared_ptr<Script> script)
{
    return [script]() -> QCoro::Task<Result<void>> {
        ++script->runs;
        if (script->gate) {
            co_await qCoro(script->gate, &Gate::opened);
            ++script->passedGate;
        }
        // With failures at 2, runs 1 and 2 fail and run 3 succeeds. The run number in the refusal
        // message lets a test tell which attempt's failure it was given.
        if (script->runs <= script->failures) {
            if (script->noResponse)
                co_return BackendFailure::of(
                    DataApiError(QStringLiteral("Connection refused"), 0, {}));
            co_return BackendFailure::of(DataApiError(
                QStringLiteral("refused run %1").arg(script->runs), 500, QStringLiteral("XX000")));
        }
        co_return Result<void>();
    };
}

// The message of the failure the guard answered; empty when it succeeded.
QString errorOf(const Result<void> &result)
{
    return result ? QString() : result.error().message;
}

// What the application state hears from the coordinator's signals.
struct Reports
{
    // Entries have the form "kind message", such as "deleteNode refused run 6".
    QStringList failures;
    QList<int> confirmations;
};

} // namespace

// Fixture shared by the tests below. Preferences and store live as long as the object, while
// init() gives a test or data row an empty queue and a coordinator that is not yet started.
class TestSyncCoordinator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString _user;
    // Replays by the payload's "id" (or first of "ids"); a missing script replays at once.
    QHash<QString, std::shared_ptr<Script>> _scripts;
    // Keys in the order their replays were sent, failed ones included. First attempts and retries
    // made by guard() do not appear here, nor do replays of a write function the coordinator still
    // holds from guard().
    QStringList _replayed;
    // Not owned: the coordinator holds the timers, so this pointer is good only until the next
    // restart().
    ManualSyncTimers *_timers = nullptr;
    // Declared in the order they are built on one another, so destruction runs the other way:
    // coordinator, then store, then preferences.
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<PendingWritesStore> _store;
    std::unique_ptr<SyncCoordinator> _sync;
    Reports _host;

    // Creates a script without failures on first use. The reference points into the hash and may
    // not outlive the next insertion; callers use it at once.
    std::shared_ptr<Script> &script(const QString &key)
    {
        auto &slot = _scripts[key];
        if (!slot)
            slot = std::make_shared<Script>();
        return slot;
    }

    // A coordinator as the program makes one at start: a new object over the same stored queue.
    SyncCoordinator &restart()
    {
        // The old coordinator goes before the new one is built, so two of them never work on the
        // same stored queue. _timers dangles from here until it is set again below.
        _sync.reset();
        auto timers = std::make_unique<ManualSyncTimers>();
        _timers = timers.get();
        auto replay = [this](const QString &kind, const QJsonObject &payload) {
            // An empty Write tells the coordinator that this kind has no replay. insertEdge takes
            // this path, and the tests rely on it being neither queued nor kept.
            if (kind != "upsertNode" && kind != "deleteNode" && kind != "deleteNodes" &&
                kind != "deleteNodeComment")
                return SyncCoordinator::Write();
            // A payload with ids ["n1", "n2"] is filed under "n1"; one with only an id is filed
            // under that id.
            const QString key = payload.contains("ids")
                                    ? payload.value("ids").toArray().first().toString()
                                    : payload.value("id").toString();
            // The script is looked up when the replay is made, but it is shared, so a gate or
            // failure count set on it later still takes effect.
            const SyncCoordinator::Write run = scripted(script(key));
            return SyncCoordinator::Write([this, key, run]() {
                // Logged when the replay is sent, before its outcome is known, so a held or
                // failing replay shows up too.
                _replayed.append(key);
                return run();
            });
        };
        // The user is passed as a function that reads _user when called. Tests therefore set _user
        // first and then call currentUserChanged().
        _sync = std::make_unique<SyncCoordinator>(
            *_store, replay, [this] { return _user; }, std::move(timers));
        // Emptied so that the reports hold only what the new coordinator says.
        _host = Reports();
        connect(_sync.get(), &SyncCoordinator::permanentFailure, this,
                [this](const QString &kind, const BackendFailure &failure) {
                    _host.failures.append(kind + u' ' + failure.message);
                });
        connect(_sync.get(), &SyncCoordinator::drained, this,
                [this](int count) { _host.confirmations.append(count); });
        return *_sync;
    }

    // Writes to storage behind the coordinator's back; a coordinator that has already started does
    // not notice.
    void storeQueue(const QList<PersistedWrite> &writes) { _store->saveAll(writes); }
    // Reads the raw JSON from the preferences, not through the store, so the tests also pin the
    // stored field names. A missing key gives an empty array, the same as an empty queue.
    QJsonArray storedQueue() const
    {
        const auto text = _prefs->getString(PendingWritesStore::storageKey);
        return text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
    }
    // For "n1" this gives id "op-n1", payload {"id": "n1", "title": "t n1"} and user "u1".
    static PersistedWrite upsert(const QString &nodeId, const QString &user = "u1")
    {
        return PersistedWrite("op-" + nodeId, "upsertNode",
                              QJsonObject{{"id", nodeId}, {"title", "t " + nodeId}}, user);
    }

    // A guarded write the way the service's node writes make one.
    QCoro::Task<Result<void>> guardedUpsert(const QJsonObject &node, std::shared_ptr<Script> s)
    {
        // The node id is the key by which a newer write finds an older queued one, and the whole
        // node is the payload that a replay after a restart is made from.
        return _sync->guard(scripted(std::move(s)), "upsertNode",
                            {.dedupeKey = node.value("id").toString(), .persistPayload = node});
    }

private slots:
    void initTestCase();
    void init();
    void guardRetriesOnceAfter400ms_data();
    void guardRetriesOnceAfter400ms();
    void failedWriteJoinsQueueOnlyWhenReplayable_data();
    void failedWriteJoinsQueueOnlyWhenReplayable();
    void queuedWriteSurvivesRestartAndReplaysOnTicks();
    void sixthFailedReplayGivesUp_data();
    void sixthFailedReplayGivesUp();
    void otherUsersWritesWaitForTheirUser();
    void writeWaitsForTheUserItBeganUnder();
    void unansweredWriteIsKeptAtQuit();
    void newerWriteSupersedesQueuedOne();
    void latestNodeWriteSupersedesTheOtherKind_data();
    void latestNodeWriteSupersedesTheOtherKind();
    void replayOvertakenByNewerWriteCountsOnce_data();
    void replayOvertakenByNewerWriteCountsOnce();
    void pendingNodeWritesForTheOverlay();
    void startRunsOnceAndEmptyQueueStaysIdle();
};

// Runs once before all tests; the directory is checked first because the preferences file is
// created inside it.
void TestSyncCoordinator::initTestCase()
{
    QVERIFY(_dir.isValid());
    _prefs = std::make_unique<Preferences>(_dir.filePath("prefs.ini"));
    _store = std::make_unique<PendingWritesStore>(*_prefs);
}

// Runs before each test and each data row. Storage is cleared before restart() so that nothing
// queued by an earlier test reaches the new coordinator; start() is left to the test, which may
// want to fill the queue first.
void TestSyncCoordinator::init()
{
    _prefs->remove(PendingWritesStore::storageKey);
    _user = "u1";
    _scripts.clear();
    _replayed.clear();
    restart();
}

void TestSyncCoordinator::guardRetriesOnceAfter400ms_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("error");
    QTest::newRow("first attempt succeeds") << 0 << 1 << QString();
    QTest::newRow("retry succeeds") << 1 << 2 << QString();
    // The message ends in 2, so this row fails if guard() hands back the first attempt's failure.
    QTest::newRow("both fail: the second failure") << 2 << 2 << "refused run 2";
}

void TestSyncCoordinator::guardRetriesOnceAfter400ms()
{
    QFETCH(int, failures);
    QFETCH(int, runs);
    QFETCH(QString, error);
    // A queued write is there from the beginning, so the final counts of 1 show that the guarded
    // write neither joined the queue nor removed anything from it.
    storeQueue({upsert("n9")});
    _sync->start();
    auto s = std::make_shared<Script>(Script{failures, false, 0});

    // Without a payload a failed write never joins the queue.
    QCOMPARE(errorOf(awaitTask(_sync->guard(scripted(s), "upsertNode"))), error);
    QCOMPARE(s->runs, runs);
    // A single 400 ms entry proves both the delay and that there was only one retry; a first
    // success must not sleep at all.
    QCOMPARE(_timers->sleeps, failures > 0 ? QList<std::chrono::milliseconds>{400ms}
                                           : QList<std::chrono::milliseconds>{});
    QCOMPARE(_sync->pendingCount(), 1);
    QCOMPARE(storedQueue().size(), 1);
    QVERIFY(!_sync->isOffline()); // refused, not unreachable
}

void TestSyncCoordinator::failedWriteJoinsQueueOnlyWhenReplayable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("queued");
    const QJsonObject node{{"id", "n1"}};
    QTest::newRow("node upsert") << "upsertNode" << node << "u1" << true;
    QTest::newRow("many deletes") << "deleteNodes" << QJsonObject{{"ids", QJsonArray{"n1"}}} << "u1"
                                  << true;
    QTest::newRow("comment delete") << "deleteNodeComment" << node << "u1" << true;
    // Same payload and user as the queued upsert row; only the kind differs, for which the replay
    // factory returns an empty Write.
    QTest::newRow("relation insert cannot be replayed") << "insertEdge" << node << "u1" << false;
    // The kind can be replayed, but a queued write belongs to a user and here there is none.
    QTest::newRow("nobody signed in") << "upsertNode" << node << "" << false;
}

void TestSyncCoordinator::failedWriteJoinsQueueOnlyWhenReplayable()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, user);
    QFETCH(bool, queued);
    _user = user;
    _sync->start();
    QSignalSpy offline(_sync.get(), &SyncCoordinator::offlineChanged);
    // Both attempts end without a response, so guard() gives up and the write has to be queued or
    // dropped.
    auto s = std::make_shared<Script>(Script{2, true, 0});

    const QString error =
        errorOf(awaitTask(_sync->guard(scripted(s), kind, {.persistPayload = payload})));
    // The caller hears the failure either way.
    QCOMPARE(error, "Connection refused");
    QVERIFY(_sync->isOffline());
    // Two attempts failed, yet the change to offline is announced once.
    QCOMPARE(offline.count(), 1);
    QCOMPARE(_sync->pendingCount(), queued ? 1 : 0);
    // The periodic timer runs only when there is something to replay; being offline alone does not
    // start it.
    QCOMPARE(_timers->periodicActive(), queued);
    const QJsonArray stored = storedQueue();
    QCOMPARE(stored.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(_timers->periodicInterval, 25000ms);
        const QJsonObject write = stored.first().toObject();
        QCOMPARE(write.value("kind").toString(), kind);
        QCOMPARE(write.value("payload").toObject(), payload);
        QCOMPARE(write.value("user_id").toString(), user);
    }
}

void TestSyncCoordinator::queuedWriteSurvivesRestartAndReplaysOnTicks()
{
    _sync->start();
    const QJsonObject node{{"id", "n1"}, {"title", "offline edit"}};
    QVERIFY(!errorOf(awaitTask(guardedUpsert(node, std::make_shared<Script>(Script{2, true, 0}))))
                 .isEmpty());
    QCOMPARE(_sync->pendingCount(), 1);

    // The program ends while still offline; the next run finds the write in storage.
    script("n1")->failures = 2;
    script("n1")->noResponse = true;
    SyncCoordinator &sync = restart();
    sync.start();
    QCOMPARE(sync.pendingCount(), 1);
    QCOMPARE(sync.pendingNodeUpserts(), QList<QJsonObject>{node});
    QVERIFY(_timers->periodicActive());
    QCOMPARE(_timers->periodicInterval, 25000ms);
    QVERIFY(_replayed.isEmpty()); // the first replay waits for the first tick

    _timers->tick(); // 25 s
    _timers->tick(); // 50 s
    QCOMPARE(_replayed, QStringList({"n1", "n1"}));
    QCOMPARE(sync.pendingCount(), 1);
    QVERIFY(sync.isOffline());
    QVERIFY(_host.confirmations.isEmpty());

    _timers->tick(); // 75 s: the backend answers again
    QCOMPARE(_replayed.size(), 3);
    QCOMPARE(sync.pendingCount(), 0);
    QVERIFY(!sync.isOffline());
    QCOMPARE(storedQueue(), QJsonArray());
    QVERIFY(!_timers->periodicActive());
    // The number is the count of synced writes, not of attempts: three replays of one write give a
    // single report of 1.
    QCOMPARE(_host.confirmations, QList<int>{1});
    QVERIFY(_host.failures.isEmpty());
}

void TestSyncCoordinator::sixthFailedReplayGivesUp_data()
{
    QTest::addColumn<bool>("oneReplays");
    QTest::addColumn<QList<int>>("confirmations");
    QTest::newRow("one replays, one given up") << true << QList<int>{1};
    QTest::newRow("every write given up: no confirmation") << false << QList<int>{};
}

void TestSyncCoordinator::sixthFailedReplayGivesUp()
{
    QFETCH(bool, oneReplays);
    QFETCH(QList<int>, confirmations);
    // w2 can be replayed but keeps failing, and w3 is of a kind without a replay, so w3 is missing
    // from the pending counts below.
    QList<PersistedWrite> stored{
        PersistedWrite("w2", "deleteNode", QJsonObject{{"id", "bad"}}, "u1"),
        PersistedWrite("w3", "insertEdge", QJsonObject{{"from_node", "a"}}, "u1")};
    if (oneReplays)
        stored.prepend(upsert("good"));
    storeQueue(stored);
    // Far more failures than the coordinator will try, so giving up is the only way w2 can leave
    // the queue.
    script("bad")->failures = 100;
    restart().start();
    QCOMPARE(_sync->pendingCount(), oneReplays ? 2 : 1);

    _timers->tick();
    QCOMPARE(_sync->pendingCount(), 1);
    // The write without a replay leaves storage at the first publication.
    QCOMPARE(storedQueue().size(), 1);
    QCOMPARE(storedQueue().first().toObject().value("id").toString(), "w2");
    // Ticks 2 to 5 bring the failed replays to five, which must still pass without a report.
    for (int tick = 2; tick <= 5; ++tick)
        _timers->tick();
    QVERIFY(_host.failures.isEmpty());

    _timers->tick(); // the sixth replay
    QCOMPARE(script("bad")->runs, 6);
    QCOMPARE(_host.failures, QStringList{"deleteNode refused run 6"});
    QCOMPARE(_sync->pendingCount(), 0);
    QCOMPARE(storedQueue(), QJsonArray());
    QVERIFY(!_timers->periodicActive());
    // Only writes that reached the backend are counted: with "good" in the queue the report is 1
    // although two writes left it, and without it there is no report at all.
    QCOMPARE(_host.confirmations, confirmations);
    // One more tick shows that the write given up is neither sent again nor reported twice.
    _timers->tick();
    QCOMPARE(script("bad")->runs, 6);
    QCOMPARE(_host.failures.size(), 1);
}

void TestSyncCoordinator::otherUsersWritesWaitForTheirUser()
{
    // Both users' writes lie in the same stored queue; the pending count and the node upserts show
    // only those of the current user.
    storeQueue({upsert("mine", "u1"), upsert("theirs", "u2")});
    _sync->start();
    QCOMPARE(_sync->pendingCount(), 1);
    QCOMPARE(_sync->pendingNodeUpserts().size(), 1);
    QCOMPARE(_sync->pendingNodeUpserts().first().value("id").toString(), "mine");

    _timers->tick();
    QCOMPARE(_replayed, QStringList{"mine"});
    QCOMPARE(_host.confirmations, QList<int>{1});
    // u2's write stays stored, and the replay rests while nobody can send it.
    QCOMPARE(storedQueue().size(), 1);
    QCOMPARE(storedQueue().first().toObject().value("user_id").toString(), "u2");
    QVERIFY(!_timers->periodicActive());

    // With nobody signed in there is nothing to count or replay, but u2's write has to survive
    // this step to be found below.
    _user.clear();
    _sync->currentUserChanged();
    QVERIFY(!_timers->periodicActive());
    QCOMPARE(_sync->pendingCount(), 0);

    _user = "u2";
    _sync->currentUserChanged();
    QCOMPARE(_sync->pendingCount(), 1);
    QVERIFY(_timers->periodicActive());
    _timers->tick();
    QCOMPARE(_replayed, QStringList({"mine", "theirs"}));
    QCOMPARE(storedQueue(), QJsonArray());
}

void TestSyncCoordinator::writeWaitsForTheUserItBeganUnder()
{
    _sync->start();
    Gate gate;
    auto s = std::make_shared<Script>(Script{2, true, 0, &gate});
    const QJsonObject node{{"id", "n1"}};
    // The first run starts under u1 and stops at the gate, so the sign-out below falls in the
    // middle of the write.
    auto write = guardedUpsert(node, s);
    // Signed out while the write is on its way; it fails after the session ended.
    _user.clear();
    _sync->currentUserChanged();
    emit gate.opened();
    // The retry has to be waiting at the gate before it is opened again; a signal emitted earlier
    // would reach nobody and the write would hang.
    QTRY_COMPARE(s->runs, 2);
    emit gate.opened();
    QCOMPARE(errorOf(awaitTask(std::move(write))), "Connection refused");
    // Stored under u1, who began the write, not under the empty user at the time of failure; it
    // stays out of the pending count until u1 is back.
    QCOMPARE(storedQueue().size(), 1);
    QCOMPARE(storedQueue().first().toObject().value("user_id").toString(), "u1");
    QCOMPARE(_sync->pendingCount(), 0);
    QVERIFY(!_timers->periodicActive());

    _user = "u1";
    _sync->currentUserChanged();
    QCOMPARE(_sync->pendingCount(), 1);
    _timers->tick();
    emit gate.opened();
    // The third run lands on the test's own script, not on the factory's script for "n1": within
    // one program run the coordinator replays the original function.
    QTRY_COMPARE(s->runs, 3);
    QTRY_COMPARE(_sync->pendingCount(), 0);
    QCOMPARE(storedQueue(), QJsonArray());
}

void TestSyncCoordinator::unansweredWriteIsKeptAtQuit()
{
    _sync->start();
    Gate gate;
    auto hanging = std::make_shared<Script>(Script{0, false, 0, &gate});
    auto write = guardedUpsert(QJsonObject{{"id", "n1"}}, hanging);
    auto answered = guardedUpsert(QJsonObject{{"id", "n2"}}, std::make_shared<Script>());
    QVERIFY(!errorOf(awaitTask(std::move(answered))).size());
    // n1 is still waiting at its gate and n2 has been answered, so only n1 may be written to
    // storage.
    _sync->persistUnconfirmed();
    QCOMPARE(storedQueue().size(), 1);
    QCOMPARE(storedQueue().first().toObject().value("user_id").toString(), "u1");

    // The next start sends it again.
    restart().start();
    QCOMPARE(_sync->pendingCount(), 1);
    _timers->tick();
    QCOMPARE(_replayed, QStringList{"n1"});
    QCOMPARE(storedQueue(), QJsonArray());
    // Lets the held first run end; the coordinator that started it was destroyed by restart()
    // above.
    emit gate.opened();
}

void TestSyncCoordinator::newerWriteSupersedesQueuedOne()
{
    storeQueue({upsert("n1")});
    _sync->start();

    // A write of another kind under the same key leaves the queued upsert alone.
    QVERIFY(awaitTask(_sync->guard(scripted(std::make_shared<Script>()), "deleteNodeComment",
                                   {.dedupeKey = QStringLiteral("n1")})));
    QCOMPARE(_sync->pendingCount(), 1);

    // Written again while the backend refuses: the newer payload replaces the queued one.
    const QJsonObject newer{{"id", "n1"}, {"title", "newer"}};
    // Both attempts are refused with a 500. The new payload takes the place of the queued one, so
    // the queue still has one entry.
    errorOf(awaitTask(guardedUpsert(newer, std::make_shared<Script>(Script{2}))));
    QCOMPARE(_sync->pendingNodeUpserts(), QList<QJsonObject>{newer});
    QCOMPARE(storedQueue().size(), 1);
    QCOMPARE(storedQueue().first().toObject().value("payload").toObject(), newer);

    // A later successful write of the node makes the queued one needless: it counts as synced.
    const QJsonObject latest{{"id", "n1"}, {"title", "latest"}};
    QVERIFY(awaitTask(guardedUpsert(latest, std::make_shared<Script>())));
    QCOMPARE(_sync->pendingCount(), 0);
    QCOMPARE(storedQueue(), QJsonArray());
    // The queued write was never replayed, yet it is reported as synced because the later write of
    // the same node covers it.
    QCOMPARE(_host.confirmations, QList<int>{1});
    QVERIFY(!_timers->periodicActive());
    QVERIFY(_replayed.isEmpty());
}

void TestSyncCoordinator::latestNodeWriteSupersedesTheOtherKind_data()
{
    QTest::addColumn<QString>("queuedKind");
    QTest::addColumn<QString>("laterKind");
    QTest::newRow("edit queued, then deleted") << "upsertNode"
                                               << "deleteNode";
    QTest::newRow("delete queued, then brought back") << "deleteNode"
                                                      << "upsertNode";
}

void TestSyncCoordinator::latestNodeWriteSupersedesTheOtherKind()
{
    QFETCH(QString, queuedKind);
    QFETCH(QString, laterKind);
    // The queued payload is shaped like its kind; the later write carries only the key, since it
    // succeeds and need not be stored.
    const QJsonObject payload = queuedKind == "upsertNode"
                                    ? QJsonObject{{"id", "n1"}, {"title", "edited offline"}}
                                    : QJsonObject{{"id", "n1"}};
    storeQueue({PersistedWrite("op-n1", queuedKind, payload, "u1")});
    _sync->start();
    QCOMPARE(_sync->pendingCount(), 1);

    // Back online, the user's next write of the node succeeds; replaying the older queued one
    // afterwards would undo it.
    QVERIFY(awaitTask(_sync->guard(scripted(std::make_shared<Script>()), laterKind,
                                   {.dedupeKey = QStringLiteral("n1")})));
    QCOMPARE(_sync->pendingCount(), 0);
    QCOMPARE(storedQueue(), QJsonArray());
    QCOMPARE(_host.confirmations, QList<int>{1});
    // The tick proves that the older write is really gone and not just hidden from the count.
    _timers->tick();
    QVERIFY(_replayed.isEmpty());
}

void TestSyncCoordinator::replayOvertakenByNewerWriteCountsOnce_data()
{
    QTest::addColumn<bool>("newerSent");
    QTest::addColumn<QList<int>>("confirmations");
    // The second drain reports only the write queued after the first one.
    QTest::newRow("newer write sent during the replay") << true << QList<int>{1, 1};
    QTest::newRow("newer write queued during the replay") << false << QList<int>{1};
}

void TestSyncCoordinator::replayOvertakenByNewerWriteCountsOnce()
{
    QFETCH(bool, newerSent);
    QFETCH(QList<int>, confirmations);
    storeQueue({upsert("n1")});
    _sync->start();
    Gate gate;
    // Set after start(), which works because the replay shares this script. The newer writes below
    // use scripts of their own and do not wait at this gate.
    script("n1")->gate = &gate;
    _timers->tick(); // the stored write's replay is on its way
    QCOMPARE(_replayed, QStringList{"n1"});

    const QJsonObject newer{{"id", "n1"}, {"title", "newer"}};
    // With 0 failures the newer write is sent while the old replay is still held; with 2 it is
    // queued in place of the old one.
    errorOf(awaitTask(guardedUpsert(newer, std::make_shared<Script>(Script{newerSent ? 0 : 2}))));
    emit gate.opened(); // the old replay lands as well
    // The run count was already 1 when the replay was sent, so only passedGate shows that the old
    // replay has come through.
    QTRY_COMPARE(script("n1")->passedGate, 1);
    QCOMPARE(script("n1")->runs, 1);

    if (newerSent) {
        // Queues a second write so that there is another drain to look at. It must report 1; a 2
        // would mean that n1 was counted again.
        errorOf(awaitTask(
            guardedUpsert(QJsonObject{{"id", "n2"}}, std::make_shared<Script>(Script{2}))));
    }
    _timers->tick();
    QCOMPARE(_sync->pendingCount(), 0);
    QCOMPARE(_host.confirmations, confirmations);
}

void TestSyncCoordinator::pendingNodeWritesForTheOverlay()
{
    // One id is a number, so the list of deletes cannot be read as a whole.
    const QJsonObject bad{{"ids", QJsonArray{"n3", 4}}};
    storeQueue({upsert("n1"), PersistedWrite("w2", "deleteNode", QJsonObject{{"id", "n1"}}, "u1"),
                PersistedWrite("w3", "deleteNodes", QJsonObject{{"ids", QJsonArray{"n2"}}}, "u1"),
                PersistedWrite("w4", "deleteNodeComment", QJsonObject{{"id", "c1"}}, "u1")});
    _sync->start();
    // n1 is both edited and deleted in the queue, and it appears in both answers. Single and bulk
    // deletes are merged into one set, while the comment delete of c1 stays out.
    QCOMPARE(_sync->pendingNodeUpserts(), QList<QJsonObject>{upsert("n1").payload()});
    QCOMPARE(_sync->pendingNodeDeletes().value(), (QSet<QString>{"n1", "n2"}));

    storeQueue({PersistedWrite("w5", "deleteNodes", bad, "u1")});
    restart().start();
    // The answer holds no value, rather than a set with only the readable "n3".
    QVERIFY(!_sync->pendingNodeDeletes());
}

void TestSyncCoordinator::startRunsOnceAndEmptyQueueStaysIdle()
{
    _sync->start();
    QCOMPARE(_sync->pendingCount(), 0);
    QVERIFY(!_timers->periodicActive());

    // Stored after the first start(). If the second start() read the queue again, the pending
    // count would be 1.
    storeQueue({upsert("n1")});
    _sync->start();
    QCOMPARE(_sync->pendingCount(), 0);
    QVERIFY(!_timers->periodicActive());
    QVERIFY(_host.confirmations.isEmpty());
}

// The moc file is included below because classes with Q_OBJECT are declared in this source file
// itself.
WEXO_TEST_GUILESS_MAIN(TestSyncCoordinator)
#include "tst_sync_coordinator.moc"
