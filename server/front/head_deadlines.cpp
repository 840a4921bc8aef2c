#include "front/head_deadlines.h"

#include <sys/socket.h>

namespace wexo::server {

HeadDeadlines::HeadDeadlines(Clock::duration first, Clock::duration next)
    : _first(first)
    , _next(next)
    , _thread([this] { run(); })
{}

HeadDeadlines::~HeadDeadlines()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void HeadDeadlines::opened(const void *connection, int socket)
{
    {
        const std::lock_guard lock(_mutex);
        _entries[connection] = Entry{socket, true, Clock::now() + _first};
    }
    _wake.notify_all();
}

void HeadDeadlines::headArrived(const void *connection)
{
    const std::lock_guard lock(_mutex);
    if (const auto it = _entries.find(connection); it != _entries.end())
        it->second.waiting = false;
}

void HeadDeadlines::answered(const void *connection)
{
    await(connection, _next);
}

void HeadDeadlines::await(const void *connection, Clock::duration within)
{
    {
        const std::lock_guard lock(_mutex);
        const auto it = _entries.find(connection);
        if (it == _entries.end())
            return;
        it->second.waiting = true;
        it->second.due = Clock::now() + within;
    }
    _wake.notify_all();
}

void HeadDeadlines::closed(const void *connection)
{
    // Taken under the lock, so no descriptor is shut down once the library may reuse it.
    const std::lock_guard lock(_mutex);
    _entries.erase(connection);
}

void HeadDeadlines::run()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        const Clock::time_point now = Clock::now();
        Clock::time_point soonest = Clock::time_point::max();
        for (auto &[connection, entry] : _entries) {
            if (!entry.waiting)
                continue;
            if (entry.due <= now) {
                // The library sees the end of the stream and closes the connection itself.
                ::shutdown(entry.socket, SHUT_RDWR);
                entry.waiting = false;
            } else if (entry.due < soonest) {
                soonest = entry.due;
            }
        }
        if (soonest == Clock::time_point::max())
            _wake.wait(lock);
        else
            _wake.wait_until(lock, soonest);
    }
}

} // namespace wexo::server
