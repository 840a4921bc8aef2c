/*
 * Runs the retry pause through QCoro's sleep and the periodic replay through one reused QTimer,
 * whose single timeout connection, made in the constructor, calls whichever tick startPeriodic()
 * stored last.
 */
#include "sync/sync_timers.h"

#include <QCoro/QCoroTimer>

SyncTimers::SyncTimers()
{
    QObject::connect(&_periodic, &QTimer::timeout, &_periodic, [this] {
        if (_tick)
            _tick();
    });
}

SyncTimers::~SyncTimers() = default;

QCoro::Task<> SyncTimers::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

void SyncTimers::startPeriodic(std::chrono::milliseconds interval, std::function<void()> tick)
{
    _tick = std::move(tick);
    _periodic.start(interval);
}

void SyncTimers::stopPeriodic()
{
    _periodic.stop();
}

bool SyncTimers::periodicActive() const
{
    return _periodic.isActive();
}
