#pragma once

#include "front/hosted_link.h"

#include <memory>

namespace wexo::server {

class PgConnection;
class PlatformConsole;
class PostgresFunctionStore;
class ServerCore;
class ServerFunctions;

// One serving thread of the functions-only mode: its own connection to the hosted database
// and the functions over it. Only /functions/v1/* is served; the key and the bearer are the
// platform's own tokens, verified with its secret. Made, used and destroyed on one thread.
class HostedWorker : public HostedThread
{
public:
    explicit HostedWorker(ServerCore &core);
    ~HostedWorker() override;

    bool open(QString *error) override;
    ApiReply dispatch(const ApiRequest &request) override;
    FunctionStore &store() override;

private:
    ServerCore &_core;
    std::unique_ptr<PgConnection> _db;
    std::unique_ptr<PostgresFunctionStore> _store;
    std::unique_ptr<PlatformConsole> _console;
    std::unique_ptr<ServerFunctions> _functions;
};

} // namespace wexo::server
