#include "front/head_deadlines.h"

#include <sys/socket.h>

#include <algorithm>

namespace wexo::server {

namespace {

// How often waiting connections are looked at for a peer that hung up.
constexpr auto hangUpCheck = std::chrono::milliseconds(200);

} // namespace

HeadDeadlines::HeadDeadlines(Clock::duration first, Clock::duration next, Clock::duration bodyGrace,
                             qint64 minRate, qint64 largeMinRate)
    : _first(first)
    , _next(next)
    , _bodyGrace(bodyGrace)
    , _minRate(std::max<qint64>(1, minRate))
    , _largeMinRate(std::max(_minRate, largeMinRate))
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
        Entry entry;
        entry.socket = socket;
        entry.since = Clock::now();
        entry.due = entry.since + _first;
        _entries[connection] = entry;
    }
    _wake.notify_all();
}

void HeadDeadlines::headArrived(const void *connection)
{
    const std::lock_guard lock(_mutex);
    if (const auto it = _entries.find(connection); it != _entries.end())
        it->second.waiting = false;
}

void HeadDeadlines::bodyStarted(const void *connection)
{
    {
        const std::lock_guard lock(_mutex);
        const auto it = _entries.find(connection);
        if (it == _entries.end())
            return;
        Entry &entry = it->second;
        entry.waiting = true;
        entry.body = true;
        entry.bodyStart = Clock::now();
        entry.bodyBytes = 0;
        entry.minRate = _minRate;
        entry.due = entry.bodyStart + _bodyGrace;
    }
    _wake.notify_all();
}

void HeadDeadlines::bodyTakesPlace(const void *connection)
{
    {
        const std::lock_guard lock(_mutex);
        const auto it = _entries.find(connection);
        if (it == _entries.end() || !it->second.body)
            return;
        it->second.minRate = _largeMinRate;
        _setDue(it->second);
    }
    _wake.notify_all();
}

void HeadDeadlines::_setDue(Entry &entry) const
{
    entry.due = entry.bodyStart + _bodyGrace +
                std::chrono::duration_cast<Clock::duration>(
                    std::chrono::milliseconds(entry.bodyBytes * 1000 / entry.minRate));
}

bool HeadDeadlines::_mayTakeBack(const Entry &entry, Clock::time_point now) const
{
    if (!entry.waiting)
        return false; // being answered, or already let go
    if (!entry.body)
        return true;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - entry.bodyStart);
    // A body is given a second to show its pace.
    return elapsed >= std::chrono::seconds(1) &&
           entry.bodyBytes * 1000 < _largeMinRate * qint64(elapsed.count());
}

bool HeadDeadlines::takeBack(const std::function<int(const void *connection)> &held)
{
    const std::lock_guard lock(_mutex);
    const Clock::time_point now = Clock::now();
    Entry *chosen = nullptr;
    int chosenHeld = -1;
    for (auto &[connection, entry] : _entries) {
        if (!_mayTakeBack(entry, now))
            continue;
        const int count = held(connection);
        if (count > chosenHeld || (count == chosenHeld && entry.since < chosen->since)) {
            chosen = &entry;
            chosenHeld = count;
        }
    }
    if (!chosen)
        return false;
    // The library sees the end of the stream and closes the connection itself.
    ::shutdown(chosen->socket, SHUT_RDWR);
    chosen->waiting = false;
    chosen->body = false;
    return true;
}

void HeadDeadlines::bodyRead(const void *connection, qint64 bytes)
{
    // The deadline only moves later, so the watcher need not be woken.
    const std::lock_guard lock(_mutex);
    const auto it = _entries.find(connection);
    if (it == _entries.end() || !it->second.body)
        return;
    Entry &entry = it->second;
    entry.bodyBytes += bytes;
    _setDue(entry);
}

void HeadDeadlines::bodyDone(const void *connection)
{
    const std::lock_guard lock(_mutex);
    if (const auto it = _entries.find(connection); it != _entries.end()) {
        it->second.waiting = false;
        it->second.body = false;
    }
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
        it->second.body = false;
        it->second.since = Clock::now();
        it->second.due = it->second.since + within;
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
        bool watching = false;
        for (auto &[connection, entry] : _entries) {
            if (!entry.waiting)
                continue;
            watching = true;
            char byte = 0;
            // A peer that hung up with nothing left unread can send no more: the library may
            // not see its end until the idle time-out, so it is shown the end at once.
            const bool hungUp = ::recv(entry.socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
            if (hungUp || entry.due <= now) {
                // The library sees the end of the stream and closes the connection itself.
                ::shutdown(entry.socket, SHUT_RDWR);
                entry.waiting = false;
            } else if (entry.due < soonest) {
                soonest = entry.due;
            }
        }
        if (watching)
            soonest = std::min(soonest, now + hangUpCheck);
        if (soonest == Clock::time_point::max())
            _wake.wait(lock);
        else
            _wake.wait_until(lock, soonest);
    }
}

} // namespace wexo::server
