// The window a later start shows when the running program did not take its link in time: what
// it says in both languages, and that tests and scripts (no display) never get one to wait on.
#include "entry/second_start_notice.h"
#include "preferences/preferences.h"
#include "widget_test_environment.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

class TestSecondStartNotice : public QObject
{
    Q_OBJECT

private slots:
    void saysWhyInTheUsersLanguage_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("text");
        QTest::newRow("English")
            << false
            << "Wexo is already running but did not answer within 5 seconds. It may still take "
               "the link once it responds; else try again then.";
        QTest::newRow("German")
            << true
            << "Wexo läuft bereits, hat aber nicht innerhalb von 5 Sekunden geantwortet. "
               "Vielleicht übernimmt es den Link noch, sobald es reagiert; sonst versuche es "
               "dann noch einmal.";
    }

    void saysWhyInTheUsersLanguage()
    {
        QFETCH(bool, german);
        QFETCH(QString, text);
        const std::unique_ptr<QMessageBox> box = second_start_notice::make(german, 5);
        box->show();
        QCOMPARE(box->text(), text);
        QCOMPARE(box->buttons().size(), 1);
        // Closing it is all there is to do.
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        QVERIFY(!box->isVisible());
    }

    // The program's own language, not the system's: what it stored, else its German default.
    void speaksTheProgramsLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("german");
        QTest::newRow("English chosen") << "en" << false;
        QTest::newRow("German chosen") << "de" << true;
        QTest::newRow("nothing chosen") << "" << true;
        QTest::newRow("no file yet") << "-" << true;
    }

    void speaksTheProgramsLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(bool, german);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        if (stored != QLatin1String("-")) {
            Preferences prefs(file);
            if (!stored.isEmpty())
                prefs.setString(QStringLiteral("app_language"), stored);
            prefs.sync();
        }
        QCOMPARE(second_start_notice::programIsGerman(file), german);
        QCOMPARE(QFileInfo::exists(file), stored != QLatin1String("-"));
    }

    void noWindowWithoutADisplay() { QVERIFY(!second_start_notice::hasDisplay()); }
};

WEXO_WIDGET_TEST_MAIN(TestSecondStartNotice)
#include "tst_second_start_notice.moc"
