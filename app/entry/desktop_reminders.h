#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

class DesktopNotifier;
class MyApp;
namespace wexo::server {
class LocalBackend;
} // namespace wexo::server

// The embedded backend's reminders and digests, when it has no mail server, as desktop notices;
// a click on one brings the window up with its task selected. The backend works them out on a
// thread of its own; the notice is raised here, on the thread that owns this object.
class DesktopReminders : public QObject
{
    Q_OBJECT

public:
    // app: the running program, or none while it is still starting.
    DesktopReminders(wexo::server::LocalBackend &backend, std::function<MyApp *()> app,
                     const QDBusConnection &bus = QDBusConnection::sessionBus(),
                     QObject *parent = nullptr);
    ~DesktopReminders() override;

    const DesktopNotifier &notifier() const { return *_notifier; }

    // Selects the task on the shown board and raises the window; a task on another board only
    // raises the window.
    static void open(MyApp &app, const QString &nodeId);

private:
    std::unique_ptr<DesktopNotifier> _notifier;
    std::function<MyApp *()> _app;
};
