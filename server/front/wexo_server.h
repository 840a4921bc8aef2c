#pragma once

#include "api/server_options.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace wexo::server {

class HttpFront;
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

private:
    ServerOptions _options;
    std::unique_ptr<ServerCore> _core;
    std::unique_ptr<HttpFront> _http;
    QUrl _url;
};

} // namespace wexo::server
