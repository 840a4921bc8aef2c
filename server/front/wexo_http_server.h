#pragma once

#include <QAbstractHttpServer>

namespace wexo::server {

class ServerCore;

// The HTTP front: hands every request to the core and writes its answer. No routing here.
class WexoHttpServer : public QAbstractHttpServer
{
public:
    explicit WexoHttpServer(ServerCore &core, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ServerCore &_core;
};

} // namespace wexo::server
