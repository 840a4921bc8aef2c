#pragma once

#include "front/api_reply.h"
#include "front/api_request.h"
#include "front/server_options.h"

#include <memory>

namespace wexo::server {

class AuthService;
class DataApi;
class Database;
class JwtSigner;
class RpcRegistry;
class Schema;
class SessionIssuer;
class StorageApi;

// The whole backend behind one call: request in, answer out. It checks size, keys and bearer,
// routes to sign-in or the data API, and turns every refusal into the platform's JSON error.
// Lives on one thread; not thread-safe.
class ServerCore
{
public:
    explicit ServerCore(ServerOptions options);
    ~ServerCore();

    // Opens the data folder, secrets and store, runs migrations; false with a message on failure.
    bool open(QString *error);
    void setBaseUrl(const QString &baseUrl);

    ApiReply handle(const ApiRequest &request);
    QString anonKey() const;
    const ServerOptions &options() const { return _options; }

private:
    enum class Domain { Rest, Auth };
    ApiReply dispatch(const ApiRequest &request, Domain domain);

    ServerOptions _options;
    std::unique_ptr<Database> _db;
    std::unique_ptr<JwtSigner> _signer;
    std::unique_ptr<Schema> _schema;
    std::unique_ptr<RpcRegistry> _rpc;
    std::unique_ptr<SessionIssuer> _sessions;
    std::unique_ptr<AuthService> _auth;
    std::unique_ptr<DataApi> _data;
    std::unique_ptr<StorageApi> _storage;
};

} // namespace wexo::server
