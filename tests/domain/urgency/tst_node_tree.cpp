/*
 * Checks how NodeTree turns a flat list of nodes into roots, children and descendants, and how the
 * ranking works on the pointers it hands out. The slots build a list with treeChild, pass it to a
 * NodeTree and compare ids, or addresses where identity matters. Those addresses point into the
 * list itself, so the list has to outlive the tree and stay unmodified while they are in use.
 */
#include "node_ids.h"
#include "records/node.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "urgency/node_tree.h"
#include "urgency/scoring.h"

#include <QTest>

namespace {

// A null parent leaves parentId unset, which is not the same as an empty id: the loop test tells a
// plain root from a cut one by has_value().
Node treeChild(const char *id, const char *parent, const char *status = "open")
{
    Node node{QString::fromLatin1(id), QString::fromLatin1(id)};
    if (parent)
        node.parentId = QString::fromLatin1(parent);
    node.status = QString::fromLatin1(status);
    return node;
}

} // namespace

class TestNodeTree : public QObject
{
    Q_OBJECT

    ScopedClock _clock{QDateTime(QDate(2025, 3, 12), QTime(10, 0), QTimeZone::utc()),
                       QTimeZone::utc()};

private slots:
    void childrenAndDescendantsPointIntoTheList()
    {
        // A has B and C, B has D, D has E, C has F; G's parent is not in the list.
        const QList<Node> nodes{treeChild("A", nullptr),   treeChild("B", "A"),
                                treeChild("D", "B"),       treeChild("C", "A", "done"),
                                treeChild("E", "D"),       treeChild("F", "C"),
                                treeChild("G", "missing"), treeChild("R", nullptr)};
        const NodeTree tree(nodes);
        QCOMPARE(idsOf(tree.roots()), (QStringList{"A", "R"}));
        QCOMPARE(idsOf(tree.children(QStringLiteral("A"))), (QStringList{"B", "C"}));
        // G is found under its absent parent but is not promoted to a root, so a walk from the
        // roots does not reach it.
        QCOMPARE(idsOf(tree.children(QStringLiteral("missing"))), QStringList{"G"});
        QVERIFY(tree.children(QStringLiteral("E")).isEmpty());
        // Siblings are listed together, then each branch is followed to its end: B, C, then D, E
        // below B, then F below C. Level by level, F would come before E.
        QCOMPARE(idsOf(tree.descendants(QStringLiteral("A"))),
                 (QStringList{"B", "C", "D", "E", "F"}));
        // C is done and drops out, yet the walk goes on through it to the open F.
        QCOMPARE(idsOf(tree.openDescendants(QStringLiteral("A"))),
                 (QStringList{"B", "D", "E", "F"}));
        QCOMPARE(tree.children(QStringLiteral("A")).first(), &nodes[1]);
        QVERIFY(!tree.roots().contains(nullptr));
    }

    void loopsAreCutAtTheirSmallestId_data()
    {
        QTest::addColumn<QList<Node>>("nodes");
        QTest::addColumn<QStringList>("roots");
        // A node that names itself, loops of two and three (listed in any order), a loop with
        // work hanging below it, and two loops side by side.
        QTest::newRow("own parent") << QList<Node>{treeChild("A", "A")} << QStringList{"A"};
        QTest::newRow("two") << QList<Node>{treeChild("B", "A"), treeChild("A", "B")}
                             << QStringList{"A"};
        QTest::newRow("three") << QList<Node>{treeChild("C", "B"), treeChild("A", "C"),
                                              treeChild("B", "A")}
                               << QStringList{"A"};
        QTest::newRow("work below")
            << QList<Node>{treeChild("x", "m"), treeChild("m", "n"), treeChild("n", "m"),
                           treeChild("y", "x"), treeChild("r", nullptr)}
            << QStringList{"m", "r"};
        // The cut roots follow the list, not their ids: p stands at index 1 and a at index 3.
        QTest::newRow("two loops") << QList<Node>{treeChild("q", "p"), treeChild("p", "q"),
                                                  treeChild("b", "a"), treeChild("a", "b")}
                                   << QStringList{"p", "a"};
    }

    void loopsAreCutAtTheirSmallestId()
    {
        QFETCH(const QList<Node>, nodes);
        QFETCH(const QStringList, roots);
        const NodeTree tree(nodes);
        QCOMPARE(idsOf(tree.roots()), roots);
        // Every node is reached from the roots, once, and the records keep their parents.
        QStringList reached;
        for (const Node *root : tree.roots())
            reached += QStringList{root->id} + idsOf(tree.descendants(root->id));
        // The count alone would miss one node lost and another reached twice; the set of ids
        // exposes that.
        QCOMPARE(reached.size(), nodes.size());
        QCOMPARE(QSet<QString>(reached.cbegin(), reached.cend()).size(), nodes.size());
        // In "work below", m still names n as its parent and must report a cut; r has no parent
        // and must not.
        for (const Node *root : tree.roots())
            QVERIFY(tree.cutFromLoop(root) == root->parentId.has_value());
    }

    void deepChainsAreWalkedWithoutRecursion()
    {
        QList<Node> nodes;
        for (int i = 0; i < 100000; ++i)
            nodes.append(treeChild(qPrintable(QStringLiteral("n%1").arg(i)),
                                   i ? qPrintable(QStringLiteral("n%1").arg(i - 1)) : nullptr));
        const NodeTree tree(nodes);
        QCOMPARE(tree.descendants(QStringLiteral("n0")).size(), nodes.size() - 1);
        QCOMPARE(tree.descendants(QStringLiteral("n0")).last(), &nodes.last());
    }

    void rankingByReference()
    {
        QList<Node> nodes{treeChild("a", nullptr), treeChild("b", nullptr),
                          treeChild("c", nullptr, "done")};
        nodes[0].stars = 1;
        nodes[1].stars = 3;
        const NodeTree tree(nodes);
        const QList<const Node *> ranked = scoring::rankRootNodeRefs(
            QStringLiteral("all"), {}, tree.roots(),
            [](const Node &node) { return double(node.stars); }, QString());
        // nodes is not const, so nodes[1] would detach if the tree shared the data through a copy,
        // and the addresses would differ. c is done and drops out; b's 3 stars beat a's 1.
        QCOMPARE(ranked, (QList<const Node *>{&nodes[1], &nodes[0]}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeTree)
#include "tst_node_tree.moc"
