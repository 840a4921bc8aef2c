/*
 * Takes one HTTP request to the function that serves it, after deciding who is calling. dispatch()
 * narrows step by step: path, body size, callback names, the project key, then the optional
 * bearer, whose claims fill a Caller that goes to ServerFunctions together with the request.
 * Refusals over the path or the tokens are thrown as ApiError, while an oversized body gets an
 * ordinary reply. open() has to succeed first, because the store and the functions that the other
 * methods dereference are created there.
 */
#include "hosted/hosted_worker.h"

#include "api/api_error.h"
#include "api/caller.h"
#include "front/server_core.h"
#include "functions/server_functions.h"
#include "hosted/pg_connection.h"
#include "hosted/platform_console.h"
#include "hosted/postgres_function_store.h"
#include "users/jwt_signer.h"

#include <QUuid>

namespace wexo::server {

namespace {

ApiError hostedRefusal(const QString &code, const QString &message)
{
    return ApiError::rest(401, code, message);
}

} // namespace

HostedWorker::HostedWorker(ServerCore &core)
    : _core(core)
{}

HostedWorker::~HostedWorker() = default;

// Builds from the bottom up: the console and the store work on the connection, and the functions
// use both. The members are declared in this same order, so destruction runs backwards and the
// connection goes last. When connecting fails, the store and functions stay null and must not be
// used.
bool HostedWorker::open(QString *error)
{
    _db = std::make_unique<PgConnection>();
    if (!_db->open(_core.options().hosted.conninfo, error))
        return false;
    _store = std::make_unique<PostgresFunctionStore>(*_db);
    _console = std::make_unique<PlatformConsole>(*_db, _core.options());
    _functions =
        std::make_unique<ServerFunctions>(*_store, _core.options(), _core.baseUrl(), *_console,
                                          _core.hasOutbox() ? &_core.outbox() : nullptr);
    return true;
}

FunctionStore &HostedWorker::store()
{
    return *_store;
}

ApiReply HostedWorker::dispatch(const ApiRequest &request)
{
    static const QLatin1String prefix("/functions/v1/");
    if (!request.path.startsWith(prefix))
        throw ApiError::rest(404, QStringLiteral("PGRST125"),
                             QStringLiteral("only the server functions are served here"));
    if (request.body.size() > _core.bodyLimit(request.path))
        return _core.tooLarge(request);
    const QString name = request.path.mid(prefix.size());
    // Callbacks branch off before either token is read, so callback() gets no Caller and cannot
    // count on a key having been checked.
    if (ServerFunctions::isCallback(name))
        return _functions->callback(request, name);

    // The project's key: a token of the "anon" role signed with the project's secret.
    const QDateTime now = _core.options().now();
    const QByteArray apiKey = request.header("apikey");
    if (apiKey.isEmpty())
        throw hostedRefusal(QStringLiteral("PGRST301"),
                            QStringLiteral("No API key found in request"));
    const auto key = _core.signer().verify(QString::fromLatin1(apiKey), now);
    // The signature alone is not enough: a validly signed token with another role, such as
    // "authenticated", is refused as a key too.
    if (!key || key->value(u"role").toString() != QLatin1String("anon"))
        throw hostedRefusal(QStringLiteral("PGRST301"), QStringLiteral("Invalid API key"));

    Caller caller;
    const QByteArray authorization = request.header("authorization");
    // Without this header the Caller keeps its defaults and the request goes on as not signed in.
    // A bearer of the "anon" role ends the same way, since no branch below fills the Caller for
    // it.
    if (!authorization.isEmpty()) {
        if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer "))
            throw hostedRefusal(QStringLiteral("PGRST301"),
                                QStringLiteral("Authorization must be a Bearer token"));
        JwtSigner::Failure failure = JwtSigner::Failure::None;
        const auto claims = _core.signer().verify(
            QString::fromLatin1(authorization.mid(7).trimmed()), now, &failure);
        // Expiry is told apart from other failures so that the client gets a code of its own,
        // PGRST303 instead of PGRST301.
        if (!claims && failure == JwtSigner::Failure::Expired)
            throw hostedRefusal(QStringLiteral("PGRST303"), QStringLiteral("JWT expired"));
        if (!claims)
            throw hostedRefusal(QStringLiteral("PGRST301"),
                                QStringLiteral("invalid JWT: unable to parse or verify signature"));
        const QString role = claims->value(u"role").toString();
        // The service's own key would act past every row rule: never on a user's behalf.
        if (role == QLatin1String("authenticated")) {
            // Text that is no UUID parses to a null one and is refused below. Writing the parsed
            // value back gives the id one spelling, lower case without braces, however the token
            // wrote it.
            const QUuid user(claims->value(u"sub").toString());
            if (user.isNull() || !claims->value(u"exp").isDouble())
                throw hostedRefusal(QStringLiteral("PGRST301"),
                                    QStringLiteral("invalid JWT: no user or no expiry"));
            caller.userId = user.toString(QUuid::WithoutBraces);
            caller.email = claims->value(u"email").toString();
            caller.sessionId = claims->value(u"session_id").toString();
            caller.isAnonymousUser = claims->value(u"is_anonymous").toBool();
        } else if (role != QLatin1String("anon")) {
            throw hostedRefusal(QStringLiteral("PGRST301"),
                                QStringLiteral("invalid JWT: the role may not call functions"));
        }
    }
    // The project's own rule names the administrator, asked as the caller.
    if (caller.signedIn() && name == QLatin1String("admin-dashboard"))
        caller.isAdmin = _store->isAdministrator(caller.userId);
    ApiReply reply = _functions->handle(request, caller, name);
    reply.outboundCaller = caller.userId;
    return reply;
}

} // namespace wexo::server
