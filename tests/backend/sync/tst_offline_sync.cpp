// An edit made while the backend is out of reach waits in the stored queue, survives a restart of
// the program and reaches the backend once it answers again.
#include "backend_fixture.h"
#include "client/data_api_error.h"
#include "client/query_builder.h"
#include "manual_sync_timers.h"
#include "records/node.h"
#include "sync/guarded_node_writer.h"
#include "sync/node_write_requests.h"
#include "sync/pending_writes_store.h"
#include "sync/sync_coordinator.h"
#include "sync/sync_timers.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

// Both tests use one signed-in user and the queue text in the fixture's preferences. Each makes
// its own coordinators, and nothing is replayed on a timer until the test calls tick().
class TestOfflineSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // Workspace of the signed-up user, which the test nodes are filed under.
    QString _workspaceId;

    // Reads the preferences directly and not through the store, so it shows what a restart would
    // find. Missing or unreadable text gives an empty array, just like an empty queue.
    QJsonArray storedQueue() const
    {
        const auto text = _fx->prefs().getString(PendingWritesStore::storageKey);
        return text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
    }

    // The board tables come with their own part of the local backend; until then the replay has
    // nowhere to land.
    bool backendHasNodes() const
    {
        const Result<QJsonValue> answer =
            awaitTask(QueryBuilder::from("nodes").select("id").limit(1).execute(_fx->client()));
        // PGRST205 is PostgREST's code for a table it doesn't know. Other errors count as "table
        // present", so that they show up as failures in the test and don't skip it.
        return answer || answer.error().code != "PGRST205";
    }

    // A coordinator as the program's backend makes one, with time driven by hand.
    std::unique_ptr<SyncCoordinator> makeSync(ManualSyncTimers *timers)
    {
        BackendClient *client = &_fx->client();
        // Asked at each call, so the coordinator follows the user who is signed in at that moment.
        // Signed out gives an empty id.
        auto userId = [client] {
            const auto user = client->currentUser();
            return user ? user->id : QString();
        };
        // The coordinator takes ownership of the timers. The caller's plain pointer is for tick()
        // and the recorded values, and is valid only as long as the coordinator lives.
        return std::make_unique<SyncCoordinator>(_fx->backend->pendingWrites(),
                                                 node_write_requests::replays(*client), userId,
                                                 std::unique_ptr<SyncTimers>(timers));
    }

private slots:
    void initTestCase();
    void offlineEditIsQueuedAndStoredOnceBack();
    void queueLeftByAnEarlierRunReplays();
};

void TestOfflineSync::initTestCase()
{
    try {
        _fx = std::make_unique<BackendFixture>(true);
        ok(awaitTask(
            _fx->service().signUp(BackendFixture::uniqueEmail("offline"), "offline-pass-1", "en")));
        // The function returns the workspace id as a bare JSON string.
        _workspaceId =
            ok(awaitTask(QueryBuilder::rpc("ensure_personal_workspace").execute(_fx->client())))
                .toString();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QVERIFY(!_workspaceId.isEmpty());
}

void TestOfflineSync::offlineEditIsQueuedAndStoredOnceBack()
{
    auto *timers = new ManualSyncTimers;
    auto sync = makeSync(timers);
    sync->start();

    _fx->server.stop();
    Node edit(QUuid::createUuid().toString(QUuid::WithoutBraces), "Offline edit");
    edit.workspaceId = _workspaceId;
    const QString nodeId = edit.id;
    // The JSON form of the edit, held against the stored payload now and the reloaded one after
    // the restart.
    const QJsonObject node = edit.toJson();
    GuardedNodeWriter writer(_fx->client(), *sync);
    const Result<void> written = awaitTask(writer.upsertNode(edit));
    QVERIFY(!written);
    // Status 0 with noResponse means that no answer came. That is what sets this failure apart
    // from a refusal by the server.
    QCOMPARE(written.error().status, 0);
    QVERIFY(written.error().noResponse);
    // One pause of 400 ms was asked of the timers before the write was given up and left in the
    // queue.
    QCOMPARE(timers->sleeps, QList<std::chrono::milliseconds>{400ms});
    QVERIFY(sync->isOffline());
    QCOMPARE(sync->pendingCount(), 1);
    // The entry is in the preferences already, without a shutdown step, and it names the user who
    // made the edit.
    const QJsonObject stored = storedQueue().first().toObject();
    QCOMPARE(stored.value("payload").toObject(), node);
    QCOMPARE(stored.value("user_id").toString(), _fx->client().currentUser()->id);

    // The program is closed and opened again, still offline.
    timers = new ManualSyncTimers;
    // The new coordinator is built first, then the assignment destroys the old one with its
    // timers. That is why timers is pointed at the new object beforehand. The writer above was
    // built on the old coordinator and must not be used from here on.
    sync = makeSync(timers);
    QList<int> drained;
    connect(sync.get(), &SyncCoordinator::drained, this,
            [&drained](int count) { drained.append(count); });
    sync->start();
    QCOMPARE(sync->pendingCount(), 1);
    QCOMPARE(sync->pendingNodeUpserts(), QList<QJsonObject>{node});
    // Set up before the tick, since the restarted coordinator reports the lost connection only
    // after this attempt fails.
    QSignalSpy offline(sync.get(), &SyncCoordinator::offlineChanged);
    timers->tick();
    QVERIFY(offline.wait(10000));
    QVERIFY(sync->isOffline());
    // The failed replay must leave the write in the queue.
    QCOMPARE(sync->pendingCount(), 1);

    _fx->server.restart();
    // Asked only now because it needs a server that answers. While offline the error would have
    // another code and the check would say yes.
    if (!backendHasNodes())
        QSKIP("the local backend has no \"nodes\" table yet");
    QSignalSpy pending(sync.get(), &SyncCoordinator::pendingCountChanged);
    timers->tick();
    QVERIFY(pending.wait(10000));
    QCOMPARE(sync->pendingCount(), 0);
    QVERIFY(!sync->isOffline());
    // One signal for the whole queue, with the number of writes that went through.
    QCOMPARE(drained, QList<int>{1});
    QCOMPARE(storedQueue(), QJsonArray());
    // With nothing left to send, the periodic retry has to stop.
    QVERIFY(!timers->periodicActive());
    // Reads the row back from the backend, because an empty queue alone doesn't prove that the
    // edit arrived.
    const QJsonValue row = ok(awaitTask(QueryBuilder::from("nodes")
                                            .select("id,title")
                                            .eq("id", nodeId)
                                            .maybeSingle()
                                            .execute(_fx->client())));
    QCOMPARE(row.toObject().value("title").toString(), "Offline edit");
}

void TestOfflineSync::queueLeftByAnEarlierRunReplays()
{
    if (!backendHasNodes())
        QSKIP("the local backend has no \"nodes\" table yet");
    // The stored text as an earlier version of the program left it: a node row it wrote, with
    // the keys that version knew, read by no record type on the way back out.
    const QString nodeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject row{{"id", nodeId},
                          {"workspace_id", _workspaceId},
                          {"title", "Kept from an earlier run"},
                          {"kind", "task"},
                          {"status", "open"},
                          {"body", QJsonValue::Null},
                          {"sort_order", 2.5},
                          {"created_at", "2025-03-04T08:00:00.000Z"}};
    // The four keys of a stored write. Its own id is different from the id of the node in the
    // payload.
    const QJsonObject entry{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"kind", "upsertNode"},
                            {"payload", row},
                            {"user_id", _fx->client().currentUser()->id}};
    // Has to be in place before start(), after which the coordinator is expected to know the
    // queue.
    _fx->prefs().setString(PendingWritesStore::storageKey,
                           QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson()));

    auto *timers = new ManualSyncTimers;
    auto sync = makeSync(timers);
    sync->start();
    QCOMPARE(sync->pendingCount(), 1);
    // Equal as a whole: passing through the store and the coordinator neither drops nor adds a
    // key.
    QCOMPARE(sync->pendingNodeUpserts(), QList<QJsonObject>{row});
    QSignalSpy pending(sync.get(), &SyncCoordinator::pendingCountChanged);
    timers->tick();
    QVERIFY(pending.wait(10000));
    QCOMPARE(sync->pendingCount(), 0);
    QCOMPARE(storedQueue(), QJsonArray());
    const QJsonObject stored = ok(awaitTask(QueryBuilder::from("nodes")
                                                .select("title,sort_order")
                                                .eq("id", nodeId)
                                                .maybeSingle()
                                                .execute(_fx->client())))
                                   .toObject();
    QCOMPARE(stored.value("title").toString(), "Kept from an earlier run");
    // A fraction, so a sort order rounded on the way would show.
    QCOMPARE(stored.value("sort_order").toDouble(), 2.5);
}

WEXO_TEST_GUILESS_MAIN(TestOfflineSync)
#include "tst_offline_sync.moc"
