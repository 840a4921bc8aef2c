#pragma once

#include <QString>

#include <memory>

namespace wexo::server {

class Connector;
class HostResolver;

// How the server reaches the calendar and mail servers its users configure.
struct OutboundOptions
{
    int connectTimeoutMs = 10000;
    int overallTimeoutMs = 30000;
    // A CA file trusted besides the system's (a company or test authority).
    QString trustedCaFile;
    // The standalone server may serve several users: none of them may reach the server's own
    // network through it. The embedded backend acts for its one local user.
    bool allowPrivateAddresses = false;
    qint64 maxAnswerBytes = 20 * 1024 * 1024;
    // Null: the system's resolver and sockets. Tests put their own in.
    std::shared_ptr<HostResolver> resolver;
    std::shared_ptr<Connector> connector;
};

} // namespace wexo::server
