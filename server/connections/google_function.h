#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class FunctionStore;

// Google calendars: "google-auth-start" and its callback (authorisation code with PKCE), and
// "google-sync", which syncs one connection's chosen calendars, lists its calendars or
// disconnects it.
namespace google_function {

// Starts an attempt, or with a "ticket" in the body finishes the one the browser came back from.
ApiReply start(FunctionStore &store, const ServerOptions &options, const Caller &caller,
               const QJsonObject &body, const QString &redirectUri);
// The browser's return from Google; answers a redirect to the application with the ticket.
ApiReply callback(FunctionStore &store, const ServerOptions &options, const ApiRequest &request,
                  const QString &redirectUri);
ApiReply sync(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QJsonObject &body);

} // namespace google_function

} // namespace wexo::server
