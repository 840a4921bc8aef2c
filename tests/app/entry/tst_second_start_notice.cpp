// The window a later start shows when the running program did not take its link in time: what
// it says in both languages, and that tests and scripts (no display) never get one to wait on.
#include "entry/second_start_notice.h"
#include "widget_test_environment.h"

#include <QAbstractButton>
#include <QMessageBox>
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

    void noWindowWithoutADisplay() { QVERIFY(!second_start_notice::hasDisplay()); }
};

WEXO_WIDGET_TEST_MAIN(TestSecondStartNotice)
#include "tst_second_start_notice.moc"
