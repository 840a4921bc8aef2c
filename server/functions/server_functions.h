#pragma once

#include "accounts/caller.h"
#include "front/api_reply.h"
#include "front/api_request.h"
#include "front/server_options.h"

namespace wexo::server {

class Database;

// The server functions under /functions/v1/<name> that reach a user's own servers.
class ServerFunctions
{
public:
    ServerFunctions(Database &db, const ServerOptions &options);

    // Throws ApiError for a request that is no function call at all (unknown name, bad JSON).
    ApiReply handle(const ApiRequest &request, const Caller &caller, const QString &name);

private:
    Database &_db;
    const ServerOptions &_options;
};

} // namespace wexo::server
