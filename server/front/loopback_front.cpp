#include "front/loopback_front.h"

#include "front/address_slots.h"
#include "front/core_worker.h"
#include "front/front_replies.h"
#include "front/open_files.h"
#include "front/peer_owner.h"
#include "front/request_head.h"
#include "front/request_target.h"
#include "front/server_core.h"

#include <QHostAddress>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace wexo::server {

namespace {

// With 64 KiB heads at most (the embedded options) all connections hold 32 MiB at most.
constexpr unsigned maxConnections = 512;
// Enough for several slow servers at once; each job ends at its own time-out. One caller's
// jobs take a quarter of the threads at most: the rest stay for the others.
constexpr int outboundThreads = 16;
constexpr int outboundPerCaller = 4;
constexpr quint64 listenerKey = 0;
constexpr quint64 wakeKey = 1;
// After its last answer a closing connection's unread bytes are read and dropped this long, so
// that a client still sending sees the answer rather than a reset that discards it.
constexpr auto lingering = std::chrono::seconds(2);
// How long a stop waits for answers already made to be written.
constexpr auto finalWrites = std::chrono::seconds(1);
// A connection reads at most this much per turn, so that one fast sender does not hold up the
// others.
constexpr qsizetype readPerTurn = 256 * 1024;
// When descriptors run out, new connections wait this long in the listen queue.
constexpr auto acceptPause = std::chrono::milliseconds(100);

const char *reasonOf(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// A handler's header that would end its line early (a stored file's Cache-Control is the
// uploader's text) is left out rather than let it write a header or an answer of its own.
bool fitsOneLine(const QByteArray &text)
{
    return std::none_of(text.cbegin(), text.cend(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The Date field in the fixed English form, whatever the process's locale.
QByteArray httpDate(std::time_t now)
{
    static constexpr std::array<const char *, 7> days{"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
    static constexpr std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday],
                  parts.tm_mday, months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    return QByteArray(text);
}

} // namespace

struct LoopbackFront::Connection
{
    enum class Phase {
        head,      // reading a request head
        body,      // reading its body
        handedOn,  // a worker is making the answer; nothing more is read
        answering, // writing the answer
        lingering, // closing: the answer is out, what still comes is dropped
    };

    quint64 key = 0;
    int socket = -1;
    QHostAddress remote;
    Phase phase = Phase::head;
    bool closed = false;
    bool added = false;
    uint32_t watched = 0;
    // Read, not yet taken by a request: a head on its way, or requests sent before the answer.
    QByteArray input;
    qsizetype scanned = 0;
    // The peer has sent its last byte.
    bool peerDone = false;
    ApiRequest request;
    bool headOnly = false;
    bool closeAfter = false;
    qint64 limit = 0;
    qint64 bodyLeft = 0;
    qint64 bodyBytes = 0;
    Refusal refusal = Refusal::none;
    qint64 dropped = 0;
    // The place its body takes in memory: one for a large body, given to `holder` (the user its
    // bearer names), or the bytes of an ordinary one.
    bool largeBody = false;
    qint64 heldBytes = 0;
    QString holder;
    bool guest = false;
    // Whole buffers not yet written, the first from `written` on.
    std::deque<QByteArray> output;
    qsizetype written = 0;
    // The phase's own deadline; any phase but the worker's also ends after the idle time-out of
    // silence.
    Clock::time_point due = Clock::time_point::max();
    Clock::time_point bodyStart;
    Clock::time_point lastActive;
};

LoopbackFront::LoopbackFront(ServerCore &core)
    : _core(core)
    , _owner(::geteuid())
    , _workers(core)
    , _outbound(outboundThreads, outboundPerCaller)
    , _headTimeout(std::chrono::seconds(core.options().headTimeoutSeconds))
    , _idleTimeout(std::chrono::seconds(core.options().idleTimeoutSeconds))
    , _bodyGrace(std::chrono::seconds(core.options().bodyGraceSeconds))
    , _minRate(std::max<qint64>(1, core.options().minBodyBytesPerSecond))
    , _largeMinRate(std::max<qint64>(_minRate, core.options().largeBodyMinBytesPerSecond))
{}

LoopbackFront::~LoopbackFront()
{
    stop();
}

quint16 LoopbackFront::listen(QString *error)
{
    const ServerOptions &options = _core.options();
    const auto fail = [&](const QString &why) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(options.address.toString())
                     .arg(options.port)
                     .arg(why);
        for (int *descriptor : {&_listener, &_epoll, &_wake}) {
            if (*descriptor >= 0)
                ::close(*descriptor);
            *descriptor = -1;
        }
        return quint16(0);
    };
    // Only the program's own backend runs without the network front, and it faces no network.
    if (!options.address.isLoopback())
        return fail(QStringLiteral("the embedded front serves loopback addresses only"));
    sockaddr_storage address;
    const quint16 wanted = options.port != 0 ? options.port : options.preferredPort;
    socklen_t length = socketAddressOf(options.address, wanted, &address);
    _listener = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_listener < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const int on = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bool bound = ::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) == 0;
    if (!bound && errno == EADDRINUSE && options.port == 0 && wanted != 0) {
        // The port it preferred is another program's: any free one.
        length = socketAddressOf(options.address, 0, &address);
        bound = ::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) == 0;
    }
    if (!bound || ::listen(_listener, SOMAXCONN) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length);
    const quint16 port =
        ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port
                                            : reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_epoll < 0 || _wake < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    epoll_event listening{};
    listening.events = EPOLLIN;
    listening.data.u64 = listenerKey;
    epoll_event waking{};
    waking.events = EPOLLIN;
    waking.data.u64 = wakeKey;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, _listener, &listening) != 0 ||
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &waking) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    _listening = true;
    _headLimit = qsizetype(std::clamp(options.connectionKiB, 16, 256)) * 1024;
    _capacity = open_files::connectionSlots(maxConnections,
                                            open_files::reservedBeside(options.requestThreads()));
    _places = std::make_unique<BodyPlaces>(options.largeBodiesAtOnce);
    _thread = std::thread([this] { run(); });
    return port;
}

bool LoopbackFront::startWorkers(int count, QString *error)
{
    return _workers.start(count, error);
}

void LoopbackFront::stop()
{
    // What was handed on is answered, and requests meanwhile are refused, before the
    // connections go.
    _outbound.stop();
    _workers.stop();
    if (_thread.joinable()) {
        {
            const std::lock_guard lock(_mutex);
            _stopping = true;
        }
        wake();
        _thread.join();
    }
    for (int *descriptor : {&_listener, &_epoll, &_wake}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

void LoopbackFront::wake()
{
    const quint64 one = 1;
    // A full counter already wakes the front.
    [[maybe_unused]] const auto ignored = ::write(_wake, &one, sizeof one);
}

void LoopbackFront::run()
{
    pthread_setname_np(pthread_self(), "wexo-loopback");
    std::array<epoll_event, 64> events{};
    std::vector<quint64> keys;
    for (;;) {
        const int count =
            ::epoll_wait(_epoll, events.data(), int(events.size()), waitMs(Clock::now()));
        for (int i = 0; i < count; ++i) {
            const quint64 key = events[size_t(i)].data.u64;
            const uint32_t what = events[size_t(i)].events;
            if (key == listenerKey) {
                accept();
                continue;
            }
            if (key == wakeKey) {
                quint64 woken = 0;
                [[maybe_unused]] const auto ignored = ::read(_wake, &woken, sizeof woken);
                takeAnswers();
                continue;
            }
            const auto found = _connections.find(key);
            if (found == _connections.end() || found->second->closed)
                continue;
            Connection &connection = *found->second;
            // A hang-up is reported for as long as it lasts: a connection that reads no more
            // (its request handed on, its answer being written) would be woken for it again
            // and again.
            const bool reading = connection.phase == Connection::Phase::head ||
                                 connection.phase == Connection::Phase::body ||
                                 connection.phase == Connection::Phase::lingering;
            if ((what & EPOLLERR) || ((what & EPOLLHUP) && (!reading || connection.peerDone))) {
                close(connection);
                continue;
            }
            if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP))
                readFrom(connection);
            if ((what & EPOLLOUT) && !connection.closed)
                writeTo(connection);
        }
        const Clock::time_point now = Clock::now();
        expire(now);
        for (auto it = _connections.begin(); it != _connections.end();) {
            if (it->second->closed)
                it = _connections.erase(it);
            else
                ++it;
        }
        if (_quitting && (_connections.empty() || now >= _quitBy)) {
            for (auto &[key, connection] : _connections)
                close(*connection);
            _connections.clear();
            return;
        }
        if (!_listening && !_quitting && now >= _listenAgain) {
            epoll_event listening{};
            listening.events = EPOLLIN;
            listening.data.u64 = listenerKey;
            _listening = ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _listener, &listening) == 0;
            if (!_listening)
                _listenAgain = now + acceptPause;
        }
    }
}

int LoopbackFront::waitMs(Clock::time_point now) const
{
    Clock::time_point soonest = Clock::time_point::max();
    for (const auto &[key, connection] : _connections) {
        if (connection->closed)
            continue;
        soonest = std::min(soonest, deadlineOf(*connection));
    }
    if (!_listening)
        soonest = std::min(soonest, _listenAgain);
    if (_quitting)
        soonest = std::min(soonest, _quitBy);
    if (soonest == Clock::time_point::max())
        return -1;
    if (soonest <= now)
        return 0;
    // Rounded up, so that a deadline is never woken for just before it falls.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - now);
    return int(std::min<qint64>(wait.count(), 60 * 60 * 1000));
}

LoopbackFront::Clock::time_point LoopbackFront::deadlineOf(const Connection &connection) const
{
    using Phase = Connection::Phase;
    switch (connection.phase) {
    case Phase::handedOn:
        return Clock::time_point::max();
    case Phase::lingering:
        return connection.due;
    case Phase::head:
    case Phase::body:
    case Phase::answering:
        break;
    }
    return std::min(connection.due, connection.lastActive + _idleTimeout);
}

void LoopbackFront::expire(Clock::time_point now)
{
    for (auto &[key, connection] : _connections) {
        if (!connection->closed && deadlineOf(*connection) <= now)
            close(*connection);
    }
}

void LoopbackFront::accept()
{
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int socket = ::accept4(_listener, reinterpret_cast<sockaddr *>(&address), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: new connections wait in the listen queue until some are
                // freed, rather than wake this thread again and again.
                ::epoll_ctl(_epoll, EPOLL_CTL_DEL, _listener, nullptr);
                _listening = false;
                _listenAgain = Clock::now() + acceptPause;
            }
            return;
        }
        const auto *peer = reinterpret_cast<const sockaddr *>(&address);
        // Another user's connection is closed before it reads a byte or takes a slot; so is one
        // whose owner cannot be told, as when its peer is already gone.
        sockaddr_storage local{};
        socklen_t localLength = sizeof local;
        const bool own =
            ::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localLength) == 0 &&
            peer_owner::of(address, local) == _owner;
        if (_quitting || !own || _open >= _capacity) {
            ::close(socket);
            continue;
        }
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto made = std::make_unique<Connection>();
        Connection &connection = *made;
        connection.key = _nextKey++;
        connection.socket = socket;
        connection.remote = QHostAddress(peer);
        connection.lastActive = Clock::now();
        connection.due = connection.lastActive + _headTimeout;
        ++_open;
        _connections.emplace(connection.key, std::move(made));
        watch(connection);
    }
}

void LoopbackFront::watch(Connection &connection)
{
    using Phase = Connection::Phase;
    if (connection.closed)
        return;
    uint32_t events = 0;
    const bool reading = connection.phase == Phase::head || connection.phase == Phase::body ||
                         connection.phase == Phase::lingering;
    if (reading && !connection.peerDone && !_quitting)
        events |= EPOLLIN | EPOLLRDHUP;
    if (!connection.output.empty())
        events |= EPOLLOUT;
    if (connection.added && events == connection.watched)
        return;
    epoll_event event{};
    event.events = events;
    event.data.u64 = connection.key;
    if (::epoll_ctl(_epoll, connection.added ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.socket,
                    &event) != 0) {
        close(connection);
        return;
    }
    connection.added = true;
    connection.watched = events;
}

void LoopbackFront::close(Connection &connection)
{
    if (connection.closed)
        return;
    connection.closed = true;
    // Closing the descriptor takes it out of the epoll set too.
    ::close(connection.socket);
    connection.socket = -1;
    --_open;
    releaseBody(connection);
    connection.input = {};
    connection.output.clear();
    connection.request = {};
}

void LoopbackFront::readFrom(Connection &connection)
{
    using Phase = Connection::Phase;
    qsizetype taken = 0;
    while (!connection.closed && !connection.peerDone && taken < readPerTurn) {
        const Phase phase = connection.phase;
        if (phase != Phase::head && phase != Phase::body && phase != Phase::lingering)
            break;
        // A body is read straight into the request, and never past its end: what the client
        // sends after it waits in the socket until the answer is out.
        const bool intoBody = phase == Phase::body && connection.input.isEmpty();
        const bool dropping =
            phase == Phase::lingering || (intoBody && connection.refusal != Refusal::none);
        char scratch[16 * 1024];
        char *into = scratch;
        qint64 room = sizeof scratch;
        if (intoBody) {
            room = std::min<qint64>(connection.bodyLeft, readPerTurn - taken);
            if (!dropping) {
                const qsizetype at = connection.request.body.size();
                connection.request.body.resize(at + room);
                into = connection.request.body.data() + at;
            } else {
                room = std::min<qint64>(room, sizeof scratch);
            }
        } else if (phase == Phase::head && connection.input.size() > _headLimit) {
            break; // more than a head may hold: advance() refuses it
        }
        const ssize_t got = ::recv(connection.socket, into, size_t(room), 0);
        if (intoBody && !dropping)
            connection.request.body.chop(room - std::max<qint64>(got, 0));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                close(connection);
            break;
        }
        if (got == 0) {
            connection.peerDone = true;
            break;
        }
        taken += got;
        connection.lastActive = Clock::now();
        if (phase == Phase::lingering)
            continue;
        if (intoBody) {
            connection.bodyLeft -= got;
            connection.bodyBytes += got;
            if (dropping)
                connection.dropped += got;
        } else {
            connection.input.append(into, qsizetype(got));
        }
        advance(connection);
    }
    if (connection.closed)
        return;
    if (connection.phase == Phase::lingering && connection.peerDone) {
        close(connection);
        return;
    }
    advance(connection);
    watch(connection);
}

void LoopbackFront::advance(Connection &connection)
{
    using Phase = Connection::Phase;
    using Outcome = RequestHead::Outcome;
    while (!connection.closed) {
        if (connection.phase == Phase::head) {
            if (connection.input.isEmpty()) {
                if (connection.peerDone)
                    close(connection);
                return;
            }
            RequestHead head =
                request_head::read(connection.input, _headLimit, &connection.scanned);
            switch (head.outcome) {
            case Outcome::incomplete:
                if (connection.peerDone)
                    close(connection);
                return;
            case Outcome::ok:
                connection.input.remove(0, head.size);
                connection.scanned = 0;
                begin(connection, head);
                continue;
            case Outcome::tooLarge:
                return answer(connection, front_replies::badRequest(head.problem, 431), true);
            case Outcome::bad:
                return answer(connection, front_replies::badRequest(head.problem), true);
            case Outcome::badVersion:
                return answer(connection, front_replies::badRequest(head.problem, 505), true);
            case Outcome::notImplemented:
                return answer(connection, front_replies::badRequest(head.problem, 501), true);
            }
            return;
        }
        if (connection.phase != Phase::body)
            return;
        if (!connection.input.isEmpty()) {
            const qsizetype take =
                qsizetype(std::min<qint64>(connection.bodyLeft, connection.input.size()));
            if (connection.refusal == Refusal::none)
                connection.request.body.append(connection.input.constData(), take);
            else
                connection.dropped += take;
            connection.input.remove(0, take);
            connection.bodyLeft -= take;
            connection.bodyBytes += take;
        }
        // A refused body is still taken, and dropped, up to twice the limit, so that a client
        // busy sending it can read the answer rather than have its connection reset under it.
        if (connection.refusal != Refusal::none && connection.dropped > 2 * connection.limit)
            return answer(connection, refusalOf(connection), true);
        if (connection.bodyLeft > 0) {
            if (connection.peerDone) {
                close(connection);
                return;
            }
            // A body holding one of the few large places must come faster.
            const qint64 rate = connection.largeBody ? _largeMinRate : _minRate;
            connection.due = connection.bodyStart + _bodyGrace +
                             std::chrono::milliseconds(connection.bodyBytes * 1000 / rate);
            return;
        }
        if (connection.refusal != Refusal::none)
            return answer(connection, refusalOf(connection), true);
        return handOn(connection);
    }
}

void LoopbackFront::begin(Connection &connection, RequestHead &head)
{
    ApiRequest &request = connection.request;
    request = ApiRequest{};
    request.method = std::move(head.method);
    if (!request_target::decode(head.target, request))
        return answer(connection,
                      front_replies::badRequest(QStringLiteral("malformed request target")), true);
    for (auto &[name, value] : head.fields)
        request.headers.insert(name, value);
    request.remote = connection.remote;
    connection.headOnly = request.method == "HEAD";
    connection.closeAfter = head.close;
    connection.refusal = Refusal::none;
    connection.dropped = 0;
    connection.bodyBytes = 0;
    connection.limit = _core.bodyLimit(request.path);
    const qint64 announced = std::max<qint64>(0, head.contentLength);
    // A client waiting for "100 Continue" sends nothing before it is answered.
    const bool waitsToSend = head.expectsContinue;
    if (announced > connection.limit) {
        // One announcing far more than the limit is not waited for.
        if (waitsToSend || announced > 2 * connection.limit)
            return answer(connection, _core.tooLarge(request), true);
        connection.refusal = Refusal::tooLarge;
    }
    connection.holder.clear();
    connection.guest = false;
    if (connection.refusal == Refusal::none && announced > 0) {
        // No byte of a body is kept for a caller whose keys do not hold.
        if (auto refused = _core.refuseKeys(request, &connection.holder, &connection.guest))
            return answer(connection, *refused, true);
        if (!holdBody(connection, announced)) {
            if (waitsToSend)
                return answer(connection, front_replies::busy(request), true);
            connection.refusal = Refusal::busy;
        }
    }
    if (announced == 0)
        return handOn(connection);
    connection.phase = Connection::Phase::body;
    connection.bodyLeft = announced;
    connection.bodyStart = Clock::now();
    connection.lastActive = connection.bodyStart;
    connection.due = connection.bodyStart + _bodyGrace;
    if (connection.refusal == Refusal::none)
        request.body.reserve(announced);
    if (waitsToSend) {
        connection.output.push_back(QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
        writeTo(connection);
    }
}

void LoopbackFront::handOn(Connection &connection)
{
    connection.phase = Connection::Phase::handedOn;
    connection.due = Clock::time_point::max();
    watch(connection);
    if (!_workers.accepting())
        return answer(connection, front_replies::unavailable(), true);
    auto request = std::make_shared<const ApiRequest>(std::move(connection.request));
    connection.request = ApiRequest{};
    const quint64 key = connection.key;
    const bool posted = _workers.post([this, request, key](CoreWorker *worker) {
        ApiReply reply = worker ? worker->handle(*request) : front_replies::unavailable();
        if (!reply.outbound)
            return deliver(key, std::move(reply));
        // A remote server is waited for on the outbound threads, not on this one.
        auto work = std::move(reply.outbound);
        const QString caller = reply.outboundCaller.isEmpty()
                                   ? QStringLiteral("address:") + request->remote.toString()
                                   : reply.outboundCaller;
        const bool deferred = _outbound.post(caller, [this, request, key, work] {
            auto finish = work();
            const bool queued = _workers.post([this, request, key, finish](CoreWorker *worker) {
                deliver(key,
                        worker ? worker->finish(*request, finish) : front_replies::unavailable());
            });
            if (!queued)
                deliver(key, front_replies::unavailable());
        });
        if (!deferred)
            deliver(key, front_replies::unavailable());
    });
    if (!posted)
        answer(connection, front_replies::unavailable(), true);
}

void LoopbackFront::deliver(quint64 key, ApiReply reply)
{
    {
        const std::lock_guard lock(_mutex);
        _answers.emplace_back(key, std::move(reply));
    }
    wake();
}

void LoopbackFront::takeAnswers()
{
    std::deque<std::pair<quint64, ApiReply>> answers;
    bool stopping = false;
    {
        const std::lock_guard lock(_mutex);
        answers.swap(_answers);
        stopping = _stopping;
    }
    for (auto &[key, reply] : answers) {
        const auto found = _connections.find(key);
        if (found == _connections.end())
            continue; // gone while its answer was made
        Connection &connection = *found->second;
        if (!connection.closed && connection.phase == Connection::Phase::handedOn)
            answer(connection, reply, false);
    }
    if (!stopping || _quitting)
        return;
    _quitting = true;
    _quitBy = Clock::now() + finalWrites;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, _listener, nullptr);
    _listening = false;
    for (auto &[key, connection] : _connections) {
        if (connection->output.empty())
            close(*connection);
        else
            watch(*connection);
    }
}

void LoopbackFront::answer(Connection &connection, const ApiReply &reply, bool close)
{
    if (connection.closed)
        return;
    connection.closeAfter = connection.closeAfter || close || connection.peerDone;
    // No body, nor its length, for an interim answer, "No Content" or "Not Modified".
    const bool bodied = reply.status >= 200 && reply.status != 204 && reply.status != 304;
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 ";
    head += QByteArray::number(reply.status);
    head += ' ';
    head += reasonOf(reply.status);
    head += "\r\n";
    for (const auto &[name, value] : reply.headers) {
        if (!fitsOneLine(name) || !fitsOneLine(value) || name.isEmpty())
            continue;
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    if (!reply.contentType.isEmpty() && !reply.body.isEmpty() && bodied)
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (bodied)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (connection.closeAfter)
        head += "Connection: close\r\n";
    head += "Date: " + httpDate(std::time(nullptr)) + "\r\n\r\n";
    connection.output.push_back(std::move(head));
    if (bodied && !connection.headOnly && !reply.body.isEmpty())
        connection.output.push_back(reply.body);
    connection.phase = Connection::Phase::answering;
    connection.due = Clock::time_point::max();
    connection.lastActive = Clock::now();
    writeTo(connection);
}

void LoopbackFront::writeTo(Connection &connection)
{
    using Phase = Connection::Phase;
    while (!connection.closed && !connection.output.empty()) {
        std::array<iovec, 8> parts{};
        size_t count = 0;
        for (const QByteArray &buffer : connection.output) {
            if (count == parts.size())
                break;
            const qsizetype from = count == 0 ? connection.written : 0;
            parts[count].iov_base = const_cast<char *>(buffer.constData() + from);
            parts[count].iov_len = size_t(buffer.size() - from);
            ++count;
        }
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = count;
        ssize_t sent = ::sendmsg(connection.socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                close(connection);
            break;
        }
        connection.lastActive = Clock::now();
        while (sent > 0) {
            const qsizetype left = connection.output.front().size() - connection.written;
            if (sent < left) {
                connection.written += sent;
                break;
            }
            sent -= left;
            connection.output.pop_front();
            connection.written = 0;
        }
    }
    if (connection.closed)
        return;
    if (!connection.output.empty() || connection.phase != Phase::answering) {
        if (_quitting && connection.output.empty())
            return close(connection);
        return watch(connection);
    }
    // The answer is out.
    releaseBody(connection);
    if (_quitting)
        return close(connection);
    if (connection.closeAfter) {
        if (connection.peerDone)
            return close(connection);
        // The end of the stream tells the client no more comes; what it still sends is read
        // and dropped a while, as a close with unread bytes would reset the connection and
        // could discard the answer before the client has read it.
        ::shutdown(connection.socket, SHUT_WR);
        connection.phase = Phase::lingering;
        connection.due = Clock::now() + lingering;
        connection.input = {};
        return watch(connection);
    }
    connection.phase = Phase::head;
    connection.due = Clock::now() + _idleTimeout;
    connection.request = ApiRequest{};
    connection.headOnly = false;
    connection.closeAfter = false;
    connection.scanned = 0;
    // A long head or body leaves its capacity behind; an idle connection keeps none of it.
    if (connection.input.isEmpty())
        connection.input = QByteArray();
    watch(connection);
    // A request sent before this answer was out is taken now.
    advance(connection);
}

bool LoopbackFront::holdBody(Connection &connection, qint64 bytes)
{
    if (connection.largeBody || connection.heldBytes > 0)
        return true;
    if (bytes > _core.options().maxBodyBytes) {
        connection.largeBody = _places->holdLarge(connection.holder, connection.guest);
        return connection.largeBody;
    }
    if (!_places->holdBytes(bytes))
        return false;
    connection.heldBytes = bytes;
    return true;
}

void LoopbackFront::releaseBody(Connection &connection)
{
    if (!connection.largeBody && connection.heldBytes == 0)
        return;
    if (connection.largeBody)
        _places->releaseLarge(connection.holder, connection.guest);
    if (connection.heldBytes > 0)
        _places->releaseBytes(connection.heldBytes);
    _places->freed(std::max(connection.heldBytes, connection.bodyBytes - connection.dropped));
    connection.largeBody = false;
    connection.heldBytes = 0;
}

ApiReply LoopbackFront::refusalOf(const Connection &connection) const
{
    return connection.refusal == Refusal::busy ? front_replies::busy(connection.request)
                                               : _core.tooLarge(connection.request);
}

} // namespace wexo::server
