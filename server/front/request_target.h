#pragma once

#include "api/api_request.h"

#include <QByteArray>

namespace wexo::server::request_target {

// Fills the request's path and query from a request target as sent ("/rest/v1/x?a=b"), the way
// the platform reads it: percent-escapes decoded, and in the query a '+' read as a blank, as
// HTML forms and URLSearchParams write one. False for a target that is no absolute path.
bool decode(const QByteArray &target, ApiRequest &request);

} // namespace wexo::server::request_target
