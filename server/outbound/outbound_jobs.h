#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace wexo::server {

// Threads for work that waits on remote servers, so that the request threads keep serving
// while a calendar or mail server is slow. Each job is bounded by its own time-out. Callers
// take turns, and one caller's jobs hold at most `perCaller` threads at once, so that one
// user's calls to a silent server do not keep another's waiting.
class OutboundJobs
{
public:
    using Job = std::function<void()>;

    OutboundJobs(int threads, int perCaller);
    ~OutboundJobs();
    OutboundJobs(const OutboundJobs &) = delete;
    OutboundJobs &operator=(const OutboundJobs &) = delete;

    // caller: whom the job works for (a user id, or the address of an unknown caller). False
    // once stopping: the job will never run.
    bool post(const QString &caller, Job job);
    // Runs what is queued, then ends the threads.
    void stop();

private:
    struct Queue
    {
        std::deque<Job> jobs;
        int running = 0;
    };

    void run();
    // The next job a caller below the cap has waiting, in turn; none when there is none.
    Job take(QString *caller);

    int _count;
    int _perCaller;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::map<QString, Queue> _queues;
    std::deque<QString> _turns; // callers with waiting jobs, the next one first
    size_t _waiting = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace wexo::server
