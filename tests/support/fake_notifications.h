#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>

// A session bus of the test's own (so no real desktop sees the notices) with the desktop's
// notification service on it, as far as the program uses it: it keeps each notice and can send
// a click on one. Connect the program with programBus().
class FakeNotifications : public QDBusVirtualObject
{
public:
    struct Notice
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };

    ~FakeNotifications() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications-program"));
        _daemon.terminate();
        _daemon.waitForFinished(5000);
    }

    // Starts the bus and the service; false when either cannot run.
    bool start()
    {
        _daemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (!_daemon.waitForStarted() || !_daemon.waitForReadyRead(10000))
            return false;
        _address = QString::fromLatin1(_daemon.readLine().trimmed());
        QDBusConnection bus = serviceBus();
        return !_address.isEmpty() && bus.registerVirtualObject(path(), this) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QString address() const { return _address; }
    QDBusConnection programBus() const
    {
        return QDBusConnection::connectToBus(_address,
                                             QStringLiteral("fake-notifications-program"));
    }

    // The service's signal that the user clicked the notice's action.
    bool invoke(uint id, const QString &action) const
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(path(), QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("ActionInvoked"));
        signal << id << action;
        return serviceBus().send(signal);
    }

    QList<Notice> notices;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.member() != QLatin1String("Notify") || args.size() != 8)
            return false;
        notices.append({uint(notices.size() + 41), args[3].toString(), args[4].toString(),
                        args[5].toStringList()});
        return connection.send(message.createReply(QVariant(notices.last().id)));
    }

private:
    static QString path() { return QStringLiteral("/org/freedesktop/Notifications"); }
    QDBusConnection serviceBus() const
    {
        return QDBusConnection::connectToBus(_address, QStringLiteral("fake-notifications"));
    }

    QProcess _daemon;
    QString _address;
};
