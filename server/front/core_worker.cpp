/*
 * Answers requests on one serving thread, either with its own services over one store connection
 * or, beside a hosted project, through a HostedThread alone. open() must succeed before handle()
 * or finish(), because it makes the objects they dereference. Both run their work inside
 * guarded(), which turns exceptions into replies. In the local mode dispatch() checks size and
 * route, serves the routes that need no keys, then works out the caller and hands the request to
 * one service.
 */
#include "front/core_worker.h"

#include "api/api_error.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/server_catalogue.h"
#include "front/hosted_link.h"
#include "front/request_keys.h"
#include "front/server_core.h"
#include "functions/server_functions.h"
#include "functions/sqlite_function_store.h"
#include "log/server_log.h"
#include "rest/data_api.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "storage/storage_api.h"
#include "users/auth_service.h"
#include "users/jwt_signer.h"
#include "users/session_issuer.h"

#include <QtDebug>

#include <exception>

namespace wexo::server {

CoreWorker::CoreWorker(ServerCore &core)
    : _core(core)
{}

// Defined here because deleting the unique_ptr members needs their complete types, which the
// header only declares. Members go in reverse order, so the services are destroyed before the
// database they were given.
CoreWorker::~CoreWorker() = default;

bool CoreWorker::open(QString *error)
{
    const ServerOptions &options = _core.options();
    if (options.hosted.enabled()) {
        // The core opened only with a link installed.
        _hosted = HostedLink::installed()->thread(_core);
        return _hosted->open(error);
    }
    // The order below follows dependence: each service takes references to objects made before it,
    // so the connection must be open first and the sessions must exist before the sign-in service.
    _db = std::make_unique<Database>();
    if (!_db->open(_core.storePath(), error, &_core.writer()))
        return false;
    // Each thread has its own catalogue; the scored boards are the store's, shared by all.
    _schema = std::make_unique<Schema>();
    _rpc = std::make_unique<RpcRegistry>();
    buildCatalogue(*_schema, *_rpc, _core.scoredBoards());
    _sessions = std::make_unique<SessionIssuer>(*_db, _core.signer(), options);
    _auth = std::make_unique<AuthService>(*_db, *_sessions, options, _core.limiter(),
                                          _core.guestSignUps(), _core.outbox());
    _auth->setBaseUrl(_core.baseUrl());
    _data = std::make_unique<DataApi>(*_db, *_schema, *_rpc, options);
    _storage = std::make_unique<StorageApi>(*_db, _core.signer(), options);
    _functionStore = std::make_unique<SqliteFunctionStore>(*_db, options.dataDir);
    _functions = std::make_unique<ServerFunctions>(*_functionStore, options, _core.baseUrl(),
                                                   *_auth, _core.outbox());
    return true;
}

ApiReply CoreWorker::handle(const ApiRequest &request)
{
    // In this mode open() returned before making the local services, so the request must not reach
    // dispatch().
    if (_hosted)
        return guarded(request, [&] { return _hosted->dispatch(request); });
    const Domain domain =
        request.path.startsWith(QLatin1String("/auth/v1/")) ? Domain::Auth : Domain::Rest;
    return guarded(request, [&] { return dispatch(request, domain); });
}

ApiReply CoreWorker::finish(const ApiRequest &request,
                            const std::function<ApiReply(FunctionStore &)> &finish)
{
    // Takes whichever store open() made; the other pointer is null.
    FunctionStore &store = _hosted ? _hosted->store() : *_functionStore;
    return guarded(request, [&] { return finish(store); });
}

ApiReply CoreWorker::guarded(const ApiRequest &request, const std::function<ApiReply()> &work)
{
    try {
        return work();
    } catch (const ApiError &e) {
        return ServerCore::render(request, e);
    } catch (const std::exception &e) {
        // The exception's text goes only to the log; the client gets a general 500.
        qCWarning(lcServerFront) << "request failed:" << e.what();
        return ApiReply::json(
            500, ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("internal error"))
                     .restBody());
    }
}

ApiReply CoreWorker::dispatch(const ApiRequest &request, Domain domain)
{
    const bool auth = domain == Domain::Auth;
    const bool storage = request.path.startsWith(QLatin1String("/storage/v1/"));
    // Comes before routing and keys, so an oversized body is refused without reaching a service.
    if (request.body.size() > _core.bodyLimit(request.path))
        return _core.tooLarge(request);
    const bool rest = request.path.startsWith(QLatin1String("/rest/v1/"));
    const bool functions = request.path.startsWith(QLatin1String("/functions/v1/"));
    // Thrown rather than returned, so guarded() renders it; the path is cut to 120 characters to
    // bound the message.
    if (!auth && !rest && !storage && !functions)
        throw ApiError::rest(404, QStringLiteral("PGRST125"),
                             QStringLiteral("no route matched %1").arg(request.path.left(120)));
    // Cuts off the prefix by its length: 14 for "/functions/v1/", 12 for "/storage/v1/", 9 for
    // "/auth/v1/" and "/rest/v1/". "/auth/v1/verify" becomes "verify".
    const QString path = request.path.mid(functions ? 14 : storage ? 12 : 9);
    // A signed address is opened without keys, by whoever holds it.
    if (storage && (StorageApi::isSignedDownload(request) || StorageApi::isPublicDownload(request)))
        return _storage->handle(request, Caller{}, path);
    // The mailed link is opened without keys, like the hosted service's.
    if (auth && path == QLatin1String("verify"))
        return _auth->handle(request, Caller{}, path);
    // So is a provider's return to this server: the browser carries no keys.
    if (functions && ServerFunctions::isCallback(path))
        return _functions->callback(request, path);

    // Must stay below the routes served without keys. The lambda lets a token be checked by this
    // thread's own SessionIssuer.
    const Caller caller = request_keys::callerOf(
        request, auth, _core.options().serviceKey,
        [this](const QString &token, Caller *into) { return _sessions->check(token, into); });
    if (auth)
        return _auth->handle(request, caller, path);
    if (storage)
        return _storage->handle(request, caller, path);
    if (functions) {
        ApiReply reply = _functions->handle(request, caller, path);
        // Only this route notes the calling user on the reply; callback() above returns without
        // one.
        reply.outboundCaller = caller.userId;
        return reply;
    }
    // Only "/rest/v1/" is left here, as unknown prefixes were refused above.
    return _data->handle(request, caller, path);
}

} // namespace wexo::server
