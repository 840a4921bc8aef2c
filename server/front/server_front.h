#pragma once

#include <QString>

namespace wexo::server {

// What listens for a server and hands its requests to the request workers: the network front
// of wexo-server, or the loopback front of the program's embedded backend.
class ServerFront
{
public:
    virtual ~ServerFront() = default;

    // Listens on the options' address and port; the port bound, or 0 with a message.
    virtual quint16 listen(QString *error) = 0;
    // Starts the request workers; requests arriving before wait for them.
    virtual bool startWorkers(int count, QString *error) = 0;
    // Answers what was handed on, then lets every connection go.
    virtual void stop() = 0;
};

} // namespace wexo::server
