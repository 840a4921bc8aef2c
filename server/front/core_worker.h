#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"

#include <functional>
#include <memory>

namespace wexo::server {

class AuthService;
class DataApi;
class Database;
class FunctionStore;
class HostedThread;
class RpcRegistry;
class Schema;
class ServerCore;
class ServerFunctions;
class SessionIssuer;
class StorageApi;

// One serving thread's share of the backend: its own connection to the store and the services
// over it. Request in, answer out: it checks keys and bearer, routes to sign-in, files or the
// data API, and turns every refusal into the platform's JSON error. Made, used and destroyed
// on one thread.
class CoreWorker
{
public:
    explicit CoreWorker(ServerCore &core);
    ~CoreWorker();

    bool open(QString *error);
    ApiReply handle(const ApiRequest &request);
    // Makes the answer of deferred work with this thread's store.
    ApiReply finish(const ApiRequest &request,
                    const std::function<ApiReply(FunctionStore &)> &finish);

private:
    enum class Domain { Rest, Auth };
    ApiReply guarded(const ApiRequest &request, const std::function<ApiReply()> &work);
    ApiReply dispatch(const ApiRequest &request, Domain domain);

    ServerCore &_core;
    std::unique_ptr<Database> _db;
    std::unique_ptr<Schema> _schema;
    std::unique_ptr<RpcRegistry> _rpc;
    std::unique_ptr<SessionIssuer> _sessions;
    std::unique_ptr<AuthService> _auth;
    std::unique_ptr<DataApi> _data;
    std::unique_ptr<StorageApi> _storage;
    std::unique_ptr<FunctionStore> _functionStore;
    std::unique_ptr<ServerFunctions> _functions;
    // The functions-only mode, beside a hosted project, instead of all of the above.
    std::unique_ptr<HostedThread> _hosted;
};

} // namespace wexo::server
