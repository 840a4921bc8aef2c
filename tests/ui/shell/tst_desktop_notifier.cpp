/*
 * Runs the notifier against a fake notification service on a bus of its own: text goes out as a
 * notice, and a click comes back as a signal with the id given to show(). A second case uses a bus
 * that cannot be reached. The fake starts once, before the tests, and keeps its notices.
 */
#include "fake_notifications.h"
#include "shell/desktop_notifier.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

class tst_desktop_notifier : public QObject
{
    Q_OBJECT

    FakeNotifications _fake;

private slots:
    void initTestCase() { QVERIFY(_fake.start()); }

    void reminderBecomesNoticeAndClickOpensTask()
    {
        DesktopNotifier notifier(_fake.programBus());
        // Both spies exist before show(), so no signal can slip past them.
        QSignalSpy shown(&notifier, &DesktopNotifier::shown);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        QVERIFY(notifier.show(QStringLiteral("Reminder: \"Taxes\" is due today"),
                              QStringLiteral("Task: Taxes <b>&</b>"), QStringLiteral("node-7")));
        QVERIFY(shown.wait(10000));
        QCOMPARE(_fake.notices.size(), 1);
        QCOMPARE(_fake.notices.first().summary, QStringLiteral("Reminder: \"Taxes\" is due today"));
        // The body is never read as markup.
        QCOMPARE(_fake.notices.first().body, QStringLiteral("Task: Taxes &lt;b>&amp;&lt;/b>"));
        QVERIFY(_fake.notices.first().actions.contains(QStringLiteral("default")));

        QVERIFY(_fake.invoke(99, QStringLiteral("default"))); // another program's notice
        QVERIFY(_fake.invoke(41, QStringLiteral("default")));
        QVERIFY(activated.wait(10000));
        // The click on 99 went out first, so a single signal after the click on 41 shows that the
        // foreign one was ignored.
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), QStringLiteral("node-7"));
    }

    void withoutBusNothingIsShown()
    {
        DesktopNotifier notifier(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent"), QStringLiteral("nowhere")));
        QVERIFY(!notifier.show(QStringLiteral("Reminder"), QStringLiteral("text"),
                               QStringLiteral("node")));
        // Qt keeps a connection under its name until it is released here.
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }
};

WEXO_TEST_GUILESS_MAIN(tst_desktop_notifier)
#include "tst_desktop_notifier.moc"
