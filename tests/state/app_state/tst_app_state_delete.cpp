// Deleting nodes against the backend in-process: what the board and the backend keep, what a
// failure brings back, and when stored files go.
#include "board_items.h"
#include "files/node_file_service.h"
#include "state_board.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using test_support::awaitTask;
using test_support::Board;
using test_support::item;
using test_support::ok;
using test_support::relationTexts;
using test_support::StateFixture;

namespace {

// Takes its list by value, so the caller's order is untouched. The id helpers below return through
// it, which lets the expected lists be written alphabetically whatever order the board or the
// backend delivers.
QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

// Reads what the board holds in memory; storedIds is the counterpart for what the backend holds.
// Comparing both with the same list shows that the two agree.
QStringList idsOf(const NodeList &nodes)
{
    QStringList ids;
    for (const NodePtr &node : nodes)
        ids.append(node->id);
    return sorted(ids);
}

QStringList storedIds(StateFixture &fx, const QString &workspaceId)
{
    QStringList ids;
    for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspaceId))))
        ids.append(node.id);
    return sorted(ids);
}

// Gives one entry per comment without merging, so two comments on one node would show up as a
// repeated id.
QStringList commentedIds(const QList<NodeComment> &comments)
{
    QStringList ids;
    for (const NodeComment &comment : comments)
        ids.append(comment.nodeId);
    return sorted(ids);
}

// p > t > {n (note, in a group) > nt, s (30 min)}; a goal g with a linked task l. Relations
// t>l, nt>l and s>nt; a comment on each of t, n and s.
QCoro::Task<> buildBoard(AppState &state)
{
    Node n = item("n", "t", "note");
    n.groupId = QStringLiteral("grp");
    Node s = item("s", "t");
    s.estimateMin = 30;
    Node l = item("l");
    l.goalId = QStringLiteral("g");
    // Parents come before their children and the goal before the task linked to it, so each node
    // refers only to nodes that were already added.
    const QList<Node> nodes{
        item("p"), item("t", "p"), n, item("nt", "n"), s, item("g", nullptr, "goal"), l};
    // Adding must not move the selection, because the test picks the selected node itself
    // afterwards.
    for (const Node &node : nodes)
        co_await state.board().addNode(node, {.selectAfterAdd = false});
    // Spelling out std::tuple in the first element fixes the element type; the other braced rows
    // are converted to it.
    for (const auto &[from, to, type] :
         {std::tuple{"t", "l", "blocks"}, {"nt", "l", "related"}, {"s", "nt", "blocks"}}) {
        const Edge edge(QString::fromLatin1(from), QString::fromLatin1(to),
                        QString::fromLatin1(type));
        co_await state.relations().addEdge(edge);
    }
    for (const char *id : {"t", "n", "s"}) {
        const QString nodeId = QString::fromLatin1(id);
        co_await state.relations().addNodeComment(QStringLiteral("about ") + nodeId, nodeId);
    }
}

} // namespace

// Each test slot builds its own board or fixture, so no nodes, recorded writes or history carry
// over from one case to the next.
class TestAppStateDelete : public QObject
{
    Q_OBJECT

private slots:
    void deletingRepairsWhatPointedIntoIt_data()
    {
        // The three list columns must be given in sorted order, since they are compared with
        // sorted output. Relations are written as from>to:type.
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("relations");
        QTest::addColumn<QStringList>("commented");
        QTest::addColumn<bool>("selectionKept");

        const QStringList all{"g", "l", "n", "nt", "p", "s", "t"};
        // Deleting t takes s with it, but the note n stays and so does its child nt. Of the three
        // relations only nt>l has both ends left, and of the comments only the one on n; the
        // selected s is gone, so the selection is cleared.
        QTest::newRow("note child kept with its child, relations of removed nodes go")
            << "t"
            << "s" << QStringList{"g", "l", "n", "nt", "p"} << QStringList{"nt>l:related"}
            << QStringList{"n"} << false;
        QTest::newRow("a kept node stays selected")
            << "t"
            << "nt" << QStringList{"g", "l", "n", "nt", "p"} << QStringList{"nt>l:related"}
            << QStringList{"n"} << true;
        // The linked task l is not a child of g, so it stays, stays selected and only loses its
        // link. No relation or comment touches g, so all of them remain.
        QTest::newRow("goal links cleared")
            << "g"
            << "l" << QStringList{"l", "n", "nt", "p", "s", "t"}
            << QStringList{"nt>l:related", "s>nt:blocks", "t>l:blocks"}
            << QStringList{"n", "s", "t"} << true;
        // The selected s sits two levels below p, so the selection must be cleared for deeper
        // descendants too, not just for direct children.
        QTest::newRow("ancestor of the selection")
            << "p"
            << "s" << QStringList{"g", "l", "n", "nt"} << QStringList{"nt>l:related"}
            << QStringList{"n"} << false;
        // Nothing changes on the board or in the backend, yet the delete call is still expected to
        // go out as the last write.
        QTest::newRow("unknown id")
            << "nope"
            << "s" << all << QStringList{"nt>l:related", "s>nt:blocks", "t>l:blocks"}
            << QStringList{"n", "s", "t"} << true;
    }

    void deletingRepairsWhatPointedIntoIt()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, selected);
        QFETCH(QStringList, left);
        QFETCH(QStringList, relations);
        QFETCH(QStringList, commented);
        QFETCH(bool, selectionKept);

        Board board("delete");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        StateFixture &fx = board.fx;
        const QString workspace = state.workspaces().workspaceId();
        awaitTask(buildBoard(state));
        // The backend's aggregates of p, read back, are the ones a deletion below makes stale.
        QVERIFY(awaitTask(state.reloadNodesFromServer()));
        // Makes sure p really has a total, from the 30 minutes of s, before the deletion. Without
        // this the later check that the total is gone could pass without proving anything.
        QVERIFY(state.board().findNodeById(QStringLiteral("p"))->totalEstimate);
        state.board().selectNode(state.board().findNodeById(selected));
        // Drops the upserts recorded while building the board, so the exact comparisons below see
        // only those caused by the deletion.
        fx.gate->upserts.clear();

        // The task starts running at the call and is not awaited yet, so the next check sees the
        // board as it is before the event loop has handled any reply.
        auto deleting = state.board().deleteNode(deleted);
        QCOMPARE(idsOf(state.board().nodes()), left); // before any write
        awaitTask(std::move(deleting));
        QVERIFY(state.board().waitForNodeWrites(20000));
        QCOMPARE(idsOf(state.board().nodes()), left);
        QCOMPARE(relationTexts(state.relations().edges()), relations);
        QCOMPARE(commentedIds(state.relations().comments()), commented);
        QCOMPARE(bool(state.board().selectedNode()), selectionKept);
        // The delete must be the last write recorded: rows that are kept have to be stored in
        // their repaired form before the row they pointed to goes.
        QVERIFY(fx.gate->writes.endsWith(QStringLiteral("deleteNode ") + deleted));
        QVERIFY(state.history().canUndo());
        if (deleted == QLatin1String("t")) {
            const NodePtr note = state.board().findNodeById(QStringLiteral("n"));
            QVERIFY(!note->parentId && !note->groupId);
            // Only the top of the kept subtree is detached; nt still hangs under n, which is why
            // the upserts below list n alone.
            QCOMPARE(state.board().findNodeById(QStringLiteral("nt"))->parentId,
                     std::optional<QString>("n"));
            QVERIFY(!state.board().findNodeById(QStringLiteral("p"))->totalEstimate);
            // The note went out before the row it hung under.
            QCOMPARE(fx.gate->upserts, QStringList{"n"});
        }
        if (deleted == QLatin1String("g")) {
            QVERIFY(!state.board().findNodeById(QStringLiteral("l"))->goalId);
            QCOMPARE(fx.gate->upserts, QStringList{"l"});
        }

        // The backend removed the rows below, and the relations and comments of every removed
        // node, with the deleted row; a reload shows the same board.
        QCOMPARE(storedIds(fx, workspace), left);
        QCOMPARE(relationTexts(ok(awaitTask(fx.service().loadEdges(workspace)))), relations);
        QCOMPARE(commentedIds(ok(awaitTask(fx.service().loadNodeComments(workspace)))), commented);
        QVERIFY(awaitTask(state.reloadNodesFromServer()));
        QCOMPARE(idsOf(state.board().nodes()), left);
        // Checked again after the reload, because the first check only showed the link cleared in
        // memory.
        if (deleted == QLatin1String("g"))
            QVERIFY(!state.board().findNodeById(QStringLiteral("l"))->goalId);
    }

    void pendingEditOfARemovedNodeIsNeverWritten()
    {
        Board board("delete-pending");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(state.board().addNode(item("t")));
        awaitTask(state.board().addNode(item("s", "t")));
        board.clock.advance(1000ms);
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("s"))->copyWith({.title = "edited"}));
        // The edit of s is 300 ms old when its parent is deleted. Clearing the record here and
        // advancing another 1000 ms afterwards gives a write still waiting for s the time to come
        // due and be recorded.
        board.clock.advance(300ms);
        board.fx.gate->upserts.clear();
        awaitTask(state.board().deleteNode(QStringLiteral("t")));
        board.clock.advance(1000ms);
        QVERIFY(state.board().waitForNodeWrites(20000));
        QVERIFY(board.fx.gate->upserts.isEmpty());
        QVERIFY(storedIds(board.fx, state.workspaces().workspaceId()).isEmpty());
    }

    void failedNoteWriteKeepsTheRowAndReloads()
    {
        Board board("delete-fail");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        StateFixture &fx = board.fx;
        awaitTask(state.board().addNode(item("t")));
        awaitTask(state.board().addNode(item("n", "t", "note")));
        // Set only after both nodes were added, so their own writes succeed and just the write
        // that detaches the note fails.
        fx.gate->failUpsertIds = {QStringLiteral("n")};
        awaitTask(state.board().deleteNode(QStringLiteral("t")));
        // With the note still stored under t, deleting t would take the note's row along, so the
        // failed upsert has to stop the deletion.
        QVERIFY(!fx.gate->writes.contains(QStringLiteral("deleteNode t")));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_delete_item"));
        QCOMPARE(storedIds(fx, state.workspaces().workspaceId()), (QStringList{"n", "t"}));
        // The reload brings back what the backend still holds.
        QVERIFY(QTest::qWaitFor([&] { return idsOf(state.board().nodes()).size() == 2; }, 20000));
        QCOMPARE(state.board().findNodeById(QStringLiteral("n"))->parentId,
                 std::optional<QString>("t"));
    }

    void withoutWorkspaceTheRemovalStaysLocal()
    {
        // Uses the bare fixture instead of Board, so no workspace is open and the removal has
        // nowhere to be saved.
        StateFixture fx;
        AppState &state = fx.makeState();
        awaitTask(state.board().addNode(item("t")));
        awaitTask(state.board().addNode(item("s", "t")));
        awaitTask(state.board().deleteNode(QStringLiteral("t")));
        QVERIFY(state.board().nodes().isEmpty());
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_no_workspace_not_saved"));
        QVERIFY(fx.gate->writes.isEmpty());
    }

    void storedFilesGoOnlyOnceTheDeletionCannotBeUndone_data()
    {
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<bool>("kept");
        QTest::newRow("undone") << "undo" << true;
        QTest::newRow("undone, then the redo step dropped") << "undo-then-new-step" << true;
        // Once undone, the deletion no longer costs the file, even when it is redone and 20 steps
        // follow.
        QTest::newRow("redone, then dropped") << "undo-redo-then-20-steps" << true;
        // Together with the 19-step row this pins the history limit: the deletion can still be
        // undone after 19 further snapshots and drops out with the 20th.
        QTest::newRow("20 further steps") << "20-steps" << false;
        QTest::newRow("workspace switch") << "switch" << false;
        QTest::newRow("19 further steps") << "19-steps" << true;
    }

    void storedFilesGoOnlyOnceTheDeletionCannotBeUndone()
    {
        QFETCH(QString, afterwards);
        QFETCH(bool, kept);

        Board board("delete-files");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        StateFixture &fx = board.fx;
        NodeFileService &files = fx.backend->files();
        const QString path = ok(
            awaitTask(files.upload(PickedAttachment{QStringLiteral("a.txt"),
                                                    QStringLiteral("text/plain"), QByteArray("a")},
                                   QStringLiteral("f"), state.workspaces().workspaceId())));
        // The file node hangs under t, so it is removed as a descendant and not as the deleted
        // node itself.
        Node file = item("f", "t", "file");
        file.filePath = path;
        awaitTask(state.board().addNode(item("t")));
        awaitTask(state.board().addNode(file));
        awaitTask(state.board().deleteNode(QStringLiteral("t")));

        auto steps = [&](int count) {
            for (int i = 0; i < count; ++i)
                state.history().saveSnapshot(true);
        };
        // Matches all three rows whose name begins with undo; the branches below add what follows
        // the undo.
        if (afterwards.startsWith(QLatin1String("undo")))
            state.history().undo();
        if (afterwards == QLatin1String("undo-then-new-step"))
            steps(1);
        if (afterwards == QLatin1String("undo-redo-then-20-steps")) {
            state.history().redo();
            steps(20);
        }
        // The undo-redo row also ends in 20-steps and has already taken its steps above, so it is
        // excluded here.
        if (afterwards.endsWith(QLatin1String("20-steps")) && !afterwards.startsWith("undo"))
            steps(20);
        if (afterwards == QLatin1String("19-steps"))
            steps(19);
        if (afterwards == QLatin1String("switch")) {
            const auto other = awaitTask(state.workspaces().createWorkspace("#123456", "Other"));
            QVERIFY(other);
        }
        QVERIFY(state.board().waitForNodeWrites(20000));
        // A signing without the service's cache shows whether the object is still stored.
        auto stored = [&] {
            NodeFileService probe(fx.client());
            return awaitTask(probe.signedUrl(path)).has_value();
        };
        // A removal may finish some time after the step that triggers it, so its absence is polled
        // for up to 5 seconds, while a kept file is looked up once.
        if (kept)
            QVERIFY(stored());
        else
            QVERIFY(QTest::qWaitFor([&] { return !stored(); }, 5000));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateDelete)
#include "tst_app_state_delete.moc"
