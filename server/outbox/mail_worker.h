#pragma once

#include "api/mail_options.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace wexo::server {

class MailQueue;

// Submits the queued mail on a thread of its own, oldest first, one at a time. A failed try is
// logged with its cause and tried again later, each wait twice the last; a message is marked
// sent in the queue right after the server's final acknowledgement, so a restart never submits
// it again. One that was being submitted when the process died is submitted again at the next
// start (the server may or may not have taken it; losing a sign-up link is the worse outcome,
// and the repeated Message-ID lets the receiving side recognise the copy).
class MailWorker
{
public:
    MailWorker(MailQueue &queue, MailOptions options);
    ~MailWorker();
    MailWorker(const MailWorker &) = delete;
    MailWorker &operator=(const MailWorker &) = delete;

    void start();
    // Something was queued: look again now.
    void wake();

private:
    void run();
    // False when nothing is due yet.
    bool sendOne();

    MailQueue &_queue;
    const MailOptions _options;
    std::mutex _lock;
    std::condition_variable _changed;
    bool _stopping = false;
    bool _woken = false;
    std::thread _thread;
};

} // namespace wexo::server
