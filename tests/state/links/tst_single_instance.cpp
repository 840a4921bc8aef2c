#include "links/single_instance.h"
#include "test_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void nobodyListeningRefusesTheMessage()
    {
        QTemporaryDir dir;
        QVERIFY(!SingleInstance::sendToRunning(dir.filePath("wexo.sock"), "wexo://m365", 500));
    }

    void leftoverSocketFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("wexo.sock");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance(path);
        QString error;
        QVERIFY2(instance.listen(&error), qPrintable(error));
    }
};

WEXO_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
