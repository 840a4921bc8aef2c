/*
 * Checks on a stepped clock that PendingNodeEdits holds an edit back until its key has been quiet
 * for 600 ms and then hands the last value to the callback. Scheduling a key again restarts its
 * wait; takeAll(), cancel() and destruction end it without a call.
 */
#include "board/writes/pending_node_edits.h"
#include "stepped_sync_timers.h"
#include "test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

class TestPendingNodeEdits : public QObject
{
    Q_OBJECT

    SteppedSyncTimers _timers;
    QStringList _flushed;
    QList<qint64> _flushedAt;

private slots:
    void init()
    {
        // Qt Test runs the methods on one object, so the records are emptied before each. _timers
        // runs on, which is why times are measured from a start.
        _flushed.clear();
        _flushedAt.clear();
    }

    void burstOfEditsIsOneWriteOfTheLast()
    {
        PendingNodeEdits<QString> pending(_timers, [this](const QString &value) {
            _flushed.append(value);
            _flushedAt.append(_timers.now());
        });
        const qint64 start = _timers.now();
        pending.schedule("a", "a1");
        _timers.advance(200ms);
        pending.schedule("a", "a2");
        pending.schedule("b", "b1");
        _timers.advance(200ms);
        pending.schedule("a", "a3");
        // b was last scheduled at 200 ms and is due at 800; a at 400, so it is due at 1000. This
        // step ends at 999 ms.
        _timers.advance(599ms);
        QCOMPARE(_flushed, QStringList{"b1"});
        _timers.advance(1ms);
        QCOMPARE(_flushed, (QStringList{"b1", "a3"}));
        QCOMPARE(_flushedAt.last() - start, 1000);
        _timers.advance(2000ms);
        QCOMPARE(_flushed.size(), 2);
        QVERIFY(pending.isEmpty());
    }

    void takenOrCancelledEditsAreNotWrittenAgain()
    {
        PendingNodeEdits<QString> pending(_timers,
                                          [this](const QString &value) { _flushed.append(value); });
        pending.schedule("a", "a1");
        pending.schedule("b", "b1");
        pending.schedule("c", "c1");
        pending.schedule("a", "a2");
        pending.cancel("b");
        // Scheduling a again moved it behind c: the order is that of the last schedule() calls.
        QCOMPARE(pending.takeAll(), (QStringList{"c1", "a2"}));
        _timers.advance(1000ms);
        QVERIFY(_flushed.isEmpty());
        {
            PendingNodeEdits<QString> gone(
                _timers, [this](const QString &value) { _flushed.append(value); });
            // This edit is still waiting when gone is destroyed, and its callback must not run
            // afterwards.
            gone.schedule("d", "d1");
        }
        _timers.advance(1000ms);
        QVERIFY(_flushed.isEmpty());
    }
};

WEXO_TEST_GUILESS_MAIN(TestPendingNodeEdits)
#include "tst_pending_node_edits.moc"
