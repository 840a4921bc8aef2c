#pragma once

#include "client/function_response.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class BackendClient;

namespace edge_invoke {

// Calls the server function `name` with a POST, carrying the client's headers and "x-region".
// With a body, it is sent as JSON; without one nothing is sent. Throws EdgeFunctionError (fetch,
// status or relay) and, for a success whose JSON does not decode, BackendError; catching is left
// to each caller.
QCoro::Task<FunctionResponse> invokeEdgeFunction(BackendClient &client, QString name,
                                                 std::optional<QJsonObject> body = std::nullopt);

} // namespace edge_invoke
