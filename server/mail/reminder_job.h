#pragma once

#include "mail/reminder_mail.h"
#include "mail/reminder_schedule.h"

#include <QList>

#include <functional>
#include <memory>

namespace wexo::server {

class Database;
class MailOutbox;
class PgConnection;
struct ServerOptions;
struct StoreWriter;

// Mails the reminders and overdue digests that are due, each once, through the outbox; run by
// the server every minute on its own thread with a connection of its own: to the local store,
// or to the hosted project's database beside which the functions run.
class ReminderJob
{
public:
    ReminderJob(const ServerOptions &options, MailOutbox &outbox);
    ~ReminderJob();

    bool open(const QString &storePath, StoreWriter &writer, QString *error);
    bool openHosted(QString *error);
    // How many reminders and digests went out.
    int run();

    // The owners with their open tasks with a deadline, as the store holds them.
    static QList<ReminderOwner> ownersOf(Database &db);
    static QList<ReminderOwner> ownersOf(PgConnection &pg);

private:
    const ServerOptions &_options;
    MailOutbox &_outbox;
    std::unique_ptr<Database> _db;
    std::unique_ptr<PgConnection> _pg;
};

} // namespace wexo::server
