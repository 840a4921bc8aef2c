/*
 * Runs NodeWriteQueue against a fake backend on a stepped clock, so the test decides when each
 * write lands. The queue is handed callables, not running tasks, and chooses itself when to start
 * them. sent records the starts and stored the landings; comparing the two shows which writes
 * waited, ran side by side or were dropped.
 */
#include "await_task.h"
#include "board/writes/node_write_queue.h"
#include "stepped_sync_timers.h"
#include "test_registry.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A backend whose writes take as long as the payload's "ms" says, and keep the last landed
// version of each node.
struct SlowBackend
{
    SteppedSyncTimers timers;
    QStringList sent;
    QHash<QString, QString> stored;

    NodeWriteQueue::Write send(QJsonObject payload)
    {
        // The captures live in the closure, not in the coroutine, so the returned Write has to
        // outlive the task it starts: stored is still reached through this after the sleep.
        return [this, payload]() -> QCoro::Task<Result<void>> {
            const QString id = payload.value("id").toString();
            const QString version = payload.value("v").toString();
            sent.append(id + u'/' + version);
            co_await timers.sleep(std::chrono::milliseconds(payload.value("ms").toInt()));
            stored.insert(id, version);
            co_return Result<void>();
        };
    }
};

QJsonObject version(const char *id, const char *v, int ms)
{
    return QJsonObject{{"id", id}, {"v", v}, {"ms", ms}};
}

} // namespace

class TestNodeWriteQueue : public QObject
{
    Q_OBJECT

private slots:
    void aSlowFirstWriteCannotOvertakeTheSecond()
    {
        SlowBackend backend;
        NodeWriteQueue queue;
        auto first = queue.write("n", backend.send(version("n", "1", 1000)));
        // Sent side by side, version 2 would land at 10 ms and version 1 would overwrite it at
        // 1000 ms. Queued, it starts when version 1 lands and is stored at 1010 ms.
        auto second = queue.write("n", backend.send(version("n", "2", 10)));
        backend.timers.advance(1000ms);
        QCOMPARE(backend.stored.value("n"), "1");
        QCOMPARE(backend.sent.size(), 2);
        backend.timers.advance(10ms);
        QCOMPARE(backend.stored.value("n"), "2");
        QCOMPARE(backend.sent, (QStringList{"n/1", "n/2"}));
        QVERIFY(test_support::awaitTask(std::move(second)));
    }

    void onlyTheNewestWaitingVersionFollows()
    {
        SlowBackend backend;
        NodeWriteQueue queue;
        QSignalSpy idle(&queue, &NodeWriteQueue::idle);
        auto v1 = queue.write("n", backend.send(version("n", "1", 100)));
        auto v2 = queue.write("n", backend.send(version("n", "2", 100)));
        auto v3 = queue.write("n", backend.send(version("n", "3", 100)));
        // Another node does not wait for n: m/1 starts at once while n/1 is still running.
        auto other = queue.write("m", backend.send(version("m", "1", 50)));
        QCOMPARE(backend.sent, (QStringList{"n/1", "m/1"}));
        backend.timers.advance(100ms);
        QCOMPARE(backend.sent, (QStringList{"n/1", "m/1", "n/3"}));
        QVERIFY(!queue.isIdle());
        backend.timers.advance(100ms);
        QCOMPARE(backend.stored.value("n"), "3");
        QVERIFY(queue.isIdle());
        // m lands at 50 ms while n is still busy, so the one idle signal belongs to n/3 landing at
        // 200 ms.
        QCOMPARE(idle.count(), 1);
        // The replaced version answers success and leaves the reports to the newest.
        QVERIFY(test_support::awaitTask(std::move(v2)));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeWriteQueue)
#include "tst_node_write_queue.moc"
