#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class FunctionStore;

// Microsoft 365: "m365-auth-start" and its callback, "m365-sync" (the calendar view into
// "calendar_events", the outcome on the connection row) and "m365-mail" (the newest inbox
// messages, when the mail scope was granted).
namespace m365_function {

constexpr int defaultMailLimit = 25;
constexpr int maxMailLimit = 100;

// Starts an attempt, or with a "ticket" in the body finishes the one the browser came back from.
ApiReply start(FunctionStore &store, const ServerOptions &options, const Caller &caller,
               const QJsonObject &body, const QString &redirectUri);
ApiReply callback(FunctionStore &store, const ServerOptions &options, const ApiRequest &request,
                  const QString &redirectUri);
ApiReply sync(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QString &redirectUri);
ApiReply mail(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QJsonObject &body, const QString &redirectUri);

// Microsoft's consent refusals as the one reason the client knows; other codes stay.
QString reasonOf(const QString &error, const QString &description);

} // namespace m365_function

} // namespace wexo::server
