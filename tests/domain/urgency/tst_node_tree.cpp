#include "node_ids.h"
#include "records/node.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "urgency/node_tree.h"
#include "urgency/scoring.h"

#include <QTest>

namespace {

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
        QCOMPARE(idsOf(tree.children(QStringLiteral("missing"))), QStringList{"G"});
        QVERIFY(tree.children(QStringLiteral("E")).isEmpty());
        QCOMPARE(idsOf(tree.descendants(QStringLiteral("A"))),
                 (QStringList{"B", "C", "D", "E", "F"}));
        QCOMPARE(idsOf(tree.openDescendants(QStringLiteral("A"))),
                 (QStringList{"B", "D", "E", "F"}));
        QCOMPARE(tree.children(QStringLiteral("A")).first(), &nodes[1]);
        QVERIFY(!tree.roots().contains(nullptr));
    }

    void cyclicParentsEnd()
    {
        const QList<Node> nodes{treeChild("A", "C"), treeChild("B", "A"), treeChild("C", "B")};
        const NodeTree tree(nodes);
        QVERIFY(tree.roots().isEmpty());
        QCOMPARE(idsOf(tree.descendants(QStringLiteral("A"))), (QStringList{"B", "C", "A"}));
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
        QCOMPARE(ranked, (QList<const Node *>{&nodes[1], &nodes[0]}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeTree)
#include "tst_node_tree.moc"
