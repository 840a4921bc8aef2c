#include "await_task.h"
#include "client/data_api_error.h"
#include "records/json_type_error.h"
#include "sync/write_tracking_node_store.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QTest>

#include <functional>
#include <memory>

using test_support::awaitTask;

namespace {

// Holds one forwarded call open until the test lets it end.
class Gate : public QObject
{
    Q_OBJECT

signals:
    void opened(bool fail);
};

// The backend service: records each call and keeps it in flight until released.
class HeldService : public NodeStore
{
public:
    QStringList calls;

    // Ends the n-th call made so far, with a failure when asked.
    void release(int call, bool fail = false) { emit _gates.at(call)->opened(fail); }

    QCoro::Task<QList<QJsonObject>> loadNodes(QString workspaceId) override
    {
        co_await _held("loadNodes " + workspaceId);
        co_return QList<QJsonObject>{QJsonObject{{"id", "n1"}}};
    }
    QCoro::Task<QList<QJsonObject>> loadEdges(QString workspaceId) override
    {
        co_await _held("loadEdges " + workspaceId);
        co_return QList<QJsonObject>{};
    }
    QCoro::Task<> insertEdge(QJsonObject edge) override
    {
        return _held("insertEdge " + edge.value("from_node").toString());
    }
    QCoro::Task<> deleteEdge(QString from, QString to, QString workspaceId) override
    {
        return _held(QStringList{"deleteEdge", from, to, workspaceId}.join(' '));
    }
    QCoro::Task<> upsertNode(QJsonObject node) override
    {
        return _held("upsertNode " + node.value("title").toString());
    }
    QCoro::Task<> deleteNode(QString id) override { return _held("deleteNode " + id); }
    QCoro::Task<> deleteNodes(QStringList ids) override
    {
        return _held("deleteNodes " + ids.join(','));
    }
    QCoro::Task<std::optional<QJsonObject>> completeNode(QString id, bool cascade,
                                                         QString timeZone) override
    {
        co_await _held(QStringLiteral("completeNode %1 %2 %3")
                           .arg(id, cascade ? "cascade" : "alone", timeZone));
        co_return QJsonObject{{"parent_now_complete", false}};
    }
    QCoro::Task<> reopenNode(QString id) override { return _held("reopenNode " + id); }

private:
    QCoro::Task<> _held(QString call)
    {
        calls.append(call);
        _gates.append(std::make_shared<Gate>());
        const bool fail = co_await qCoro(_gates.last().get(), &Gate::opened);
        if (fail)
            throw DataApiError(QStringLiteral("refused"), 500, QStringLiteral("XX000"));
    }

    QList<std::shared_ptr<Gate>> _gates;
};

using Counts = QHash<QString, int>;
using Start = std::function<QCoro::Task<>(WriteTrackingNodeStore &)>;

} // namespace

Q_DECLARE_METATYPE(Start)

class TestWriteTrackingNodeStore : public QObject
{
    Q_OBJECT

private:
    static Counts countsOf(const WriteTrackingNodeStore &store, const QStringList &ids)
    {
        Counts counts;
        for (const QString &id : ids) {
            if (store.inFlightCount(id) > 0)
                counts.insert(id, store.inFlightCount(id));
        }
        return counts;
    }

private slots:
    void countsIdsWhileInFlight_data();
    void countsIdsWhileInFlight();
    void overlappingWritesOfOneNodeAndFailures();
    void upsertWithNonTextIdFailsBeforeAnything();
    void recordingsCollectIdsByIdentity();
};

void TestWriteTrackingNodeStore::countsIdsWhileInFlight_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Counts>("during");
    QTest::addColumn<QString>("forwarded");

    QTest::newRow("upsert with id") << Start([](auto &s) {
        return s.upsertNode(QJsonObject{{"id", "n1"}, {"title", "a"}});
    }) << Counts{{"n1", 1}} << "upsertNode a";
    QTest::newRow("upsert without id still writes") << Start([](auto &s) {
        return s.upsertNode(QJsonObject{{"title", "b"}});
    }) << Counts{} << "upsertNode b";
    QTest::newRow("upsert with empty id") << Start([](auto &s) {
        return s.upsertNode(QJsonObject{{"id", ""}, {"title", "c"}});
    }) << Counts{} << "upsertNode c";
    QTest::newRow("delete") << Start([](auto &s) { return s.deleteNode("n1"); })
                            << Counts{{"n1", 1}} << "deleteNode n1";
    QTest::newRow("delete many, one id twice") << Start([](auto &s) {
        return s.deleteNodes({"n1", "n2", "n1"});
    }) << Counts{{"n1", 2}, {"n2", 1}} << "deleteNodes n1,n2,n1";
    QTest::newRow("complete always cascades") << Start([](auto &s) -> QCoro::Task<> {
        co_await s.completeNode("n1", false, "Europe/Berlin");
    }) << Counts{{"n1", 1}} << "completeNode n1 cascade Europe/Berlin";
    QTest::newRow("reopen") << Start([](auto &s) { return s.reopenNode("n1"); })
                            << Counts{{"n1", 1}} << "reopenNode n1";
    QTest::newRow("relation insert is not counted") << Start([](auto &s) {
        return s.insertEdge(QJsonObject{{"from_node", "n1"}});
    }) << Counts{} << "insertEdge n1";
    QTest::newRow("relation delete is not counted")
        << Start([](auto &s) { return s.deleteEdge("n1", "n2", "w1"); }) << Counts{}
        << "deleteEdge n1 n2 w1";
    QTest::newRow("load is not counted")
        << Start([](auto &s) -> QCoro::Task<> { co_await s.loadNodes("w1"); }) << Counts{}
        << "loadNodes w1";
}

void TestWriteTrackingNodeStore::countsIdsWhileInFlight()
{
    QFETCH(Start, start);
    QFETCH(Counts, during);
    QFETCH(QString, forwarded);
    HeldService service;
    WriteTrackingNodeStore store(service);

    QCoro::Task<> call = start(store);
    QCOMPARE(service.calls, QStringList{forwarded});
    QCOMPARE(countsOf(store, {"n1", "n2", ""}), during);
    service.release(0);
    awaitTask(std::move(call));
    QVERIFY(!store.anyInFlight());
}

void TestWriteTrackingNodeStore::overlappingWritesOfOneNodeAndFailures()
{
    HeldService service;
    WriteTrackingNodeStore store(service);
    auto first = store.upsertNode(QJsonObject{{"id", "n1"}, {"title", "first"}});
    auto second = store.upsertNode(QJsonObject{{"id", "n1"}, {"title", "second"}});
    QCOMPARE(store.inFlightCount("n1"), 2);

    service.release(0);
    awaitTask(std::move(first));
    QCOMPARE(store.inFlightCount("n1"), 1);

    // A failed write ends its count too, and its failure reaches the caller unchanged.
    service.release(1, true);
    try {
        awaitTask(std::move(second));
        QFAIL("the failure did not reach the caller");
    } catch (const DataApiError &error) {
        QCOMPARE(error.message(), "refused");
        QCOMPARE(error.status(), 500);
    }
    QVERIFY(!store.anyInFlight());

    // The completion's answer comes back through the store.
    auto complete = store.completeNode("n1", true, "UTC");
    service.release(2);
    QCOMPARE(awaitTask(std::move(complete)),
             std::optional<QJsonObject>(QJsonObject{{"parent_now_complete", false}}));
}

void TestWriteTrackingNodeStore::upsertWithNonTextIdFailsBeforeAnything()
{
    HeldService service;
    WriteTrackingNodeStore store(service);
    auto recording = store.startRecording();
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, awaitTask(store.upsertNode(QJsonObject{{"id", 5}})));
    QVERIFY(service.calls.isEmpty());
    QVERIFY(!store.anyInFlight());
    QVERIFY(recording->isEmpty());
}

void TestWriteTrackingNodeStore::recordingsCollectIdsByIdentity()
{
    HeldService service;
    WriteTrackingNodeStore store(service);

    auto early = store.startRecording();
    QVERIFY(early->isEmpty());
    auto w1 = store.deleteNode("n1");
    service.release(0);
    awaitTask(std::move(w1));
    // The write has ended, but the reload that opened the recording must keep n1's local copy.
    QCOMPARE(*early, QSet<QString>{"n1"});

    auto w2 = store.reopenNode("n2");
    auto late = store.startRecording();
    QCOMPARE(*late, QSet<QString>{"n2"}); // in flight when it opened
    auto w3 = store.deleteNodes({"n3"});
    QCOMPARE(*early, (QSet<QString>{"n1", "n2", "n3"}));
    QCOMPARE(*late, (QSet<QString>{"n2", "n3"}));

    // An equal set is not the open recording: closing it changes nothing.
    store.stopRecording(std::make_shared<QSet<QString>>(*early));
    auto w4 = store.deleteNode("n4");
    QVERIFY(early->contains("n4"));

    store.stopRecording(early);
    auto w5 = store.deleteNode("n5");
    QVERIFY(!early->contains("n5"));
    QVERIFY(late->contains("n5"));
    store.stopRecording(late);
    store.stopRecording(late); // closing twice is harmless

    for (int call = 1; call <= 4; ++call)
        service.release(call);
    awaitTask(std::move(w2));
    awaitTask(std::move(w3));
    awaitTask(std::move(w4));
    awaitTask(std::move(w5));
    QVERIFY(!store.anyInFlight());
    QCOMPARE(late->size(), 4);
}

QTEST_GUILESS_MAIN(TestWriteTrackingNodeStore)
#include "tst_write_tracking_node_store.moc"
