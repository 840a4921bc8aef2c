#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

// Shows notices through the desktop's notification service (org.freedesktop.Notifications over
// the session bus), for the reminders the embedded backend had no mail server for. Where no
// session bus or no service runs, show() does nothing but log. A click on a notice (its
// "default" action) answers with the node it names.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    // False when there is no session bus; a service that refuses the notice is logged.
    bool show(const QString &title, const QString &text, const QString &nodeId);

signals:
    void activated(const QString &nodeId);
    // The service took a notice.
    void shown();

private slots:
    void _actionInvoked(uint id, const QString &action);
    void _closed(uint id, uint reason);

private:
    QDBusConnection _bus;
    QHash<uint, QString> _nodes; // notice id → node
};
