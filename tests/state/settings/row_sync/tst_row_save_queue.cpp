/*
 * Tests a queue that runs one save at a time and joins the requests arriving meanwhile into a
 * single follow-up. Row gives the queue a save that notes its scope, takes the current value and
 * waits at a gate until the test opens it with land(). request() plays a caller and raises a flag
 * when its wait is over, which shows whose values have landed. A gate exists only once its save
 * has started, so land(1) must not come before the second save is under way.
 */
#include "await_task.h"
#include "settings/row_sync/row_save_queue.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

using Scope = RowSaveQueue::Scope;
using test_support::awaitTask;

namespace {

// Holds one save on its way until the test lets it land.
class Gate : public QObject
{
    Q_OBJECT

signals:
    void opened();
};

// A row on the server and the values at hand. Each save takes the values of the moment it
// starts and writes them when its gate opens.
struct Row
{
    int current = 0;
    QList<Scope> scopes;
    QList<int> written;
    int inFlight = 0;
    int mostInFlight = 0;
    bool failNext = false;
    QList<std::shared_ptr<Gate>> gates;
    // Declared last, so it is destroyed before the lists and gates its callback uses. The callback
    // holds this, so a Row must stay where it was made.
    RowSaveQueue queue{[this](Scope scope) { return save(scope); }};

    QCoro::Task<> save(Scope scope)
    {
        scopes.append(scope);
        // Value and failure flag are taken before the wait. If current is 1 here and becomes 3
        // while the gate is closed, this save still writes 1. Clearing failNext makes exactly one
        // save fail.
        const int value = current;
        const bool fail = failNext;
        failNext = false;
        mostInFlight = qMax(mostInFlight, ++inFlight);
        const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
        gates.append(gate);
        co_await qCoro(gate.get(), &Gate::opened);
        // Counted down before the throw, so a failed save does not look as if it were still on its
        // way.
        --inFlight;
        if (fail)
            throw std::runtime_error("the save escaped with an exception");
        written.append(value);
    }

    void land(int save) { emit gates.at(save)->opened(); }
};

// A QCoro task starts at once, so the queue has the request by the time this returns. Tests drop
// the task and the coroutine runs on, so queue and done must outlive it. The flag is set only if
// the wait ends without an exception.
QCoro::Task<> request(RowSaveQueue &queue, Scope scope, bool *done)
{
    co_await queue.save(scope);
    *done = true;
}

} // namespace

class TestRowSaveQueue : public QObject
{
    Q_OBJECT

private slots:
    void oneRequestIsOneSave()
    {
        Row row;
        row.current = 1;
        bool done = false;
        request(row.queue, Scope::All, &done);
        QCOMPARE(row.scopes, QList<Scope>{Scope::All});
        QVERIFY(row.queue.isSaving());
        QVERIFY(!done);
        row.land(0);
        QTRY_VERIFY(done);
        QCOMPARE(row.written, QList<int>{1});
        QVERIFY(!row.queue.isSaving());
    }

    // A slow save and changes meanwhile: one more save follows with the latest values, never
    // two saves at once, and the row ends with what is at hand.
    void changesDuringASaveFollowInOneSave()
    {
        Row row;
        row.current = 1;
        bool first = false, second = false, third = false;
        request(row.queue, Scope::All, &first);
        row.current = 2;
        request(row.queue, Scope::All, &second);
        row.current = 3;
        request(row.queue, Scope::All, &third);
        QCOMPARE(row.scopes.size(), 1);

        row.land(0);
        QTRY_VERIFY(first);
        QCOMPARE(row.scopes.size(), 2);
        QVERIFY(!second && !third); // their values are only now on their way
        row.land(1);
        QTRY_VERIFY(second && third);
        // The value 2 is never written: the follow-up started when 3 was at hand and served both
        // waiting requests.
        QCOMPARE(row.written, (QList<int>{1, 3}));
        QCOMPARE(row.mostInFlight, 1);
    }

    void languageJoinsTheQueue_data()
    {
        QTest::addColumn<Scope>("inFlight");
        QTest::addColumn<QList<Scope>>("meanwhile");
        QTest::addColumn<Scope>("follows");
        QTest::newRow("a language change after a full save")
            << Scope::All << QList<Scope>{Scope::Language} << Scope::Language;
        QTest::newRow("a full save after a language save")
            << Scope::Language << QList<Scope>{Scope::All} << Scope::All;
        // Whatever the order, a request for the whole row absorbs one for the language. A language
        // save already on its way does not cover the whole row, though, so a full save still
        // follows it.
        QTest::newRow("the whole row carries the language too")
            << Scope::All << QList<Scope>{Scope::All, Scope::Language} << Scope::All;
        QTest::newRow("language then whole row")
            << Scope::All << QList<Scope>{Scope::Language, Scope::All} << Scope::All;
    }

    void languageJoinsTheQueue()
    {
        QFETCH(Scope, inFlight);
        QFETCH(QList<Scope>, meanwhile);
        QFETCH(Scope, follows);
        Row row;
        bool done = false;
        request(row.queue, inFlight, &done);
        for (Scope scope : meanwhile)
            request(row.queue, scope, &done);
        row.land(0);
        QTRY_COMPARE(row.scopes.size(), 2);
        QCOMPARE(row.scopes.last(), follows);
        row.land(1);
        QTRY_VERIFY(!row.queue.isSaving());
        // Checked again once the queue is idle, to show that no third save came after the joined
        // one.
        QCOMPARE(row.scopes.size(), 2);
    }

    void anAwaitedRequestEndsAfterItsOwnSave()
    {
        Row row;
        bool first = false;
        request(row.queue, Scope::All, &first);
        row.current = 7;
        // Lands the first save, then the one that carries 7, while the request waits.
        QTimer::singleShot(0, &row.queue, [&row] { row.land(0); });
        // Queued, so the queue is done with its own signal before the second gate opens. The size
        // check keeps land(1) from reaching for a gate that does not exist yet.
        connect(
            &row.queue, &RowSaveQueue::saveFinished, &row.queue,
            [&row] {
                if (row.gates.size() == 2)
                    row.land(1);
            },
            Qt::QueuedConnection);
        // This call blocks while the event loop runs, so both landings had to be arranged
        // beforehand.
        awaitTask(row.queue.save(Scope::All), 5000);
        QCOMPARE(row.written, (QList<int>{0, 7}));
        QVERIFY(first);
    }

    void aSaveThatThrowsDoesNotStallTheQueue()
    {
        Row row;
        row.failNext = true;
        bool first = false, second = false;
        request(row.queue, Scope::All, &first);
        row.current = 5;
        request(row.queue, Scope::All, &second);
        row.land(0);
        // The failed save still ends its caller's wait, and the exception does not reach the
        // caller, or the flag would stay false. Nothing was written for it, so 5 is the only value
        // in the end.
        QTRY_VERIFY(first);
        row.land(1);
        QTRY_VERIFY(second);
        QCOMPARE(row.written, QList<int>{5});
    }

    void aSaveThatNeverWaitsEndsAtOnce()
    {
        int saves = 0;
        // co_return makes this a coroutine that never suspends, so the save is already over when
        // the queue gets its task back.
        RowSaveQueue queue([&saves](Scope) -> QCoro::Task<> {
            ++saves;
            co_return;
        });
        bool done = false;
        request(queue, Scope::All, &done);
        QVERIFY(done);
        request(queue, Scope::Language, &done);
        // The first save was finished before the second request came, so there was nothing to join
        // and both ran, without any turn of the event loop.
        QCOMPARE(saves, 2);
        QVERIFY(!queue.isSaving());
    }
};

WEXO_TEST_GUILESS_MAIN(TestRowSaveQueue)
#include "tst_row_save_queue.moc"
