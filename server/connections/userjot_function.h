#pragma once

#include "api/api_reply.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class FunctionStore;

// "userjot" "identify": a short-lived HS256 token that tells the feedback service who the
// signed-in user is, signed with the project's secret.
namespace userjot_function {

constexpr int tokenSeconds = 3600;

ApiReply identify(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                  const QJsonObject &body);

} // namespace userjot_function

} // namespace wexo::server
