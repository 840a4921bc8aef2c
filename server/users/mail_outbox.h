#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>

namespace wexo::server {

// Mail the server would send. There is no mail server, so each message becomes one JSON file
// (owner-only) in <data>/outbox and one log line naming the file; the link stays in the file.
// Shared by the threads that serve requests; the sequence keeps their file names apart.
class MailOutbox
{
public:
    explicit MailOutbox(QString dir);

    // kind: "signup", "recovery" or "email_change".
    void send(const QString &to, const QString &kind, const QString &link, const QDateTime &now);
    // A message the administrator wrote (kind "admin"); false when it could not be written.
    bool sendMessage(const QString &to, const QString &subject, const QString &text,
                     const QDateTime &now);
    const QString &dir() const { return _dir; }

private:
    bool write(const QJsonObject &mail, const QString &to, const QString &kind,
               const QDateTime &now);

    QString _dir;
    std::atomic<int> _sequence = 0;
};

} // namespace wexo::server
