// The crumb's own label and the trail of titles above a subnode.
#include "detail/detail_parent_crumb.h"
#include "test_registry.h"

#include <QTest>

namespace {

// A chain of nodes: "n0" at the top, each next one the child of the one before.
NodeList chain(int depth, const QString &kind = QStringLiteral("task"))
{
    // The given kind goes to the deepest node alone: chain(3, "note") gives the tasks n0 and n1
    // with the note n2 below them. The top node keeps an empty parentId.
    QList<Node> nodes;
    for (int i = 0; i < depth; ++i) {
        Node node(QStringLiteral("n%1").arg(i), QStringLiteral("T%1").arg(i),
                  i + 1 == depth ? kind : QStringLiteral("task"));
        if (i > 0)
            node.parentId = QStringLiteral("n%1").arg(i - 1);
        nodes.append(node);
    }
    return NodeList::fromNodes(nodes);
}

DetailParentCrumb::Parts partsOf(const NodeList &nodes, const QString &id)
{
    // The lookup captures the list by reference, which is enough because it is used within this
    // call. An absent key and an unknown id both end in a null pointer.
    const DetailParentCrumb::Find find = [&nodes](const std::optional<QString> &key) {
        return key ? nodes.find(*key) : NodePtr();
    };
    // The id must be in the list, as the result of the lookup is dereferenced unchecked.
    return DetailParentCrumb::partsFor(*nodes.find(id), find, Translator::english());
}

} // namespace

// Each test builds a small chain, bends it where needed by editing the plain list, and reads the
// parts computed for one node. No crumb widget is created.
class TestDetailParentCrumb : public QObject
{
    Q_OBJECT

private slots:
    void ownLabel_data();
    void ownLabel();
    void deepTrailKeepsTheNearestEight();
    void blankParentTitle();
    void cycleEnds();
    void missingParent();
};

void TestDetailParentCrumb::ownLabel_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("subtask") << 2 << "task"
                             << "Subtask";
    QTest::newRow("note under a task") << 2 << "note"
                                       << "NOTE";
    QTest::newRow("task at the top") << 1 << "task"
                                     << "TASK";
}

void TestDetailParentCrumb::ownLabel()
{
    QFETCH(int, depth);
    QFETCH(QString, kind);
    QFETCH(QString, label);
    const NodeList nodes = chain(depth, kind);
    // The node asked about is the deepest one: n1 at depth 2, which has a parent, and n0 at depth
    // 1, which has none.
    const DetailParentCrumb::Parts parts = partsOf(nodes, QStringLiteral("n%1").arg(depth - 1));
    QCOMPARE(parts.ownLabel, label);
    QCOMPARE(parts.parent != nullptr, depth > 1);
    QVERIFY(!parts.ellipsis);
}

void TestDetailParentCrumb::deepTrailKeepsTheNearestEight()
{
    const NodeList nodes = chain(13); // the node is 12 levels below the top
    // n12 has twelve ancestors, n0 to n11. The nearest eight are T4 to T11, and leaving out T0 to
    // T3 is what sets the ellipsis.
    const DetailParentCrumb::Parts parts = partsOf(nodes, QStringLiteral("n12"));
    QCOMPARE(parts.parent->id, QStringLiteral("n11"));
    QVERIFY(parts.ellipsis);
    QCOMPARE(parts.trail, (QStringList{"T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11"}));
    QCOMPARE(parts.tooltip, QStringLiteral("Open parent task\nT4 › T5 › T6 › T7 › T8 › T9 › T10 "
                                           "› T11"));
}

void TestDetailParentCrumb::blankParentTitle()
{
    QList<Node> list = chain(3).toNodes();
    // A title of spaces counts as blank for the parent label, which falls back to a general text,
    // while the trail keeps the title exactly as stored.
    list[1].title = QStringLiteral("  ");
    const DetailParentCrumb::Parts parts = partsOf(NodeList::fromNodes(list), QStringLiteral("n2"));
    QCOMPARE(parts.parentLabel, QStringLiteral("Parent task"));
    QCOMPARE(parts.trail, (QStringList{"T0", "  "}));
}

void TestDetailParentCrumb::cycleEnds()
{
    QList<Node> list = chain(3).toNodes();
    // Following parents from n2 visits n1, n0, n2, n1 and so on without reaching a top, so the
    // length limit is what ends the walk. The last entry is still the direct parent, T1.
    list[0].parentId = QStringLiteral("n2"); // n0 -> n2 -> n1 -> n0 ...
    const DetailParentCrumb::Parts parts = partsOf(NodeList::fromNodes(list), QStringLiteral("n2"));
    QCOMPARE(parts.trail.size(), DetailParentCrumb::maxTrail);
    QCOMPARE(parts.trail.last(), QStringLiteral("T1"));
}

void TestDetailParentCrumb::missingParent()
{
    QList<Node> list = chain(1).toNodes();
    // A parent id that resolves to nothing is treated like no parent at all: the label is the one
    // for a top-level task and the trail stays empty.
    list[0].parentId = QStringLiteral("gone");
    const DetailParentCrumb::Parts parts = partsOf(NodeList::fromNodes(list), QStringLiteral("n0"));
    QVERIFY(!parts.parent);
    QCOMPARE(parts.ownLabel, QStringLiteral("TASK"));
    QVERIFY(parts.trail.isEmpty());
}

WEXO_TEST_GUILESS_MAIN(TestDetailParentCrumb)
#include "tst_detail_parent_crumb.moc"
