/*
 * Checks how a node list read from the server is joined with local work that the read could not
 * know about. merge() starts from the loaded list but lets the current list decide for the ids
 * recorded during the read; overlayPending() then covers queued deletes and writes laid over a
 * list. Results are compared as "id:title" texts, which show order and origin at once, and by
 * pointer where records must be shared.
 */
#include "board/nodes/node_reload_merge.h"
#include "test_registry.h"

#include <QTest>

// Lets a NodeList travel through a test column as a QVariant. It has to stand outside any
// namespace.
Q_DECLARE_METATYPE(NodeList)

namespace {

// Keeps the order and any repeated id, which indexFindsTheFirstOfAnId() relies on.
NodeList listOf(const QList<QPair<QString, QString>> &idsAndTitles)
{
    QList<Node> nodes;
    for (const auto &[id, title] : idsAndTitles)
        nodes.append(Node(id, title));
    return NodeList::fromNodes(nodes);
}

QStringList shown(const NodeList &nodes)
{
    QStringList out;
    for (const NodePtr &node : nodes)
        out.append(node->id + u':' + node->title);
    return out;
}

} // namespace

class TestNodeReloadMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<NodeList>("current");
        QTest::addColumn<NodeList>("loaded");
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QStringList>("expected");
        // n1 is on both sides with different titles, n4 is only local and n3 only on the server,
        // so each id's origin shows in the result.
        const NodeList current = listOf({{"n1", "local edit"}, {"n4", "made locally"}});
        const NodeList loaded =
            listOf({{"n2", "server"}, {"n1", "server copy"}, {"n3", "being deleted"}});
        // Nothing recorded means the server decides everything: n4 disappears although it is in
        // the current list.
        QTest::newRow("empty recording: the server's list")
            << current << loaded << QStringList{}
            << QStringList{"n2:server", "n1:server copy", "n3:being deleted"};
        // Recorded records go in front, so n1 leads although the server listed it second.
        QTest::newRow("edited during the read keeps the edit")
            << current << loaded << QStringList{"n1"}
            << QStringList{"n1:local edit", "n2:server", "n3:being deleted"};
        // n3 is recorded but absent from the current list, which is how a local delete looks; the
        // server's copy is dropped.
        QTest::newRow("delete in flight does not come back")
            << current << loaded << QStringList{"n3"} << QStringList{"n2:server", "n1:server copy"};
        // The ids are recorded as n4, n1 yet come out as n1, n4: the order is the current list's,
        // as the recording is passed as a set.
        QTest::newRow("created during the read stays, first")
            << current << loaded << QStringList{"n4", "n1"}
            << QStringList{"n1:local edit", "n4:made locally", "n2:server", "n3:being deleted"};
    }

    void merge()
    {
        QFETCH(NodeList, current);
        QFETCH(NodeList, loaded);
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, expected);
        const NodeList merged = node_reload_merge::merge(
            current, loaded, QSet<QString>(recorded.begin(), recorded.end()));
        QCOMPARE(shown(merged), expected);
        // Records are shared, never copied.
        for (const NodePtr &node : merged) {
            const NodePtr from =
                recorded.contains(node->id) ? current.find(node->id) : loaded.find(node->id);
            QCOMPARE(node.get(), from.get());
        }
    }

    void queuedWritesAreLaidOver()
    {
        const NodeList nodes = listOf({{"n1", "old"}, {"n2", "doomed"}, {"n3", "kept"}});
        const Node newer("n1", "queued edit");
        const Node added("n5", "queued new");
        const Node ofDeleted("n2", "edit then delete");
        // n2 is both deleted and queued for writing, and the delete wins.
        const NodeList overlaid =
            node_reload_merge::overlayPending(nodes, {"n2"}, {newer, added, ofDeleted});
        // n1 is replaced where it stands, while n5, unknown to the list, goes to the end. With n2
        // gone its index is 2.
        QCOMPARE(shown(overlaid), QStringList({"n1:queued edit", "n3:kept", "n5:queued new"}));
        QCOMPARE(overlaid.indexOf("n5"), 2);
        QCOMPARE(overlaid.find("n3").get(), nodes.find("n3").get());
        // Nothing queued: the same list.
        QCOMPARE(node_reload_merge::overlayPending(nodes, {}, {}).items(), nodes.items());
    }

    void indexFindsTheFirstOfAnId()
    {
        // A repeated id is not removed: the index leads to the first, and all three records stay
        // in the list.
        const NodeList nodes = listOf({{"a", "first"}, {"b", "x"}, {"a", "second"}});
        QCOMPARE(nodes.find("a")->title, QStringLiteral("first"));
        QCOMPARE(nodes.indexOf("b"), 1);
        QVERIFY(!nodes.find("zz"));
        QCOMPARE(nodes.toNodes().size(), 3);
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeReloadMerge)
#include "tst_node_reload_merge.moc"
