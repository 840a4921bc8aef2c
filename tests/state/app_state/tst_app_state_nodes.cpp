// Adding and editing nodes, the 600 ms write, undo and redo, against the backend in-process.
#include "session/session_store.h"
#include "state_board.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using test_support::awaitTask;
using test_support::Board;
using test_support::EditClock;
using test_support::ok;
using test_support::StateFixture;

namespace {

Node task(const QString &id, const QString &title)
{
    return Node(id, title);
}

// What the backend holds for the workspace, read fresh: id to title.
QMap<QString, QString> storedTitles(StateFixture &fx, const QString &workspaceId)
{
    // Keyed by id, so the order of the answer does not matter and the result can be compared
    // directly with shownTitles.
    QMap<QString, QString> titles;
    for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspaceId))))
        titles.insert(node.id, node.title);
    return titles;
}

// Gives the board's nodes in the same form as storedTitles, so one comparison finds a missing
// node, an extra node and a wrong title.
QMap<QString, QString> shownTitles(const AppState &state)
{
    QMap<QString, QString> titles;
    for (const NodePtr &node : state.board().nodes())
        titles.insert(node->id, node->title);
    return titles;
}

// The ids of the board's ranked roots, read from the index the board holds and from one
// installed afresh over the same records.
QStringList rankedIds(const QList<const Node *> &ranked)
{
    QStringList ids;
    for (const Node *node : ranked)
        ids.append(node->id);
    return ids;
}

QStringList freshRankedIds(const AppState &state)
{
    // Serves as the reference for the board's own index: built from nothing over the same records
    // and ranked with the same root filters, it cannot carry over a rank from an earlier list.
    // Where both agree, reusing an index has not changed the order.
    NodeTreeIndex fresh;
    fresh.install(state.board().nodes().addresses());
    return rankedIds(fresh.computeRankedRoots(state.filters().rootFilters()));
}

// Waits, processing events, until every node write of the state has ended.
bool writesDone(AppState &state)
{
    return state.board().waitForNodeWrites(20000);
}

} // namespace

// Tests that depend on the write delay use Board, whose clock they move by hand. The 600 ms then
// pass without real waiting, and an edit stays pending for as long as the test leaves the clock
// alone.
class TestAppStateNodes : public QObject
{
    Q_OBJECT

private slots:
    void addingWithoutWorkspaceStaysInMemory()
    {
        // Nobody signs up here, so there is no workspace to write to. The node is still added,
        // selected and open to undo, and the error tells that it was not saved.
        StateFixture fx;
        AppState &state = fx.makeState();
        awaitTask(state.board().addNode(task("node-1", "Offline")));
        QCOMPARE(state.board().nodes().size(), 1);
        QCOMPARE(state.board().selectedNode()->id, QStringLiteral("node-1"));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_no_workspace_not_saved"));
        QVERIFY(state.history().canUndo());
    }

    void aNewChildGoesAfterItsSiblingsAndShowsAtOnce()
    {
        StateFixture fx;
        fx.signUp("child");
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        Node parent = task("p", "Parent");
        awaitTask(state.board().addNode(parent));
        Node first = task("a", "A");
        first.parentId = "p";
        first.sortOrder = 2.5;
        awaitTask(state.board().addNode(first));
        Node second = task("b", "B");
        second.parentId = "p";
        second.sortOrder = 7;
        awaitTask(state.board().addNode(second));
        // The new child sets no sort order and gets the largest one among its siblings plus one:
        // 2.5 and 7 give 7 + 1 = 8. Counting the siblings would give another number.
        Node fresh = task("c", "C");
        fresh.parentId = "p";
        QSignalSpy changed(&state.board(), &StateStore::changed);
        // The task is kept and not awaited yet, so the checks that follow see the board while the
        // write is still under way.
        auto adding = state.board().addNode(fresh, {.spotlight = true});
        // The newest node stands first in the list although its sort order puts it last among its
        // siblings: the place in the list and the order under a parent are separate things.
        QCOMPARE(state.board().nodes().at(0).id, QStringLiteral("c")); // before the write ends
        QCOMPARE(state.board().nodes().at(0).sortOrder, 8.0);
        QCOMPARE(state.board().spotlightNodeId(), std::optional<QString>("c"));
        awaitTask(std::move(adding));
        QCOMPARE(storedTitles(fx, state.workspaces().workspaceId()).value("c"),
                 QStringLiteral("C"));
        // Selecting the spotlighted node ends the spotlight.
        state.board().selectNode(state.board().findNodeById(QStringLiteral("c")));
        QVERIFY(!state.board().spotlightNodeId());
        // The signal may already have been seen or may still be on its way, so both cases are
        // accepted.
        QVERIFY(!changed.isEmpty() || QTest::qWaitFor([&] { return !changed.isEmpty(); }));
    }

    void editsAreWrittenOnceAfter600msOfQuiet()
    {
        Board board("debounce");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        EditClock &timers = board.clock;
        AppState &state = *board.state;
        awaitTask(state.board().addNode(task("n", "v0")));
        for (const char *title : {"v1", "v2", "v3"}) {
            state.board().updateNode(
                state.board().findNodeById(QStringLiteral("n"))->copyWith({.title = title}));
            QCOMPARE(state.board().findNodeById(QStringLiteral("n"))->title,
                     QString::fromLatin1(title));
            // 200 ms is shorter than the delay, so each edit starts it anew. After the loop 600 ms
            // have passed since v1 but only 200 since v3; without the restart the first write
            // would be out by now.
            timers.advance(200ms);
        }
        QVERIFY(state.board().hasPendingNodeEdit("n"));
        // 200 + 399 = 599 ms after v3, one short of the delay, so the gate has seen only the
        // creation. The single millisecond that follows completes the 600 and lets the write go.
        timers.advance(399ms);
        QCOMPARE(fx.gate->upserts, QStringList{"n"}); // the creation only
        timers.advance(1ms);
        QVERIFY(writesDone(state));
        // Three edits add one upsert to that of the creation, and the backend ends up with the
        // last title.
        QCOMPARE(fx.gate->upserts, (QStringList{"n", "n"}));
        QCOMPARE(storedTitles(fx, state.workspaces().workspaceId()).value("n"),
                 QStringLiteral("v3"));
        // All three edits are one undo step on top of the creation.
        QCOMPARE(state.history().undoDepth(), 1);
    }

    void editPendingAtSignOutIsStoredForTheSameUser()
    {
        Board board("leaving");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        AppState &state = *board.state;
        // Read now, because the session that holds the address is gone after the sign-out and the
        // test has to sign in again.
        const QString email = fx.client().currentSession()->user.email;
        const QString workspace = state.workspaces().workspaceId();
        awaitTask(state.board().addNode(task("n", "before")));
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("n"))->copyWith({.title = "after"}));
        // The clock has not moved since the edit, so its write is still waiting when the session
        // ends.
        ok(awaitTask(fx.service().signOut()));
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        // Nothing waits on the signed-out board any more. Whether the edit was written or queued
        // is left open here; the check after the next sign-in accepts both ways.
        QVERIFY(!state.board().hasPendingNodeEdit("n"));
        QVERIFY(writesDone(state));

        ok(awaitTask(fx.service().signIn(email, QString::fromLatin1(StateFixture::password))));
        QVERIFY(QTest::qWaitFor([&] { return !state.session().sessionUserId().isEmpty(); }));
        QVERIFY(StateFixture::waitLoaded(state));
        fx.timers->tick(); // a write that could not go out is replayed now
        QVERIFY(QTest::qWaitFor(
            [&] { return storedTitles(fx, workspace).value("n") == QLatin1String("after"); }));
    }

    void editPendingAtSwitchIsStoredInItsWorkspace()
    {
        Board board("switching");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        AppState &state = *board.state;
        const QString home = state.workspaces().workspaceId();
        awaitTask(state.board().addNode(task("n", "before")));
        const auto other = awaitTask(state.workspaces().createWorkspace("#123456", "Other"));
        QVERIFY(other);
        // createWorkspace switched already; edit, then switch back and forth again.
        awaitTask(state.switchWorkspace(home));
        QVERIFY(StateFixture::waitLoaded(state));
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("n"))->copyWith({.title = "after"}));
        // The edit is still waiting at this switch, as the clock was not moved. It has to be
        // written to the workspace it was made in, not to the one that is active when the write
        // goes out.
        awaitTask(state.switchWorkspace(other->id));
        QVERIFY(writesDone(state));
        QCOMPARE(storedTitles(fx, home).value("n"), QStringLiteral("after"));
        // The other half of the check: the node did not also end up in the workspace switched to.
        QVERIFY(!storedTitles(fx, other->id).contains("n"));
    }

    void undoOfAHoldOnlyEditIsWritten()
    {
        Board board("hold");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        EditClock &timers = board.clock;
        AppState &state = *board.state;
        awaitTask(state.board().addNode(task("n", "held")));
        timers.advance(1000ms);
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("n"))->copyWith({.hold = true}));
        // Completes the delay, so the backend really holds hold = true before the undo. Otherwise
        // the undo might only cancel a waiting edit, and the last check would pass without any
        // write.
        timers.advance(600ms);
        QVERIFY(writesDone(state));
        state.history().undo();
        QVERIFY(!state.board().findNodeById(QStringLiteral("n"))->hold);
        // Nothing is pending after the undo and the clock is not moved again, so the value reaches
        // the backend without the 600 ms delay.
        QVERIFY(!state.board().hasPendingNodeEdit("n"));
        QVERIFY(QTest::qWaitFor([&] {
            const auto nodes =
                ok(awaitTask(fx.service().loadNodes(state.workspaces().workspaceId())));
            return nodes.size() == 1 && !nodes.first().hold;
        }));
    }

    void aStepBackTakesTheReplacedIndexAlong()
    {
        Board board("aside");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        QList<Node> held;
        for (const QString &id : QStringList{"goal", "a", "b", "c"}) {
            // The day grows with the records already in the list: goal gets 20 December, a the
            // 21st, b the 22nd and c the 23rd, so no two of them share a deadline.
            const QDateTime deadline(QDate(2026, 12, 20 + int(held.size())), QTime(9, 0), Qt::UTC);
            held.append(Node(id, id.toUpper())
                            .copyWith({.deadline = deadline,
                                       .kind = id == "goal" ? QStringLiteral("goal")
                                                            : QStringLiteral("task")}));
        }
        held.append(Node("a1", "A1").copyWith({.parentId = QStringLiteral("a")}));
        held.append(Node("note", "Note").copyWith({.kind = QStringLiteral("note")}));
        // Enough records that a rescore replaces the index rather than patching it.
        for (int i = 0; i < 40; ++i)
            held.append(Node(QStringLiteral("t%1").arg(i), QStringLiteral("T")));
        // The same payload rescored by the backend: every record is another one.
        QList<Node> rescored = held;
        // Raises each score by 7, with a missing score counting as 0, so no record of the second
        // list equals its counterpart in the first.
        for (Node &node : rescored)
            node.dbScore = node.dbScore.value_or(0) + 7;
        const NodeList before = NodeList::fromNodes(held);
        const NodeList after = NodeList::fromNodes(rescored);
        BoardStore &store = state.board();
        const auto ranked = [&] { return store.tree().rankedRoots(state.filters().rootFilters()); };
        // Grows whenever a ranking is dropped: equal means the board was not scored again.
        const auto scored = [&] { return store.tree().rankingGeneration(); };

        board_fixture::seedNodes(store, before);
        // Ranks once, so that the index of the first list already holds a finished ranking when it
        // is set aside. The generation read next is the number the undo must bring back.
        ranked();
        const quint64 scoredBefore = scored();
        // Records the first list as a step of the history, so that undo has something to return to
        // once the second list is in place.
        state.history().saveSnapshot(true);
        board_fixture::seedNodes(store, after);
        QCOMPARE(rankedIds(ranked()), freshRankedIds(state));
        const quint64 scoredAfter = scored();

        // Undo and redo put back the lists just replaced, and their scores with them.
        state.history().undo();
        QVERIFY(store.nodes().sameItems(before));
        // The old number is back, so the index set aside was put in again with its ranking. An
        // undo that ranked the board anew would show another generation.
        QCOMPARE(scored(), scoredBefore);
        QCOMPARE(rankedIds(ranked()), freshRankedIds(state));
        state.history().redo();
        QCOMPARE(scored(), scoredAfter);

        // A filter set meanwhile reaches the index that was set aside.
        state.filters().setFacetFilter(QStringLiteral("goal"));
        QCOMPARE(rankedIds(ranked()), QStringList{"goal"});
        state.history().undo();
        // The first index was ranked before the filter was set, so that ranking is dropped, and
        // exactly once: scoredBefore + 1. Without the drop the old order would return with roots
        // the filter excludes.
        QCOMPARE(scored(), scoredBefore + 1);
        QCOMPARE(rankedIds(ranked()), QStringList{"goal"});
        QCOMPARE(rankedIds(ranked()), freshRankedIds(state));

        // A list that no step puts back is indexed afresh.
        board_fixture::seedNodes(store, NodeList::fromNodes(held));
        // These records equal those of the first list but sit in a newly built one, so no index
        // set aside belongs to it.
        QCOMPARE(rankedIds(ranked()), freshRankedIds(state));
        QVERIFY(writesDone(state));
    }

    void backendFollowsUndoAndRedo()
    {
        Board board("undo");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        EditClock &timers = board.clock;
        AppState &state = *board.state;
        const QString workspace = state.workspaces().workspaceId();
        awaitTask(state.board().addNode(task("a", "A")));
        timers.advance(1000ms);
        Node child = task("b", "B");
        child.parentId = "a";
        awaitTask(state.board().addNode(child));
        timers.advance(1000ms);
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("b"))->copyWith({.title = "B2"}));
        timers.advance(1000ms);
        // All writes have ended before the first step back, so what the checks compare later comes
        // from the steps and not from a late edit.
        QVERIFY(writesDone(state));

        // Each step: what the board shows is what the backend holds, also after a reload.
        const auto check = [&] {
            QVERIFY(writesDone(state));
            // Compares the whole content by id and title, and waits because the backend may follow
            // the board a little later.
            QVERIFY(
                QTest::qWaitFor([&] { return storedTitles(fx, workspace) == shownTitles(state); }));
            const QMap<QString, QString> shown = shownTitles(state);
            // The reload fetches the nodes from the backend again. The titles noted just before
            // must come out unchanged, which shows that the board held nothing the backend did not
            // have.
            QVERIFY(awaitTask(state.reloadNodesFromServer()));
            QCOMPARE(shownTitles(state), shown);
        };
        state.history().undo(); // the edit
        QCOMPARE(state.board().findNodeById(QStringLiteral("b"))->title, QStringLiteral("B"));
        check();
        state.history().undo(); // the child's creation
        QVERIFY(!state.board().findNodeById(QStringLiteral("b")));
        state.history().undo(); // the parent's creation, written right behind the one before
        QVERIFY(state.board().nodes().isEmpty());
        check();
        // Two steps forward bring back the parent and then the child, again with no wait between
        // them, so the child's write follows directly on that of the parent it points to.
        state.history().redo();
        state.history().redo();
        check();
        QCOMPARE(shownTitles(state).keys(), (QStringList{"a", "b"}));
        state.history().redo();
        check();
        QCOMPARE(shownTitles(state).value("b"), QStringLiteral("B2"));
        // Three steps back and three forward end where the test began. The reloads inside check
        // must leave the history alone, or the later steps would have nothing left to redo.
        QVERIFY(!state.history().canRedo());
    }

    void stepsBackAndForthBetweenTwoStatesWriteEachSide()
    {
        // Undo and redo in turn with no reload between: each step after the first writes the
        // plan kept from the step before, which must carry the record of its own side.
        Board board("back-and-forth");
        QVERIFY(board.loaded);
        StateFixture &fx = board.fx;
        EditClock &timers = board.clock;
        AppState &state = *board.state;
        const QString workspace = state.workspaces().workspaceId();
        awaitTask(state.board().addNode(task("a", "A")));
        // This node is never edited. It is there to show that a step writes its own change and
        // leaves the other records of the workspace as they are.
        awaitTask(state.board().addNode(task("keep", "Keep")));
        timers.advance(1000ms);
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("a"))->copyWith({.title = "A2"}));
        timers.advance(1000ms);
        QVERIFY(writesDone(state));
        // Undo and redo take turns: back to A, forward to A2, and the same again. The second round
        // is the one that uses plans kept from both directions, so a plan with the wrong side's
        // record would store A where A2 is shown.
        for (const QString &expected : QStringList{"A", "A2", "A", "A2"}) {
            if (expected == QLatin1String("A"))
                state.history().undo();
            else
                state.history().redo();
            QCOMPARE(shownTitles(state).value("a"), expected);
            QVERIFY(writesDone(state));
            // The whole map is compared, not just the title of a, so a lost "keep" or an extra
            // record fails as well.
            QCOMPARE(storedTitles(fx, workspace),
                     (QMap<QString, QString>{{"a", expected}, {"keep", "Keep"}}));
        }
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateNodes)
#include "tst_app_state_nodes.moc"
