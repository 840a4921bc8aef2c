#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <memory>

namespace wexo::server {

class AdminDashboard;
class AuthService;
class FunctionStore;
class HostedConsole;
class MailOutbox;

// The server functions under /functions/v1/<name>: those that reach a user's own servers, the
// Google and Microsoft 365 connections, the feedback identity and the administrator's console.
class ServerFunctions
{
public:
    // baseUrl: where this server answers; the providers' return addresses lie below it unless
    // a public address is configured.
    ServerFunctions(FunctionStore &store, const ServerOptions &options, const QString &baseUrl,
                    AuthService &auth, MailOutbox &outbox);
    // Beside a hosted project, where every row is the project's: the console reaches the
    // platform's services through the hosted console, and mails through the outbox when the
    // server has one.
    ServerFunctions(FunctionStore &store, const ServerOptions &options, const QString &baseUrl,
                    HostedConsole &console, MailOutbox *outbox);
    ~ServerFunctions();

    // Throws ApiError for a request that is no function call at all (unknown name, bad JSON).
    ApiReply handle(const ApiRequest &request, const Caller &caller, const QString &name);

    // The providers' returns, which a browser opens without any key: the state names the user.
    static bool isCallback(const QString &name);
    ApiReply callback(const ApiRequest &request, const QString &name);

private:
    QString redirectUri(const QString &callback) const;

    FunctionStore &_store;
    const ServerOptions &_options;
    QString _baseUrl;
    std::unique_ptr<AdminDashboard> _dashboard;
};

} // namespace wexo::server
