#pragma once

#include "api/api_reply.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class FunctionStore;

// "caldav-proxy": "test" checks a typed address and login by discovering its calendars;
// "fetch_events" reads the events of a stored account in a window, with its vault password.
namespace caldav_function {

constexpr int maxWindowDays = 400;

// Reads what it needs from the store now; the talk with the calendar server is deferred.
ApiReply prepare(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                 const QJsonObject &body);

} // namespace caldav_function

} // namespace wexo::server
