#pragma once

#include "outbound/outbound_options.h"
#include "outbound/outbound_stream.h"

#include <QDeadlineTimer>
#include <QHostAddress>

#include <memory>

namespace wexo::server {

// Where one connection goes: the address already checked, and the name TLS verifies.
struct Endpoint
{
    QString host;
    QHostAddress address;
    quint16 port = 0;
    bool tls = true;
};

// Opens connections to checked addresses; throws OutboundError when it cannot.
class Connector
{
public:
    virtual ~Connector() = default;
    virtual std::unique_ptr<OutboundStream>
    open(const Endpoint &endpoint, const OutboundOptions &options, QDeadlineTimer deadline) = 0;

    // The host's addresses, each checked: throws when the host is unknown or when any of its
    // addresses may not be reached.
    static QList<QHostAddress> checkedAddresses(const QString &host,
                                                const OutboundOptions &options);

    // Resolves the host, refuses it when any of its addresses may not be reached, and connects
    // to the first checked address that answers.
    static std::unique_ptr<OutboundStream> reach(const QString &host, quint16 port, bool tls,
                                                 const OutboundOptions &options,
                                                 QDeadlineTimer deadline);
};

// TCP with TLS through Qt's sockets, used from the calling thread without an event loop.
class SocketConnector : public Connector
{
public:
    std::unique_ptr<OutboundStream> open(const Endpoint &endpoint, const OutboundOptions &options,
                                         QDeadlineTimer deadline) override;
};

} // namespace wexo::server
