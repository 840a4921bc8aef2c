#include "outbound/outbound_jobs.h"

namespace wexo::server {

OutboundJobs::OutboundJobs(int threads)
    : _count(threads)
{}

OutboundJobs::~OutboundJobs()
{
    stop();
}

bool OutboundJobs::post(Job job)
{
    const std::lock_guard lock(_mutex);
    if (_stopping)
        return false;
    _jobs.push_back(std::move(job));
    // Threads start with the first jobs: a server that never calls out keeps none.
    if (int(_threads.size()) < _count)
        _threads.emplace_back([this] { run(); });
    _wake.notify_one();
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

void OutboundJobs::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty())
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

} // namespace wexo::server
