// An announcement waits while a window lies open over the page and shows once none is.
#include "framing/kit_window_host.h"
#include "help/announcement_gate.h"
#include "widget_test_environment.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

class TestAnnouncementGate : public QObject
{
    Q_OBJECT

private slots:
    void showsAtOnceWhenNothingIsOpen();
    void waitsForTheHostsDialogs();
    void waitsForAWindowOfItsOwn();
    void neverAfterThePageWent();
};

void TestAnnouncementGate::showsAtOnceWhenNothingIsOpen()
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KitWindowHost host(&page);
    int shown = 0;
    new AnnouncementGate(&page, host, [&] { ++shown; });
    QCOMPARE(shown, 1);
}

void TestAnnouncementGate::waitsForTheHostsDialogs()
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KitWindowHost host(&page);
    // Like the guest's create-account dialog, with a second window over it.
    auto *account = new QWidget;
    account->resize(300, 200);
    QVERIFY(host.open(account, {}));
    auto *password = new QWidget;
    password->resize(300, 200);
    QVERIFY(host.open(password, {}));
    int shown = 0;
    QPointer<AnnouncementGate> gate = new AnnouncementGate(&page, host, [&] {
        ++shown;
        // Nothing is left open beneath it.
        QVERIFY(!host.isOpen());
    });
    QCOMPARE(shown, 0);
    host.close(password);
    QTest::qWait(0);
    QCOMPARE(shown, 0);
    QVERIFY(gate && gate->waiting());
    host.close(account);
    QTRY_COMPARE(shown, 1);
    // Once only, however often the stack changes afterwards.
    auto *later = new QWidget;
    QVERIFY(host.open(later, {}));
    host.close(later);
    QTRY_VERIFY(!gate);
    QCOMPARE(shown, 1);
}

void TestAnnouncementGate::waitsForAWindowOfItsOwn()
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KitWindowHost host(&page);
    QDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(AnnouncementGate::windowOpen(&page, host));
    int shown = 0;
    new AnnouncementGate(&page, host, [&] { ++shown; });
    QCOMPARE(shown, 0);
    dialog.hide();
    QTRY_COMPARE(shown, 1);
}

void TestAnnouncementGate::neverAfterThePageWent()
{
    auto *page = new QWidget;
    page->resize(800, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // The host is the page's child and goes with it.
    auto *host = new KitWindowHost(page);
    auto *open = new QWidget;
    QVERIFY(host->open(open, {}));
    int shown = 0;
    QPointer<AnnouncementGate> gate = new AnnouncementGate(page, *host, [&] { ++shown; });
    delete page;
    QVERIFY(!gate);
    QCoreApplication::processEvents();
    QCOMPARE(shown, 0);
}

WEXO_WIDGET_TEST_MAIN(TestAnnouncementGate)
#include "tst_announcement_gate.moc"
