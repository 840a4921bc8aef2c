#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <mutex>

namespace wexo::server {

// Bounds the request bodies a front holds in memory at once, asked before a body is read. A
// body over the ordinary limit (a stored file) takes one of a few places, given per user: one
// user may hold places only while they hold fewer than are left, so another always finds one.
// Guests, whom anyone can make with the public key, and callers without a user share half of the
// places at most, so the rest stay for users who signed up.
// Ordinary bodies share a budget of bytes. What the bodies leave behind in the heap goes back
// to the system once enough of it has been let go.
class BodyPlaces
{
public:
    // What ordinary bodies hold at once, all together: 64 of the largest, thousands of the
    // usual few KiB.
    static constexpr qint64 ordinaryBytes = 64 * 1024 * 1024;

    // largePlaces: bodies over the ordinary limit held at once.
    explicit BodyPlaces(int largePlaces)
        : _largePlaces(std::max(1, largePlaces))
    {}

    // Whether one holding `held` places may take another when `free` are left.
    static bool mayHold(int held, int free) { return free > 0 && held < free; }
    // The places guests may hold together.
    static int guestShare(int places) { return std::max(1, places / 2); }

    // holder: the user the body is for; callers without a user count as one holder. guest: a
    // guest's body, or one without a user.
    bool holdLarge(const QString &holder, bool guest);
    void releaseLarge(const QString &holder, bool guest);
    bool holdBytes(qint64 bytes);
    void releaseBytes(qint64 bytes);
    // A body of that size was let go.
    void freed(qint64 bytes);

private:
    const int _largePlaces;
    std::mutex _mutex;
    int _largeHeld = 0;
    int _guestsHeld = 0;
    std::map<QString, int> _holders;
    qint64 _bytesHeld = 0;
    qint64 _freedSinceTrim = 0;
};

} // namespace wexo::server
