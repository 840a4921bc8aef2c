/*
 * Checks how an Edge is read from and written to a JSON row, and how edge_relation turns its
 * stored type into the relation each end sees. Rows are written with single quotes and go through
 * jsonRow. Each _data slot fills a table, and Qt Test then runs the slot of the same name once per
 * row. The last table joins both halves: it builds an edge from a relation, stores it, reads it
 * back and asks both ends again.
 */
#include "json_row.h"
#include "records/edge.h"
#include "records/edge_relation.h"
#include "test_registry.h"

#include <QTest>

class TestEdge : public QObject
{
    Q_OBJECT

private slots:
    // A missing or null type becomes "blocks", while any text that is present is kept as it
    // stands, even an empty one. Reading does not map or reject type names; their meaning is
    // settled later, in relationOf.
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("type");
        QTest::newRow("blocks") << QByteArray("{'from_node':'a','to_node':'b','type':'blocks'}")
                                << "blocks";
        QTest::newRow("related") << QByteArray("{'from_node':'a','to_node':'b','type':'related'}")
                                 << "related";
        QTest::newRow("missing type") << QByteArray("{'from_node':'a','to_node':'b'}") << "blocks";
        QTest::newRow("null type")
            << QByteArray("{'from_node':'a','to_node':'b','type':null}") << "blocks";
        QTest::newRow("empty type kept")
            << QByteArray("{'from_node':'a','to_node':'b','type':''}") << "";
        // The type stays "depends_on" in the record although relationOf reads it just like
        // "blocks", so loading a row does not rewrite it.
        QTest::newRow("depends_on kept")
            << QByteArray("{'from_node':'a','to_node':'b','type':'depends_on'}") << "depends_on";
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, type);
        const Edge edge = Edge::fromJson(jsonRow(json));
        QCOMPARE(edge.fromNode, "a");
        QCOMPARE(edge.toNode, "b");
        QCOMPARE(edge.type, type);
    }

    // The expected value is the JSON key the type error names. Both node ids must be texts, so
    // missing, null and number all fail for them; type may be missing or null but not a number.
    void wrongTypesThrow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing from") << QByteArray("{'to_node':'b'}") << "from_node";
        QTest::newRow("null to") << QByteArray("{'from_node':'a','to_node':null}") << "to_node";
        QTest::newRow("numeric from") << QByteArray("{'from_node':1,'to_node':'b'}") << "from_node";
        QTest::newRow("numeric type")
            << QByteArray("{'from_node':'a','to_node':'b','type':2}") << "type";
    }
    void wrongTypesThrow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QCOMPARE(typeErrorKeyOf<Edge>(json), key);
    }

    void toJsonCarriesOnlyTheThreeFields()
    {
        // The row carries id and workspace_id on top, and both must be gone after the round trip,
        // since an Edge does not carry them.
        const QJsonObject json =
            Edge::fromJson(jsonRow("{'from_node':'a','to_node':'b','type':'related','id':'e1',"
                                   "'workspace_id':'w'}"))
                .toJson();
        QCOMPARE(json, jsonRow("{'from_node':'a','to_node':'b','type':'related'}"));
    }

    // The relation an edge shows from each of its ends.
    void relationOf_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fromA");
        QTest::addColumn<QString>("fromB");
        QTest::newRow("blocks") << "blocks"
                                << "blocks"
                                << "waits_for";
        // Direction counts for this type: with A as from_node and B as to_node, A sees "blocks"
        // and B sees "waits_for", the same pair as for "blocks".
        QTest::newRow("depends_on") << "depends_on"
                                    << "blocks"
                                    << "waits_for";
        QTest::newRow("related") << "related"
                                 << "related"
                                 << "related";
        // A type without a known direction reads as "related" from both ends instead of failing.
        QTest::newRow("unknown") << "mentions"
                                 << "related"
                                 << "related";
        QTest::newRow("empty") << ""
                               << "related"
                               << "related";
        // The comparison is case-sensitive, so "Blocks" does not count as "blocks" and loses its
        // direction.
        QTest::newRow("other case") << "Blocks"
                                    << "related"
                                    << "related";
    }
    void relationOf()
    {
        QFETCH(QString, type);
        QFETCH(QString, fromA);
        QFETCH(QString, fromB);
        const Edge edge(QStringLiteral("A"), QStringLiteral("B"), type);
        QCOMPARE(edge_relation::relationOf(edge, QStringLiteral("A")), fromA);
        QCOMPARE(edge_relation::relationOf(edge, QStringLiteral("B")), fromB);
    }

    void selfEdgeBlocks()
    {
        // With A at both ends either answer could be argued; the from end wins, so the result is
        // "blocks" and not "waits_for".
        const Edge edge(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("blocks"));
        QCOMPARE(edge_relation::relationOf(edge, QStringLiteral("A")), "blocks");
    }

    // What is built for A toward B, how it is stored, and how it reads back from both ends,
    // also after a trip through the row form.
    void buildAndReadBack_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seenFromA");
        QTest::addColumn<QString>("seenFromB");
        QTest::newRow("blocks") << "blocks"
                                << "A"
                                << "B"
                                << "blocks"
                                << "blocks"
                                << "waits_for";
        // There is no stored type "waits_for". The ends are swapped instead: A waiting for B is
        // stored as B blocks A, and A, now the to end, reads "waits_for" again.
        QTest::newRow("waits_for") << "waits_for"
                                   << "B"
                                   << "A"
                                   << "blocks"
                                   << "waits_for"
                                   << "blocks";
        QTest::newRow("related") << "related"
                                 << "A"
                                 << "B"
                                 << "related"
                                 << "related"
                                 << "related";
        // "depends_on" is known as a stored type but not as a relation to build from, so it ends
        // up as "related" with the ends left in the order given.
        QTest::newRow("unknown") << "depends_on"
                                 << "A"
                                 << "B"
                                 << "related"
                                 << "related"
                                 << "related";
    }
    void buildAndReadBack()
    {
        QFETCH(QString, relation);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, type);
        QFETCH(QString, seenFromA);
        QFETCH(QString, seenFromB);
        const Edge built =
            edge_relation::buildRelationEdge(QStringLiteral("A"), QStringLiteral("B"), relation);
        QCOMPARE(built.fromNode, from);
        QCOMPARE(built.toNode, to);
        QCOMPARE(built.type, type);
        // Goes through the row form before asking for the relations, so a type or an end lost in
        // toJson or fromJson shows up here as well.
        const Edge read = Edge::fromJson(built.toJson());
        QCOMPARE(edge_relation::relationOf(read, QStringLiteral("A")), seenFromA);
        QCOMPARE(edge_relation::relationOf(read, QStringLiteral("B")), seenFromB);
    }
};

WEXO_TEST_GUILESS_MAIN(TestEdge)
#include "tst_edge.moc"
