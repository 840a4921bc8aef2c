#include "shell/desktop_notifier.h"
#include "test_registry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// The desktop's notification service, as far as the program uses it: keeps each notice.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Notice> notices;

public slots:
    uint Notify(const QString & /*app*/, uint /*replaces*/, const QString & /*icon*/,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap & /*hints*/, int /*timeout*/)
    {
        notices.append({summary, body, actions});
        return uint(notices.size() + 40);
    }
};

} // namespace

class tst_desktop_notifier : public QObject
{
    Q_OBJECT

    QProcess _daemon;
    QString _address;

private slots:
    void initTestCase()
    {
        // A session bus of the test's own, so no real desktop sees the notices.
        _daemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        QVERIFY(_daemon.waitForStarted());
        QVERIFY(_daemon.waitForReadyRead(10000));
        _address = QString::fromLatin1(_daemon.readLine().trimmed());
        QVERIFY(!_address.isEmpty());
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        _daemon.terminate();
        _daemon.waitForFinished(5000);
    }

    void reminderBecomesNoticeAndClickOpensTask()
    {
        QDBusConnection serviceBus =
            QDBusConnection::connectToBus(_address, QStringLiteral("service"));
        FakeNotifications fake;
        QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        DesktopNotifier notifier(
            QDBusConnection::connectToBus(_address, QStringLiteral("program")));
        QSignalSpy shown(&notifier, &DesktopNotifier::shown);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        QVERIFY(notifier.show(QStringLiteral("Reminder: \"Taxes\" is due today"),
                              QStringLiteral("Task: Taxes <b>&</b>"), QStringLiteral("node-7")));
        QVERIFY(shown.wait(10000));
        QCOMPARE(fake.notices.size(), 1);
        QCOMPARE(fake.notices.first().summary, QStringLiteral("Reminder: \"Taxes\" is due today"));
        // The body is never read as markup.
        QCOMPARE(fake.notices.first().body, QStringLiteral("Task: Taxes &lt;b>&amp;&lt;/b>"));
        QVERIFY(fake.notices.first().actions.contains(QStringLiteral("default")));

        const auto invoke = [&](uint id, const char *action) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            signal << id << QString::fromLatin1(action);
            serviceBus.send(signal);
        };
        invoke(99, "default"); // another program's notice
        invoke(41, "default");
        QVERIFY(activated.wait(10000));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), QStringLiteral("node-7"));
    }

    void withoutBusNothingIsShown()
    {
        DesktopNotifier notifier(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent"), QStringLiteral("nowhere")));
        QVERIFY(!notifier.show(QStringLiteral("Reminder"), QStringLiteral("text"),
                               QStringLiteral("node")));
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }
};

WEXO_TEST_GUILESS_MAIN(tst_desktop_notifier)
#include "tst_desktop_notifier.moc"
