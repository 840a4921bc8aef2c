#pragma once

// A signed-in user's loaded board whose edit timers and domain clock the test moves together.

#include "state_fixture.h"
#include "stepped_sync_timers.h"
#include "time/scoped_clock.h"

#include <chrono>

namespace test_support {

// The edits' 600 ms and the undo steps' clock, moved on together by the test.
struct EditClock
{
    explicit EditClock(const QDateTime &start = QDateTime::currentDateTimeUtc(),
                       const QTimeZone &zone = QTimeZone::utc())
        : clock(start, zone)
    {}
    ScopedClock clock;
    SteppedSyncTimers timers;

    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by.count());
        timers.advance(by);
    }
};

struct Board
{
    explicit Board(const char *tag)
    {
        fx.signUp(QString::fromLatin1(tag));
        state = &fx.makeState(&clock.timers);
        loaded = StateFixture::waitLoaded(*state);
    }
    EditClock clock;
    StateFixture fx;
    AppState *state = nullptr;
    bool loaded = false;
};

} // namespace test_support
