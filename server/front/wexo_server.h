#pragma once

#include "api/server_options.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace wexo::server {

class GuestSweep;
class HttpFront;
class ReminderJob;
class ServerCore;

// One running backend: the core plus its listening HTTP front, served by threads of its own.
// Used by the wexo-server program, by LocalBackend and by tests.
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

private:
    ServerOptions _options;
    std::unique_ptr<ServerCore> _core;
    std::unique_ptr<HttpFront> _http;
    std::unique_ptr<GuestSweep> _sweep;
    QTimer _sweepTimer;
    std::unique_ptr<ReminderJob> _reminders;
    QTimer _reminderTimer;
    QUrl _url;
};

} // namespace wexo::server
