#include "loading/lazy_library.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>

class TestLazyLibrary : public QObject
{
    Q_OBJECT

private slots:
    void found()
    {
        double (*cosine)(double) = nullptr;
        LazyLibrary library("libm.so.6", QStringLiteral("the maths library"), {{"cos", cosine}});
        QVERIFY(!cosine); // nothing is opened before the first use
        QVERIFY2(library.available(), qPrintable(library.problem()));
        QCOMPARE(cosine(0.0), 1.0);
    }

    // What a user's log shows when a package is missing or of another version: the library, the
    // file it needs, and what is missing; no function is left half resolved.
    void unavailable_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no such file")
            << QByteArray("libwexo-absent.so.0") << QByteArray("cos")
            << QStringList{"the maths library could not be loaded", "libwexo-absent.so.0"};
        QTest::newRow("a function missing")
            << QByteArray("libm.so.6") << QByteArray("wexo_absent")
            << QStringList{"the maths library (libm.so.6) lacks wexo_absent"};
    }
    void unavailable()
    {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, said);
        double (*cosine)(double) = nullptr;
        double (*other)(double) = nullptr;
        LazyLibrary library(soname, QStringLiteral("the maths library"),
                            {{"cos", cosine}, {second.constData(), other}});
        QVERIFY(!library.available());
        for (const QString &part : said)
            QVERIFY2(library.problem().contains(part), qPrintable(library.problem()));
        QVERIFY(!cosine);
        QVERIFY(!other);
    }
};

WEXO_TEST_GUILESS_MAIN(TestLazyLibrary)
#include "tst_lazy_library.moc"
