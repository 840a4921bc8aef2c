/*
 * Opens a hosted project's PostgreSQL for three uses: a probe that connects and lets the
 * connection go again, a worker built on the server core, and chores that keep one connection with
 * a function store speaking through it. Chores are handed out only once that connection is open,
 * so the store is there before the first call.
 */
#include "hosted/postgres_link.h"

#include "chores/reminder_job.h"
#include "hosted/hosted_worker.h"
#include "hosted/pg_connection.h"
#include "hosted/postgres_function_store.h"

namespace wexo::server {

namespace {

class PostgresChores : public HostedChores
{
public:
    bool open(const QString &conninfo, QString *error)
    {
        if (!_db.open(conninfo, error))
            return false;
        _store = std::make_unique<PostgresFunctionStore>(_db);
        return true;
    }

    FunctionStore &store() override { return *_store; }

    QList<ReminderOwner> reminderOwners() override
    {
        // The owners are read out of the result before the commit ends the transaction.
        PgServiceTransaction transaction(_db);
        const QList<ReminderOwner> owners = ReminderJob::ownersOf(
            _db.exec(QStringLiteral("SELECT * FROM internal.reminder_rows()")));
        transaction.commit();
        return owners;
    }

private:
    PgConnection _db;
    // Speaks through the connection: declared after it, so it goes first.
    std::unique_ptr<PostgresFunctionStore> _store;
};

} // namespace

bool PostgresLink::probe(const QString &conninfo, QString *error)
{
    PgConnection probe;
    return probe.open(conninfo, error);
}

std::unique_ptr<HostedThread> PostgresLink::thread(ServerCore &core)
{
    return std::make_unique<HostedWorker>(core);
}

std::unique_ptr<HostedChores> PostgresLink::chores(const QString &conninfo, QString *error)
{
    auto chores = std::make_unique<PostgresChores>();
    if (!chores->open(conninfo, error))
        return nullptr;
    return chores;
}

} // namespace wexo::server
