// Two people on two devices, each with its own Backend, against one local backend in one
// process: sessions, rows and queues of unsent writes stay apart.
#include "await_task.h"
#include "client/backend_client.h"
#include "manual_sync_timers.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "server_process.h"
#include "services/backend.h"
#include "services/supabase_service.h"
#include "sync/guarded_node_writer.h"
#include "sync/pending_writes_store.h"
#include "sync/sync_coordinator.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using test_support::awaitTask;
using test_support::ok;

namespace {

// One device: its own preferences store, its own Backend, its replay driven by hand.
struct Device
{
    // The Backend is started before its sync coordinator. The timers passed in are manual, so a
    // periodic replay happens when a test calls tick() and not at some moment of its own.
    explicit Device(const test_support::ServerProcess &server)
        : prefs(dir.filePath("prefs.ini"))
    {
        BackendConfig config;
        config.backendUrl = server.url();
        config.anonKey = server.anonKey();
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        // The Backend takes ownership; the raw pointer is kept so that tests can drive the timers,
        // and it is valid for as long as the backend lives.
        timers = new ManualSyncTimers;
        backend = std::make_unique<Backend>(config, prefs, std::unique_ptr<SyncTimers>(timers));
        ok(awaitTask(backend->start()));
        backend->sync().start();
    }

    SupabaseService &service() const { return backend->service(); }
    // Needs a signed-in user, as the optional is dereferenced without a check.
    QString userId() const { return backend->client().currentUser()->id; }
    // Reads the queue as saved in the preferences, not the coordinator's memory, so it shows what
    // would survive a restart. A missing key counts as an empty queue.
    QJsonArray storedQueue() const
    {
        const auto text = prefs.getString(PendingWritesStore::storageKey);
        return text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
    }
    // Goes to the server with this device's own session. A failed read is reported by ok(), so an
    // empty list means that the read succeeded and found nothing.
    QStringList nodeTitles(const QString &workspaceId) const
    {
        QStringList titles;
        for (const Node &node : ok(awaitTask(service().loadNodes(workspaceId))))
            titles.append(node.title);
        return titles;
    }

    // The order of the members matters: prefs is built from a path in dir, and destruction runs
    // backwards, so the backend goes before the preferences it uses and the directory goes after
    // both.
    QTemporaryDir dir;
    Preferences prefs;
    ManualSyncTimers *timers = nullptr;
    std::unique_ptr<Backend> backend;
    QString workspace;
};

// A fresh id for each task keeps the upserts from overwriting one another.
Node twoClientsTask(const QString &title, const QString &workspace)
{
    Node task(QUuid::createUuid().toString(QUuid::WithoutBraces), title);
    task.workspaceId = workspace;
    return task;
}

} // namespace

// The slots build on each other: the first stores a task for Ann and signs Bob out, and the second
// expects both. _server is declared first, so it is destroyed after the two devices that talk to
// it.
class TestTwoClients : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test_support::ServerProcess> _server;
    std::unique_ptr<Device> _ann;
    std::unique_ptr<Device> _bob;

    // Part of a random UUID goes into the address, so repeated sign-ups do not collide. The
    // personal workspace is created here, because signing up alone gives the device no workspace
    // id to use.
    static void signUp(Device &device, const QString &name)
    {
        const QString email = name + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                              QStringLiteral("@example.org");
        ok(awaitTask(device.service().signUp(email, name + QStringLiteral("-pass-1"), "en")));
        device.workspace = ok(awaitTask(device.service().ensurePersonalWorkspace())).value();
    }

private slots:
    void initTestCase();
    void eachSeesOnlyItsOwnSessionAndRows();
    void offlineWriteWaitsInItsOwnDevicesQueue();
};

void TestTwoClients::initTestCase()
{
    try {
        _server = std::make_unique<test_support::ServerProcess>(true);
        _ann = std::make_unique<Device>(*_server);
        _bob = std::make_unique<Device>(*_server);
        signUp(*_ann, "ann");
        signUp(*_bob, "bob");
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QCOMPARE(Backend::instance(), nullptr); // neither is the program's
}

void TestTwoClients::eachSeesOnlyItsOwnSessionAndRows()
{
    QVERIFY(_ann->userId() != _bob->userId());
    QVERIFY(_ann->workspace != _bob->workspace);

    ok(awaitTask(
        _ann->backend->nodeWriter().upsertNode(twoClientsTask("Ann's task", _ann->workspace))));
    ok(awaitTask(
        _bob->backend->nodeWriter().upsertNode(twoClientsTask("Bob's task", _bob->workspace))));
    // Whole lists are compared, so a task that leaked over from the other person would fail the
    // test as surely as a missing one.
    QCOMPARE(_ann->nodeTitles(_ann->workspace), QStringList{"Ann's task"});
    QCOMPARE(_bob->nodeTitles(_bob->workspace), QStringList{"Bob's task"});
    // Another person's workspace is out of reach: nothing comes back from it.
    QVERIFY(_ann->nodeTitles(_bob->workspace).isEmpty());
    // One row, Bob's own workspace: Ann's is not even listed.
    QCOMPARE(ok(awaitTask(_bob->service().loadWorkspaces())).size(), 1);

    // Signing out on one device leaves the other signed in.
    ok(awaitTask(_bob->service().signOut()));
    QVERIFY(!_bob->backend->client().currentSession());
    QVERIFY(_ann->backend->client().currentSession());
    // A read from the server, not just a look at the local session, shows that Ann's session is
    // still accepted there.
    QCOMPARE(_ann->nodeTitles(_ann->workspace), QStringList{"Ann's task"});
    // Signed out, the board is not read at all.
    QVERIFY(!awaitTask(_bob->service().loadNodes(_bob->workspace)));
}

void TestTwoClients::offlineWriteWaitsInItsOwnDevicesQueue()
{
    _server->stop();
    const Node edit = twoClientsTask("Written offline", _ann->workspace);
    // Has to be registered before the call that logs the line. QtTest also fails the test if the
    // message never comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error upserting node: "));
    const Result<void> written = awaitTask(_ann->backend->nodeWriter().upsertNode(edit));
    QVERIFY(!written);
    // noResponse tells a server that could not be reached from one that refused the write. The
    // caller gets the error although the write has been queued for later.
    QVERIFY(written.error().noResponse);

    // The write is held twice, in the coordinator's memory and in Ann's preferences, and both have
    // to agree.
    QCOMPARE(_ann->backend->sync().pendingCount(), 1);
    QVERIFY(_ann->backend->sync().isOffline());
    QCOMPARE(_ann->storedQueue().size(), 1);
    // Both devices live in one process, so any state shared between the coordinators would show up
    // here as an entry or an offline flag on Bob's side.
    QCOMPARE(_bob->backend->sync().pendingCount(), 0);
    QVERIFY(!_bob->backend->sync().isOffline());
    QVERIFY(_bob->storedQueue().isEmpty());
    QVERIFY(_bob->backend->sync().pendingNodeUpserts().isEmpty());
    QVERIFY(!_bob->timers->periodicActive());

    // The devices keep the address they were built with, so the server has to come back under the
    // same one, with its data intact.
    _server->restart();
    // Set up before the tick, so that the signal cannot be missed.
    QSignalSpy drained(&_ann->backend->sync(), &SyncCoordinator::drained);
    _ann->timers->tick();
    // Returns as soon as the signal arrives; ten seconds is just the limit.
    QVERIFY(drained.wait(10000));
    // The signal carries 1, matching the single write that was waiting.
    QCOMPARE(drained.first().first().toInt(), 1);
    QCOMPARE(_ann->backend->sync().pendingCount(), 0);
    QVERIFY(_ann->storedQueue().isEmpty());
    // Checks for membership rather than the whole list, because "Ann's task" from the earlier slot
    // is on the board too.
    QVERIFY(_ann->nodeTitles(_ann->workspace).contains("Written offline"));
    // Bob, signed out since, reads none of Ann's board.
    QVERIFY(!awaitTask(_bob->service().loadNodes(_ann->workspace)));
}

WEXO_TEST_GUILESS_MAIN(TestTwoClients)
#include "tst_two_clients.moc"
