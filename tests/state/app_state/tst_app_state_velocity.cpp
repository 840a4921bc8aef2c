// The velocity history against the backend: the free minutes of past work days are stored once
// and then read back, whatever changes later; the switch that applies the velocity is the
// user's own.
#include "capacity/capacity_store.h"
#include "capacity/velocity_store.h"
#include "session/session_store.h"
#include "state_fixture.h"
#include "store/backend_facade.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

// Wednesday; the week's Monday had work done, its Tuesday none, the Saturday before too.
const QDate today(2026, 6, 10);
const QDate monday(2026, 6, 8);
const QDate tuesday(2026, 6, 9);
const QDate saturday(2026, 6, 6);

// A full hour in the zone the tests also give to ScopedClock, so a completion falls on the
// intended day wherever the test runs.
QDateTime velocityAt(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0), berlin);
}

// The service's calls, with the completion read held or the capacity read failed on demand.
class GatedVelocityStore : public VelocityStore
{
public:
    explicit GatedVelocityStore(SupabaseService &service)
        : _inner(service)
    {}

    bool holdCompletionReads = false;
    bool failCapacityReads = false;
    // Counts the reads that reached the hold and isn't lowered by release(), so a test can wait
    // for it to become 1.
    int heldReads = 0;
    int capacityReads = 0;
    // One map for each save call, in order: the size tells how often the state wrote and the
    // contents which days.
    QList<QMap<QString, int>> saves;

    void release()
    {
        // The list is emptied before anything is resumed. resume() runs the read on at once, and
        // what follows may hold another read, which would append to the list while it is being
        // walked.
        const QList<std::coroutine_handle<>> waiting = std::exchange(_waiting, {});
        for (std::coroutine_handle<> read : waiting)
            read.resume();
    }

    QCoro::Task<Result<QList<Node>>> loadTaskCompletions(QString workspaceId,
                                                         QDateTime since) override
    {
        // The flag is taken when the call begins, so a read that started under the hold is still
        // held if the test turns the flag off meanwhile. The rows are fetched before the wait, so
        // a released read delivers an answer from before whatever happened during the hold.
        const bool hold = holdCompletionReads;
        Result<QList<Node>> rows = co_await _inner.loadTaskCompletions(workspaceId, since);
        if (hold) {
            ++heldReads;
            Hold waiting{this};
            co_await waiting;
        }
        co_return rows;
    }
    QCoro::Task<Result<QMap<QString, int>>> loadWorkdayCapacity(QString workspaceId,
                                                                QString firstDay) override
    {
        ++capacityReads;
        Result<QMap<QString, int>> days =
            co_await _inner.loadWorkdayCapacity(workspaceId, firstDay);
        // Unlike the hold, this flag is looked at after the real read has come back. The call is
        // counted and made as usual, and only its answer is replaced by the failure.
        if (failCapacityReads) {
            BackendFailure failure;
            failure.status = 503;
            failure.message = QStringLiteral("capacity read refused");
            days = failure;
        }
        co_return days;
    }
    QCoro::Task<Result<void>> saveWorkdayCapacity(QString workspaceId,
                                                  QMap<QString, int> minutesByDay) override
    {
        // This method is no coroutine: it notes the map at once and hands on the inner task. A
        // save therefore shows in the list from the moment it is asked for, whether or not it has
        // finished.
        saves.append(minutesByDay);
        return _inner.saveWorkdayCapacity(workspaceId, minutesByDay);
    }

private:
    // An awaitable that is never ready, so the coroutine awaiting it always suspends. Its handle
    // goes to the store's list, and it goes on only when release() resumes it.
    struct Hold
    {
        GatedVelocityStore *store;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> read) { store->_waiting.append(read); }
        void await_resume() const noexcept {}
    };

    ServiceVelocityStore _inner;
    QList<std::coroutine_handle<>> _waiting;
};

// The user of the fixture's session.
class FixtureSession : public BackendFacade
{
public:
    // Keeps a reference, so the fixture must outlive this object.
    explicit FixtureSession(const StateFixture &fx)
        : _fx(fx)
    {}
    QString currentUserId() const override
    {
        // The client is asked on each call, so the answer follows a sign-out or a change of user.
        // Without a session it is an empty string.
        const auto session = _fx.client().currentSession();
        return session ? session->user.id : QString();
    }

private:
    const StateFixture &_fx;
};

// A user with finished tasks on Monday (60 min) and Saturday, Monday to Friday as work days,
// and a velocity store in between.
class History
{
public:
    History(wexo::server::LocalBackend *server, QString databasePath)
        : fx(server)
        , store(fx.service())
        , _databasePath(std::move(databasePath))
    {
        // The fixture must have this store before loadedState() makes the state, so that the first
        // load already goes through the gate.
        fx.velocityStore = &store;
        userId = fx.signUp("velocity");
        workspaceId = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        // The days are numbered from Monday as 1, so Saturday and Sunday are off. They are kept in
        // the device's preferences under the workspace's own key.
        fx.prefs->setStringList("workspace_" + workspaceId + "_work_days",
                                {"1", "2", "3", "4", "5"});
    }

    // Completion rows are the backend's own; the API writes none.
    void complete(const QString &nodeId, const QDateTime &when, int minutes)
    {
        // The row holds UTC text with the offset written out: 10:00 in Berlin on 8 June becomes
        // 2026-06-08T08:00:00.000+00:00.
        const QString stamp = when.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "+00:00";
        auto db = QSqlDatabase::addDatabase("QSQLITE", "plant");
        db.setDatabaseName(_databasePath);
        QVERIFY(db.open());
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO task_completions (id, workspace_id, node_id, completed_at, "
                       "created_at, estimate_min, is_root) VALUES (?, ?, ?, ?, ?, ?, 1)");
        // The values are bound by position, in the order of the columns; the one stamp serves as
        // both completed_at and created_at. The workspace in the id keeps rows apart, since
        // several tests plant "node-monday" in the same database.
        for (const QVariant &value :
             {QVariant("completion-" + workspaceId + "-" + nodeId), QVariant(workspaceId),
              QVariant(nodeId), QVariant(stamp), QVariant(stamp), QVariant(minutes)})
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        insert.finish();
        db.close();
        // Qt wants no handle left on a connection when it is removed, so this one is let go first.
        // Removing it frees the name "plant" for the next call.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("plant");
    }

    // Loaded, with the history read (and its write sent).
    AppState &loadedState()
    {
        AppState &state = fx.makeState();
        // QVERIFY returns without a value, which this function can't do, so it sits in a lambda. A
        // failure ends only the lambda: the test is marked as failed, but the state is still
        // returned.
        [&] { QVERIFY(StateFixture::waitLoaded(state)); }();
        [&] {
            // The tombstones come from the planted completions, so a test must call complete()
            // first. With an empty history this wait would run out and fail.
            QVERIFY(
                QTest::qWaitFor([&] { return !state.board().completionTombstones().isEmpty(); }));
        }();
        return state;
    }

    StateFixture fx;
    // Stands after fx because it is built from fx.service(), and members are built in the order
    // they are declared.
    GatedVelocityStore store;
    QString userId;
    QString workspaceId;

private:
    QString _databasePath;
};

} // namespace

class TestAppStateVelocity : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // The directory is declared before the server, so it is still there when the server is
    // destroyed.
    std::unique_ptr<wexo::server::LocalBackend> _server;

private slots:
    // The server keeps its data in the test's own directory, where History opens wexo.sqlite3
    // beside it to plant rows.
    void initTestCase() { _server = StateFixture::startServer(_data.path()); }
    void cleanupTestCase() { _server.reset(); }

    void pastWorkDaysAreStoredOnce()
    {
        ScopedClock clock(velocityAt(today, 12), berlin);
        History history(_server.get(), _data.filePath("wexo.sqlite3"));
        history.complete("node-monday", velocityAt(monday, 10), 60);
        history.complete("node-saturday", velocityAt(saturday, 10), 30);
        AppState &state = history.loadedState();
        QCOMPARE(state.board().completionTombstones().size(), 2);
        // Only Monday: Tuesday had nothing done, Saturday is a day off.
        QVERIFY(QTest::qWaitFor([&] { return !state.capacity().workdayCapacity().isEmpty(); }));
        // A single write with a single day: ten working hours from 8 to 18 make 600 minutes.
        QCOMPARE(history.store.saves, (QList<QMap<QString, int>>{{{"2026-06-08", 600}}}));
        // Neither day is stored, so both are worked out from the present settings: Saturday is off
        // and gives 0, Tuesday gives the full 600.
        QCOMPARE(state.capacity().velocityFreeMinutesOn(saturday), 0);
        QCOMPARE(state.capacity().velocityFreeMinutesOn(tuesday), 600);

        // Monday keeps the minutes it was stored with.
        state.workspaces().setWorkspaceWorkHours(9, 17);
        // With the hours now 9 to 17, a day worked out afresh has 8 * 60 = 480 minutes. Monday's
        // velocity still uses the stored 600, while Tuesday, never stored, follows the change.
        QCOMPARE(state.capacity().freeMinutesOnDay(velocityAt(monday, 12)), 480);
        QCOMPARE(state.capacity().velocityFreeMinutesOn(monday), 600);
        QCOMPARE(state.capacity().velocityFreeMinutesOn(tuesday), 480);

        // And so does the next load, which has nothing left to write.
        AppState &again = history.loadedState();
        QCOMPARE(again.capacity().workdayCapacity(), (QMap<QString, int>{{"2026-06-08", 600}}));
        // The count is still the one from the first load, as both loads go through the same store.
        QCOMPARE(history.store.saves.size(), 1);
        const ThroughputSummary &summary = again.capacity().throughput();
        QCOMPARE(summary.weeks.first().days.size(), 1);
        QCOMPARE(summary.weeks.first().days.first().capacityMinutes, 600);
    }

    // The statistics' list is let go when the board is quiet and built again, tombstones and
    // all, on the next read.
    void releasedStatisticsListIsBuiltAgain()
    {
        ScopedClock clock(velocityAt(today, 12), berlin);
        History history(_server.get(), _data.filePath("wexo.sqlite3"));
        history.complete("node-monday", velocityAt(monday, 10), 60);
        AppState &state = history.loadedState();
        // A copy and not a reference, because the list behind it is released before the
        // comparison.
        const QList<Node> read = state.board().statNodes();
        // The one extra entry is the tombstone of Monday's task.
        QCOMPARE(read.size(), state.board().nodes().size() + 1);
        state.board().releaseStatNodes();
        QVERIFY(state.board().statNodes() == read);
    }

    void failedCapacityReadWritesNothing()
    {
        ScopedClock clock(velocityAt(today, 12), berlin);
        History history(_server.get(), _data.filePath("wexo.sqlite3"));
        history.complete("node-monday", velocityAt(monday, 10), 60);
        history.store.failCapacityReads = true;
        AppState &state = history.loadedState();
        QCOMPARE(history.store.capacityReads, 1);
        // A failed read doesn't tell which days are already stored, so writing now could replace
        // minutes that are meant to stay.
        QVERIFY(history.store.saves.isEmpty());
        QVERIFY(state.capacity().workdayCapacity().isEmpty());
    }

    void overtakenDuringTheReads_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("sign-out") << true;
        QTest::newRow("workspace switch") << false;
    }

    void overtakenDuringTheReads()
    {
        QFETCH(bool, signOut);
        ScopedClock clock(velocityAt(today, 12), berlin);
        History history(_server.get(), _data.filePath("wexo.sqlite3"));
        history.complete("node-monday", velocityAt(monday, 10), 60);
        const QString other =
            ok(awaitTask(history.fx.service().createWorkspace("#10B981", "Other"))).value().id;
        // Set before the state is made, so that its very first read of the completions is caught.
        history.store.holdCompletionReads = true;
        AppState &state = history.fx.makeState();
        QVERIFY(QTest::qWaitFor([&] { return history.store.heldReads == 1; }, 20000));
        // Turned off so that the other workspace's read can pass. The one already waiting stays
        // held until release().
        history.store.holdCompletionReads = false;

        if (signOut) {
            ok(awaitTask(history.fx.service().signOut()));
            QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        } else {
            awaitTask(state.switchWorkspace(other));
            QCOMPARE(state.workspaces().workspaceId(), other);
            // The new workspace's own history has been read: it has nothing.
            QVERIFY(QTest::qWaitFor([&] { return history.store.capacityReads == 1; }));
        }
        // Now the old answer arrives, with Monday's completion in it, after its user or workspace
        // has gone. The events are run so that anything it sets off would show in the checks
        // below.
        history.store.release();
        QCoreApplication::processEvents();
        QVERIFY(state.board().completionTombstones().isEmpty());
        QVERIFY(state.capacity().workdayCapacity().isEmpty());
        QVERIFY(history.store.saves.isEmpty());
        // The capacity is read only after the completions, and the overtaken load stops before
        // that step. After a sign-out there is no such read; after a switch the one counted is the
        // new workspace's.
        QCOMPARE(history.store.capacityReads, signOut ? 0 : 1);
    }

    void theSwitchBelongsToItsUser()
    {
        ScopedClock clock(velocityAt(today, 12), berlin);
        StateFixture fx(_server.get());
        FixtureSession session(fx);
        fx.session = &session;
        const QString first = fx.signUp("first");
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        const QString key = "u_" + first + "_throughput_enabled";

        // Set to what it is: nothing written, nothing notified.
        CapacityStore &capacity = state.capacity();
        // A notification left over from the load would make the next check fail for the wrong
        // reason, so it is waited out first.
        QTRY_VERIFY(!capacity.notifyScheduled());
        capacity.setThroughputEnabled(false);
        QVERIFY(!capacity.notifyScheduled());
        QVERIFY(!fx.prefs->containsKey(key));

        capacity.setThroughputEnabled(true);
        QVERIFY(capacity.notifyScheduled());
        QCOMPARE(fx.prefs->getBool(key), std::optional<bool>(true));

        ok(awaitTask(fx.service().signOut()));
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        const QString second = fx.signUp("second");
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() == second; }));
        // The first user's choice is stored under that user's id, so the second one starts with
        // the switch off.
        QVERIFY(!state.capacity().throughputEnabled());
        fx.prefs->setBool("u_" + second + "_throughput_enabled", true);
        // The value is written past the store and still seen at once, so the getter goes by what
        // is stored for the current user.
        QVERIFY(state.capacity().throughputEnabled());
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateVelocity)
#include "tst_app_state_velocity.moc"
