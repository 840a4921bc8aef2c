#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

struct sqlite3;

namespace wexo::server {

// The mail waiting to be submitted, in a SQLite file of its own (WAL, synchronous writes) so
// that a mail queued survives the process being killed. Each message is stored whole, with its
// Message-ID, before anyone tries to send it. Also records what was mailed once only
// (reminders, digests), in the same transaction as their mail. Safe to share between threads.
class MailQueue
{
public:
    struct Pending
    {
        qint64 id = 0;
        QString to;
        QString kind;
        QByteArray message;
        int attempts = 0;
    };
    struct Outgoing
    {
        QString to;
        QString kind;
        QByteArray message;
    };

    MailQueue();
    ~MailQueue();
    MailQueue(const MailQueue &) = delete;
    MailQueue &operator=(const MailQueue &) = delete;

    bool open(const QString &path, QString *error);
    // Without a mail server the queue only remembers what was sent once (reminders shown on the
    // desktop): the file is made when the first of them is recorded, not before.
    void openOnFirstRecord(const QString &path);

    // The new message's id, or 0 when it could not be stored.
    qint64 enqueue(const Outgoing &mail, qint64 nowMs);
    // Records key and queues the mails in one transaction. False, with nothing queued, when the
    // key was recorded before or the store failed (error set then).
    bool enqueueOnce(const QString &key, const QList<Outgoing> &mails, qint64 nowMs,
                     QString *error = nullptr);
    bool recorded(const QString &key);

    // Mail left "sending" by a process that ended during its submission goes back to the queue;
    // answers how many.
    int resumeInterrupted();
    // The oldest message due by nowMs, marked "sending".
    std::optional<Pending> claimDue(qint64 nowMs);
    // When the next queued message falls due, if any.
    std::optional<qint64> nextDueMs();
    bool markSent(qint64 id, qint64 nowMs);
    void markRetry(qint64 id, const QString &error, qint64 nextMs);
    void markFailed(qint64 id, const QString &error);
    // "queued", "sending", "sent" or "failed"; empty for an unknown id. lastError: why the last
    // attempt failed, empty when none did.
    QString state(qint64 id, QString *lastError = nullptr);

private:
    bool openLocked(const QString &path, QString *error);
    // Opens a queue left for its first record; false when it cannot be opened. With create
    // false a file that does not exist yet is left unmade.
    bool ready(bool create);
    bool run(const char *sql);
    bool insertMail(const Outgoing &mail, qint64 nowMs);

    std::mutex _lock;
    sqlite3 *_db = nullptr;
    QString _later;
};

} // namespace wexo::server
