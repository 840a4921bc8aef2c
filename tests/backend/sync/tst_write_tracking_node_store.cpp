/*
 * Checks the store that sits in front of a backend, forwards calls to it, and counts per node id
 * the writes still in flight. HeldService is that backend: it logs a call and holds it until
 * release() names its index, so a test can look at the counts while calls are open and end them in
 * any order. Recordings are tested on top of this: they gather the ids of writes in flight when
 * opened and of writes started later, until they are stopped or destroyed. Indexes follow the
 * order in which the calls were made, so adding a call to a test shifts the later ones.
 */
#include "await_task.h"
#include "client/data_api_error.h"
#include "sync/write_tracking_node_store.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QTest>

#include <functional>
#include <memory>

using test_support::awaitTask;

namespace {

// Holds one forwarded call open until the test lets it end.
class TrackingGate : public QObject
{
    Q_OBJECT

signals:
    // The argument becomes the result of the co_await in _held() and decides whether the held call
    // fails.
    void opened(bool fail);
};

// The backend service and node writer: records each call and keeps it in flight until released.
class HeldService : public NodeStore, public NodeWriter
{
public:
    // Runs in step with _gates: the call at index n is held by the gate at index n.
    QStringList calls;

    // Ends the n-th call made so far, with a failure when asked.
    void release(int call, bool fail = false) { emit _gates.at(call)->opened(fail); }

    QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) override
    {
        // The result is checked by hand because the held call answers with no value; a failure is
        // passed on in place of the nodes.
        const Result<void> held = co_await _held("loadNodes " + workspaceId);
        if (!held)
            co_return held.error();
        co_return QList<Node>{Node("n1", "one")};
    }
    QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) override
    {
        const Result<void> held = co_await _held("loadEdges " + workspaceId);
        if (!held)
            co_return held.error();
        co_return QList<Edge>{};
    }
    QCoro::Task<Result<void>> insertEdge(QJsonObject edge) override
    {
        return _held("insertEdge " + edge.value("from_node").toString());
    }
    QCoro::Task<Result<void>> deleteEdge(QString from, QString to, QString type,
                                         QString workspaceId) override
    {
        return _held(QStringList{"deleteEdge", from, to, type, workspaceId}.join(' '));
    }
    QCoro::Task<Result<void>> upsertNode(Node node) override
    {
        // Logs the title, not the id, so that a write with an empty id can still be recognised.
        return _held("upsertNode " + node.title);
    }
    QCoro::Task<Result<void>> deleteNode(QString id) override { return _held("deleteNode " + id); }
    QCoro::Task<Result<void>> deleteNodes(QStringList ids) override
    {
        return _held("deleteNodes " + ids.join(','));
    }
    QCoro::Task<Result<std::optional<QJsonObject>>> completeNode(QString id, bool cascade,
                                                                 QString timeZone) override
    {
        // The flag is spelled out in the log so that a test can see what the store passed on, not
        // what the caller asked for.
        const Result<void> held =
            co_await _held(QStringLiteral("completeNode %1 %2 %3")
                               .arg(id, cascade ? "cascade" : "alone", timeZone));
        if (!held)
            co_return held.error();
        co_return std::optional<QJsonObject>(QJsonObject{{"parent_now_complete", false}});
    }
    QCoro::Task<Result<void>> reopenNode(QString id) override { return _held("reopenNode " + id); }

private:
    // QCoro tasks start at once, so the call is logged and its gate exists by the time the caller
    // gets the task back. Tests can therefore check calls and counts before awaiting anything.
    QCoro::Task<Result<void>> _held(QString call)
    {
        calls.append(call);
        // Gates are added but never removed, which keeps the indexes stable. They are held by
        // pointer, so a gate stays in place while the list grows under a waiting call.
        _gates.append(std::make_shared<TrackingGate>());
        const bool fail = co_await qCoro(_gates.last().get(), &TrackingGate::opened);
        if (fail)
            co_return BackendFailure::of(
                DataApiError(QStringLiteral("refused"), 500, QStringLiteral("XX000")));
        co_return Result<void>();
    }

    QList<std::shared_ptr<TrackingGate>> _gates;
};

using Counts = QHash<QString, int>;
using Start = std::function<QCoro::Task<>(WriteTrackingNodeStore &)>;

// Starts a call of the store and awaits its answer, whatever it is.
template<typename T> QCoro::Task<> settled(QCoro::Task<Result<T>> call)
{
    // Dropping the answer turns calls with different result types into the same Task<>, so loads,
    // writes and completions all fit the one Start type of the data table.
    const Result<T> answer = co_await std::move(call);
    Q_UNUSED(answer)
}

} // namespace

// Needed for a std::function to be used as a test data column. It stands outside the unnamed
// namespace because the macro specialises a global template.
Q_DECLARE_METATYPE(Start)

class TestWriteTrackingNodeStore : public QObject
{
    Q_OBJECT

private:
    // Ids with a count of zero are left out, so "nothing counted" compares equal to an empty
    // Counts.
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
    void recordingsCollectIdsByIdentity();
    void recordingStopsWhenItGoes();
};

void TestWriteTrackingNodeStore::countsIdsWhileInFlight_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Counts>("during");
    QTest::addColumn<QString>("forwarded");

    QTest::newRow("upsert") << Start([](auto &s) { return settled(s.upsertNode(Node("n1", "a"))); })
                            << Counts{{"n1", 1}} << "upsertNode a";
    // The empty id must not be counted under "" either; the test asks for that key as well.
    QTest::newRow("upsert with empty id still writes")
        << Start([](auto &s) { return settled(s.upsertNode(Node("", "c"))); }) << Counts{}
        << "upsertNode c";
    QTest::newRow("delete") << Start([](auto &s) { return settled(s.deleteNode("n1")); })
                            << Counts{{"n1", 1}} << "deleteNode n1";
    // Counting goes by list entry: n1 stands in the list twice and counts 2, n2 counts 1. The list
    // is forwarded as given, with the repeat.
    QTest::newRow("delete many, one id twice") << Start([](auto &s) {
        return settled(s.deleteNodes({"n1", "n2", "n1"}));
    }) << Counts{{"n1", 2}, {"n2", 1}} << "deleteNodes n1,n2,n1";
    // The caller passes false, yet the backend is expected to see "cascade".
    QTest::newRow("complete always cascades")
        << Start([](auto &s) { return settled(s.completeNode("n1", false, "Europe/Berlin")); })
        << Counts{{"n1", 1}} << "completeNode n1 cascade Europe/Berlin";
    QTest::newRow("reopen") << Start([](auto &s) { return settled(s.reopenNode("n1")); })
                            << Counts{{"n1", 1}} << "reopenNode n1";
    QTest::newRow("relation insert is not counted") << Start([](auto &s) {
        return settled(s.insertEdge(QJsonObject{{"from_node", "n1"}}));
    }) << Counts{} << "insertEdge n1";
    QTest::newRow("relation delete is not counted")
        << Start([](auto &s) { return settled(s.deleteEdge("n1", "n2", "blocks", "w1")); })
        << Counts{} << "deleteEdge n1 n2 blocks w1";
    QTest::newRow("load is not counted")
        << Start([](auto &s) { return settled(s.loadNodes("w1")); }) << Counts{} << "loadNodes w1";
}

void TestWriteTrackingNodeStore::countsIdsWhileInFlight()
{
    QFETCH(Start, start);
    QFETCH(Counts, during);
    QFETCH(QString, forwarded);
    HeldService service;
    WriteTrackingNodeStore store(service, service);

    // The call has already reached the service here and is held there, so the next two checks see
    // it in flight.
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
    WriteTrackingNodeStore store(service, service);
    auto first = store.upsertNode(Node("n1", "first"));
    auto second = store.upsertNode(Node("n1", "second"));
    QCOMPARE(store.inFlightCount("n1"), 2);

    // Ends only the first of two writes to n1; the count has to go from 2 to 1, not to 0, or the
    // node would look settled too early.
    service.release(0);
    QVERIFY(awaitTask(std::move(first)));
    QCOMPARE(store.inFlightCount("n1"), 1);

    // A failed write ends its count too, and its failure reaches the caller unchanged.
    service.release(1, true);
    const Result<void> failed = awaitTask(std::move(second));
    QVERIFY(!failed);
    QCOMPARE(failed.error().message, "refused");
    QCOMPARE(failed.error().status, 500);
    QVERIFY(!store.anyInFlight());

    // The completion's answer comes back through the store.
    auto complete = store.completeNode("n1", true, "UTC");
    // The completion is the third call made on this service, hence index 2.
    service.release(2);
    QCOMPARE(awaitTask(std::move(complete)).value(),
             std::optional<QJsonObject>(QJsonObject{{"parent_now_complete", false}}));
}

void TestWriteTrackingNodeStore::recordingsCollectIdsByIdentity()
{
    HeldService service;
    WriteTrackingNodeStore store(service, service);

    // Opened with nothing in flight, so it starts empty and later has n1 although that write is
    // over.
    auto early = store.record();
    QVERIFY(early.ids().isEmpty());
    auto w1 = store.deleteNode("n1");
    service.release(0);
    QVERIFY(awaitTask(std::move(w1)));
    // The write has ended, but the reload that opened the recording must keep n1's local copy.
    QCOMPARE(early.ids(), QSet<QString>{"n1"});

    auto w2 = store.reopenNode("n2");
    // Held in an optional so that the test can destroy it in mid-function, after it has been moved
    // from.
    std::optional<WriteTrackingNodeStore::Recording> late = store.record();
    QCOMPARE(late->ids(), QSet<QString>{"n2"}); // in flight when it opened
    auto w3 = store.deleteNodes({"n3"});
    QCOMPARE(early.ids(), (QSet<QString>{"n1", "n2", "n3"}));
    QCOMPARE(late->ids(), (QSet<QString>{"n2", "n3"}));

    // Another recording with equal contents is not this one: stopping it changes nothing here.
    {
        // Destroyed at the end of this block; the two recordings that are still open must go on
        // collecting n4.
        auto twin = store.record();
        QCOMPARE(twin.ids(), late->ids());
    }
    auto w4 = store.deleteNode("n4");
    QVERIFY(early.contains("n4"));
    QVERIFY(late->contains("n4"));

    // Stopped and moved on: the ids stay readable, no later write joins them.
    early.stop();
    // The open recording goes on in the new object: n5 and n6 are collected by moved, while the
    // stopped early keeps only what it had.
    WriteTrackingNodeStore::Recording moved = std::move(*late);
    auto w5 = store.deleteNode("n5");
    QVERIFY(!early.contains("n5"));
    QVERIFY(moved.contains("n5"));
    early.stop(); // stopping twice is harmless
    late.reset(); // a moved-from recording closes nothing
    auto w6 = store.deleteNode("n6");
    QVERIFY(moved.contains("n6"));

    // Call 0 was released above; 1 to 5 are w2 to w6 in the order they were started.
    for (int call = 1; call <= 5; ++call)
        service.release(call);
    QVERIFY(awaitTask(std::move(w2)));
    QVERIFY(awaitTask(std::move(w3)));
    QVERIFY(awaitTask(std::move(w4)));
    QVERIFY(awaitTask(std::move(w5)));
    QVERIFY(awaitTask(std::move(w6)));
    QVERIFY(!store.anyInFlight());
    // These are n2, which was in flight at the opening, and n3 to n6. n1 is missing because its
    // write ended before this recording was opened.
    QCOMPARE(moved.ids().size(), 5);
}

void TestWriteTrackingNodeStore::recordingStopsWhenItGoes()
{
    HeldService service;
    WriteTrackingNodeStore store(service, service);
    QSet<QString> seen;
    {
        const auto recording = store.record();
        auto w1 = store.deleteNode("n1");
        service.release(0);
        QVERIFY(awaitTask(std::move(w1)));
        // Copied out so that the ids can still be compared after the recording is gone.
        seen = recording.ids();
    } // a reload that failed half-way leaves its scope the same way
    // Started after the recording was destroyed, so the store has to have let go of it by now.
    auto w2 = store.deleteNode("n2");
    auto fresh = store.record();
    // Only n2, which is in flight; n1 belonged to the earlier recording and does not carry over.
    QCOMPARE(fresh.ids(), QSet<QString>{"n2"});
    QCOMPARE(seen, QSet<QString>{"n1"});
    service.release(1);
    QVERIFY(awaitTask(std::move(w2)));
}

// As in any source file that declares Q_OBJECT classes itself, the moc output has to be included
// at the end.
WEXO_TEST_GUILESS_MAIN(TestWriteTrackingNodeStore)
#include "tst_write_tracking_node_store.moc"
