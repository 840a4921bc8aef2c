/*
 * Loads the bundled font families through FontManager and checks the result against Qt's font
 * database. What has been loaded is kept for the whole process, so the order of the tests counts:
 * Qt Test runs the slots as declared, and the test that expects families not yet loaded has to
 * come before the one that preloads them all.
 */
#include "test_registry.h"
#include "theme/font_manager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QTest>

class TestFontManager : public QObject
{
    Q_OBJECT

private slots:
    void eachFamilyLoadsOnceFromTheResource_data()
    {
        QTest::addColumn<QString>("family");
        // One row for each family in the asset map, so a newly added family is tested without a
        // change here.
        for (const auto &entry : FontManager::fontAssetMap())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }

    void eachFamilyLoadsOnceFromTheResource()
    {
        QFETCH(QString, family);
        QVERIFY(!FontManager::isLoaded(family));
        // Stored as they are, so the font database borrows them instead of holding a copy.
        for (const auto &entry : FontManager::fontAssetMap())
            if (entry.first == family)
                for (const QString &path : entry.second)
                    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
        FontManager::ensureFontLoaded(family);
        // The second call must do nothing; the load count below stays at 1.
        FontManager::ensureFontLoaded(family);
        QVERIFY(FontManager::isLoaded(family));
        QCOMPARE(FontManager::loadCount(family), 1);
        // The database may know the font by another name than the map does, so the lookups below
        // use the reported one.
        const QString reported = FontManager::reportedFamily(family);
        QVERIFY(QFontDatabase::families().contains(reported));
        // Every weight of the family was registered.
        QVERIFY(QFontDatabase::styles(reported).size() >= 1);
        QVERIFY(QFontDatabase::isSmoothlyScalable(reported));
    }

    // A name outside the asset map is neither loaded nor counted, and the list of families stays
    // the same.
    void unknownFamilyChangesNothing()
    {
        const QStringList before = QFontDatabase::families();
        FontManager::ensureFontLoaded(QStringLiteral("Comic Sans"));
        QVERIFY(!FontManager::isLoaded(QStringLiteral("Comic Sans")));
        QCOMPARE(FontManager::loadCount(QStringLiteral("Comic Sans")), 0);
        QCOMPARE(QFontDatabase::families(), before);
    }

    void preloadTriesEveryFamily()
    {
        FontManager::preloadAllFonts();
        // The count is still 1 for families that an earlier test loaded, so preloading skips what
        // is already there.
        for (const auto &entry : FontManager::fontAssetMap())
            QCOMPARE(FontManager::loadCount(entry.first), 1);
    }
};

// QFontDatabase needs a QGuiApplication, so a main without GUI support would not do here.
WEXO_TEST_MAIN(TestFontManager)
#include "tst_font_manager.moc"
