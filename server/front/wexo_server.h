#pragma once

#include "api/server_options.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QThread;

namespace wexo::server {

class GuestSweep;
class ReminderJob;
class ServerCore;
class ServerFront;

// One running backend: the core plus its listening HTTP front (ServerOptions::front), served by
// threads of its own. Used by the wexo-server program, by LocalBackend and by tests.
class WexoServer : public QObject
{
    Q_OBJECT

public:
    explicit WexoServer(ServerOptions options, QObject *parent = nullptr);
    ~WexoServer() override;

    // Opens the store and listens; false with a message when either fails.
    bool start(QString *error);

    QUrl url() const { return _url; }
    QString anonKey() const;
    // The one JSON line announced on start: {"url","anon_key"}.
    QByteArray startLine() const;

    // Deletes the guests past their week now; the server does so at start and then hourly.
    // Answers how many went.
    int sweepGuests();
    // Mails the reminders and digests due now; the server does so at start and every minute.
    // Answers how many went.
    int runReminders();
    // The thread the sweep and the reminders run on, never the one that started the server:
    // inside the program that is the one that paints.
    QThread *periodicThread() const { return _periodic.get(); }

private:
    // Runs the work on the periodic thread and waits for it.
    void _onPeriodic(const std::function<void()> &work);
    bool _startPeriodic(bool hosted, QString *error);

    ServerOptions _options;
    std::unique_ptr<ServerCore> _core;
    std::unique_ptr<ServerFront> _front;
    std::unique_ptr<QThread> _periodic;
    // Lives on the periodic thread, with its timers.
    std::unique_ptr<QObject> _periodicContext;
    // Made, used and destroyed on the periodic thread.
    std::unique_ptr<GuestSweep> _sweep;
    std::unique_ptr<ReminderJob> _reminders;
    QUrl _url;
};

} // namespace wexo::server
