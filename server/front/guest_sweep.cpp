/*
 * Deletes guests past their lifetime through a FunctionStore, either a local one over its own
 * connection or the one a hosted link provides. open() or openHosted() must succeed first, as it
 * sets the store run() works on. The options are kept by pointer and must outlive this object.
 */
#include "front/guest_sweep.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "dashboard/dashboard_figures.h"
#include "front/hosted_link.h"
#include "functions/sqlite_function_store.h"
#include "log/server_log.h"
#include "sql/database.h"

#include <QtDebug>

#include <exception>

namespace wexo::server {

GuestSweep::GuestSweep() = default;

GuestSweep::~GuestSweep()
{
    // The store speaks through the connection: it goes first.
    _local.reset();
}

bool GuestSweep::open(const QString &storePath, StoreWriter &writer, const ServerOptions &options,
                      QString *error)
{
    _options = &options;
    _db = std::make_unique<Database>();
    if (!_db->open(storePath, error, &writer))
        return false;
    _local = std::make_unique<SqliteFunctionStore>(*_db, options.dataDir);
    // Set only once the connection is open, so after a failed first open run() finds no store and
    // does nothing. It owns nothing: _local or _hosted does.
    _store = _local.get();
    return true;
}

bool GuestSweep::openHosted(const ServerOptions &options, QString *error)
{
    _options = &options;
    HostedLink *link = HostedLink::installed();
    if (!link) {
        *error = QStringLiteral("this program cannot serve beside a hosted project");
        return false;
    }
    _hosted = link->chores(options.hosted.conninfo, error);
    if (!_hosted)
        return false;
    _store = &_hosted->store();
    return true;
}

int GuestSweep::run()
{
    if (!_store)
        return 0;
    try {
        // The store gets a cut-off time, now less the lifetime: with a week's lifetime, a run on
        // the 15th passes the 8th.
        const int swept =
            _store->sweepGuests(_options->now().addSecs(-dashboard_figures::guestLifetimeSeconds));
        if (swept > 0)
            qCInfo(lcServerDashboard) << "deleted" << swept << "guests after their week";
        return swept;
    } catch (const ApiError &e) {
        qCWarning(lcServerDashboard).noquote() << "guest sweep failed:" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcServerDashboard) << "guest sweep failed:" << e.what();
    }
    // A failed sweep is logged and reported as no guests deleted, so the caller cannot tell it
    // from an idle one.
    return 0;
}

} // namespace wexo::server
