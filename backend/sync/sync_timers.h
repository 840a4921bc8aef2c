#pragma once

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <functional>

// The waits of the write path: the pause before a retry and the periodic replay. The sync
// coordinator asks for them here so that tests can replace them and drive time by hand.
class SyncTimers
{
public:
    SyncTimers();
    virtual ~SyncTimers();

    SyncTimers(const SyncTimers &) = delete;
    SyncTimers &operator=(const SyncTimers &) = delete;

    // Completes once the duration has passed.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);

    // Calls tick every interval until stopPeriodic(); starting again replaces the running one.
    virtual void startPeriodic(std::chrono::milliseconds interval, std::function<void()> tick);
    virtual void stopPeriodic();
    virtual bool periodicActive() const;

private:
    // One timer kept for the object's life, so that stopping it from its own tick is safe.
    QTimer _periodic;
    std::function<void()> _tick;
};
