#pragma once

#include "api/connection_options.h"
#include "api/dashboard_options.h"
#include "api/hosted_options.h"
#include "api/mail_options.h"
#include "outbound/outbound_options.h"

#include <QDateTime>
#include <QHostAddress>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace wexo::server {

struct ReminderNotice;
class ServerCore;
class ServerFront;

// Everything a server instance is started with. The clock is injectable so that token expiry,
// link lifetimes and the sign-in limit can be tested without waiting.
struct ServerOptions
{
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0; // 0 picks a free port
    // With port 0, the embedded front's first choice; a free port when another program holds it.
    quint16 preferredPort = 0;
    QString dataDir;
    QString adminEmail;
    bool autoConfirm = false;
    // Argon2id cost; 0 means libsodium's interactive limits.
    unsigned long long kdfOpsLimit = 0;
    size_t kdfMemLimit = 0;
    qint64 maxBodyBytes = 1024 * 1024;
    // Threads answering requests, each with its own connection to the store; 0: one per core.
    int threads = 0;
    // Each connection's page cache in KiB; 0 keeps SQLite's own (2 MiB).
    int cacheKiB = 0;
    // What the scored boards' rows kept as JSON text, for the pages of the boards, may take in
    // all, in KiB (about 1.1 KiB a node); 0 keeps none and writes every page out afresh.
    int boardTextKiB = 64 * 1024;
    // What the HTTP library holds per open connection: the request line, headers and query (a
    // longer head is refused with 431) and the read buffer. The library clears all of it after
    // each request, so every kept-alive connection keeps this much resident.
    int connectionKiB = 256;
    // A connection silent this long (a body that never comes, an idle keep-alive) is closed.
    int idleTimeoutSeconds = 30;
    // A new connection whose request head has not arrived whole this long is closed, however
    // often it sends a byte; a later head on the connection has the idle time-out.
    int headTimeoutSeconds = 10;
    // Connections one address may hold at once on wexo-server's front (the embedded backend's
    // serves its own user alone), so that one client cannot take every slot;
    // far above the few a desktop program opens. As the slots run out a client may hold only an
    // eighth of the free ones (and always eight), so a group of clients cannot take them all.
    // An IPv6 client is counted by its /64.
    int connectionsPerAddress = 64;
    // A body must have arrived whole within this grace time plus one second for each
    // `minBodyBytesPerSecond` bytes received, or its connection is closed: a body trickled
    // byte by byte would hold its slot for ever.
    int bodyGraceSeconds = 20;
    int minBodyBytesPerSecond = 500;
    // Bodies larger than `maxBodyBytes` (stored files) held in memory at once, given per user
    // (BodyPlaces); one more is answered 503 with a Retry-After, so many parallel uploads cannot
    // exhaust memory. Guests, and callers without a user, share half of them.
    int largeBodiesAtOnce = 8;
    // A body holding one of those places must keep this rate after its grace time, or its
    // connection is closed and the place freed: one trickling in would hold it for hours.
    int largeBodyMinBytesPerSecond = 8 * 1024;
    // Guest sign-ups one address (an IPv6 client: its /64) may make within an hour; more are
    // answered 429 "over_request_rate_limit". The hosted platform's own default.
    int anonymousSignUpsPerHour = 30;
    int accessTokenSeconds = 3600;
    int failedSignInLimit = 5;
    int failedSignInWindowSeconds = 15 * 60;
    std::function<QDateTime()> clock;
    OutboundOptions outbound;
    ConnectionOptions connections;
    DashboardOptions dashboard;
    // The mail server all mail is submitted to; none: mail only lands in the outbox folder.
    MailOptions mail;
    // Called, on the server's thread, for each reminder and digest that had no mail server to
    // go to: the embedded backend's program shows them on the desktop instead.
    std::function<void(const ReminderNotice &)> onReminder;
    // The platform's service key (from a file or the environment, never logged): beside a
    // hosted project the key the functions call its auth and storage with; on a local server
    // the key its administrative auth endpoints ask for, as the platform's do. Empty: neither.
    QByteArray serviceKey;
    // Set: serve only the functions, beside a hosted project (no store or data folder of its own).
    HostedOptions hosted;
    // Makes the front that listens: wexo-server's faces the network (HttpFront). None: the
    // embedded backend's LoopbackFront, which serves loopback addresses only and keeps the
    // desktop program free of the network front's library and the TLS stack it loads.
    std::function<std::unique_ptr<ServerFront>(ServerCore &)> front;

    QDateTime now() const { return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc(); }
    // The request threads `threads` asks for.
    int requestThreads() const
    {
        return threads > 0 ? threads : std::max(2, int(std::thread::hardware_concurrency()));
    }
};

} // namespace wexo::server
