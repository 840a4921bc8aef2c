#pragma once

#include "api/function_store.h"

namespace wexo::server {

class PgConnection;

// What a hosted project's statements work on: the connection to its PostgreSQL.
struct HostedRows
{
    PgConnection &db;
};

// The functions' rows in a hosted project's PostgreSQL, each read and write made as the
// signed-in user under the project's row rules. Secrets come from the platform's vault through
// the one procedure only the service role may call, for accounts the user can reach.
class PostgresFunctionStore final : public FunctionStoreOn<HostedRows>
{
public:
    explicit PostgresFunctionStore(PgConnection &db);
    ~PostgresFunctionStore() override;

    // Whether the user is the administrator by the project's own rule (the confirmed address
    // configured as the administrator's).
    bool isAdministrator(const QString &userId);
};

} // namespace wexo::server
