#pragma once

#include "api/function_store.h"

namespace wexo::server {

// What the local backend's statements work on: its own database, and the folder of the vault
// key that seals the secrets.
struct LocalRows
{
    Database &db;
    QString dataDir;
};

// The functions' rows in the local backend's own store; the caller's reach is the user id every
// statement names, and the secrets are sealed with the server's vault key.
class SqliteFunctionStore final : public FunctionStoreOn<LocalRows>
{
public:
    SqliteFunctionStore(Database &db, QString dataDir);
    ~SqliteFunctionStore() override;
};

} // namespace wexo::server
