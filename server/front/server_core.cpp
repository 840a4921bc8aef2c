#include "front/server_core.h"

#include "accounts/account_vault.h"
#include "accounts/auth_service.h"
#include "accounts/jwt_signer.h"
#include "accounts/server_secrets.h"
#include "accounts/session_issuer.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/server_catalogue.h"
#include "front/api_error.h"
#include "rest/data_api.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "storage/file_store.h"
#include "storage/storage_api.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <exception>
#include <sodium.h>

namespace wexo::server {

namespace {

ApiError unauthorized(const QString &authCode, const QString &restCode, const QString &message,
                      bool auth, int status = 401)
{
    return auth ? ApiError::auth(status, authCode, message)
                : ApiError::rest(status, restCode, message);
}

} // namespace

ServerCore::ServerCore(ServerOptions options)
    : _options(std::move(options))
{}

ServerCore::~ServerCore() = default;

bool ServerCore::open(QString *error)
{
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium failed to start");
        return false;
    }
    if (_options.dataDir.isEmpty() || !QDir().mkpath(_options.dataDir)) {
        *error = QStringLiteral("cannot use the data folder \"%1\"").arg(_options.dataDir);
        return false;
    }
    // The store (password hashes, mail, boards), the files and the outbox's sign-in links are
    // the server's user's alone, whatever the folder allowed before.
    if (!QFile::setPermissions(_options.dataDir,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot make the data folder \"%1\" private").arg(_options.dataDir);
        return false;
    }
    ServerSecrets secrets;
    if (!secrets.open(_options.dataDir, error) || !AccountVault::ensureKey(_options.dataDir, error))
        return false;
    _signer = std::make_unique<JwtSigner>(secrets.jwtKey());
    _db = std::make_unique<Database>();
    if (!_db->open(QDir(_options.dataDir).filePath(QStringLiteral("wexo.sqlite3")), error))
        return false;
    _schema = std::make_unique<Schema>();
    _rpc = std::make_unique<RpcRegistry>();
    buildCatalogue(*_schema, *_rpc);
    if (!_db->migrate(_schema->migrations(), error) || !_schema->verify(*_db, error))
        return false;
    _sessions = std::make_unique<SessionIssuer>(*_db, *_signer, _options);
    _auth = std::make_unique<AuthService>(
        *_db, *_sessions, _options, QDir(_options.dataDir).filePath(QStringLiteral("outbox")));
    _data = std::make_unique<DataApi>(*_db, *_schema, *_rpc, _options);
    _storage = std::make_unique<StorageApi>(*_db, *_signer, _options);
    return true;
}

void ServerCore::setBaseUrl(const QString &baseUrl)
{
    _auth->setBaseUrl(baseUrl);
}

QString ServerCore::anonKey() const
{
    return _sessions->anonKey();
}

ApiReply ServerCore::handle(const ApiRequest &request)
{
    const Domain domain =
        request.path.startsWith(QLatin1String("/auth/v1/")) ? Domain::Auth : Domain::Rest;
    try {
        return dispatch(request, domain);
    } catch (const ApiError &e) {
        if (domain == Domain::Auth) {
            const bool versioned = request.header("x-supabase-api-version") >= "2024-01-01";
            ApiReply reply = ApiReply::json(e.status(), e.authBody(versioned));
            // A client reads the versioned error shape only from an answer that names it.
            if (versioned)
                reply.headers.append(
                    qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
            return reply;
        }
        return ApiReply::json(e.status(), e.restBody());
    } catch (const std::exception &e) {
        qWarning() << "request failed:" << e.what();
        return ApiReply::json(
            500, ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("internal error"))
                     .restBody());
    }
}

ApiReply ServerCore::dispatch(const ApiRequest &request, Domain domain)
{
    const bool auth = domain == Domain::Auth;
    // Files may be larger than other requests; storage checks its own limits.
    const bool storage = request.path.startsWith(QLatin1String("/storage/v1/"));
    const qint64 bodyLimit = storage ? std::max(_options.maxBodyBytes, FileStore::maxObjectBytes)
                                     : _options.maxBodyBytes;
    if (request.body.size() > bodyLimit)
        throw unauthorized(QStringLiteral("request_too_large"), QStringLiteral("PGRST413"),
                           QStringLiteral("Request body larger than %1 bytes").arg(bodyLimit), auth,
                           413);
    const bool rest = request.path.startsWith(QLatin1String("/rest/v1/"));
    if (!auth && !rest && !storage)
        throw ApiError::rest(404, QStringLiteral("PGRST125"),
                             QStringLiteral("no route matched %1").arg(request.path.left(120)));
    const QString path = request.path.mid(storage ? 12 : 9);
    // A signed address is opened without keys, by whoever holds it.
    if (storage && StorageApi::isSignedDownload(request))
        return _storage->handle(request, Caller{}, path);
    // The mailed link is opened without keys, like the hosted service's.
    if (auth && path == QLatin1String("verify"))
        return _auth->handle(request, Caller{}, path);

    Caller apiKeyCaller;
    const QByteArray apiKey = request.header("apikey");
    if (apiKey.isEmpty())
        throw unauthorized(QStringLiteral("no_api_key"), QStringLiteral("PGRST301"),
                           QStringLiteral("No API key found in request"), auth);
    if (_sessions->check(QString::fromLatin1(apiKey), &apiKeyCaller) !=
        SessionIssuer::BearerState::AnonKey)
        throw unauthorized(QStringLiteral("invalid_api_key"), QStringLiteral("PGRST301"),
                           QStringLiteral("Invalid API key"), auth);

    Caller caller;
    const QByteArray authorization = request.header("authorization");
    if (!authorization.isEmpty()) {
        if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer "))
            throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST301"),
                               QStringLiteral("Authorization must be a Bearer token"), auth);
        switch (_sessions->check(QString::fromLatin1(authorization.mid(7).trimmed()), &caller)) {
        case SessionIssuer::BearerState::User:
        case SessionIssuer::BearerState::AnonKey:
            break;
        case SessionIssuer::BearerState::Expired:
            throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST303"),
                               QStringLiteral("JWT expired"), auth, auth ? 403 : 401);
        case SessionIssuer::BearerState::SessionEnded:
            throw unauthorized(
                QStringLiteral("session_not_found"), QStringLiteral("PGRST303"),
                QStringLiteral("Session from session_id claim in JWT does not exist"), auth,
                auth ? 403 : 401);
        case SessionIssuer::BearerState::Malformed:
        case SessionIssuer::BearerState::BadSignature:
            throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST301"),
                               QStringLiteral("invalid JWT: unable to parse or verify signature"),
                               auth, auth ? 403 : 401);
        }
    }
    if (auth)
        return _auth->handle(request, caller, path);
    if (storage)
        return _storage->handle(request, caller, path);
    return _data->handle(request, caller, path);
}

} // namespace wexo::server
