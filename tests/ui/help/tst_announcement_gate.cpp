// An announcement waits while a window lies open over the page and shows once none is.
#include "framing/kit_window_stack.h"
#include "help/announcement_gate.h"
#include "widget_test_environment.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

// Checks when an AnnouncementGate runs its callback: at once if no window is open, otherwise after
// the last one has closed, and not at all once the page is gone. Each test builds a page with a
// KitWindowStack, opens windows in the stack or beside it, creates a gate and counts the calls.
// The gate may react through the event loop, so the tests wait or process events before they trust
// a count.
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
    KitWindowStack windows(&page);
    int shown = 0;
    // The count is read without running the event loop, so the callback has to be called from
    // within the constructor.
    new AnnouncementGate(&page, windows, [&] { ++shown; });
    QCOMPARE(shown, 1);
}

void TestAnnouncementGate::waitsForTheHostsDialogs()
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KitWindowStack windows(&page);
    // Like the guest's create-account dialog, with a second window over it.
    auto *account = new QWidget;
    account->resize(300, 200);
    QVERIFY(windows.open(account, {}));
    auto *password = new QWidget;
    password->resize(300, 200);
    QVERIFY(windows.open(password, {}));
    int shown = 0;
    // A QPointer, because the gate deletes itself once it has done its work; a plain pointer would
    // dangle by the check near the end.
    QPointer<AnnouncementGate> gate = new AnnouncementGate(&page, windows, [&] {
        ++shown;
        // Nothing is left open beneath it.
        QVERIFY(!windows.isOpen());
    });
    QCOMPARE(shown, 0);
    // Closes only the upper window. The account window is still open, so the gate must keep
    // waiting.
    windows.close(password);
    // Runs the event loop once, so that a call wrongly queued by the first close would show up in
    // the count.
    QTest::qWait(0);
    QCOMPARE(shown, 0);
    QVERIFY(gate && gate->waiting());
    windows.close(account);
    QTRY_COMPARE(shown, 1);
    // Once only, however often the stack changes afterwards.
    auto *later = new QWidget;
    QVERIFY(windows.open(later, {}));
    windows.close(later);
    QTRY_VERIFY(!gate);
    QCOMPARE(shown, 1);
}

void TestAnnouncementGate::waitsForAWindowOfItsOwn()
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KitWindowStack windows(&page);
    // Has no parent and is not in the stack, so the gate must also notice windows the stack knows
    // nothing of.
    QDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(AnnouncementGate::windowOpen(&page, windows));
    int shown = 0;
    new AnnouncementGate(&page, windows, [&] { ++shown; });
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
    // The stack is the page's child and goes with it.
    auto *windows = new KitWindowStack(page);
    auto *open = new QWidget;
    QVERIFY(windows->open(open, {}));
    int shown = 0;
    QPointer<AnnouncementGate> gate = new AnnouncementGate(page, *windows, [&] { ++shown; });
    // Takes the stack, its open window and the gate along. The window going away here must not
    // count as the close the gate was waiting for.
    delete page;
    QVERIFY(!gate);
    // Delivers what may still be queued, so a late call would be caught.
    QCoreApplication::processEvents();
    QCOMPARE(shown, 0);
}

WEXO_WIDGET_TEST_MAIN(TestAnnouncementGate)
#include "tst_announcement_gate.moc"
