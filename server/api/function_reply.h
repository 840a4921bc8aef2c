#pragma once

#include "api/api_reply.h"
#include "api/function_store.h"
#include "outbound/outbound_error.h"

namespace wexo::server::function_reply {

// A handled failure: status 200, so the client shows the message instead of trying on its own.
// "cause", when there is one, says why in one machine-readable word beside the message.
inline ApiReply failure(const QString &message, const QString &detail = {},
                        const QString &cause = {})
{
    QJsonObject body{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
    if (!detail.isEmpty())
        body.insert(QStringLiteral("detail"), detail.left(190));
    if (!cause.isEmpty())
        body.insert(QStringLiteral("cause"), cause);
    return ApiReply::json(200, body);
}

inline ApiReply failure(const OutboundError &error)
{
    return failure(error.message, error.detail, error.cause);
}

using Finish = std::function<ApiReply(FunctionStore &)>;

// An answer made without the store.
inline Finish answer(ApiReply reply)
{
    return [reply = std::move(reply)](FunctionStore &) { return reply; };
}

// Defers work on a remote server; its handled failures become answers.
inline ApiReply deferred(std::function<Finish()> work)
{
    ApiReply reply;
    reply.outbound = [work = std::move(work)]() -> Finish {
        try {
            return work();
        } catch (const OutboundError &e) {
            return answer(failure(e));
        }
    };
    return reply;
}

} // namespace wexo::server::function_reply
