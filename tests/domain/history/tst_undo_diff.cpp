#include "history/undo_diff.h"
#include "node_ids.h"
#include "records/node.h"
#include "records/node_payload.h"
#include "test_registry.h"

#include <QTest>

namespace {

Node make(const QString &id, const std::optional<QString> &parent = {})
{
    Node node(id, id);
    node.parentId = parent;
    return node;
}

// A child before its parent, a grandchild and a root of its own.
QList<Node> inPlaceBoard()
{
    return {make("b", "a"), make("c", "b"), make("a"), make("other")};
}

QStringList edgeTexts(const QList<Edge> &edges)
{
    QStringList texts;
    for (const Edge &edge : edges)
        texts.append(edge.fromNode + u'>' + edge.toNode + u':' + edge.type);
    return texts;
}

} // namespace

class TestUndoDiff : public QObject
{
    Q_OBJECT

private slots:
    void restoredSubtreeIsWrittenParentsFirst()
    {
        // The state before a deletion of "a" and its subtree, restored over the state after it.
        const QList<Node> before{make("c", "b"), make("b", "a"), make("a"), make("other")};
        const QList<Node> after{before[3]};
        const UndoWritePlan plan = undo_diff::plan(
            addressesOf(before), {Edge("a", "other", "blocks")}, addressesOf(after), {});
        QVERIFY(plan.deleteNodeIds.isEmpty());
        QCOMPARE(idsOf(plan.upsertNodes), (QStringList{"a", "b", "c"}));
        QCOMPARE(edgeTexts(plan.insertEdges), QStringList{"a>other:blocks"});
        QCOMPARE(plan.nodeIds(), (QSet<QString>{"a", "b", "c"}));

        // Redo: the creation's reverse deletes, in the order the nodes were held.
        const UndoWritePlan redo = undo_diff::plan(addressesOf(after), {}, addressesOf(before),
                                                   {Edge("a", "other", "blocks")});
        QCOMPARE(redo.deleteNodeIds, (QStringList{"c", "b", "a"}));
        QCOMPARE(edgeTexts(redo.deleteEdges), QStringList{"a>other:blocks"});
        QVERIFY(redo.upsertNodes.isEmpty());
    }

    void anyFieldOfTheNodeCounts_data()
    {
        QTest::addColumn<NodeChanges>("change");
        QTest::newRow("hold") << NodeChanges{.hold = true};
        QTest::newRow("goal link") << NodeChanges{.goalId = QStringLiteral("g")};
        QTest::newRow("recurrence") << NodeChanges{.recurrenceFreq = QStringLiteral("weekly")};
        QTest::newRow("hard start") << NodeChanges{.hardStart = true};
        QTest::newRow("title") << NodeChanges{.title = QStringLiteral("new")};
    }

    void anyFieldOfTheNodeCounts()
    {
        QFETCH(NodeChanges, change);
        const QList<Node> before{make("n"), make("same")};
        // A copy, not a second make(): a new node takes the clock's time, which may have moved.
        const QList<Node> after{before[0].copyWith(change), before[1]};
        const UndoWritePlan plan = undo_diff::plan(addressesOf(before), {}, addressesOf(after), {});
        QCOMPARE(idsOf(plan.upsertNodes), QStringList{"n"});
        QCOMPARE(plan.upsertNodes.first(), &before[0]);
    }

    void equalNodesAreNotWritten()
    {
        const QList<Node> held{make("a")};
        const QList<Node> copies{held[0]};
        QVERIFY(undo_diff::plan(addressesOf(held), {}, addressesOf(held), {}).isEmpty());
        QVERIFY(undo_diff::plan(addressesOf(held), {}, addressesOf(copies), {}).isEmpty());

        // Values that differ only where the stored row does not: blanks it trims, goal fields of
        // a task.
        Node padded = make("a");
        padded.groupId = QStringLiteral("g");
        Node trimmed = padded;
        trimmed.groupId = QStringLiteral(" g ");
        trimmed.goalTarget = 10;
        QVERIFY(!(padded == trimmed));
        const QList<Node> stored{padded};
        const QList<Node> alike{trimmed};
        QVERIFY(undo_diff::plan(addressesOf(stored), {}, addressesOf(alike), {}).isEmpty());
    }

    void rescoredBoardWritesOnlyTheChangedPayload()
    {
        // After an edit the backend rescores the board: every record comes back with other
        // scores, lanes and paths. Undo writes the one node whose payload differs, and builds
        // no payload to find it.
        QList<Node> held;
        for (int i = 0; i < 200; ++i)
            held.append(make(QStringLiteral("n%1").arg(i),
                             i ? std::optional<QString>("n0") : std::nullopt));
        QList<Node> rescored;
        for (const Node &node : held) {
            Node copy = node;
            copy.dbScore = copy.dbScore.value_or(0) + 1;
            copy.scorePercentile = 0.5;
            copy.dbLane = QStringLiteral("s");
            copy.path = QStringLiteral("n0/") + node.id;
            copy.totalEstimate = 30;
            rescored.append(copy);
        }
        rescored[7].title = QStringLiteral("edited");
        const quint64 built = node_payload::built();
        const UndoWritePlan plan =
            undo_diff::plan(addressesOf(held), {}, addressesOf(rescored), {});
        QCOMPARE(idsOf(plan.upsertNodes), QStringList{"n7"});
        QCOMPARE(node_payload::built(), built);
    }

    void reverseIsThePlanOfTheOtherDirection_data()
    {
        QTest::addColumn<QList<Node>>("first");
        QTest::addColumn<QList<Edge>>("firstEdges");
        QTest::addColumn<QList<Node>>("second");
        QTest::addColumn<QList<Edge>>("secondEdges");
        const QList<Node> tree{make("a"), make("b", "a"), make("c", "b"), make("other")};
        QTest::newRow("subtree and its relation gone")
            << tree << QList<Edge>{Edge("a", "other", "blocks")} << QList<Node>{tree[3]}
            << QList<Edge>{};
        NodeChanges done;
        done.status = QStringLiteral("done");
        QList<Node> completed{tree[0].copyWith(done), tree[1].copyWith(done), tree[2], tree[3]};
        for (Node &node : completed)
            node.dbScore = 3; // rescored: only the completed ones write
        QTest::newRow("parent and child completed, board rescored")
            << tree << QList<Edge>{} << completed << QList<Edge>{};
        // Children listed before their parents, one id twice, nodes on one side only.
        QTest::newRow("reordered, duplicated, added and removed")
            << QList<Node>{make("c", "b"), make("b", "a"), make("a"), make("x"), make("x")}
            << QList<Edge>{Edge("a", "b", "blocks")}
            << QList<Node>{make("y", "a"), make("a"), make("b", "a")}
            << QList<Edge>{Edge("a", "b", "related"), Edge("y", "a", "blocks")};
    }

    void reverseIsThePlanOfTheOtherDirection()
    {
        // A redo right after an undo writes the reverse kept from the undo: it must be what
        // planning the redo afresh would write, node for node, in the same order.
        QFETCH(QList<Node>, first);
        QFETCH(QList<Edge>, firstEdges);
        QFETCH(QList<Node>, second);
        QFETCH(QList<Edge>, secondEdges);
        const UndoWritePlans both =
            undo_diff::plans(addressesOf(first), firstEdges, addressesOf(second), secondEdges);
        const UndoWritePlan fresh =
            undo_diff::plan(addressesOf(second), secondEdges, addressesOf(first), firstEdges);
        QVERIFY(!fresh.isEmpty());
        QCOMPARE(both.reverse.deleteNodeIds, fresh.deleteNodeIds);
        QCOMPARE(both.reverse.upsertNodes, fresh.upsertNodes);
        QCOMPARE(edgeTexts(both.reverse.deleteEdges), edgeTexts(fresh.deleteEdges));
        QCOMPARE(edgeTexts(both.reverse.insertEdges), edgeTexts(fresh.insertEdges));
        const UndoWritePlan forward =
            undo_diff::plan(addressesOf(first), firstEdges, addressesOf(second), secondEdges);
        QCOMPARE(both.forward.deleteNodeIds, forward.deleteNodeIds);
        QCOMPARE(both.forward.upsertNodes, forward.upsertNodes);
    }

    void inPlaceListsPlanAsAnyLists_data()
    {
        QTest::addColumn<QList<Node>>("second"); // the ids of `first`, at the same places
        QTest::addColumn<QList<Edge>>("secondEdges");
        const QList<Node> first = inPlaceBoard();
        NodeChanges done;
        done.status = QStringLiteral("done");
        QList<Node> completed{first[0].copyWith(done), first[1], first[2].copyWith(done), first[3]};
        for (Node &node : completed)
            node.dbScore = 3;
        QTest::newRow("a child listed before its parent, both completed")
            << completed << QList<Edge>{};
        QList<Node> moved = first;
        moved[0].parentId = QStringLiteral("other");
        QTest::newRow("moved under another parent") << moved << QList<Edge>{};
        QList<Node> rescored = first;
        rescored[1].dbScore = 9;
        QTest::newRow("only rescored") << rescored << QList<Edge>{};
        QTest::newRow("a relation added") << rescored << QList<Edge>{Edge("a", "other", "blocks")};
    }

    void inPlaceListsPlanAsAnyLists()
    {
        // An edit, a completion and the undo steps between them keep every id at its place:
        // those are compared place by place, and must plan as the comparison by id does.
        QFETCH(QList<Node>, second);
        QFETCH(QList<Edge>, secondEdges);
        const QList<Node> first = inPlaceBoard();
        QHash<QString, qsizetype> places;
        for (qsizetype i = 0; i < first.size(); ++i)
            places.insert(first.at(i).id, i);
        const UndoWritePlans inPlace =
            undo_diff::plansInPlace(addressesOf(first), {}, addressesOf(second), secondEdges,
                                    [&](const QString &id) { return places.value(id, -1); });
        const UndoWritePlans byId =
            undo_diff::plans(addressesOf(first), {}, addressesOf(second), secondEdges);
        for (const auto &[mine, theirs] : {std::pair(&inPlace.forward, &byId.forward),
                                           std::pair(&inPlace.reverse, &byId.reverse)}) {
            QVERIFY(mine->deleteNodeIds.isEmpty());
            QCOMPARE(mine->upsertNodes, theirs->upsertNodes);
            QCOMPARE(edgeTexts(mine->deleteEdges), edgeTexts(theirs->deleteEdges));
            QCOMPARE(edgeTexts(mine->insertEdges), edgeTexts(theirs->insertEdges));
        }
    }

    void relationsKeyedByEndsAndType()
    {
        const QList<Edge> restored{Edge("a", "b", "blocks"), Edge("a", "c", "related"),
                                   Edge("d", "e", "blocks")};
        const QList<Edge> replaced{Edge("a", "b", "related"), Edge("a", "c", "related"),
                                   Edge("x", "y", "blocks")};
        const UndoWritePlan plan = undo_diff::plan({}, restored, {}, replaced);
        QCOMPARE(edgeTexts(plan.deleteEdges), (QStringList{"a>b:related", "x>y:blocks"}));
        QCOMPARE(edgeTexts(plan.insertEdges), (QStringList{"a>b:blocks", "d>e:blocks"}));
    }

    void clearedPairKeepsARelationBothStatesHold()
    {
        // A delete by ends removes both rows of the pair; the one both states hold comes back.
        const QList<Edge> restored{Edge("a", "b", "blocks")};
        const QList<Edge> replaced{Edge("a", "b", "blocks"), Edge("a", "b", "related")};
        const UndoWritePlan plan = undo_diff::plan({}, restored, {}, replaced);
        QCOMPARE(edgeTexts(plan.deleteEdges), QStringList{"a>b:related"});
        QCOMPARE(edgeTexts(plan.insertEdges), QStringList{"a>b:blocks"});
    }

    void depthStopsAtMissingParentsAndLoops()
    {
        const QList<Node> nodes{make("a"),      make("b", "a"), make("c", "b"),
                                make("x", "y"), make("y", "x"), make("o", "gone")};
        QHash<QString, const Node *> index;
        for (const Node &node : nodes)
            index.insert(node.id, &node);
        QCOMPARE(undo_diff::nodeDepth(nodes[2], index), 2);
        QCOMPARE(undo_diff::nodeDepth(nodes[0], index), 0);
        QCOMPARE(undo_diff::nodeDepth(nodes[5], index), 0);
        QVERIFY(undo_diff::nodeDepth(nodes[3], index) <= index.size() + 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestUndoDiff)
#include "tst_undo_diff.moc"
