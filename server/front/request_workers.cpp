/*
 * Runs jobs on a fixed set of threads fed from one queue, each thread with a CoreWorker of its
 * own. start returns once every thread has told through its promise whether its worker opened.
 * _mutex guards the queue and _stopping.
 */
#include "front/request_workers.h"

#include "front/core_worker.h"

namespace wexo::server {

RequestWorkers::RequestWorkers(ServerCore &core)
    : _core(core)
{}

RequestWorkers::~RequestWorkers()
{
    stop();
}

bool RequestWorkers::start(int count, QString *error)
{
    std::vector<std::future<QString>> opened;
    for (int i = 0; i < count; ++i) {
        std::promise<QString> promise;
        opened.push_back(promise.get_future());
        _threads.emplace_back(&RequestWorkers::run, this, std::move(promise));
    }
    // Each result is waited for, but only the first message is kept. *error must come in empty:
    // text left in it counts as a failure.
    for (auto &result : opened) {
        const QString message = result.get();
        if (!message.isEmpty() && error->isEmpty())
            *error = message;
    }
    if (error->isEmpty())
        return true;
    stop();
    return false;
}

bool RequestWorkers::post(Job job)
{
    {
        const std::lock_guard lock(_mutex);
        if (_stopping)
            return false;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
}

bool RequestWorkers::accepting() const
{
    const std::lock_guard lock(_mutex);
    return !_stopping;
}

void RequestWorkers::stop()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Joined with the mutex released, since the threads need it to see _stopping and finish.
    for (std::thread &thread : _threads)
        thread.join();
    _threads.clear();
}

void RequestWorkers::run(std::promise<QString> opened)
{
    // The worker and its connection live and die on this thread, as the store requires.
    CoreWorker worker(_core);
    QString error;
    const bool ok = worker.open(&error);
    opened.set_value(ok ? QString() : (error.isEmpty() ? QStringLiteral("cannot open") : error));
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // The queue is tested, not _stopping, so jobs posted before the stop still run before
            // the thread ends.
            if (_jobs.empty())
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Run outside the lock, so other threads can take jobs meanwhile. A job gets nullptr when
        // this thread's worker did not open.
        job(ok ? &worker : nullptr);
    }
}

} // namespace wexo::server
