// A widget test must never read or write the person's own preferences, nor depend on their locale.
#include "preferences/preferences.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

class TestWidgetTestEnvironment : public QObject
{
    Q_OBJECT

private slots:
    // Checks the variable first and the preferences path second, so the test fails both when the
    // home is not a temporary one and when the path is taken from elsewhere.
    void preferencesLiveInTheTemporaryHome()
    {
        const QString home = qEnvironmentVariable("HOME");
        QVERIFY(!home.isEmpty());
        QVERIFY(home.startsWith(QDir::tempPath()));
        QVERIFY2(Preferences::defaultFilePath().startsWith(home),
                 qPrintable(Preferences::defaultFilePath()));
    }
    void localeStyleAndPlatformArePinned()
    {
        // A default-constructed QLocale is the one given to QLocale::setDefault.
        QCOMPARE(QLocale().language(), QLocale::German);
        // The style reports its name in lower case, although it is created as "Fusion".
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateCombo));
    }
};

WEXO_WIDGET_TEST_MAIN(TestWidgetTestEnvironment)
#include "tst_widget_test_environment.moc"
