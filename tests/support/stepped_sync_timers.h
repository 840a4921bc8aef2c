#pragma once

// Timers of the write path on a clock that only the test moves: a sleep ends when advance()
// passes its end, sleeps ending together in the order they began, and the periodic replay
// runs only when the test calls tick().

#include "sync/sync_timers.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <functional>

class SteppedSyncTimers : public SyncTimers
{
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        co_await Wait{this, _now + duration.count()};
    }

    // Moves the clock on, resuming every sleep that ends on the way, earliest first.
    void advance(std::chrono::milliseconds by)
    {
        const qint64 until = _now + by.count();
        for (;;) {
            const auto next =
                std::min_element(_sleepers.begin(), _sleepers.end(),
                                 [](const Sleeper &a, const Sleeper &b) { return a.due < b.due; });
            if (next == _sleepers.end() || next->due > until)
                break;
            const Sleeper sleeper = *next;
            _sleepers.erase(next);
            _now = sleeper.due;
            sleeper.handle.resume();
        }
        _now = until;
    }

    qint64 now() const { return _now; }
    qsizetype sleeping() const { return _sleepers.size(); }

    void startPeriodic(std::chrono::milliseconds, std::function<void()> tick) override
    {
        _tick = std::move(tick);
    }
    void stopPeriodic() override { _tick = {}; }
    bool periodicActive() const override { return bool(_tick); }
    void tick()
    {
        if (const std::function<void()> run = _tick)
            run();
    }

private:
    struct Sleeper
    {
        qint64 due;
        std::coroutine_handle<> handle;
    };
    struct Wait
    {
        SteppedSyncTimers *timers;
        qint64 due;
        bool await_ready() const { return due <= timers->_now; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            timers->_sleepers.append({due, handle});
        }
        void await_resume() const {}
    };

    qint64 _now = 0;
    QList<Sleeper> _sleepers;
    std::function<void()> _tick;
};
