/*
 * Runs a loop on one thread that claims a due mail, submits it and records the outcome in the
 * queue, then sleeps until the next mail falls due, wake is called or the worker is destroyed.
 * _lock guards only the _stopping and _woken flags and is not held during a submission, so wake
 * never waits for the mail server.
 */
#include "outbox/mail_worker.h"

#include "log/server_log.h"
#include "outbox/mail_queue.h"
#include "outbox/smtp_submission.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace wexo::server {

namespace {

// Caps both the idle sleep and the delay between tries.
constexpr qint64 longestWaitMs = 24LL * 3600 * 1000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

MailWorker::MailWorker(MailQueue &queue, MailOptions options)
    : _queue(queue)
    , _options(std::move(options))
{}

MailWorker::~MailWorker()
{
    {
        // Set under the lock so that the worker cannot test the flag, miss the notification and
        // then sleep on. The join waits for a submission already under way.
        std::lock_guard guard(_lock);
        _stopping = true;
    }
    _changed.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void MailWorker::start()
{
    // Must come before the thread starts, or it could requeue a mail this worker has just claimed.
    if (const int resumed = _queue.resumeInterrupted())
        qCWarning(lcServerMail) << resumed
                                << "mail(s) were being submitted when the server last stopped; "
                                   "submitting them again";
    _thread = std::thread([this] { run(); });
}

void MailWorker::wake()
{
    {
        std::lock_guard guard(_lock);
        _woken = true;
    }
    _changed.notify_all();
}

void MailWorker::run()
{
    for (;;) {
        {
            std::lock_guard guard(_lock);
            if (_stopping)
                return;
            // Cleared before the queue is looked at: a wake() arriving during sendOne() or
            // nextDueMs() then stays set and ends the wait below at once.
            _woken = false;
        }
        if (sendOne())
            continue;
        const std::optional<qint64> next = _queue.nextDueMs();
        const qint64 waitMs =
            next ? std::clamp<qint64>(*next - nowMs(), 0, longestWaitMs) : longestWaitMs;
        std::unique_lock guard(_lock);
        _changed.wait_for(guard, std::chrono::milliseconds(waitMs),
                          [this] { return _stopping || _woken; });
    }
}

bool MailWorker::sendOne()
{
    const std::optional<MailQueue::Pending> mail = _queue.claimDue(nowMs());
    if (!mail)
        return false;
    const SmtpSubmission submission(_options);
    bool marked = false;
    // If markSent fails, the mail stays 'sending' and is not claimed again until a later start
    // requeues it.
    const SmtpSubmission::Result result = submission.submit(
        mail->to, mail->message, [&] { marked = _queue.markSent(mail->id, nowMs()); });
    if (result.sent) {
        if (marked)
            qCInfo(lcServerMail).noquote()
                << "mail" << mail->id << '(' + mail->kind + ')' << "to" << mail->to << "sent";
        else
            qCCritical(lcServerMail).noquote()
                << "mail" << mail->id << "was sent but could not be marked sent";
        return true;
    }
    // attempts includes the try that just failed, so with maxAttempts 5 the fifth failure gives
    // up.
    if (mail->attempts >= _options.maxAttempts) {
        _queue.markFailed(mail->id, result.error);
        qCCritical(lcServerMail).noquote()
            << "mail" << mail->id << '(' + mail->kind + ')' << "to" << mail->to << "not sent after"
            << mail->attempts << "tries, given up:" << result.error;
        return true;
    }
    // With retrySeconds 60 the waits are 60, 120, 240 seconds and so on; the twelfth would be
    // 122880 and is cut to 86400. Limiting the shift to 20 keeps the product from overflowing.
    const qint64 delayMs = std::min<qint64>(qint64(_options.retrySeconds) * 1000 *
                                                (qint64(1) << std::min(mail->attempts - 1, 20)),
                                            longestWaitMs);
    _queue.markRetry(mail->id, result.error, nowMs() + delayMs);
    qCWarning(lcServerMail).noquote()
        << "mail" << mail->id << '(' + mail->kind + ')' << "to" << mail->to << "not sent, try"
        << mail->attempts << "of" << _options.maxAttempts << "failed:" << result.error
        << "- trying again in" << delayMs / 1000.0 << "s";
    return true;
}

} // namespace wexo::server
