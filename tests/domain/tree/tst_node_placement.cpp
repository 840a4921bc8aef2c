/*
 * Tests how a node is placed among others: the sort order a new node gets, the chain of its
 * ancestors, and the clearing of aggregate values. The nodes are built in memory by placed(), and
 * the first two tests pass them on as lists of pointers.
 */
#include "records/node.h"
#include "test_registry.h"
#include "tree/node_placement.h"

#include <QTest>

namespace {

Node placed(const QString &id, const std::optional<QString> &parent,
            const std::optional<QString> &group, double sortOrder)
{
    Node node(id, id);
    node.parentId = parent;
    node.groupId = group;
    node.sortOrder = sortOrder;
    return node;
}

} // namespace

class TestNodePlacement : public QObject
{
    Q_OBJECT

private slots:
    void sortOrderOfNewNodes_data()
    {
        QTest::addColumn<std::optional<QString>>("parent");
        QTest::addColumn<std::optional<QString>>("group");
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("stored");
        const std::optional<QString> p = QStringLiteral("p");
        const std::optional<QString> none;
        // Ungrouped children of p have orders 2.5 and 7, so the new node gets 7 + 1 = 8. The child
        // in g1 and the child of another parent do not count.
        QTest::newRow("after 2.5 and 7") << p << none << 0.0 << 8.0;
        QTest::newRow("no sibling in the group") << p << std::optional<QString>("g2") << 0.0 << 0.0;
        // Only the node with order 3 shares parent and group, which gives 4.
        QTest::newRow("same group") << p << std::optional<QString>("g1") << 0.0 << 4.0;
        QTest::newRow("given value kept") << p << none << 3.0 << 3.0;
        // A node without a parent keeps 0 even though another root has order 12.
        QTest::newRow("root kept") << none << none << 0.0 << 0.0;
        QTest::newRow("no children yet") << std::optional<QString>("q") << none << 0.0 << 0.0;
    }

    void sortOrderOfNewNodes()
    {
        QFETCH(std::optional<QString>, parent);
        QFETCH(std::optional<QString>, group);
        QFETCH(double, given);
        QFETCH(double, stored);
        const QList<Node> nodes{placed("p", {}, {}, 0),  placed("a", "p", {}, 2.5),
                                placed("b", "p", {}, 7), placed("c", "p", "g1", 3),
                                placed("r", {}, {}, 12), placed("d", "other", {}, 40)};
        // These pointers refer to elements of nodes, which must therefore outlive this list and
        // stay unchanged.
        QList<const Node *> held;
        for (const Node &node : nodes)
            held.append(&node);
        QCOMPARE(node_placement::sortOrderForNew(placed("new", parent, group, given), held),
                 stored);
    }

    void ancestorsEndAtMissingIdsAndLoops()
    {
        const QList<Node> nodes{placed("c", "b", {}, 0), placed("b", "a", {}, 0),
                                placed("a", "missing", {}, 0), placed("x", "y", {}, 0),
                                placed("y", "x", {}, 0)};
        QList<const Node *> held;
        for (const Node &node : nodes)
            held.append(&node);
        // The result holds positions in the list, starting with the given node: b is at 1, its
        // parent a at 2, and the missing parent ends the walk.
        QCOMPARE(node_placement::ancestorPositions(held, QStringLiteral("b")),
                 (QList<qsizetype>{1, 2}));
        // x and y are each other's parent, so the walk must stop before visiting x again.
        QCOMPARE(node_placement::ancestorPositions(held, QStringLiteral("x")),
                 (QList<qsizetype>{3, 4}));
        QVERIFY(node_placement::ancestorPositions(held, std::nullopt).isEmpty());
    }

    void aggregatesClearedOtherFieldsKept()
    {
        Node node = placed("n", "p", {}, 1);
        node.dbScore = 4;
        node.dbLane = QStringLiteral("m");
        node.nextStepEstimate = 30;
        node.totalEstimate = 90;
        node.estimateMin = 15;
        const Node cleared = node_placement::withoutServerAggregates(node);
        QVERIFY(!cleared.dbScore && !cleared.dbLane && !cleared.nextStepEstimate &&
                !cleared.totalEstimate);
        // An estimate outside the aggregates must survive, and clearing must not count as an
        // update of the node.
        QCOMPARE(cleared.estimateMin, 15);
        QCOMPARE(cleared.updatedAt, node.updatedAt);
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodePlacement)
#include "tst_node_placement.moc"
