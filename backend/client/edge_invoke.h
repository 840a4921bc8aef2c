#pragma once

#include "client/function_response.h"
#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class BackendClient;

namespace edge_invoke {

// Calls the server function `name` with a POST, carrying the client's headers and "x-region".
// With a body, it is sent as JSON; without one nothing is sent. A failure is a fetch error (no
// answer: noResponse), a status error (a status outside 200..299) or a relay error (relayError),
// with the decoded body as details, or, for a success whose JSON does not decode, a failure with
// the success status. Nothing is logged: each caller decides.
QCoro::Task<Result<FunctionResponse>>
invokeEdgeFunction(BackendClient &client, QString name,
                   std::optional<QJsonObject> body = std::nullopt);

} // namespace edge_invoke
