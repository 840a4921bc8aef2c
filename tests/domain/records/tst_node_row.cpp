#include "node_fixtures.h"
#include "node_row_of.h"
#include "records/json_type_error.h"
#include "records/node.h"
#include "records/node_row.h"
#include "time/scoped_clock.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Every field of a node as comparable text, instants with their zone.
QStringList fieldsOf(const Node &n)
{
    const auto instant = [](const QDateTime &t) {
        return t.toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
               QString::fromUtf8(t.timeZone().id());
    };
    const auto opt = [](const auto &value, auto show) {
        return value ? show(*value) : QStringLiteral("absent");
    };
    const auto text = [](const QString &s) { return QStringLiteral("'%1'").arg(s); };
    const auto number = [](auto v) { return QString::number(v, 'g', 17); };
    const auto whole = [](qint64 v) { return QString::number(v); };
    return {n.id,
            n.title,
            opt(n.body, text),
            n.kind,
            opt(n.filePath, text),
            opt(n.fileName, text),
            opt(n.fileMime, text),
            opt(n.fileSize, whole),
            n.facets.join(u'|'),
            whole(n.stars),
            n.status,
            opt(n.deferDate, instant),
            whole(n.deferCount),
            opt(n.dueDate, instant),
            opt(n.deadline, instant),
            opt(n.deadlineTime, text),
            opt(n.estimateMin, whole),
            opt(n.nextStepEstimate, whole),
            opt(n.totalEstimate, whole),
            opt(n.laneOverride, text),
            QString::number(n.hold),
            QString::number(n.hardStart),
            opt(n.parentId, text),
            opt(n.groupId, text),
            opt(n.goalId, text),
            opt(n.reminderDays, whole),
            opt(n.projectId, text),
            opt(n.project, text),
            opt(n.area, text),
            opt(n.areaId, text),
            opt(n.meetingId, text),
            opt(n.workspaceId, text),
            opt(n.path, text),
            number(n.sortOrder),
            QString::number(std::signbit(n.sortOrder)),
            opt(n.dbScore, number),
            opt(n.dbLane, text),
            opt(n.scorePercentile, number),
            opt(n.minScore, number),
            opt(n.maxScore, number),
            opt(n.recurrenceFreq, text),
            whole(n.recurrenceInterval),
            n.recurrenceAnchor,
            opt(n.recurrenceUntil, instant),
            opt(n.seriesId, text),
            opt(n.goalStart, instant),
            opt(n.goalEnd, instant),
            opt(n.goalMode, text),
            opt(n.goalCurrent, number),
            opt(n.goalTarget, number),
            opt(n.goalUnit, text),
            instant(n.createdAt),
            instant(n.updatedAt),
            instant(n.touchedAt),
            opt(n.completedAt, instant)};
}

// The node read, or the key and kind of the type error met.
QStringList readOrError(const std::function<Node()> &read)
{
    try {
        return fieldsOf(read());
    } catch (const JsonTypeError &error) {
        return {QStringLiteral("error"), error.key(), error.expected()};
    }
}

} // namespace

// Node::fromRow, which the local backend feeds with texts straight from its store, against
// Node::fromJson on the same values as a JSON object.
class TestNodeRow : public QObject
{
    Q_OBJECT

    ScopedClock _clock{utc("2025-03-05T11:00:00Z"), berlin()};

private slots:
    void readsAsFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("stored row") << QByteArray(
            R"({"id":"n1","title":"Write","kind":"task","status":"open","stars":2,"hold":false,)"
            R"("sort_order":3.5,"estimate_min":30,"due_date":"2025-03-06T09:00:00.000Z",)"
            R"("created_at":"2025-03-01T08:00:00.000Z","updated_at":"2025-03-02T08:00:00.000Z",)"
            R"("touched_at":"2025-03-02T08:00:00.000Z","recurrence_until":"2025-04-01",)"
            R"("goal_start":"2025-03-01","parent_id":"box","workspace_id":"ws"})");
        QTest::newRow("instants in odd shapes") << QByteArray(
            R"({"id":"n1","title":"","defer_date":" 2025-03-05 ","due_date":"20250305T1000",)"
            R"("deadline":"2025-03-05T10:00+0100","completed_at":"garbage","goal_end":"",)"
            R"("created_at":"2025-02-30","updated_at":"2025-03-30T02:30:00","touched_at":" "})");
        QTest::newRow("own values first") << QByteArray(
            R"({"id":"n1","title":"x","own_due_date":"2025-03-07","due_date":"2025-03-08",)"
            R"("own_deadline":null,"deadline":"2025-03-09","projectId":"p2","project_id":null,)"
            R"("own_stars":null,"stars":1,"score":null,"container_score":12.5,"lane":"m"})");
        QTest::newRow("odd texts") << QByteArray(
            "{\"id\":\"\",\"title\":\"\\ud800 \\u00c4rger \\ud83d\\ude00\",\"body\":\"a\\u0000b\","
            "\"kind\":\" Goal \",\"status\":\"\",\"deadline_time\":\"25:99\",\"path\":\"a/b\"}");
        QTest::newRow("negative zero and big numbers") << QByteArray(
            R"({"id":"n1","title":"x","sort_order":-0.0,"file_size":1e300,"reminder_days":-2.7,)"
            R"("goal_current":-0.0,"defer_count":9007199254740992})");
        QTest::newRow("text stars") << QByteArray(R"({"id":"n1","title":"x","stars":"3"})");
        QTest::newRow("text hold") << QByteArray(R"({"id":"n1","title":"x","hold":"true"})");
        QTest::newRow("text facets") << QByteArray(R"({"id":"n1","title":"x","facets":"task"})");
        QTest::newRow("text sort_order")
            << QByteArray(R"({"id":"n1","title":"x","sort_order":"1"})");
        QTest::newRow("number body") << QByteArray(R"({"id":"n1","title":"x","body":1})");
        QTest::newRow("number due_date")
            << QByteArray(R"({"id":"n1","title":"x","due_date":20250305})");
        QTest::newRow("number instant")
            << QByteArray(R"({"id":"n1","title":"x","created_at":20250305})");
        QTest::newRow("null id") << QByteArray(R"({"id":null,"title":"x"})");
        QTest::newRow("missing title") << QByteArray(R"({"id":"n1"})");
        QTest::newRow("unknown keys") << QByteArray(R"({"id":"n1","title":"x","colour":"red"})");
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
};

QTEST_GUILESS_MAIN(TestNodeRow)
#include "tst_node_row.moc"
