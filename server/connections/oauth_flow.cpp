#include "connections/oauth_flow.h"

#include "connections/connection_replies.h"
#include "connections/oauth_client.h"
#include "connections/oauth_states.h"

namespace wexo::server::oauth_flow {

ApiReply start(FunctionStore &store, const QString &provider, const QString &userId, QUrl endpoint,
               QUrlQuery query, const QDateTime &now)
{
    const QString verifier = pkce::verifier();
    query.addQueryItem(QStringLiteral("state"),
                       oauth_states::create(store, provider, userId, verifier, now));
    query.addQueryItem(QStringLiteral("code_challenge"), pkce::challenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    endpoint.setQuery(query);
    return ApiReply::json(
        200, QJsonObject{{QStringLiteral("authorize_url"), endpoint.toString(QUrl::FullyEncoded)}});
}

std::optional<Return> read(FunctionStore &store, const QString &provider, const ApiRequest &request,
                           const QDateTime &now,
                           const std::function<QString(const QString &, const QString &)> &reasonOf,
                           ApiReply *refusal)
{
    using connection_replies::backToApp;
    const auto pending =
        oauth_states::consume(store, provider, request.queryValue(QStringLiteral("state")), now);
    const QString error = request.queryValue(QStringLiteral("error"));
    const QString code = request.queryValue(QStringLiteral("code"));
    if (!pending)
        *refusal = backToApp(provider, QStringLiteral("invalid_state"));
    else if (!error.isEmpty())
        *refusal = backToApp(
            provider, reasonOf(error, request.queryValue(QStringLiteral("error_description"))));
    else if (code.isEmpty())
        *refusal = backToApp(provider, QStringLiteral("missing_code"));
    else
        return Return{pending->userId, pending->verifier, code};
    return std::nullopt;
}

ApiReply exchange(const QString &provider, const Return &back, const OAuthApp &app,
                  const OutboundOptions &outbound, const QDateTime &now,
                  const std::function<bool(const QString &)> &calendarGranted, Account account)
{
    auto work = [=]() -> connection_replies::Finish {
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        const TokenSet tokens = app.exchangeCode(http, back.code, back.verifier, now);
        if (!calendarGranted(tokens.scope))
            throw ProviderFailure{QStringLiteral("calendar_scope_missing"), 0};
        return account(http, tokens);
    };
    auto failed = [provider](const QString &reason) {
        return connection_replies::answer(connection_replies::backToApp(provider, reason));
    };
    return connection_replies::deferred(work, failed);
}

} // namespace wexo::server::oauth_flow
