#pragma once

// Timers of the write path that tests drive by hand: a retry pause is recorded and ends at once,
// and the periodic replay runs only when the test calls tick(). The test keeps a pointer to the
// object it hands to the coordinator.

#include "sync/sync_timers.h"

#include <QList>

#include <chrono>
#include <functional>

class ManualSyncTimers : public SyncTimers
{
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        sleeps.append(duration);
        co_return;
    }

    void startPeriodic(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        periodicInterval = interval;
        _tick = std::move(tick);
        _active = true;
    }

    void stopPeriodic() override { _active = false; }
    bool periodicActive() const override { return _active; }

    // One period has passed: the tick runs when the periodic timer is active.
    void tick()
    {
        if (_active && _tick)
            _tick();
    }

    QList<std::chrono::milliseconds> sleeps;
    std::chrono::milliseconds periodicInterval{0};

private:
    std::function<void()> _tick;
    bool _active = false;
};
