// Write failures, node reloads merged with writes under way, and the resume rule, against the
// backend.
#include "app_translations.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// All three flags must be clear: the user's data is in, no workspace switch runs and no other load
// is under way. loaded() polls this, so a node read counted after it returns belongs to the test
// and not to the start.
bool settled(const AppState &state)
{
    return !state.isLoadingUserData() && !state.workspaces().isSwitchingWorkspace() &&
           !state.isLoading();
}

// The id serves as the title too. Creation and completion are three days apart and fixed in UTC,
// so the record is the same in whatever zone the test runs.
Node doneTask(const QString &id)
{
    Node node(id, id);
    node.status = QStringLiteral("done");
    node.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    node.completedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    return node;
}

} // namespace

class TestAppStateSync : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;
    // Owns the state that loaded() hands out by reference. cleanup() resets it after each test, so
    // such a reference must not be kept beyond the test that asked for it.
    std::unique_ptr<StateFixture> _fx;
    QString _workspace;
    // Node ids are unique on the shared server.
    QString _n1, _n2, _nOther;

    // A signed-in user with two nodes on the server, loaded.
    AppState &loaded()
    {
        _fx = std::make_unique<StateFixture>(_server.get());
        _fx->signUp("sync");
        // The server runs for the whole test case while the fixture is made anew in each test, so
        // fixed node ids would meet the rows of earlier tests. Eight characters of a fresh UUID
        // keep them apart.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        _n1 = "n1-" + tag;
        _n2 = "n2-" + tag;
        _nOther = "n-other-" + tag;
        _workspace = ok(awaitTask(_fx->service().ensurePersonalWorkspace())).value();
        // Both nodes are on the server before makeState(), so the first load already brings them
        // and the tests start with a board of two.
        ok(awaitTask(_fx->nodeStore->upsertNode(workspaceTask(_n1, _workspace))));
        ok(awaitTask(_fx->nodeStore->upsertNode(workspaceTask(_n2, _workspace))));
        AppState &state = _fx->makeState();
        // The wait ends with a throw, not a QVERIFY: that macro leaves through a bare return,
        // which a function returning a reference can't have.
        if (!QTest::qWaitFor([&] { return settled(state); }, 30000))
            throw std::runtime_error("the load did not end");
        return state;
    }

private slots:
    void initTestCase() { _server.start(); }
    void cleanup() { _fx.reset(); }
    void cleanupTestCase() { _server.stop(); }

    // Each row pairs a kind of queued write with the message key it must give. The three node
    // writes share one key, while insertEdge shows the general key for a kind without a message of
    // its own.
    void errorKeysByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("upsert") << "upsertNode"
                                << "app_state_error_update_item";
        QTest::newRow("delete") << "deleteNode"
                                << "app_state_error_update_item";
        QTest::newRow("deletes") << "deleteNodes"
                                 << "app_state_error_update_item";
        QTest::newRow("comment") << "deleteNodeComment"
                                 << "app_state_error_delete_comment";
        QTest::newRow("folder") << "insertArea"
                                << "app_state_error_create_folder";
        QTest::newRow("rename") << "updateArea"
                                << "app_state_error_rename_folder";
        QTest::newRow("folder gone") << "deleteArea"
                                     << "app_state_error_delete_folder";
        QTest::newRow("project") << "deleteProject"
                                 << "app_state_error_delete_project";
        QTest::newRow("settings") << "saveUserPreferences"
                                  << "app_state_error_saving_settings";
        QTest::newRow("other") << "insertEdge"
                               << "sync_error_permanent";
    }

    void errorKeysByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QCOMPARE(AppState::errorKeyForSyncKind(kind), key);
        // A mapping to a key that has no translation would otherwise pass the comparison above, so
        // the key is looked up as well.
        QVERIFY(AppTranslations::contains(key));
    }

    void burstOfFailuresOneReload()
    {
        AppState &state = loaded();
        // The messages are compared as English text further down, so the language can't be left to
        // the machine.
        state.settings().setLanguage("en");
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        // The load has already read nodes, so the checks below count from here and not from zero.
        const int readsBefore = _fx->gate->nodeReads;
        // Three failures in a row with no wait between them: each shows its own message, but they
        // share one reload. isReloadingNodes() is already true when the loop ends, so the reload
        // starts within the call.
        for (int i = 0; i < 3; ++i)
            state.recoverFromFailedNodeWrite("flushing node", "HTTP 500",
                                             "app_state_error_update_item");
        QVERIFY(state.isReloadingNodes());
        QCOMPARE(snacks.count(), 3);
        QVERIFY(QTest::qWaitFor([&] { return !state.isReloadingNodes(); }, 20000));
        QCOMPARE(_fx->gate->nodeReads, readsBefore + 1);

        // A given-up comment deletion: its message, no reload.
        state.handlePermanentSyncFailure("deleteNodeComment", "HTTP 500");
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("Could not delete the comment."));
        QVERIFY(!state.isReloadingNodes());
        QVERIFY(state.messages().errorLog().last().contains(" queued deleteNodeComment: HTTP 500"));
        // A given-up node write reloads.
        state.handlePermanentSyncFailure("deleteNodes", "HTTP 500");
        QVERIFY(state.isReloadingNodes());
        QVERIFY(QTest::qWaitFor([&] { return !state.isReloadingNodes(); }, 20000));
        // The total since the baseline is two: one for the burst and one for deleteNodes. The
        // comment deletion between them added none.
        QCOMPARE(_fx->gate->nodeReads, readsBefore + 2);

        state.showSyncedConfirmation(3);
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("3 changes synced"));
        QCOMPARE(snacks.last().at(1).value<SnackTone>(), SnackTone::Success);
    }

    void reloadKeepsWritesUnderWay()
    {
        AppState &state = loaded();
        // The server's copy of n1 is older than the edit made while the rows are read.
        // Edits are of the records the board read: the server keeps their creation stamps.
        const NodePtr held = state.board().findNodeById(_n1);
        QVERIFY(held);
        // The edit is made on a copy of the record held by the board, so it carries the creation
        // stamp the server keeps.
        Node older = *held;
        older.title = "server copy";
        // This goes through the backend's writer and not through nodeStore, which the later edit
        // and deletion use. It only prepares what the server will answer.
        ok(awaitTask(_fx->backend->nodeWriter().upsertNode(older)));
        QList<Node> local{Node(_n1, "local edit")};
        // The board now looks as it does after both local changes: n1 has its new title and n2 is
        // gone, though the server still has n2 and the old n1.
        board_fixture::seedNodes(state.board(), NodeList::fromNodes(local));

        _fx->gate->holdNodeReads = true;
        QCoro::Task<Result<void>> reload = state.reloadNodesFromServer();
        // The writes below must fall inside the reload, so the test goes on only when the read is
        // known to be held. Without the wait they could be finished before the read began.
        QVERIFY(QTest::qWaitFor([&] { return _fx->gate->heldReads == 1; }, 20000));
        Node edit = older;
        edit.title = "local edit";
        ok(awaitTask(_fx->nodeStore->upsertNode(edit)));
        ok(awaitTask(_fx->nodeStore->deleteNode(_n2)));
        _fx->gate->release();
        test_support::ok(awaitTask(std::move(reload)));
        // n2 must not come back from the rows and n1 must not turn into "server copy": the
        // deletion and the edit both win over the read they overlapped.
        QCOMPARE(state.board().nodes().size(), 1);
        QCOMPARE(state.board().nodes().at(0).title, QStringLiteral("local edit"));
    }

    void failedReloadChangesNothing()
    {
        AppState &state = loaded();
        const NodePtr before = state.board().nodes().ptrAt(0);
        _fx->gate->failNodeReads = true;
        const Result<void> reloaded = awaitTask(state.reloadNodesFromServer());
        QVERIFY(!reloaded);
        QCOMPARE(state.board().nodes().size(), 2);
        // Comparing the pointers and not the contents shows that the node is the very same object,
        // so the list was not rebuilt with equal records.
        QCOMPARE(state.board().nodes().ptrAt(0).get(), before.get());
    }

    void reloadAcrossSignOutOrSwitchInstallsNothing()
    {
        AppState &state = loaded();
        _fx->gate->holdNodeReads = true;
        QCoro::Task<Result<void>> reload = state.reloadNodesFromServer();
        QVERIFY(QTest::qWaitFor([&] { return _fx->gate->heldReads == 1; }, 20000));
        ok(awaitTask(_fx->service().signOut()));
        // The state learns of the sign-out through events. The held rows may be released only
        // after that, or they would arrive while the user still counts as signed in.
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        _fx->gate->release();
        // A reload that was overtaken still ends as a success; only its rows are dropped.
        ok(awaitTask(std::move(reload)));
        QVERIFY(state.board().nodes().isEmpty());
    }

    void reloadAcrossSwitchInstallsNothing()
    {
        AppState &state = loaded();
        const QString other =
            ok(awaitTask(_fx->service().createWorkspace("#10B981", "Other"))).value().id;
        ok(awaitTask(_fx->nodeStore->upsertNode(workspaceTask(_nOther, other))));
        _fx->gate->holdNodeReads = true;
        QCoro::Task<Result<void>> reload = state.reloadNodesFromServer();
        QVERIFY(QTest::qWaitFor([&] { return _fx->gate->heldReads == 1; }, 20000));
        QCoro::Task<> switching = state.switchWorkspace(other);
        // The second held read is the switch's own. Both are let go together, so the old
        // workspace's rows and the new one's arrive while the switch is still under way.
        QVERIFY(QTest::qWaitFor([&] { return _fx->gate->heldReads == 2; }, 20000));
        _fx->gate->release();
        ok(awaitTask(std::move(reload)));
        awaitTask(std::move(switching));
        QCOMPARE(state.workspaces().workspaceId(), other);
        // One node, the other workspace's. Had the old reload been installed, n1 and n2 would be
        // here.
        QCOMPARE(state.board().nodes().size(), 1);
        QCOMPARE(state.board().nodes().at(0).id, _nOther);
    }

    void resumeRule()
    {
        const QTimeZone berlin("Europe/Berlin");
        // The clock is set before the state is made, and time then moves only through advance(),
        // which makes the edge of the period exact.
        ScopedClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0), berlin), berlin);
        AppState &state = loaded();
        const int reads = _fx->gate->nodeReads;
        state.didChangeAppLifecycleState(AppLifecycleState::Inactive);
        QCOMPARE(_fx->gate->nodeReads, reads);
        state.didChangeAppLifecycleState(AppLifecycleState::Resumed);
        QCOMPARE(_fx->gate->nodeReads, reads + 1);
        QCOMPARE(state.lastResumeReloadAt(), std::optional<QDateTime>(DomainClock::now()));
        const QDateTime started = DomainClock::now();

        // After 9,900 ms a resume is refused and after 100 more it reloads, so the period is ten
        // seconds with its end included. The refused resume must not restart the period, or the
        // second one would come after only 100 ms.
        clock.advance(9900);
        state.didChangeAppLifecycleState(AppLifecycleState::Resumed);
        QCOMPARE(_fx->gate->nodeReads, reads + 1);
        clock.advance(100);
        state.didChangeAppLifecycleState(AppLifecycleState::Resumed);
        QCOMPARE(_fx->gate->nodeReads, reads + 2);
        QCOMPARE(state.lastResumeReloadAt()->msecsTo(DomainClock::now()), 0);

        // During a switch (and its load) a resume does nothing and keeps the period.
        const QString other =
            ok(awaitTask(_fx->service().createWorkspace("#10B981", "Other"))).value().id;
        _fx->gate->holdNodeReads = true;
        QCoro::Task<> switching = state.switchWorkspace(other);
        QVERIFY(QTest::qWaitFor([&] { return _fx->gate->heldReads >= 1; }, 20000));
        // A minute is far beyond the ten seconds, so the period can't be what stops this resume;
        // only the switch can.
        clock.advance(60'000);
        const std::optional<QDateTime> last = state.lastResumeReloadAt();
        const int during = _fx->gate->nodeReads;
        state.didChangeAppLifecycleState(AppLifecycleState::Resumed);
        QCOMPARE(_fx->gate->nodeReads, during);
        QCOMPARE(state.lastResumeReloadAt(), last);
        // The switch waits for the held read, so awaiting it before this release would never end.
        _fx->gate->release();
        awaitTask(std::move(switching));
        // The first resume was at 0 and the last one that counted at 9,900 + 100 = 10,000 ms.
        // Neither the refused resume nor the end of the switch moved the stamp.
        QVERIFY(started.msecsTo(*state.lastResumeReloadAt()) == 10'000);
    }

    void tombstonesOnEveryReplacement()
    {
        AppState state({});
        board_fixture::seedNodes(state.board(),
                                 NodeList::fromNodes({doneTask("t-done"), Node("a", "open")}));
        QVERIFY(state.board().completionTombstones().isEmpty());
        const quint64 generation = state.board().nodeGeneration();
        // The finished task leaves while two nodes come: the list grows, the tombstone stays.
        board_fixture::seedNodes(
            state.board(),
            NodeList::fromNodes({Node("a", "open"), Node("b", "new"), Node("c", "new")}));
        // Only t-done left the list, and it was finished, so it alone leaves a tombstone. The open
        // node stays and the new ones have no past.
        QCOMPARE(state.board().completionTombstones().size(), 1);
        QCOMPARE(state.board().completionTombstones().first().id, QStringLiteral("t-done"));
        QVERIFY(state.board().nodeGeneration() > generation);
        // Adding nodes adds none.
        board_fixture::seedNodes(state.board(),
                                 NodeList::fromNodes({Node("a", "open"), Node("b", "new"),
                                                      Node("c", "new"), Node("d", "new")}));
        QCOMPARE(state.board().completionTombstones().size(), 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateSync)
#include "tst_app_state_sync.moc"
