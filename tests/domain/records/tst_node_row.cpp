#include "node_fields.h"
#include "node_fixtures.h"
#include "node_row_of.h"
#include "odd_node_rows.h"
#include "records/node.h"
#include "records/node_row.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/instants.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QTest>

// Node::fromRow, which the local backend feeds with texts straight from its store, against
// Node::fromJson on the same values as a JSON object.
class TestNodeRow : public QObject
{
    Q_OBJECT

    ScopedClock _clock{utc("2025-03-05T11:00:00Z"), berlin};

private slots:
    void readsAsFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        for (const OddNodeRow &row : oddNodeRows())
            QTest::newRow(row.name) << row.json;
    }
    void readsAsFromJson()
    {
        QFETCH(QByteArray, json);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QVERIFY(!object.isEmpty());
        const NodeRow row = nodeRowOf(object);
        QCOMPARE(readOrError([&] { return Node::fromRow(row); }),
                 readOrError([&] { return Node::fromJson(object); }));
    }

    void namesFindTheirKeys()
    {
        for (int k = 0; k < NodeRow::KeyCount; ++k) {
            const QLatin1String name = NodeRow::name(NodeRow::Key(k));
            QCOMPARE(NodeRow::keyOf(QByteArrayView(name.data(), name.size())), k);
            QCOMPARE(NodeRow::keyOf(QString(name)), k);
        }
        // Same size and first byte as a name, differing in the middle or at the end.
        for (const char *other :
             {"", "Id", "ids", "i", "title ", "due_dat", "projectid", "xyz", "ie", "kinx", "sxatus",
              "recurrence_intervaX", "recurrence_xnterval", "next_step_estimatf"})
            QCOMPARE(NodeRow::keyOf(QByteArrayView(other)), -1);
    }

    void aReusedRowForgetsEarlierValues()
    {
        // The backend sets every column of every row on one NodeRow.
        NodeRow row;
        row.setText(NodeRow::Id, QStringLiteral("n1"));
        row.setText(NodeRow::Title, QStringLiteral("x"));
        row.setText(NodeRow::Body, QStringLiteral("old"));
        row.setText(NodeRow::OwnStars, QStringLiteral("old"));
        row.setValue(NodeRow::Body, QJsonValue());
        row.setValue(NodeRow::OwnStars, QJsonValue());
        row.setValue(NodeRow::Stars, 2);
        QVERIFY(row.isAbsent(NodeRow::Body));
        const Node node = Node::fromRow(row);
        QCOMPARE(node.body, std::nullopt);
        QCOMPARE(node.stars, 2);
    }

    // An instant read from the wire shape stands for its text: it reads back as that text and
    // gives way to a later value under its key.
    void anInstantReadsAsItsText()
    {
        const QString text = QStringLiteral("2025-03-06T09:00:00.000Z");
        NodeRow row;
        row.setText(NodeRow::Id, QStringLiteral("n1"));
        row.setText(NodeRow::Title, QStringLiteral("x"));
        row.setInstant(NodeRow::DueDate, *instants::parseWire(text.toLatin1()));
        row.setInstant(NodeRow::CreatedAt, *instants::parseWire(text.toLatin1()));
        row.setNull(NodeRow::CreatedAt);
        QCOMPARE(row.value(NodeRow::DueDate), QJsonValue(text));
        QVERIFY(!row.isAbsent(NodeRow::DueDate));
        QVERIFY(row.isAbsent(NodeRow::CreatedAt));
        QJsonObject object{{"id", "n1"}, {"title", "x"}, {"due_date", text}};
        QCOMPARE(readOrError([&] { return Node::fromRow(row); }),
                 readOrError([&] { return Node::fromJson(object); }));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeRow)
#include "tst_node_row.moc"
