#pragma once

#include "front/address_slots.h"
#include "front/body_places.h"
#include "front/head_deadlines.h"
#include "front/request_workers.h"
#include "front/server_front.h"
#include "outbound/outbound_jobs.h"

#include <QString>

#include <memory>

struct MHD_Connection;
struct MHD_Daemon;
struct sockaddr;

namespace wexo::server {

class ServerCore;

// The HTTP front: GNU libmicrohttpd reads and frames requests, strictly, on its own threads;
// each whole request is handed to the request workers and its answer written back. Size limits
// are checked against the announced length before a body is read; a framing the standard
// leaves ambiguous (two lengths, a length with chunks, control characters in a header) is
// refused and the connection closed, so no byte of a body can be read as a request. It faces
// the network, so only wexo-server links it: the library brings GnuTLS, which the program's
// embedded backend (LoopbackFront) never needs.
class HttpFront : public ServerFront
{
public:
    explicit HttpFront(ServerCore &core);
    ~HttpFront() override;
    HttpFront(const HttpFront &) = delete;
    HttpFront &operator=(const HttpFront &) = delete;

    // For ServerOptions::front.
    static std::unique_ptr<ServerFront> make(ServerCore &core);

    quint16 listen(QString *error) override;
    bool startWorkers(int count, QString *error) override;
    void stop() override;

    // libmicrohttpd's callbacks.
    bool admits(const sockaddr *address);
    void onConnection(MHD_Connection *connection, bool opened);
    void onAnswered(MHD_Connection *connection);
    int onRequest(MHD_Connection *connection, const char *url, const char *method,
                  const char *version, const char *uploadData, size_t *uploadSize, void **context);

private:
    ServerCore &_core;
    RequestWorkers _workers;
    OutboundJobs _outbound;
    std::unique_ptr<HeadDeadlines> _heads;
    std::unique_ptr<AddressSlots> _slots;
    std::unique_ptr<BodyPlaces> _places;
    MHD_Daemon *_daemon = nullptr;
};

} // namespace wexo::server
