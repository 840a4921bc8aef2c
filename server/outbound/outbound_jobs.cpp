/*
 * Runs jobs on a bounded set of threads, shared fairly between callers. post() fills a caller's
 * queue, and each thread in run() picks work through take(), runs it without the lock and then
 * settles the caller's count. One mutex guards the queues, turns and counters; a caller is in
 * `_turns` exactly while it has jobs waiting.
 */
#include "outbound/outbound_jobs.h"

#include <algorithm>

namespace wexo::server {

OutboundJobs::OutboundJobs(int threads, int perCaller)
    : _count(threads)
    , _perCaller(std::max(1, perCaller))
{}

OutboundJobs::~OutboundJobs()
{
    stop();
}

bool OutboundJobs::post(const QString &caller, Job job)
{
    const std::lock_guard lock(_mutex);
    if (_stopping)
        return false;
    Queue &queue = _queues[caller];
    if (queue.jobs.empty())
        _turns.push_back(caller);
    queue.jobs.push_back(std::move(job));
    ++_waiting;
    // Threads start with the first jobs: a server that never calls out keeps none.
    if (int(_threads.size()) < _count)
        _threads.emplace_back([this] { run(); });
    _wake.notify_all();
    return true;
}

void OutboundJobs::stop()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread &thread : _threads)
        thread.join();
    _threads.clear();
}

// Needs the mutex held. A caller at its cap is passed over but keeps its place: with a cap of 1
// and A already running, B's job is taken even if A stands first.
OutboundJobs::Job OutboundJobs::take(QString *caller)
{
    for (auto turn = _turns.begin(); turn != _turns.end(); ++turn) {
        Queue &queue = _queues[*turn];
        if (queue.running >= _perCaller)
            continue;
        *caller = *turn;
        Job job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        ++queue.running;
        --_waiting;
        _turns.erase(turn);
        // A caller with more to do waits for the others' turns.
        if (!queue.jobs.empty())
            _turns.push_back(*caller);
        return job;
    }
    return {};
}

void OutboundJobs::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        QString caller;
        Job job;
        _wake.wait(lock, [&] {
            job = take(&caller);
            // When stopping, a thread stays until nothing waits, including jobs held back by a
            // cap.
            return job || (_stopping && _waiting == 0);
        });
        if (!job)
            return;
        lock.unlock();
        job();
        // Destroys what the job captured before the mutex is taken again.
        job = nullptr;
        lock.lock();
        Queue &queue = _queues[caller];
        // Idle callers are removed, so the map does not grow with everyone ever served.
        if (--queue.running == 0 && queue.jobs.empty())
            _queues.erase(caller);
        // A caller at its cap may go on now.
        _wake.notify_all();
    }
}

} // namespace wexo::server
