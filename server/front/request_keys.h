#pragma once

#include "api/api_request.h"
#include "api/caller.h"
#include "users/session_issuer.h"

#include <functional>

namespace wexo::server::request_keys {

// Checks a bearer token or an apikey and fills in the caller it names.
using BearerCheck = std::function<SessionIssuer::BearerState(const QString &token, Caller *caller)>;

// The caller a request's apikey and bearer prove; throws the refusal (ApiError) when either does
// not hold. auth: the request goes to the sign-in service, which refuses in its own shape.
// serviceKey: the configured service key, which stands for the platform's own.
Caller callerOf(const ApiRequest &request, bool auth, const QByteArray &serviceKey,
                const BearerCheck &check);

} // namespace wexo::server::request_keys
