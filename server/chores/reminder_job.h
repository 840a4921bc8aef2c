#pragma once

#include "outbox/reminder_mail.h"
#include "outbox/reminder_schedule.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

namespace wexo::server {

class Database;
class MailOutbox;
class HostedChores;
struct ServerOptions;
struct StoreWriter;

// Mails the reminders and overdue digests that are due, each once, through the outbox; run by
// the server every minute on its own thread with a connection of its own: to the local store
// (opened for each run), or to the hosted project's database beside which the functions run.
class ReminderJob
{
public:
    ReminderJob(const ServerOptions &options, MailOutbox &outbox);
    ~ReminderJob();

    bool open(const QString &storePath, StoreWriter &writer, QString *error);
    // Reads through the connection of the server's other periodic work, on the same thread.
    void openHosted(HostedChores &shared) { _hosted = &shared; }
    // How many reminders and digests went out.
    int run();

    // The owners with their open tasks with a deadline, as the store holds them.
    static QList<ReminderOwner> ownersOf(Database &db);
    // The owners in rows of the columns both stores answer.
    static QList<ReminderOwner> ownersOf(const QList<QVariantList> &rows);

private:
    const ServerOptions &_options;
    MailOutbox &_outbox;
    QString _storePath;
    StoreWriter *_writer = nullptr;
    HostedChores *_hosted = nullptr;
};

} // namespace wexo::server
