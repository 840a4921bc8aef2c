/*
 * Deletes guests whose lifetime has passed, through the same FunctionStore call for both kinds of
 * store. Either open or openHosted comes first; until then run has no options and returns 0. A
 * hosted connection is kept between runs and takes precedence, while the local database is opened
 * afresh for each run and closed at its end.
 */
#include "chores/guest_sweep.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "chores/hosted_chores.h"
#include "dashboard/dashboard_figures.h"
#include "functions/sqlite_function_store.h"
#include "log/server_log.h"
#include "sql/database.h"

#include <QtDebug>

#include <exception>

namespace wexo::server {

GuestSweep::GuestSweep() = default;

GuestSweep::~GuestSweep() = default;

bool GuestSweep::open(const QString &storePath, StoreWriter &writer, const ServerOptions &options,
                      QString *error)
{
    _options = &options;
    _storePath = storePath;
    _writer = &writer;
    // Tried now so that a store it cannot open stops the start; held only while a sweep runs,
    // since an hourly job need not keep a connection's schema and cache in memory.
    return Database().open(storePath, error, &writer);
}

void GuestSweep::openHosted(std::unique_ptr<HostedChores> chores, const ServerOptions &options)
{
    _options = &options;
    _hosted = std::move(chores);
}

int GuestSweep::run()
{
    if (!_options)
        return 0;
    // Declared before the function store that refers to it, so that it is destroyed after it.
    std::unique_ptr<Database> db;
    std::unique_ptr<SqliteFunctionStore> local;
    FunctionStore *store = _hosted ? &_hosted->store() : nullptr;
    if (!_hosted) {
        db = std::make_unique<Database>();
        QString error;
        if (!db->open(_storePath, &error, _writer)) {
            qCWarning(lcServerDashboard).noquote()
                << "guest sweep could not open the store:" << error;
            return 0;
        }
        local = std::make_unique<SqliteFunctionStore>(*db, _options->dataDir);
        store = local.get();
    }
    try {
        // The cutoff is the options' clock less the guest lifetime, so a replaced clock moves the
        // sweep too.
        const int swept =
            store->sweepGuests(_options->now().addSecs(-dashboard_figures::guestLifetimeSeconds));
        if (swept > 0)
            qCInfo(lcServerDashboard) << "deleted" << swept << "guests after their week";
        return swept;
    } catch (const ApiError &e) {
        // Errors are logged and end as 0, which the caller cannot tell from a run that found no
        // guests.
        qCWarning(lcServerDashboard).noquote() << "guest sweep failed:" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcServerDashboard) << "guest sweep failed:" << e.what();
    }
    return 0;
}

} // namespace wexo::server
