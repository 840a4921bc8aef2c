#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace wexo::server {

class CoreWorker;
class ServerCore;

// The threads that answer requests, each with its own CoreWorker (and so its own connection
// to the store). Jobs wait in one queue and are taken by whichever thread is free.
class RequestWorkers
{
public:
    // The worker is null on a thread whose store could not be opened.
    using Job = std::function<void(CoreWorker *)>;

    explicit RequestWorkers(ServerCore &core);
    ~RequestWorkers();

    // Starts the threads; each opens its worker first. False with a message when one cannot.
    bool start(int count, QString *error);
    // Queues a job; false once stopping, when the job will never run.
    bool post(Job job);
    bool accepting() const;
    // Runs what is queued, then ends the threads.
    void stop();

private:
    void run(std::promise<QString> opened);

    ServerCore &_core;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace wexo::server
