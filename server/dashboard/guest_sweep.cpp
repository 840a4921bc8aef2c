/*
 * Deletes the guest accounts whose lifetime has run out. open() comes first and gives the sweep a
 * Database of its own, attached to the writer passed in; run() then finds and deletes all due
 * guests in one transaction.
 */
#include "dashboard/guest_sweep.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "catalogue/rpc_support.h"
#include "dashboard/dashboard_figures.h"
#include "log/server_log.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QSqlQuery>
#include <QtDebug>

#include <exception>

namespace wexo::server {

GuestSweep::GuestSweep() = default;
GuestSweep::~GuestSweep() = default;

bool GuestSweep::open(const QString &storePath, StoreWriter &writer, const ServerOptions &options,
                      QString *error)
{
    // Only the address is kept, so the options must outlive this object.
    _options = &options;
    _db = std::make_unique<Database>();
    return _db->open(storePath, error, &writer);
}

int GuestSweep::run()
{
    if (!_db)
        return 0;
    const ServerOptions &options = *_options;
    // A guest exactly seven days old is already due, matching the delete_at the console shows.
    const QString due =
        value_codec::timestampText(options.now().addSecs(-dashboard_figures::guestLifetimeSeconds));
    try {
        Transaction tx(*_db);
        QSqlQuery q = _db->exec(
            QStringLiteral("SELECT id FROM auth_users WHERE is_anonymous AND created_at <= ?"),
            {due});
        // The ids are gathered before the first deletion, so the query is not stepped through
        // while its table changes.
        QStringList guests;
        while (q.next())
            guests.append(q.value(0).toString());
        for (const QString &id : guests)
            rpc_support::deleteAccount(*_db, options.dataDir, id);
        tx.commit();
        if (!guests.isEmpty())
            qCInfo(lcServerDashboard) << "deleted" << guests.size() << "guests after their week";
        return int(guests.size());
    } catch (const ApiError &e) {
        qCWarning(lcServerDashboard).noquote() << "guest sweep failed:" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcServerDashboard) << "guest sweep failed:" << e.what();
    }
    // A failed sweep returns 0 just like one with nothing due; only the log tells them apart.
    return 0;
}

} // namespace wexo::server
