/*
 * Checks both sides of keeping one program instance on a local socket: handing a link to whoever
 * listens there, and starting to listen. Each case works on a path in its own temporary directory,
 * so a real running program is not touched. The hand-off rows differ in what waits at that path
 * before the call: nothing, a plain file or a server that does not answer.
 */
#include "links/single_instance.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets the outcome be stored in a test data column.
Q_DECLARE_METATYPE(SingleInstance::HandOff)

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void handOff_data()
    {
        QTest::addColumn<QString>("socket");
        QTest::addColumn<SingleInstance::HandOff>("outcome");
        QTest::newRow("no socket file") << "none" << SingleInstance::HandOff::NoneRunning;
        QTest::newRow("file left by a program gone")
            << "leftover" << SingleInstance::HandOff::NoneRunning;
        // This thread never runs the server's loop: it listens but is too busy to answer.
        QTest::newRow("running but busy") << "busy" << SingleInstance::HandOff::NoAnswer;
    }

    void handOff()
    {
        // "none" matches neither branch below and leaves the path empty.
        QFETCH(QString, socket);
        QTemporaryDir dir;
        const QString path = dir.filePath("wexo.sock");
        QLocalServer busy;
        if (socket == QLatin1String("leftover")) {
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        } else if (socket == QLatin1String("busy")) {
            QVERIFY(busy.listen(path));
        }
        QElapsedTimer clock;
        clock.start();
        // The call may take 500 ms; the check below leaves room for a slow machine.
        QTEST(SingleInstance::handToRunning(path, "wexo://m365", 500), "outcome");
        // The bound holds for all the steps together.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    }

    void leftoverSocketFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("wexo.sock");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Closing leaves the file in place, and an existing file blocks binding a Unix socket to
        // its path until it is removed.
        stale.close();
        SingleInstance instance(path);
        QString error;
        QVERIFY2(instance.listen(&error), qPrintable(error));
    }
};

WEXO_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
