#pragma once

#include "api/api_reply.h"
#include "api/function_store.h"
#include "connections/provider_http.h"
#include "log/server_log.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>

namespace wexo::server::connection_replies {

using Finish = std::function<ApiReply(FunctionStore &)>;

inline ApiReply error(int status, const QString &code)
{
    return ApiReply::json(status, QJsonObject{{QStringLiteral("error"), code}});
}

inline Finish answer(ApiReply reply)
{
    return [reply = std::move(reply)](FunctionStore &) { return reply; };
}

// A provider's error code as a reason the client shows: a short word, or a general one.
inline QString reasonOf(const QString &code)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.-]{1,60}$"));
    return word.match(code).hasMatch() ? code : QStringLiteral("provider_error");
}

// Where the browser goes after a provider's sign-in: the application's own link.
inline ApiReply backToApp(const QString &host, const QString &reason = {})
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"),
                       reason.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error"));
    if (!reason.isEmpty())
        query.addQueryItem(QStringLiteral("reason"), reason);
    const QByteArray link =
        "wexo://" + host.toLatin1() + '?' + query.toString(QUrl::FullyEncoded).toLatin1();
    ApiReply reply{303,
                   {{QByteArray("Location"), link}, {QByteArray("Cache-Control"), "no-store"}},
                   "<!doctype html><title>Wexo</title><p>You can return to Wexo now.</p>",
                   "text/html; charset=utf-8"};
    return reply;
}

// Provider work off the request threads. Whatever it throws becomes failed(reason): a
// provider's refusal keeps its reason, anything else is logged and named generally.
inline ApiReply deferred(std::function<Finish()> work, std::function<Finish(QString)> failed)
{
    ApiReply reply;
    reply.outbound = [work = std::move(work), failed = std::move(failed)]() -> Finish {
        try {
            return work();
        } catch (const ProviderFailure &e) {
            return failed(e.reason);
        } catch (const std::exception &e) {
            qCWarning(lcServerConnections, "provider work failed: %s", e.what());
        } catch (...) {
            qCWarning(lcServerConnections, "provider work failed");
        }
        return failed(QStringLiteral("server_error"));
    };
    return reply;
}

} // namespace wexo::server::connection_replies
