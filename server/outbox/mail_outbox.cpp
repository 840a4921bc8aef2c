/*
 * Records outgoing mail as JSON files and, when there is a queue and a sender address, queues it
 * for submission and calls `_wake`. send() and sendMessage() go through write(), which records
 * first and queues second. sendOnce() works the other way round, since the queue holds the keys
 * that tell a repeat. After construction the only member that changes is the atomic `_sequence`.
 */
#include "outbox/mail_outbox.h"

#include "log/server_log.h"
#include "outbox/mail_message.h"
#include "outbox/mail_queue.h"
#include "outbox/reminder_mail.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <utility>

namespace wexo::server {

// The queue is borrowed and not deleted here, so it must outlive this object.
MailOutbox::MailOutbox(QString dir, MailQueue *queue, QString from, std::function<void()> wake)
    : _dir(std::move(dir))
    , _queue(queue)
    , _from(std::move(from))
    , _wake(std::move(wake))
{
    QDir().mkpath(_dir);
}

// linkText() words the mail for `kind` and language; the link is also kept as a field of its own
// in the record.
void MailOutbox::send(const QString &to, const QString &kind, const QString &link,
                      const QDateTime &now, const QString &language)
{
    const ReminderText words = linkText(language, kind, link);
    const QJsonObject mail{{QStringLiteral("to"), to},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("subject"), words.subject},
                           {QStringLiteral("link"), link},
                           {QStringLiteral("text"), words.text},
                           {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}};
    write(mail, to, kind, now);
}

bool MailOutbox::sendMessage(const QString &to, const QString &subject, const QString &text,
                             const QDateTime &now, const QString &replyTo, qint64 *queuedId)
{
    const QString kind = QStringLiteral("admin");
    QJsonObject mail{{QStringLiteral("to"), to},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("subject"), subject},
                     {QStringLiteral("text"), text},
                     {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}};
    // Travels inside the JSON object, from which write() reads it back for the header.
    if (!replyTo.isEmpty())
        mail.insert(QStringLiteral("reply_to"), replyTo);
    return write(mail, to, kind, now, queuedId);
}

// Empty when there is no queue or the id is 0, the value sendMessage() reports for a mail that was
// not queued.
QString MailOutbox::state(qint64 queuedId, QString *lastError) const
{
    return _queue && queuedId > 0 ? _queue->state(queuedId, lastError) : QString();
}

bool MailOutbox::sendOnce(const QString &key, const QString &to, const QString &kind,
                          const QString &subject, const QString &text, const QDateTime &now)
{
    // The keys live in the queue, so without one a repeat could not be recognised and nothing is
    // sent.
    if (!_queue)
        return false;
    QList<MailQueue::Outgoing> mails;
    // Without a sender address the list stays empty: the key is still handed to the queue, but
    // with no mail to submit.
    if (submits())
        mails.append({to, kind, mail_message::compose(_from, to, subject, text, now)});
    QString error;
    if (!_queue->enqueueOnce(key, mails, now.toMSecsSinceEpoch(), &error)) {
        // A refusal without an error text is an ordinary repeat and is not logged.
        if (!error.isEmpty())
            qCWarning(lcServerMail).noquote()
                << "mail:" << kind << "to" << to << "could not be queued:" << error;
        return false;
    }
    if (submits() && _wake)
        _wake();
    // Written only after the queue has accepted the key, so a repeat leaves no second file.
    return record(QJsonObject{{QStringLiteral("to"), to},
                              {QStringLiteral("kind"), kind},
                              {QStringLiteral("subject"), subject},
                              {QStringLiteral("text"), text},
                              {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}},
                  to, kind, now);
}

bool MailOutbox::mailedBefore(const QString &key) const
{
    return _queue && _queue->recorded(key);
}

bool MailOutbox::write(const QJsonObject &mail, const QString &to, const QString &kind,
                       const QDateTime &now, qint64 *queuedId)
{
    // Cleared first, so that each early return below leaves the caller with 0.
    if (queuedId)
        *queuedId = 0;
    // A mail whose record cannot be written is not queued either.
    if (!record(mail, to, kind, now))
        return false;
    if (!submits())
        return true;
    // Comes after the record, so a refused address still leaves its file behind although the
    // result is false.
    if (!mail_message::plausibleAddress(to)) {
        qCWarning(lcServerMail).noquote()
            << "mail:" << kind << "not queued: the address" << to << "cannot be mailed";
        return false;
    }
    // Subject, text and reply address come from the recorded object, so file and mail agree; a
    // missing "reply_to" reads as an empty string, which compose() leaves out.
    const QByteArray message =
        mail_message::compose(_from, to, mail.value(QStringLiteral("subject")).toString(),
                              mail.value(QStringLiteral("text")).toString(), now,
                              mail.value(QStringLiteral("reply_to")).toString());
    const qint64 id = _queue->enqueue({to, kind, message}, now.toMSecsSinceEpoch());
    // An id of 0 means that the queue did not take the mail, so the sender is not woken.
    if (id == 0)
        return false;
    if (queuedId)
        *queuedId = id;
    if (_wake)
        _wake();
    return true;
}

bool MailOutbox::record(const QJsonObject &mail, const QString &to, const QString &kind,
                        const QDateTime &now)
{
    // The padded sequence, 000007 for the seventh mail, keeps two files of the same millisecond
    // apart.
    const QString name = QStringLiteral("%1-%2-%3.json")
                             .arg(now.toString(QStringLiteral("yyyyMMddTHHmmsszzz")))
                             .arg(++_sequence, 6, 10, QLatin1Char('0'))
                             .arg(kind);
    QFile file(QDir(_dir).filePath(name));
    // NewOnly makes the open fail rather than overwrite an existing record, and the owner-only
    // permissions are given as the file is created, not afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(QJsonDocument(mail).toJson()) < 0) {
        qCWarning(lcServerAccounts).noquote()
            << "mail:" << kind << "to" << to << "could not be written to" << _dir;
        return false;
    }
    qCInfo(lcServerAccounts).noquote() << "mail:" << kind << "to" << to << "->" << file.fileName();
    return true;
}

} // namespace wexo::server
