#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wexo::server {

// Threads for work that waits on remote servers, so that the request threads keep serving
// while a calendar or mail server is slow. Each job is bounded by its own time-out.
class OutboundJobs
{
public:
    using Job = std::function<void()>;

    explicit OutboundJobs(int threads);
    ~OutboundJobs();
    OutboundJobs(const OutboundJobs &) = delete;
    OutboundJobs &operator=(const OutboundJobs &) = delete;

    // False once stopping: the job will never run.
    bool post(Job job);
    // Runs what is queued, then ends the threads.
    void stop();

private:
    void run();

    int _count;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace wexo::server
