#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace wexo::server {

// The functions-only mode: the server functions beside a hosted project, over its PostgreSQL
// and verifying its access tokens. Both values come from files, never from the command line.
struct HostedOptions
{
    // A libpq connection string or URI; its login role must be granted the platform's
    // "authenticated" and "service_role" roles.
    QString conninfo;
    // The project's JWT secret, which signs its access tokens and keys (HS256).
    QByteArray jwtSecret;
    // Where the project's own auth and storage services answer (its API address). With the
    // service key it lets the console create accounts, resend confirmations and keep pictures;
    // without it those actions answer 501.
    QUrl platformUrl;
    // Connections this server holds to the project's database at most: one per request thread
    // and one for the guest sweep. A project's connection limit is shared with the platform's
    // own services, so this stays small however many cores the machine has.
    int maxConnections = 5;
    static constexpr int minConnections = 2;
    static constexpr int maxConnectionsLimit = 200;

    bool enabled() const { return !conninfo.isEmpty(); }
    bool reachesPlatform() const { return !platformUrl.isEmpty(); }
};

} // namespace wexo::server
