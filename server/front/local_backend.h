#pragma once

#include "api/server_options.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace wexo::server {

class WexoServer;

// The backend inside the application: the same server, answering on threads of its own (never
// the caller's), on a loopback port, with its data in the given folder. New accounts are
// confirmed at once unless told otherwise.
class LocalBackend : public QObject
{
    Q_OBJECT

public:
    explicit LocalBackend(ServerOptions options, QObject *parent = nullptr);
    ~LocalBackend() override;

    // Blocks until the server listens; false with a message when it cannot start.
    bool start(QString *error = nullptr);
    void stop();

    QUrl url() const { return _url; }
    QString anonKey() const { return _anonKey; }

    // Works out the reminders due now and waits for it; the server does so by itself every
    // minute on a thread of its own. Answers how many fell due.
    int runReminders();

    // Defaults for the embedded use: loopback, a free port, accounts confirmed at once except
    // the administrator's (adminEmail; none: no administrator), whose link goes to the outbox.
    // trustedCaFile adds an authority for the user's calendar and mail servers.
    // mail: the mail server its mail goes to; none: the reminders come as reminderDue instead.
    static ServerOptions embeddedOptions(const QString &dataDir, const QString &adminEmail = {},
                                         const QString &trustedCaFile = {},
                                         const MailOptions &mail = {});

signals:
    // A task's reminder or the overdue digest fell due with no mail server to send it: the
    // program shows it on the desktop. nodeId: the task a click opens.
    void reminderDue(const QString &nodeId, const QString &title, const QString &text);

private:
    ServerOptions _options;
    std::unique_ptr<WexoServer> _server;
    QUrl _url;
    QString _anonKey;
};

} // namespace wexo::server
