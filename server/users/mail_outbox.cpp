/*
 * Turns each message into a JSON object and stores it as a new file in the outbox folder, with a
 * log line for success or failure. Both public senders only assemble the fields; the shared writer
 * picks the file name, creates the file and reports the outcome.
 */
#include "users/mail_outbox.h"

#include "log/server_log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <utility>

namespace wexo::server {

MailOutbox::MailOutbox(QString dir)
    : _dir(std::move(dir))
{
    QDir().mkpath(_dir);
}

// The outcome of the write is dropped here, so a caller learns of a failed mail only through the
// log; sendMessage() passes it on.
void MailOutbox::send(const QString &to, const QString &kind, const QString &link,
                      const QDateTime &now)
{
    static const QHash<QString, QString> subjects{
        {QStringLiteral("signup"), QStringLiteral("Confirm your sign-up")},
        {QStringLiteral("recovery"), QStringLiteral("Reset your password")},
        {QStringLiteral("email_change"), QStringLiteral("Confirm your new e-mail address")}};
    // A kind missing from the table becomes its own subject.
    const QString subject = subjects.value(kind, kind);
    const QJsonObject mail{{QStringLiteral("to"), to},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("subject"), subject},
                           {QStringLiteral("link"), link},
                           {QStringLiteral("text"), subject + QStringLiteral(": ") + link},
                           {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}};
    write(mail, to, kind, now);
}

bool MailOutbox::sendMessage(const QString &to, const QString &subject, const QString &text,
                             const QDateTime &now)
{
    const QString kind = QStringLiteral("admin");
    return write(QJsonObject{{QStringLiteral("to"), to},
                             {QStringLiteral("kind"), kind},
                             {QStringLiteral("subject"), subject},
                             {QStringLiteral("text"), text},
                             {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}},
                 to, kind, now);
}

bool MailOutbox::write(const QJsonObject &mail, const QString &to, const QString &kind,
                       const QDateTime &now)
{
    // The time in milliseconds sorts the files, and the atomic increment gives threads in the same
    // millisecond different numbers. The counter starts again with each object: its first sign-up
    // mail ends in "-000001-signup.json", and the time tells it from one of an earlier run.
    const QString name = QStringLiteral("%1-%2-%3.json")
                             .arg(now.toString(QStringLiteral("yyyyMMddTHHmmsszzz")))
                             .arg(++_sequence, 6, 10, QLatin1Char('0'))
                             .arg(kind);
    // NewOnly makes the open fail if the name exists, so an earlier message is not overwritten.
    QFile file(QDir(_dir).filePath(name));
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
