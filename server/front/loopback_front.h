#pragma once

#include "api/api_reply.h"
#include "front/body_places.h"
#include "front/request_workers.h"
#include "front/server_front.h"
#include "outbound/outbound_jobs.h"

#include <QByteArray>

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace wexo::server {

struct RequestHead;
class ServerCore;

// The HTTP front of the program's embedded backend: a small HTTP/1.1 server on a loopback
// address, read on one thread of its own with epoll, handing each whole request to the request
// workers. It serves its own user alone: other users of the machine can reach a loopback port
// too, and their connections are closed as they are accepted, before they take a slot, so the
// slots are shared among the user's own connections. It is as strict as the network front all
// the same: heads read by request_head, keys and limits checked before a body is read, one
// request at a time per connection, deadlines for slow heads and bodies, and a cap on
// connections. Bodies come with a Content-Length only: the program's client never sends another
// framing.
class LoopbackFront : public ServerFront
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LoopbackFront(ServerCore &core);
    ~LoopbackFront() override;
    LoopbackFront(const LoopbackFront &) = delete;
    LoopbackFront &operator=(const LoopbackFront &) = delete;

    quint16 listen(QString *error) override;
    bool startWorkers(int count, QString *error) override;
    void stop() override;

private:
    struct Connection;
    enum class Refusal { none, tooLarge, busy };

    void run();
    void accept();
    void close(Connection &connection);
    void readFrom(Connection &connection);
    // Takes the next step the bytes read allow: a head, a body, a request handed on.
    void advance(Connection &connection);
    void begin(Connection &connection, RequestHead &head);
    void handOn(Connection &connection);
    void deliver(quint64 key, ApiReply reply);
    void answer(Connection &connection, const ApiReply &reply, bool close);
    void writeTo(Connection &connection);
    void watch(Connection &connection);
    void expire(Clock::time_point now);
    void takeAnswers();
    void wake();
    // Takes the place a body of that size needs in memory; false when none is left.
    bool holdBody(Connection &connection, qint64 bytes);
    void releaseBody(Connection &connection);
    ApiReply refusalOf(const Connection &connection) const;
    Clock::time_point deadlineOf(const Connection &connection) const;
    // How long the front may sleep before a deadline falls; -1: none.
    int waitMs(Clock::time_point now) const;

    ServerCore &_core;
    // The user the front serves.
    const uid_t _owner;
    RequestWorkers _workers;
    OutboundJobs _outbound;
    std::unique_ptr<BodyPlaces> _places;
    const Clock::duration _headTimeout;
    const Clock::duration _idleTimeout;
    const Clock::duration _bodyGrace;
    const qint64 _minRate;
    const qint64 _largeMinRate;
    qsizetype _headLimit = 0;
    int _listener = -1;
    int _epoll = -1;
    int _wake = -1;
    std::thread _thread;
    // Read and written on the front's thread only.
    std::map<quint64, std::unique_ptr<Connection>> _connections;
    quint64 _nextKey = 2;
    // Connections open, and the most the front holds.
    int _open = 0;
    int _capacity = 0;
    Clock::time_point _listenAgain = Clock::time_point::min();
    bool _listening = false;
    // Stopping: nothing more is read, answers already made are written until _quitBy.
    bool _quitting = false;
    Clock::time_point _quitBy;
    // Answers from the workers, and the word to stop, on their way to the front's thread.
    std::mutex _mutex;
    std::deque<std::pair<quint64, ApiReply>> _answers;
    bool _stopping = false;
};

} // namespace wexo::server
