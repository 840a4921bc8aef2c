#include "entry/heap_trim.h"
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
        HeapTrim trim(20ms, [&trims] { ++trims; });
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
};

WEXO_TEST_GUILESS_MAIN(TestHeapTrim)
#include "tst_heap_trim.moc"
