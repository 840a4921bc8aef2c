#include "entry/heap_trim.h"
#include "store/state_store.h"
#include "test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

class TestHeapTrim : public QObject
{
    Q_OBJECT

private slots:
    // A burst of loads is trimmed once, after it; a later load is trimmed again.
    void trimsOnceAfterEachQuietSpell()
    {
        int trims = 0;
        HeapTrim trim(20ms, [&trims](bool) { ++trims; });
        trim.soon();
        trim.soon();
        trim.soon();
        QCOMPARE(trims, 0);
        QTRY_COMPARE(trims, 1);
        QTest::qWait(60);
        QCOMPARE(trims, 1);
        trim.soon();
        QTRY_COMPARE(trims, 2);
    }

    // Each watched store's node changes are trimmed after, whichever store tells them (the first
    // load is told by the application's state, a reload by the board); other changes are not.
    void trimsAfterNodeChangesOfEveryWatchedStore()
    {
        int trims = 0;
        HeapTrim trim(20ms, [&trims](bool) { ++trims; });
        StateStore loads;
        StateStore reloads;
        trim.watch(loads);
        trim.watch(reloads);
        loads.notify(StateAspect::Selection | StateAspect::Filters);
        QTest::qWait(60);
        QCOMPARE(trims, 0);
        loads.notify(StateAspect::Nodes | StateAspect::Edges);
        QTRY_COMPARE(trims, 1);
        reloads.notify(StateAspect::Nodes);
        QTRY_COMPARE(trims, 2);
    }

    // A window shown inside the main one and gone leaves its heap behind: trimmed after, however
    // little it freed; a later load trims only a large release again.
    void trimsAfterAChildOfTheWindowHasGone()
    {
        QList<bool> trims;
        HeapTrim trim(20ms, [&trims](bool always) { trims << always; });
        QObject window;
        trim.watchClosing(&window);
        auto *shown = new QObject(&window);
        QTest::qWait(60);
        QCOMPARE(trims.size(), 0);
        delete shown;
        QTRY_COMPARE(trims, QList<bool>{true});
        trim.soon();
        QTRY_COMPARE(trims, (QList<bool>{true, false}));
    }

    // Only a large release is handed back: an edit's few freed pages would be faulted in again by
    // the next undo. Memory reused since the last trim lowers the baseline.
    void trimsOnlyALargeRelease_data()
    {
        QTest::addColumn<qsizetype>("baseline");
        QTest::addColumn<qsizetype>("freeNow");
        QTest::addColumn<bool>("worth");
        QTest::addColumn<qsizetype>("baselineAfter");
        const qsizetype mib = 1024 * 1024;
        QTest::newRow("first load") << qsizetype(0) << 30 * mib << true << qsizetype(0);
        QTest::newRow("an edit's release") << 20 * mib << 21 * mib << false << 20 * mib;
        QTest::newRow("a reload's release") << 20 * mib << 28 * mib << true << 20 * mib;
        QTest::newRow("freed memory reused") << 20 * mib << 5 * mib << false << 5 * mib;
    }
    void trimsOnlyALargeRelease()
    {
        QFETCH(qsizetype, baseline);
        QFETCH(qsizetype, freeNow);
        QFETCH(bool, worth);
        QFETCH(qsizetype, baselineAfter);
        std::size_t kept = std::size_t(baseline);
        QCOMPARE(HeapTrim::worthTrimming(std::size_t(freeNow), kept), worth);
        QCOMPARE(qsizetype(kept), baselineAfter);
    }
};

WEXO_TEST_GUILESS_MAIN(TestHeapTrim)
#include "tst_heap_trim.moc"
