/*
 * Checks the reading of a process's start time from a Linux stat line, and the clock built on it.
 * startTicks is fed made-up lines, so broken input can be tried as well; countsFromTheProcessStart
 * asks for the age of the real test process twice and compares the difference with a timer.
 */
#include "entry/process_clock.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>

class TestProcessClock : public QObject
{
    Q_OBJECT

private slots:
    void startTicks_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<qint64>("ticks"); // -1: none
        // What follows the name: the state, then numbers. 4242 is the 20th of these fields and the
        // 22nd of the line, where Linux keeps the start time.
        const QByteArray tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 19 20\n";
        QTest::newRow("plain name") << "812 (wexo)" + tail << qint64(4242);
        // The name ends at the last closing parenthesis. Counting from the first one would shift
        // the fields by one and give 18.
        QTest::newRow("name with spaces and parentheses")
            << "812 (a (b) c))" + tail << qint64(4242);
        QTest::newRow("no name") << QByteArray("812 wexo S 1 2 3") << qint64(-1);
        QTest::newRow("cut short") << QByteArray("812 (wexo) S 1 2 3") << qint64(-1);
        QTest::newRow("not a number")
            << "812 (wexo)" + QByteArray(tail).replace("4242", "x") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }

    void startTicks()
    {
        QFETCH(QByteArray, stat);
        QFETCH(qint64, ticks);
        const std::optional<qint64> read = process_clock::startTicks(stat);
        QCOMPARE(read.value_or(-1), ticks);
    }

    // This process started before the test did, and the clock moves with the time.
    void countsFromTheProcessStart()
    {
        QElapsedTimer sinceTest;
        // Started before the first reading, so its elapsed time covers the whole span between the
        // two readings.
        sinceTest.start();
        const std::optional<qint64> first = process_clock::msSinceStart();
        QVERIFY(first);
        QTest::qWait(120);
        const std::optional<qint64> second = process_clock::msSinceStart();
        QVERIFY(second);
        // To the kernel's tick of 10 ms.
        QVERIFY2(*second - *first >= 100 && *second - *first <= sinceTest.elapsed() + 20,
                 qPrintable(QStringLiteral("%1 then %2").arg(*first).arg(*second)));
    }
};

WEXO_TEST_GUILESS_MAIN(TestProcessClock)
#include "tst_process_clock.moc"
