#include "front/body_places.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace wexo::server {

namespace {

// wexo-server keeps up to 32 MiB of freed heap for its next requests; bodies freed past that
// much more would stay with the process for good after a burst of them.
constexpr qint64 trimAfter = 16 * 1024 * 1024;

} // namespace

bool BodyPlaces::holdLarge(const QString &holder, bool guest)
{
    const std::lock_guard lock(_mutex);
    int &held = _holders[holder];
    int free = _largePlaces - _largeHeld;
    if (guest)
        free = std::min(free, guestShare(_largePlaces) - _guestsHeld);
    if (!mayHold(held, free)) {
        if (held == 0)
            _holders.erase(holder);
        return false;
    }
    ++held;
    ++_largeHeld;
    if (guest)
        ++_guestsHeld;
    return true;
}

void BodyPlaces::releaseLarge(const QString &holder, bool guest)
{
    const std::lock_guard lock(_mutex);
    const auto it = _holders.find(holder);
    if (it == _holders.end())
        return;
    if (--it->second <= 0)
        _holders.erase(it);
    --_largeHeld;
    if (guest)
        --_guestsHeld;
}

bool BodyPlaces::holdBytes(qint64 bytes)
{
    const std::lock_guard lock(_mutex);
    if (_bytesHeld + bytes > ordinaryBytes)
        return false;
    _bytesHeld += bytes;
    return true;
}

void BodyPlaces::releaseBytes(qint64 bytes)
{
    const std::lock_guard lock(_mutex);
    _bytesHeld -= bytes;
}

void BodyPlaces::freed(qint64 bytes)
{
    {
        const std::lock_guard lock(_mutex);
        _freedSinceTrim += bytes;
        if (_freedSinceTrim < trimAfter)
            return;
        _freedSinceTrim = 0;
    }
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace wexo::server
