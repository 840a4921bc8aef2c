#include "front/http_front.h"

#include "front/core_worker.h"
#include "front/front_replies.h"
#include "front/open_files.h"
#include "front/request_target.h"
#include "front/server_core.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace wexo::server {

namespace {

// With at most 256 KiB per connection (ServerOptions::connectionKiB) all connections hold
// 128 MiB at most.
constexpr int maxConnections = 512;

// One request on its way through the front: made when its request line arrives, freed when
// the library is done with it.
struct Exchange
{
    QByteArray target; // as sent, still percent-encoded
    ApiRequest request;
    bool started = false;
    bool dispatched = false;
    qint64 limit = 0;
    // A body over the limit, or a large one while all places for large bodies are taken, is
    // refused before it is read; it is still received (and dropped) up to twice the limit, so
    // that a client busy sending it can read the answer rather than have its connection reset
    // under it.
    enum class Refusal { none, tooLarge, busy };
    Refusal refusal = Refusal::none;
    qint64 dropped = 0;
    std::atomic<bool> answered = false;
    ApiReply reply;
    // The place its body takes in memory until the exchange ends: one for a large body, given
    // to `holder` (the user its bearer names), or the bytes of an ordinary one.
    BodyPlaces *places = nullptr;
    QString holder;
    bool guest = false;
    bool largeBody = false;
    qint64 heldBytes = 0;

    Exchange() = default;
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;
    ~Exchange()
    {
        if (!places)
            return;
        if (largeBody)
            places->releaseLarge(holder, guest);
        if (heldBytes > 0)
            places->releaseBytes(heldBytes);
    }
};

void *startExchange(void *, const char *uri, MHD_Connection *)
{
    auto *exchange = new Exchange;
    exchange->target = QByteArray(uri);
    return exchange;
}

void endExchange(void *front, MHD_Connection *connection, void **context,
                 MHD_RequestTerminationCode)
{
    auto *exchange = static_cast<Exchange *>(*context);
    BodyPlaces *places = exchange ? exchange->places : nullptr;
    const qint64 held = exchange ? exchange->request.body.capacity() : 0;
    delete exchange;
    *context = nullptr;
    if (places && held > 0)
        places->freed(held);
    static_cast<HttpFront *>(front)->onAnswered(connection);
}

MHD_Result admitConnection(void *front, const sockaddr *address, socklen_t)
{
    return static_cast<HttpFront *>(front)->admits(address) ? MHD_YES : MHD_NO;
}

void noteConnection(void *front, MHD_Connection *connection, void **,
                    MHD_ConnectionNotificationCode code)
{
    static_cast<HttpFront *>(front)->onConnection(connection,
                                                  code == MHD_CONNECTION_NOTIFY_STARTED);
}

MHD_Result dispatchRequest(void *front, MHD_Connection *connection, const char *url,
                           const char *method, const char *version, const char *uploadData,
                           size_t *uploadSize, void **context)
{
    return static_cast<HttpFront *>(front)->onRequest(connection, url, method, version, uploadData,
                                                      uploadSize, context) == MHD_YES
               ? MHD_YES
               : MHD_NO;
}

bool isSeparator(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == ':' || c == '\r' || c == '\n';
}

// libmicrohttpd reads the request line and the header fields as C strings, in place: a NUL
// inside one cuts it short without a word, and what follows would go unseen. So the target
// must end right before the version, and every byte of the head must lie in a part handed
// over or be a separator the library overwrote. The library writes a NUL over each CR and LF
// that ends a line: more than two NULs after a value or the version (four after the last
// line, which the empty line follows) mean one was sent at its end.
bool headIsWhole(MHD_Connection *connection, const char *url, const char *method,
                 const char *version, qsizetype targetLength)
{
    const MHD_ConnectionInfo *info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (!info || !url || !method || !version)
        return false;
    const char *begin = method;
    const char *end = method + info->header_size;
    if (url <= begin || version >= end || url + targetLength + 1 != version)
        return false;
    std::vector<bool> covered(size_t(end - begin), false);
    auto cover = [&](const char *part, size_t size) {
        if (part >= begin && part + size <= end)
            std::fill_n(covered.begin() + (part - begin), size, true);
    };
    cover(method, std::strlen(method));
    cover(url, size_t(targetLength));
    cover(version, std::strlen(version));
    std::vector<const char *> lineEnds{version + std::strlen(version)};
    using Cover = decltype(cover);
    struct Marks
    {
        Cover &covering;
        std::vector<const char *> &lineEnds;
    } marks{cover, lineEnds};
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void *self, MHD_ValueKind, const char *key, size_t keySize, const char *value,
           size_t valueSize) {
            auto &mark = *static_cast<Marks *>(self);
            mark.covering(key, keySize);
            if (value) {
                mark.covering(value, valueSize);
                mark.lineEnds.push_back(value + valueSize);
            }
            return MHD_YES;
        },
        &marks);
    for (size_t i = 0; i < covered.size(); ++i) {
        if (!covered[i] && !isSeparator(begin[i]))
            return false;
    }
    for (const char *lineEnd : lineEnds) {
        if (lineEnd < begin || lineEnd > end)
            continue; // a value the library keeps elsewhere
        const char *after = lineEnd;
        while (after < end && *after == '\0')
            ++after;
        if (after - lineEnd > (after == end ? 4 : 2))
            return false;
    }
    return true;
}

// Reads the header fields, refusing what could frame a request two ways.
struct HeadReader
{
    ApiRequest &request;
    int lengths = 0;
    bool chunked = false;
    QString problem;

    static MHD_Result field(void *self, MHD_ValueKind, const char *key, size_t keySize,
                            const char *value, size_t valueSize)
    {
        auto *reader = static_cast<HeadReader *>(self);
        const QByteArray name = QByteArray(key, qsizetype(keySize)).toLower();
        const QByteArray text(value ? value : "", value ? qsizetype(valueSize) : 0);
        // Only the tab may stand between the words of a value; any other control character
        // (DEL included) is refused, as the standard's field values allow none.
        const bool plain = std::none_of(text.cbegin(), text.cend(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f';
        });
        if (!plain) {
            reader->problem = QStringLiteral("control character in header %1")
                                  .arg(QString::fromLatin1(name.left(60)));
            return MHD_NO;
        }
        if (name == "content-length")
            ++reader->lengths;
        if (name == "transfer-encoding")
            reader->chunked = true;
        reader->request.headers.insert(name, text);
        return MHD_YES;
    }
};

MHD_Result queue(MHD_Connection *connection, const ApiReply &reply, bool close)
{
    MHD_Response *response = MHD_create_response_from_buffer(
        size_t(reply.body.size()), const_cast<char *>(reply.body.constData()),
        MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    for (const auto &[key, value] : reply.headers)
        MHD_add_response_header(response, key.constData(), value.constData());
    if (!reply.contentType.isEmpty() && !reply.body.isEmpty())
        MHD_add_response_header(response, "Content-Type", reply.contentType.constData());
    if (close)
        MHD_add_response_header(response, "Connection", "close");
    const MHD_Result result = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return result;
}

// Takes the place a body of that size needs in memory; false when none is left. The places
// bound the memory bodies hold at once, however many clients send them.
bool holdBody(Exchange *exchange, BodyPlaces &places, qint64 bytes, qint64 ordinaryLimit)
{
    exchange->places = &places;
    if (exchange->largeBody)
        return true;
    if (bytes > ordinaryLimit) {
        exchange->largeBody = places.holdLarge(exchange->holder, exchange->guest);
        return exchange->largeBody;
    }
    if (exchange->heldBytes > 0 || !places.holdBytes(bytes))
        return exchange->heldBytes > 0;
    exchange->heldBytes = bytes;
    return true;
}

void deliver(Exchange *exchange, MHD_Connection *connection, ApiReply reply)
{
    exchange->reply = std::move(reply);
    exchange->answered = true;
    MHD_resume_connection(connection);
}

// Enough for several slow servers at once; each job ends at its own time-out. One caller's
// jobs take a quarter of the threads at most: the rest stay for the others.
constexpr int outboundThreads = 16;
constexpr int outboundPerCaller = 4;

} // namespace

using front_replies::badRequest;
using front_replies::busy;
using front_replies::unavailable;

HttpFront::HttpFront(ServerCore &core)
    : _core(core)
    , _workers(core)
    , _outbound(outboundThreads, outboundPerCaller)
{}

HttpFront::~HttpFront()
{
    stop();
}

std::unique_ptr<ServerFront> HttpFront::make(ServerCore &core)
{
    return std::make_unique<HttpFront>(core);
}

quint16 HttpFront::listen(QString *error)
{
    const ServerOptions &options = _core.options();
    sockaddr_storage address;
    socketAddressOf(options.address, options.port, &address);
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (address.ss_family == AF_INET6)
        flags |= MHD_USE_IPv6;
    _heads = std::make_unique<HeadDeadlines>(std::chrono::seconds(options.headTimeoutSeconds),
                                             std::chrono::seconds(options.idleTimeoutSeconds),
                                             std::chrono::seconds(options.bodyGraceSeconds),
                                             options.minBodyBytesPerSecond,
                                             options.largeBodyMinBytesPerSecond);
    // The library's own limit leaves a few beyond the slots for connections let in while the
    // ones taken back for them close.
    const int limit = open_files::connectionSlots(
        maxConnections, open_files::reservedBeside(options.requestThreads()));
    const int spare = std::max(1, limit / 16);
    const size_t connectionBytes = size_t(std::clamp(options.connectionKiB, 16, 256)) * 1024;
    _slots = std::make_unique<AddressSlots>(options.connectionsPerAddress, limit - spare, spare);
    _places = std::make_unique<BodyPlaces>(options.largeBodiesAtOnce);
    // Connections per client are counted here rather than by the library, which counts each
    // IPv6 address on its own.
    _daemon = MHD_start_daemon(
        flags, options.port, &admitConnection, this, &dispatchRequest, this, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr *>(&address), MHD_OPTION_URI_LOG_CALLBACK, &startExchange,
        nullptr, MHD_OPTION_NOTIFY_COMPLETED, &endExchange, this, MHD_OPTION_NOTIFY_CONNECTION,
        &noteConnection, this, MHD_OPTION_CONNECTION_TIMEOUT, unsigned(options.idleTimeoutSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionBytes, MHD_OPTION_CONNECTION_LIMIT,
        unsigned(limit), MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (!_daemon) {
        *error = QStringLiteral("cannot listen on %1:%2")
                     .arg(options.address.toString())
                     .arg(options.port);
        return 0;
    }
    return MHD_get_daemon_info(_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

bool HttpFront::startWorkers(int count, QString *error)
{
    return _workers.start(count, error);
}

void HttpFront::stop()
{
    // Answers what was handed on before the library lets its connections go.
    _outbound.stop();
    _workers.stop();
    if (_daemon)
        MHD_stop_daemon(_daemon);
    _daemon = nullptr;
    _heads.reset();
    _slots.reset();
}

bool HttpFront::admits(const sockaddr *address)
{
    switch (_slots->admission(address)) {
    case AddressSlots::Admission::yes:
        return true;
    case AddressSlots::Admission::no:
        return false;
    case AddressSlots::Admission::onceTakenBack:
        break;
    }
    // Asked outside the slots' lock: the deadlines ask the slots under their own.
    return _heads->takeBack([this](const void *connection) { return _slots->heldBy(connection); });
}

void HttpFront::onConnection(MHD_Connection *connection, bool opened)
{
    if (!opened) {
        _heads->closed(connection);
        _slots->closed(connection);
        return;
    }
    if (const MHD_ConnectionInfo *info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        _slots->opened(connection, info->client_addr);
    if (const MHD_ConnectionInfo *info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        _heads->opened(connection, info->connect_fd);
}

void HttpFront::onAnswered(MHD_Connection *connection)
{
    _heads->answered(connection);
}

int HttpFront::onRequest(MHD_Connection *connection, const char *url, const char *method,
                         const char *version, const char *uploadData, size_t *uploadSize,
                         void **context)
{
    auto *exchange = static_cast<Exchange *>(*context);
    ApiRequest &request = exchange->request;
    const auto refusalOf = [this](const Exchange &refused) {
        return refused.refusal == Exchange::Refusal::busy ? busy(refused.request)
                                                          : _core.tooLarge(refused.request);
    };
    if (!exchange->started) {
        // Headers are in, the body (if any) not yet read.
        exchange->started = true;
        _heads->headArrived(connection);
        request.method = QByteArray(method);
        if (!request_target::decode(exchange->target, request))
            return queue(connection, badRequest(QStringLiteral("malformed request target")), true);
        if (!headIsWhole(connection, url, method, version, exchange->target.size()))
            return queue(connection,
                         badRequest(QStringLiteral("control character in the request line or a "
                                                   "header")),
                         true);
        HeadReader reader{request, 0, false, {}};
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &HeadReader::field, &reader);
        if (reader.problem.isEmpty() && reader.lengths > 1)
            reader.problem = QStringLiteral("more than one Content-Length");
        if (reader.problem.isEmpty() && reader.lengths > 0 && reader.chunked)
            reader.problem = QStringLiteral("both Content-Length and Transfer-Encoding");
        if (!reader.problem.isEmpty())
            return queue(connection, badRequest(reader.problem), true);
        if (const MHD_ConnectionInfo *info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
            request.remote = QHostAddress(info->client_addr);
        exchange->limit = _core.bodyLimit(request.path);
        bool ok = false;
        const qint64 announced = request.header("content-length").toLongLong(&ok);
        // A client waiting for "100 Continue" sends nothing before it is answered.
        const bool waitsToSend = request.header("expect").toLower() == "100-continue";
        if (ok && announced > exchange->limit) {
            // One announcing far more than the limit is not waited for.
            if (waitsToSend || announced > 2 * exchange->limit)
                return queue(connection, _core.tooLarge(request), true);
            exchange->refusal = Exchange::Refusal::tooLarge;
        }
        const bool lengthKnown = ok && announced > 0;
        const bool bodied = lengthKnown || request.header("transfer-encoding").size() > 0;
        const qint64 ordinary = _core.options().maxBodyBytes;
        if (exchange->refusal == Exchange::Refusal::none && bodied) {
            // No byte of a body is kept for a caller whose keys do not hold.
            if (auto refused = _core.refuseKeys(request, &exchange->holder, &exchange->guest))
                return queue(connection, *refused, true);
            // A chunked body, of no announced length, is held as an ordinary one until it
            // grows past that.
            if (!holdBody(exchange, *_places, lengthKnown ? announced : ordinary, ordinary)) {
                if (waitsToSend)
                    return queue(connection, busy(request), true);
                exchange->refusal = Exchange::Refusal::busy;
            } else if (lengthKnown) {
                request.body.reserve(announced);
            }
        }
        if (bodied)
            _heads->bodyStarted(connection);
        if (exchange->largeBody)
            _heads->bodyTakesPlace(connection);
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        const qint64 size = qint64(*uploadSize);
        *uploadSize = 0;
        _heads->bodyRead(connection, size);
        const auto refuse = [&](Exchange::Refusal refusal) {
            exchange->refusal = refusal;
            exchange->dropped = request.body.size();
            request.body.clear();
        };
        // A chunked body announces no length: it is measured as it comes.
        if (exchange->refusal == Exchange::Refusal::none &&
            request.body.size() + size > exchange->limit)
            refuse(Exchange::Refusal::tooLarge);
        const bool wasLarge = exchange->largeBody;
        if (exchange->refusal == Exchange::Refusal::none &&
            !holdBody(exchange, *_places, request.body.size() + size, _core.options().maxBodyBytes))
            refuse(Exchange::Refusal::busy);
        if (exchange->largeBody && !wasLarge)
            _heads->bodyTakesPlace(connection);
        if (exchange->refusal == Exchange::Refusal::none) {
            request.body.append(uploadData, qsizetype(size));
            return MHD_YES;
        }
        exchange->dropped += size;
        if (exchange->dropped > 2 * exchange->limit)
            return queue(connection, refusalOf(*exchange), true);
        return MHD_YES;
    }
    _heads->bodyDone(connection);
    if (exchange->refusal != Exchange::Refusal::none)
        return queue(connection, refusalOf(*exchange), true);
    if (exchange->answered)
        return queue(connection, exchange->reply, false);
    if (exchange->dispatched)
        return MHD_YES;
    exchange->dispatched = true;
    if (!_workers.accepting())
        return queue(connection, unavailable(), true);
    // The connection waits, without holding a library thread, until a worker has answered.
    MHD_suspend_connection(connection);
    const bool posted = _workers.post([this, exchange, connection](CoreWorker *worker) {
        ApiReply reply = worker ? worker->handle(exchange->request) : unavailable();
        if (!reply.outbound)
            return deliver(exchange, connection, std::move(reply));
        // A remote server is waited for on the outbound threads, not on this one.
        auto work = std::move(reply.outbound);
        const QString caller =
            reply.outboundCaller.isEmpty()
                ? QStringLiteral("address:") + exchange->request.remote.toString()
                : reply.outboundCaller;
        const bool deferred = _outbound.post(caller, [this, exchange, connection, work] {
            auto finish = work();
            const bool queued = _workers.post([exchange, connection, finish](CoreWorker *worker) {
                deliver(exchange, connection,
                        worker ? worker->finish(exchange->request, finish) : unavailable());
            });
            if (!queued)
                deliver(exchange, connection, unavailable());
        });
        if (!deferred)
            deliver(exchange, connection, unavailable());
    });
    if (!posted)
        deliver(exchange, connection, unavailable());
    return MHD_YES;
}

} // namespace wexo::server
