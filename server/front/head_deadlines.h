#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace wexo::server {

// Closes a connection whose request head does not arrive whole in time: the first within
// `first` of the connection opening, each later one within `next` of the previous answer.
// A body must keep a minimum rate once its grace time is over: it is closed when it has not
// arrived whole by its start plus the grace plus one second per `minRate` bytes received.
// A body holding a place for large bodies keeps `largeMinRate` instead. libmicrohttpd's own
// time-out counts only silence, so a client sending a byte now and then would hold its
// connection slot for ever. When every slot is taken, the one a newcomer needs is taken back
// from a connection waiting for its head, idle or sending a body slower than `largeMinRate`.
class HeadDeadlines
{
public:
    using Clock = std::chrono::steady_clock;

    HeadDeadlines(Clock::duration first, Clock::duration next, Clock::duration bodyGrace,
                  qint64 minRate, qint64 largeMinRate);
    ~HeadDeadlines();
    HeadDeadlines(const HeadDeadlines &) = delete;
    HeadDeadlines &operator=(const HeadDeadlines &) = delete;

    // connection: the library's handle, only a key here; socket: its descriptor, valid until
    // closed() is called for it.
    void opened(const void *connection, int socket);
    void headArrived(const void *connection);
    void bodyStarted(const void *connection);
    // The body holds a place for large ones.
    void bodyTakesPlace(const void *connection);
    void bodyRead(const void *connection, qint64 bytes);
    void bodyDone(const void *connection);
    void answered(const void *connection);
    void closed(const void *connection);

    // Closes one connection that waits for a head or sends its body slowly, from the client
    // holding the most (`held` tells how many the client of a connection holds), the one that
    // has waited longest among them; false when none may be taken. The library then lets it go.
    bool takeBack(const std::function<int(const void *connection)> &held);

private:
    struct Entry
    {
        int socket = -1;
        bool waiting = true;
        Clock::time_point due;
        bool body = false;
        Clock::time_point bodyStart;
        qint64 bodyBytes = 0;
        qint64 minRate = 0;
        // Since when it waits for a head.
        Clock::time_point since;
    };

    void _setDue(Entry &entry) const;
    bool _mayTakeBack(const Entry &entry, Clock::time_point now) const;

    void await(const void *connection, Clock::duration within);
    void run();

    const Clock::duration _first;
    const Clock::duration _next;
    const Clock::duration _bodyGrace;
    const qint64 _minRate;
    const qint64 _largeMinRate;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::unordered_map<const void *, Entry> _entries;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace wexo::server
