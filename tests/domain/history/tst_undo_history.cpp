/*
 * Exercises an undo history with plain int states, so each expected step is a readable number.
 * Edits go in through record(), which takes a force flag, a time and a callable giving the state
 * before the edit; undo() and redo() take the current state and give back the one to restore.
 * Times are offsets from one fixed instant, so the tests never wait.
 */
#include "history/undo_history.h"
#include "test_registry.h"

#include <QTest>
#include <QTimeZone>

namespace {

const QDateTime start(QDate(2025, 3, 12), QTime(10, 0), QTimeZone::utc());

} // namespace

class TestUndoHistory : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestTwentySteps()
    {
        UndoHistory<int> history;
        for (int state = 1; state <= 21; ++state)
            history.record(true, start, [&] { return state; });
        // State 1 is pushed out by the 21st step, which leaves 2 to 21, oldest first.
        QCOMPARE(history.undoCount(), 20);
        QCOMPARE(history.undoSteps().first(), 2);
        QCOMPARE(history.undoSteps().last(), 21);
    }

    void mergeWindow_data()
    {
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<bool>("forceFirst");
        QTest::addColumn<qsizetype>("steps");
        // Ten edits at this gap span 3600 ms and still make one step, so the gap is measured from
        // the previous edit, not from the start of the step.
        QTest::newRow("ten edits 400 ms apart") << qint64(400) << false << qsizetype(1);
        QTest::newRow("599 ms still merges") << qint64(599) << false << qsizetype(1);
        QTest::newRow("600 ms starts a step") << qint64(600) << false << qsizetype(10);
        QTest::newRow("edits right after a creation") << qint64(100) << true << qsizetype(1);
    }

    void mergeWindow()
    {
        QFETCH(qint64, gapMs);
        QFETCH(bool, forceFirst);
        QFETCH(qsizetype, steps);
        UndoHistory<int> history;
        int asked = 0;
        for (int i = 0; i < 10; ++i)
            history.record(forceFirst && i == 0, start.addMSecs(i * gapMs), [&] {
                ++asked;
                return i;
            });
        QCOMPARE(history.undoCount(), steps);
        // The callable runs only when a step is made: ten merged edits ask once and keep state 0.
        QCOMPARE(asked, steps);
        QCOMPARE(history.undoSteps().first(), 0);
        // Merged edits move this time too, which is what lets the window slide.
        QCOMPARE(*history.lastSnapshotAt(), start.addMSecs(9 * gapMs));
    }

    void undoAndRedoSwapStates()
    {
        UndoHistory<int> history;
        QVERIFY(!history.undo(0) && !history.redo(0));
        history.record(true, start, [] { return 1; });
        history.record(true, start.addSecs(1), [] { return 2; });
        QCOMPARE(history.undo(3), 2);
        // Undo forgets the snapshot time, so the next edit has nothing to merge into.
        QVERIFY(!history.lastSnapshotAt());
        QCOMPARE(history.undo(2), 1);
        QVERIFY(!history.canUndo() && history.canRedo());
        QCOMPARE(history.redo(1), 2);
        QCOMPARE(history.redo(2), 3);
        QVERIFY(!history.canRedo());
        QCOMPARE(history.undo(3), 2);
        // An edit right after an undo is a new step, and a new step ends redo.
        history.record(false, start.addSecs(2), [] { return 5; });
        QVERIFY(!history.canRedo());
        QCOMPARE(history.undoCount(), 2);
        history.clear();
        QVERIFY(!history.canUndo() && !history.canRedo() && !history.lastSnapshotAt());
    }
};

WEXO_TEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undo_history.moc"
