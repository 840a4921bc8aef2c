#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>

namespace wexo::server {

class MailQueue;

// Every mail the server sends. Each message becomes one JSON file (owner-only) in <data>/outbox,
// the record, and one log line naming the file; with a mail server configured it is also queued
// for submission (queue given), which then wake()s the sender. Without one the file is the only
// way out. Shared by the threads that serve requests; the sequence keeps their file names apart.
class MailOutbox
{
public:
    // queue: none when no mail server is configured; from: the sender address then.
    explicit MailOutbox(QString dir, MailQueue *queue = nullptr, QString from = {},
                        std::function<void()> wake = {});

    // kind: "signup", "recovery" or "email_change"; in the user's language ("de", else English).
    void send(const QString &to, const QString &kind, const QString &link, const QDateTime &now,
              const QString &language = {});
    // A message the administrator wrote (kind "admin"), replies going to replyTo; false when it
    // could not be written. queuedId: its id in the queue, 0 when it is not submitted.
    bool sendMessage(const QString &to, const QString &subject, const QString &text,
                     const QDateTime &now, const QString &replyTo = {}, qint64 *queuedId = nullptr);
    // What became of a queued message: "queued", "sending", "sent" or "failed"; lastError as
    // MailQueue::state gives it.
    QString state(qint64 queuedId, QString *lastError = nullptr) const;
    // A mail sent only once for key (a reminder, a digest): recorded with its queued copy in
    // one transaction. False when key was mailed before, or on failure (logged).
    bool sendOnce(const QString &key, const QString &to, const QString &kind,
                  const QString &subject, const QString &text, const QDateTime &now);
    bool mailedBefore(const QString &key) const;
    const QString &dir() const { return _dir; }
    bool submits() const { return _queue && !_from.isEmpty(); }

private:
    bool write(const QJsonObject &mail, const QString &to, const QString &kind,
               const QDateTime &now, qint64 *queuedId = nullptr);
    bool record(const QJsonObject &mail, const QString &to, const QString &kind,
                const QDateTime &now);

    QString _dir;
    MailQueue *_queue;
    QString _from;
    std::function<void()> _wake;
    std::atomic<int> _sequence = 0;
};

} // namespace wexo::server
