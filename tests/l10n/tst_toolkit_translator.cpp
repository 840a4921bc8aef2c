/*
 * Checks that ToolkitTranslator turns Qt's own texts German and back to English. Both tests share
 * one application object, so a translator installed by one has to be gone before the other runs.
 */
#include "test_registry.h"
#include "toolkit_translator.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// With no translator installed, translate() returns its source text, so "Cancel" also shows that
// none is active.
QString cancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

class TestToolkitTranslator : public QObject
{
    Q_OBJECT

private slots:
    void germanThenEnglish()
    {
        auto *app = QCoreApplication::instance();
        QVERIFY(ToolkitTranslator::install(app, QStringLiteral("de")));
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));

        // A second call keeps the one translator rather than stacking another.
        QVERIFY(ToolkitTranslator::install(app, QStringLiteral("de")));
        QCOMPARE(app->findChildren<QTranslator *>().size(), 1);

        // False means that no translator is in place; the German one must also leave the
        // application's children.
        QVERIFY(!ToolkitTranslator::install(app, QStringLiteral("en")));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QVERIFY(app->findChildren<QTranslator *>().isEmpty());
    }

    void englishInstallsNothing()
    {
        auto *app = QCoreApplication::instance();
        QVERIFY(!ToolkitTranslator::install(app, QStringLiteral("en")));
        QVERIFY(!ToolkitTranslator::install(app, QString()));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestToolkitTranslator)
#include "tst_toolkit_translator.moc"
