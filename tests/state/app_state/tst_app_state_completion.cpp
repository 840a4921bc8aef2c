// Completing, reopening, postponing and the bulk actions of the completed tasks, against the
// backend in-process.
#include "board_items.h"
#include "node_fixtures.h"
#include "scoped_process_zone.h"
#include "state_board.h"
#include "test_registry.h"
#include "test_zones.h"
#include "workspaces/workspaces_store.h"

using namespace std::chrono_literals;
using test_support::awaitTask;
using test_support::Board;
using test_support::item;
using test_support::ok;
using test_support::StateFixture;

namespace {

// Each node is added only after the one before it is through, so a list has to name parents ahead
// of their children. The list is taken by value and lives in the coroutine's frame, which lets
// callers pass a temporary; the state is only referenced and must outlive the task.
QCoro::Task<> addAll(AppState &state, QList<Node> nodes)
{
    for (const Node &node : nodes)
        co_await state.board().addNode(node, {.selectAfterAdd = false});
}

// Asks the backend's service directly and not the board, so a test can tell what was stored from
// what is merely shown. The map keeps its keys sorted, which the clearing test relies on when it
// compares them with a list.
QMap<QString, QString> storedStatus(StateFixture &fx, const QString &workspaceId)
{
    QMap<QString, QString> status;
    for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspaceId))))
        status.insert(node.id, node.status);
    return status;
}

// The workspace's score range and each node's place in it move with every completion; the
// program reads neither (it scores on its own), so a reload by id leaves them as they were.
Node withoutRange(Node node)
{
    // The node is a copy, so the records on the board keep their values.
    node.scorePercentile.reset();
    node.minScore.reset();
    node.maxScore.reset();
    return node;
}

// The id has to be on the board, since the node found is dereferenced without a check.
QString statusOf(const AppState &state, const char *id)
{
    return state.board().findNodeById(QString::fromLatin1(id))->status;
}

} // namespace

// Most tests follow one pattern: add nodes, start an action, look at the board before the backend
// has answered, then await the action and compare board, backend and history. The gate between
// state and backend logs calls in writes and saved nodes in upserts, and fails the calls named in
// failWrites. Adding nodes fills only upserts, so writes needs no clearing after the setup.
class TestAppStateCompletion : public QObject
{
    Q_OBJECT

private slots:
    void completingCascadesToOpenWorkBelow()
    {
        Board board("complete");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(addAll(state, {item("c"), item("o", "c"), item("d", "c", "task", "dropped"),
                                 item("nn", "c", "note"), item("lk", "c", "link")}));
        // Moves on from the instant the nodes were added, so the completion gets an instant of its
        // own.
        board.clock.advance(1000ms);
        // Not awaited yet: the coroutine has run up to its first suspension, which is enough for
        // the change to show on the board.
        auto completing =
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("c")));
        // Shown at once, all with one instant.
        const QDateTime at = *state.board().findNodeById(QStringLiteral("c"))->completedAt;
        // The cascade takes in the dropped task as well as the open one.
        for (const char *id : {"c", "o", "d"})
            QCOMPARE(state.board().findNodeById(QString::fromLatin1(id))->completedAt, at);
        // Notes and links below a completed task are not work and keep their status.
        QCOMPARE(statusOf(state, "nn"), QStringLiteral("open"));
        QCOMPARE(statusOf(state, "lk"), QStringLiteral("open"));
        awaitTask(std::move(completing));
        // One call covers the whole cascade; the subtasks are not written one by one.
        QCOMPARE(board.fx.gate->writes.filter("completeNode").size(), 1);
        // Only the start of the log line is compared, as more follows after the flag.
        QVERIFY(board.fx.gate->writes.first().startsWith("completeNode c true "));
        QCOMPARE(storedStatus(board.fx, state.workspaces().workspaceId()).value("c"),
                 QStringLiteral("done"));
        // Read after the await, so the subtask's status has also survived the reload.
        QCOMPARE(statusOf(state, "o"), QStringLiteral("done"));
        QVERIFY(state.history().canUndo());
    }

    void theFirstUndoAfterACompletionScoresNothingAgain()
    {
        Board board("complete-undo-index");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        QList<Node> items{item("p"), item("p1", "p"), item("p2", "p")};
        QList<QByteArray> ids;
        // Unrelated tasks, so that the ranking has an order worth comparing.
        for (int i = 0; i < 24; ++i)
            ids.append("t" + QByteArray::number(i));
        for (const QByteArray &id : std::as_const(ids))
            items.append(item(id.constData()));
        awaitTask(addAll(state, items));
        board.clock.advance(1000ms);
        BoardStore &store = state.board();
        // Goes through the tree with the current root filters and gives the ids in ranked order,
        // so it can be compared across different indexes.
        const auto ranked = [&] {
            QStringList out;
            for (const Node *node : store.tree().rankedRoots(state.filters().rootFilters()))
                out.append(node->id);
            return out;
        };
        const QStringList rankedBefore = ranked();
        // The address stands for the index's identity: getting the same one back means the index
        // was kept and not rebuilt.
        const NodeTreeIndex *indexBefore = &store.tree();
        // The address alone would miss a ranking done again inside the same index; the generation
        // shows it.
        const quint64 rankedAt = store.tree().rankingGeneration();

        awaitTask(state.completion().completeNode(*store.findNodeById(QStringLiteral("p"))));
        QVERIFY(!ranked().contains(QStringLiteral("p")));
        // The index after completion and reload, which the redo below has to bring back.
        const NodeTreeIndex *indexReloaded = &store.tree();

        // The board before the edit comes back with its own index, ranking and scores.
        state.history().undo();
        QCOMPARE(statusOf(state, "p"), QStringLiteral("open"));
        QCOMPARE(&store.tree(), indexBefore);
        QCOMPARE(store.tree().rankingGeneration(), rankedAt);
        QCOMPARE(ranked(), rankedBefore);
        state.history().redo();
        // Redo works like undo: it returns the kept index of the reloaded board instead of
        // building a new one.
        QCOMPARE(&store.tree(), indexReloaded);
        QCOMPARE(statusOf(state, "p"), QStringLiteral("done"));
        // Undo and redo leave node writes under way; the board must not be torn down before they
        // are through.
        QVERIFY(store.waitForNodeWrites(20000));
    }

    void aCompletionReloadsOnlyWhatTheProcedureChanged_data()
    {
        QTest::addColumn<QString>("completed");
        // Besides the completed node: the held nodes whose records the reload replaces.
        QTest::addColumn<QStringList>("alsoReplaced");
        // Nodes the reload adds (a recurring node's next occurrence and its work).
        QTest::addColumn<int>("added");
        // Nothing hangs on this task, so it is the only record that changes.
        QTest::newRow("plain task") << "t" << QStringList() << 0;
        QTest::newRow("parent with subtasks")
            << "p" << QStringList{"p1", "p2", "p3"} << 0; // p3 was dropped: done locally only
        // The siblings p2 and p3 keep their records; only the parent's totals depend on p1.
        QTest::newRow("subtask, its parent's aggregates") << "p1" << QStringList{"p"} << 0;
        // r1 is replaced because it is completed along with r. The two added nodes are the next
        // occurrence of r and its own copy of r1.
        QTest::newRow("recurring task") << "r" << QStringList{"r1"} << 2;
        // The goal's record stays as it is when a task linked to it is completed.
        QTest::newRow("task linked to a goal") << "gt" << QStringList() << 0;
    }

    void aCompletionReloadsOnlyWhatTheProcedureChanged()
    {
        QFETCH(QString, completed);
        QFETCH(QStringList, alsoReplaced);
        QFETCH(int, added);
        Board board("complete-changed-rows");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        Node daily = item("r");
        daily.recurrenceFreq = QStringLiteral("daily");
        daily.dueDate = DomainClock::now();
        Node linked = item("gt");
        linked.goalId = QStringLiteral("g");
        QList<Node> items{
            item("p"), item("p1", "p"), item("p2", "p"), item("p3", "p", "task", "dropped"),
            item("t"), daily,           item("r1", "r"), item("g", nullptr, "goal"),
            linked};
        // Forty bystanders, so that a reload which replaces more than it has to is sure to show.
        // The temporary byte array lives until the end of the statement, long enough for item to
        // read the id.
        for (int i = 0; i < 40; ++i)
            items.append(item(QByteArray("o" + QByteArray::number(i)).constData()));
        // Last changed an hour ago: only what the completion changes is newer than the read.
        for (Node &node : items)
            node.updatedAt = DomainClock::now().addSecs(-3600);
        awaitTask(addAll(state, items));
        // The setup's own writes have to be through before the reload, so that none of them counts
        // as a change made by the completion.
        QVERIFY(state.board().waitForNodeWrites(20000));
        // The board as a reload reads it, the records the completion starts from.
        QVERIFY(awaitTask(state.reloadNodesFromServer()).hasValue());
        board.clock.advance(1000ms);
        BoardStore &store = state.board();
        // The list holds shared pointers, which keeps the old records alive. Without that, a new
        // record could reuse an old address and pass for unchanged.
        const NodeList before = store.nodes();

        awaitTask(state.completion().completeNode(*store.findNodeById(completed)));
        // Makes sure the short way was taken; a whole reload could pass the later comparisons
        // without showing anything about it.
        QVERIFY(store.lastReloadWasChangedRows());
        QStringList replaced;
        // Compares pointers, not contents: a record read again with equal values still counts as
        // replaced, and so does one that has vanished.
        for (const NodePtr &node : before)
            if (store.nodes().find(node->id) != node)
                replaced.append(node->id);
        replaced.sort();
        // For the parent row this gives p, p1, p2 and p3.
        QStringList expected = alsoReplaced + QStringList{completed};
        expected.sort();
        QCOMPARE(replaced, expected);
        QCOMPARE(store.nodes().size(), before.size() + added);
        QCOMPARE(statusOf(state, completed.toLatin1().constData()), QStringLiteral("done"));

        // The same board a whole reload reads, record for record, ranked alike.
        const NodeList merged = store.nodes();
        // Kept as ids, because the second reload may put other records in place of those on the
        // board now.
        const auto rankedIds = [&] {
            QStringList ids;
            for (const NodePtr &node : store.rankedRootNodes())
                ids.append(node->id);
            return ids;
        };
        const QStringList rankedMerged = rankedIds();
        // The whole reload is the yardstick: what was merged from the changed rows must equal it
        // in number, content and order.
        QVERIFY(awaitTask(state.reloadNodesFromServer()).hasValue());
        QCOMPARE(store.nodes().size(), merged.size());
        for (const NodePtr &node : store.nodes()) {
            const NodePtr mine = merged.find(node->id);
            // The node's id is printed on failure, which the bare condition would not reveal.
            QVERIFY2(mine, qPrintable(node->id));
            QVERIFY2(withoutRange(*mine) == withoutRange(*node), qPrintable(node->id));
        }
        QCOMPARE(rankedIds(), rankedMerged);
    }

    void recurringTaskComesBackAndTheParentReportsCompletion()
    {
        Board board("complete-recurring");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        // A recurring task inside a parent, so that both the returned answer and the place of the
        // next occurrence can be checked.
        Node daily = item("r", "p");
        daily.recurrenceFreq = QStringLiteral("daily");
        daily.dueDate = DomainClock::now();
        awaitTask(addAll(state, {item("p"), daily}));
        const std::optional<QJsonObject> answer = awaitTask(
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("r"))));
        // A completion that went through has an answer; a failed one returns none, as the failure
        // test below shows.
        QVERIFY(answer);
        QCOMPARE(answer->value("parent_id").toString(), QStringLiteral("p"));
        // The next occurrence the backend made arrived with the reload.
        QList<NodePtr> open;
        // The new occurrence has an id the test cannot know, so it is found as the child of p that
        // is not r.
        for (const NodePtr &node : state.board().nodes())
            if (node->id != QLatin1String("r") && node->parentId == QStringLiteral("p"))
                open.append(node);
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->status, QStringLiteral("open"));
        // daily is the test's own copy and still has the due date from before the completion.
        QVERIFY(*open.first()->dueDate > *daily.dueDate);
    }

    void aRecurringTaskComesBackWithItsSubtasks()
    {
        // The machine's zone goes to the backend: 09:00 on Thursdays in Berlin, across the
        // change to summer time.
        const ScopedProcessZone berlin("Europe/Berlin");
        Board board("complete-subtasks");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        Node weekly = item("p");
        weekly.title = QStringLiteral("Clean the flat");
        weekly.recurrenceFreq = QStringLiteral("weekly");
        // 27 March is still winter time, so 08:00 UTC is 09:00 in Berlin.
        weekly.dueDate = QDateTime(QDate(2025, 3, 27), QTime(8, 0), Qt::UTC);
        Node vacuum = item("vac", "p");
        vacuum.title = QStringLiteral("Vacuum");
        // One day after the parent, at 17:00 in Berlin; the copy has to keep both the distance and
        // the hour.
        vacuum.dueDate = QDateTime(QDate(2025, 3, 28), QTime(16, 0), Qt::UTC);
        Node mop = item("mop", "p");
        mop.title = QStringLiteral("Mop");
        awaitTask(addAll(state, {weekly, vacuum, mop, item("list", "p", "note")}));

        awaitTask(
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("p"))));
        QList<NodePtr> next;
        // The next occurrence is recognised by its series, which is named after the first node.
        // That node is left out by its id.
        for (const NodePtr &node : state.board().rankedRootNodes())
            if (node->seriesId == QStringLiteral("p") && node->id != QLatin1String("p"))
                next.append(node);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first()->status, QStringLiteral("open"));
        // A week later Berlin is on summer time, so 09:00 there is 07:00 UTC. Adding seven times
        // 24 hours would give 10:00.
        QCOMPARE(*next.first()->dueDate, QDateTime(QDate(2025, 4, 3), QTime(7, 0), Qt::UTC));
        QStringList subtasks;
        // Each child becomes one text of title, status and due date, with "-" for no date. Titles
        // identify the copies, since the old subtasks keep the old ids.
        for (const NodePtr &child : state.board().getChildNodes(next.first()->id))
            subtasks.append(child->title + u' ' + child->status + u' ' +
                            (child->dueDate ? child->dueDate->toUTC().toString(Qt::ISODate)
                                            : QStringLiteral("-")));
        subtasks.sort();
        // The note does not come back, Mop still has no date, and Vacuum is due at 17:00 in Berlin
        // again, now 15:00 UTC.
        QCOMPARE(subtasks, (QStringList{QStringLiteral("Mop open -"),
                                        QStringLiteral("Vacuum open 2025-04-04T15:00:00Z")}));
        // The old ones stay done below the old occurrence.
        QCOMPARE(statusOf(state, "vac"), QStringLiteral("done"));
    }

    void failedCompletionPutsBackOnlyItsOwnChange_data()
    {
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<QString>("message");
        // The message depends on what was lost: for a recurring task it speaks of the next
        // occurrence, otherwise of the update.
        QTest::newRow("recurring") << true << "app_state_could_create_next_occurrence";
        QTest::newRow("single") << false << "app_state_error_update_item";
    }

    void failedCompletionPutsBackOnlyItsOwnChange()
    {
        QFETCH(bool, recurring);
        QFETCH(QString, message);
        Board board("complete-fail");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        Node task = item("c");
        if (recurring)
            task.recurrenceFreq = QStringLiteral("weekly");
        awaitTask(addAll(state, {task, item("x")}));
        board.clock.advance(1000ms);
        // A waiting edit makes the completion write it first, so the test can edit meanwhile.
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("c"))->copyWith({.title = "c2"}));
        // The failure is set up before the completion starts, so the backend call is refused when
        // its turn comes, after the waiting edit has been written.
        board.fx.gate->failWrites = {QStringLiteral("completeNode")};
        auto completing =
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("c")));
        // Made while the completion is under way. Putting back a snapshot of the whole board would
        // lose this edit.
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("x"))->copyWith({.title = "x2"}));
        // A failed completion yields no answer.
        QVERIFY(!awaitTask(std::move(completing)));
        // Status and instant are taken back, while the title edited before the completion stays,
        // as does the other task's edit.
        QCOMPARE(statusOf(state, "c"), QStringLiteral("open"));
        QVERIFY(!state.board().findNodeById(QStringLiteral("c"))->completedAt);
        QCOMPARE(state.board().findNodeById(QStringLiteral("c"))->title, QStringLiteral("c2"));
        QCOMPARE(state.board().findNodeById(QStringLiteral("x"))->title, QStringLiteral("x2"));
        QCOMPARE(state.messages().lastError(), std::optional<QString>(message));
        QVERIFY(state.history().canUndo());
    }

    void anEditJustBeforeCompletingIsStored()
    {
        Board board("complete-edit");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(addAll(state, {item("c")}));
        board.clock.advance(1000ms);
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("c"))->copyWith({.title = "edited"}));
        // The completion follows the edit closely, and the reload after it must not bring the old
        // title back.
        board.clock.advance(300ms);
        awaitTask(
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("c"))));
        // Read from the backend, because the board would show the edit even if it had never been
        // written.
        const QList<Node> stored =
            ok(awaitTask(board.fx.service().loadNodes(state.workspaces().workspaceId())));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().title, QStringLiteral("edited"));
        QCOMPARE(stored.first().status, QStringLiteral("done"));
        QCOMPARE(state.board().findNodeById(QStringLiteral("c"))->title, QStringLiteral("edited"));
    }

    void reopeningChangesOnlyTheNodeUntilTheReload()
    {
        Board board("reopen");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(addAll(state, {item("t"), item("s", "t")}));
        // Completes s along with t, which gives the reopening something it must leave alone.
        awaitTask(
            state.completion().completeNode(*state.board().findNodeById(QStringLiteral("t"))));
        // Held and not awaited, so the next checks see the board before the backend has answered.
        auto reopening =
            state.completion().reopenNode(*state.board().findNodeById(QStringLiteral("t")));
        QCOMPARE(statusOf(state, "t"), QStringLiteral("open"));
        QVERIFY(!state.board().findNodeById(QStringLiteral("t"))->completedAt);
        // Completing cascades downwards, reopening does not: the subtask stays done.
        QCOMPARE(statusOf(state, "s"), QStringLiteral("done"));
        awaitTask(std::move(reopening));
        QVERIFY(board.fx.gate->writes.contains("reopenNode t"));
        QCOMPARE(storedStatus(board.fx, state.workspaces().workspaceId()).value("t"),
                 QStringLiteral("open"));
    }

    void postponing_data()
    {
        // An invalid date stands for a task without a due date.
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<std::optional<QDateTime>>("custom");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDateTime>("expected");
        // Has to match the instant of the clock in postponing, because the row without a due date
        // counts from there.
        const QDateTime now(QDate(2026, 3, 20), QTime(12, 0), berlin);
        // 09:00 before the spring change is 09:00 after it, 23 hours later.
        QTest::newRow("across daylight saving")
            << QDateTime(QDate(2026, 3, 28), QTime(9, 0), berlin) << std::optional<QDateTime>() << 1
            << QDateTime(QDate(2026, 3, 29), QTime(9, 0), berlin);
        QTest::newRow("no due date: from now")
            << QDateTime() << std::optional<QDateTime>() << 1 << now.addDays(1);
        QTest::newRow("three days") << now << std::optional<QDateTime>() << 3 << now.addDays(3);
        // A custom date wins over the number of days: the 1 is ignored.
        QTest::newRow("custom date")
            << now << std::optional<QDateTime>(now.addDays(10)) << 1 << now.addDays(10);
    }

    void postponing()
    {
        QFETCH(QDateTime, due);
        QFETCH(std::optional<QDateTime>, custom);
        QFETCH(int, days);
        QFETCH(QDateTime, expected);
        ScopedClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0), berlin), berlin);
        StateFixture fx;
        AppState &state = fx.makeState();
        Node task = item("t");
        if (due.isValid())
            task.dueDate = due;
        task.deferCount = 2;
        awaitTask(state.board().addNode(task));
        // Nothing to await here: the move is on the board when the call returns.
        state.completion().postponeNode(*state.board().findNodeById(QStringLiteral("t")), custom,
                                        days);
        const NodePtr moved = state.board().findNodeById(QStringLiteral("t"));
        QCOMPARE(moved->dueDate, std::optional<QDateTime>(expected));
        // Due date and defer date move together to the same instant.
        QCOMPARE(moved->deferDate, std::optional<QDateTime>(expected));
        // One more than the 2 set above; the count goes up by one per postponing, whatever the
        // number of days.
        QCOMPARE(moved->deferCount, qint64(3));
        // The move waits to be written like any other edit of a node.
        QVERIFY(state.board().hasPendingNodeEdit("t"));
    }

    void completedTasksAndTheOpenWorkTheyHold()
    {
        ScopedClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0), berlin), berlin);
        StateFixture fx;
        AppState &state = fx.makeState();
        const QDateTime now = DomainClock::now();
        Node yesterday = item("y", nullptr, "task", "done");
        yesterday.completedAt = now.addDays(-1);
        Node lastWeek = item("w", nullptr, "task", "done");
        lastWeek.completedAt = now.addDays(-7);
        // Three completed roots with one child each: an open task, a dropped task and a note, to
        // show which of them counts as open work.
        awaitTask(
            addAll(state, {lastWeek, yesterday, item("wo", "w"), item("yd", "y", "task", "dropped"),
                           item("n", nullptr, "note", "done"), item("nc", "n", "note")}));
        // The note has no completion instant: it sorts by its last update, just now.
        QStringList order;
        for (const NodePtr &node : state.completion().completedTasks())
            order.append(node->id);
        // Newest first. The completed note is listed although it is not a task.
        QCOMPARE(order, (QStringList{"n", "y", "w"}));
        QVERIFY(state.completion().completedTaskHoldsOpenWork("w"));
        // A dropped subtask counts as open work, since it is not done.
        QVERIFY(state.completion().completedTaskHoldsOpenWork("y"));
        // A note below holds nothing open, whatever its status.
        QVERIFY(!state.completion().completedTaskHoldsOpenWork("n"));
    }

    void clearingCompletedTasks()
    {
        Board board("clear");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        StateFixture &fx = board.fx;
        // dp has only a done subtask and a note below it and can go; busy is done but holds the
        // open task bo and has to stay.
        awaitTask(addAll(state, {item("dp", nullptr, "task", "done"),
                                 item("dc", "dp", "task", "done"), item("dn", "dp", "note"),
                                 item("busy", nullptr, "task", "done"), item("bo", "busy")}));
        const qsizetype steps = state.history().undoDepth();
        // Drops the saves of the setup, so that only those of the clearing remain.
        fx.gate->upserts.clear();
        awaitTask(state.completion().clearAllCompletedTasks());
        // Only the top of the deleted branch is named; dc goes with its parent.
        QCOMPARE(fx.gate->writes, QStringList{"deleteNodes dp"});
        // The note is not deleted with dp. It is saved again without a parent and so becomes a
        // root.
        QCOMPARE(fx.gate->upserts, QStringList{"dn"});
        QVERIFY(!state.board().findNodeById(QStringLiteral("dn"))->parentId);
        QVERIFY(!state.board().findNodeById(QStringLiteral("dc")));
        // Moving the note and deleting the tasks are one step for undo.
        QCOMPARE(state.history().undoDepth(), steps + 1);
        const QMap<QString, QString> stored = storedStatus(fx, state.workspaces().workspaceId());
        QCOMPARE(stored.keys(), (QStringList{"bo", "busy", "dn"}));

        // What is left holds open work: nothing to clear, no step.
        fx.gate->writes.clear();
        // busy is still completed, but nothing may be cleared while it holds bo, so neither a call
        // nor an undo step follows.
        awaitTask(state.completion().clearAllCompletedTasks());
        QVERIFY(fx.gate->writes.isEmpty());
        QCOMPARE(state.history().undoDepth(), steps + 1);
    }

    void aFailedClearReloads()
    {
        Board board("clear-fail");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(addAll(state,
                         {item("a", nullptr, "task", "done"), item("b", nullptr, "task", "done")}));
        // Refuses the deletion only after the tasks have been set up.
        board.fx.gate->failWrites = {QStringLiteral("deleteNodes")};
        awaitTask(state.completion().clearAllCompletedTasks());
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_clear_completed"));
        // The reload that brings both tasks back may still be running when the clearing returns,
        // so the test waits for it.
        QVERIFY(QTest::qWaitFor([&] { return state.board().nodes().size() == 2; }, 20000));
    }

    void reopeningAllKeepsCompletionInstants()
    {
        Board board("reopen-all");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        StateFixture &fx = board.fx;
        // Well before the present, so an instant set anew by the reopening could not be mistaken
        // for it.
        const QDateTime done = DomainClock::now().addDays(-2);
        Node a = item("a", nullptr, "task", "done");
        a.completedAt = done;
        awaitTask(addAll(state, {a, item("n", nullptr, "note", "done"), item("o")}));
        fx.gate->upserts.clear();
        awaitTask(state.completion().reopenAllCompletedTasks());
        // Saved in the order of the completed list, newest first: n has no instant and sorts by
        // its recent update. The open task o is not saved at all.
        QCOMPARE(fx.gate->upserts, (QStringList{"n", "a"}));
        QCOMPARE(statusOf(state, "a"), QStringLiteral("open"));
        // Unlike reopening a single node, which clears the instant, the bulk action keeps it.
        QCOMPARE(state.board().findNodeById(QStringLiteral("a"))->completedAt, std::optional(done));
        for (const Node &node :
             ok(awaitTask(fx.service().loadNodes(state.workspaces().workspaceId()))))
            QCOMPARE(node.status, QStringLiteral("open"));

        // Nothing left to reopen: still a step.
        const qsizetype steps = state.history().undoDepth();
        // Differs from clearing, which adds no step when it finds nothing to do.
        awaitTask(state.completion().reopenAllCompletedTasks());
        QCOMPARE(state.history().undoDepth(), steps + 1);
    }
};

// The test class is declared in this source file, so the output of Qt's moc has to be included
// here for its signals and slots to exist.
WEXO_TEST_GUILESS_MAIN(TestAppStateCompletion)
#include "tst_app_state_completion.moc"
