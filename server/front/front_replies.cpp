/*
 * Builds the fronts' own refusals as REST-style JSON errors, so a client can parse them like a
 * worker's.
 */
#include "front/front_replies.h"

#include "api/api_error.h"
#include "front/server_core.h"

namespace wexo::server::front_replies {

ApiReply badRequest(const QString &message, int status)
{
    return ApiReply::json(status,
                          ApiError::rest(status, QStringLiteral("PGRST100"), message).restBody());
}

ApiReply busy(const ApiRequest &request)
{
    ApiReply reply = ServerCore::render(
        request, ApiError::rest(503, QStringLiteral("PGRST001"),
                                QStringLiteral("too many uploads at once, try again shortly")));
    // A plain number in this header means seconds to wait.
    reply.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("5")));
    return reply;
}

// Shares its status and code with busy(), but carries no Retry-After, as the server is stopping.
ApiReply unavailable()
{
    return ApiReply::json(
        503, ApiError::rest(503, QStringLiteral("PGRST001"), QStringLiteral("server stopping"))
                 .restBody());
}

} // namespace wexo::server::front_replies
