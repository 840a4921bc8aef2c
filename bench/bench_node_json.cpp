#include "board_fixture.h"
#include "records/node.h"
#include "records/node_rows.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

constexpr int kRows = 10'000;

// One JSON array of node rows as the read view delivers them: every third a goal, a few with
// microsecond timestamps and date-only goal windows.
QByteArray nodeRows()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        const bool goal = i % 3 == 0;
        QJsonObject row{
            {"id", QStringLiteral("task-%1").arg(1700000000000LL + i)},
            {"title", QStringLiteral("Item number %1").arg(i)},
            {"body", "Some **Markdown** body text"},
            {"kind", goal ? "goal" : "task"},
            {"facets", QJsonArray{goal ? "goal" : "task"}},
            {"own_stars", i % 4},
            {"status", i % 5 == 0 ? "done" : "open"},
            {"defer_count", i % 3},
            {"own_due_date", "2025-03-10T08:00:00.000Z"},
            {"deadline", i % 2 ? QJsonValue("2025-03-20T12:00:00+00:00") : QJsonValue()},
            {"estimate_min", 15 + i % 120},
            {"own_hold", false},
            {"parent_id",
             i % 10 ? QJsonValue(QStringLiteral("task-%1").arg(i / 10)) : QJsonValue()},
            {"project_id", "project-1"},
            {"project", "Launch"},
            {"sort_order", i * 1.5},
            {"score", 12.5 + i % 50},
            {"lane", "s"},
            {"score_percentile", 0.5},
            {"recurrence_interval", 1},
            {"created_at", "2025-01-02T03:04:05.123456+00:00"},
            {"updated_at", "2025-02-03T04:05:06.789Z"},
            {"touched_at", "2025-02-03T04:05:06.789Z"},
            {"completed_at", i % 5 == 0 ? QJsonValue("2025-03-01T10:00:00Z") : QJsonValue()},
            {"workspace_id", "ws-1"},
        };
        if (goal) {
            row.insert("goal_start", "2025-03-01");
            row.insert("goal_end", "2025-03-31");
            row.insert("goal_mode", "metric");
            row.insert("goal_current", 3);
            row.insert("goal_target", 10);
        }
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

} // namespace

class BenchNodeJson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        _clock = std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 5), QTime(12, 0), berlin()),
                                               berlin());
        _text = nodeRows();
    }
    void cleanupTestCase() { _clock.reset(); }

    // 10,000 rows from one JSON array text into nodes.
    void parse10k()
    {
        QBENCHMARK
        {
            const QList<Node> nodes = parse(_text);
            QCOMPARE(nodes.size(), kRows);
        }
    }

    // The same text through the streaming reader: no JSON document, rows straight into nodes.
    void readNodeRows10k()
    {
        QBENCHMARK
        {
            const NodeRowsRead read = node_rows::readNodeRows(_text);
            QCOMPARE(read.nodes.size(), kRows);
        }
    }

    // The streaming reader on the board's own payloads (Node::toJson, nulls included), the form
    // bench_board_load reads.
    void readPayloads10k()
    {
        const QByteArray text = boardPayloads();
        QBENCHMARK
        {
            const NodeRowsRead read = node_rows::readNodeRows(text);
            QCOMPARE(read.nodes.size(), boardSize);
        }
    }

    // Only the node half of parse10k: 10,000 rows already parsed into JSON objects.
    void fromJson10k()
    {
        const QJsonArray array = QJsonDocument::fromJson(_text).array();
        QList<QJsonObject> rows;
        rows.reserve(array.size());
        for (const QJsonValue row : array)
            rows.append(row.toObject());
        QBENCHMARK
        {
            QList<Node> nodes;
            nodes.reserve(rows.size());
            for (const QJsonObject &row : rows)
                nodes.append(Node::fromJson(row));
            QCOMPARE(nodes.size(), kRows);
        }
    }

    // Only the node half of serialise10k: the payload objects, no JSON text.
    void toJson10k()
    {
        const QList<Node> nodes = parse(_text);
        QBENCHMARK
        {
            QList<QJsonObject> payloads;
            payloads.reserve(nodes.size());
            for (const Node &n : nodes)
                payloads.append(n.toJson());
            QCOMPARE(payloads.size(), kRows);
        }
    }

    // The same nodes back into one JSON array text of payloads.
    void serialise10k()
    {
        const QList<Node> nodes = parse(_text);
        QBENCHMARK
        {
            QJsonArray payloads;
            for (const Node &n : nodes)
                payloads.append(n.toJson());
            const QByteArray out = QJsonDocument(payloads).toJson(QJsonDocument::Compact);
            QVERIFY(!out.isEmpty());
        }
    }

private:
    static const QTimeZone &berlin()
    {
        static const QTimeZone zone("Europe/Berlin");
        return zone;
    }

    static QList<Node> parse(const QByteArray &text)
    {
        const QJsonArray rows = QJsonDocument::fromJson(text).array();
        QList<Node> nodes;
        nodes.reserve(rows.size());
        for (const QJsonValue row : rows)
            nodes.append(Node::fromJson(row.toObject()));
        return nodes;
    }

    std::unique_ptr<ScopedClock> _clock;
    QByteArray _text;
};

QTEST_GUILESS_MAIN(BenchNodeJson)
#include "bench_node_json.moc"
