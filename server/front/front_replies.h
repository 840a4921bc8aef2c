#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"

#include <QString>

// The answers both fronts make themselves, without a worker.
namespace wexo::server::front_replies {

// A request the front could not read; status: 400, or what the refusal calls for (431, 501,
// 505).
ApiReply badRequest(const QString &message, int status = 400);
// All places for large bodies are taken: try again shortly.
ApiReply busy(const ApiRequest &request);
ApiReply unavailable();

} // namespace wexo::server::front_replies
