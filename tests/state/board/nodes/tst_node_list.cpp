// The board's list and its index by id, also when a list takes over the index of the one it
// replaces.
#include "board/nodes/node_list.h"
#include "board_items.h"
#include "test_registry.h"

#include <QTest>

using test_support::item;

class TestNodeList : public QObject
{
    Q_OBJECT

private slots:
    void aListMadeFromAnotherFindsItsOwnRecords_data()
    {
        QTest::addColumn<QList<int>>("order"); // places of the basis's records, -1 a new one
        QTest::addColumn<bool>("shared");
        QTest::newRow("a record replaced where it stands") << QList<int>{0, -1, 2} << true;
        QTest::newRow("the same records") << QList<int>{0, 1, 2} << true;
        QTest::newRow("two records swapped") << QList<int>{1, 0, 2} << false;
        QTest::newRow("one record fewer") << QList<int>{0, 2} << false;
        QTest::newRow("one record more") << QList<int>{0, 1, 2, -1} << false;
    }

    void aListMadeFromAnotherFindsItsOwnRecords()
    {
        QFETCH(QList<int>, order);
        QFETCH(bool, shared);
        const NodeList basis = NodeList::fromNodes({item("a"), item("b"), item("c")});
        QList<NodePtr> items;
        for (qsizetype i = 0; i < order.size(); ++i) {
            const int from = order.at(i);
            // A new record takes the id that stood at its place, else one of its own.
            items.append(from >= 0 ? basis.ptrAt(from)
                                   : std::make_shared<const Node>(item(
                                         i < basis.size() ? qPrintable(basis.at(i).id) : "d")));
        }
        const NodeList list(items, basis);
        QCOMPARE(list.sameIds(basis), shared);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(list.indexOf(items.at(i)->id), i);
            QCOMPARE(list.find(items.at(i)->id), items.at(i));
        }
        QVERIFY(!list.contains(QStringLiteral("none")));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeList)
#include "tst_node_list.moc"
