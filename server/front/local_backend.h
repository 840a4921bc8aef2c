#pragma once

#include "front/server_options.h"

#include <QObject>
#include <QUrl>

class QThread;

namespace wexo::server {

class WexoServer;

// The backend inside the application: the same server on its own thread, on a loopback port,
// with its data in the given folder. New accounts are confirmed at once unless told otherwise.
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

    // Defaults for the embedded use: loopback, a free port, accounts confirmed at once.
    static ServerOptions embeddedOptions(const QString &dataDir);

private:
    ServerOptions _options;
    QThread *_thread = nullptr;
    QObject *_context = nullptr;
    WexoServer *_server = nullptr;
    QUrl _url;
    QString _anonKey;
};

} // namespace wexo::server
