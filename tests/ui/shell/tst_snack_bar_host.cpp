#include "shell/snack_bar_host.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestSnackBarHost : public QObject
{
    Q_OBJECT

private slots:
    void showsOneMessageAtATimeAsPlainText()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarHost host(&window);
        window.show();
        QVERIFY(!host.isVisible());
        host.showMessage(QStringLiteral("<b>Saved</b>"), Qt::darkGreen, Qt::white);
        QVERIFY(host.isVisible());
        QCOMPARE(host.findChild<QLabel *>()->textFormat(), Qt::PlainText);
        host.showMessage(QStringLiteral("Connection failed"), Qt::red, Qt::white);
        QCOMPARE(host.text(), QStringLiteral("Connection failed"));
        // Floats at the bottom, inside the window.
        QVERIFY(window.rect().contains(host.geometry()));
        QVERIFY(host.geometry().bottom() > window.height() / 2);
        QTest::mouseClick(&host, Qt::LeftButton);
        QVERIFY(!host.isVisible());
        QCOMPARE(host.text(), QString());
    }
};

WEXO_WIDGET_TEST_MAIN(TestSnackBarHost)
#include "tst_snack_bar_host.moc"
