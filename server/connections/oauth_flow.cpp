/*
 * Carries a browser sign-in through two single-use values kept by oauth_states. start() issues the
 * state that travels to the provider; read() spends it when the browser returns and adds the code;
 * handOn() stores the attempt again under a ticket; redeem() spends the ticket for the caller who
 * started; exchange() turns the code into tokens. Whether Pending::code is empty tells the two
 * values apart, so neither passes for the other.
 */
#include "connections/oauth_flow.h"

#include "connections/connection_replies.h"
#include "connections/oauth_client.h"

namespace wexo::server::oauth_flow {

namespace {

const QString ticketKey = QStringLiteral("ticket");

QString instanceKeyOf(const QJsonObject &body)
{
    // start() and redeem() both cut the key here, so a long key still gives the same binding; a
    // missing key counts as empty.
    return body.value(u"return_key").toString().left(200);
}

} // namespace

ApiReply start(FunctionStore &store, const QString &provider, const Caller &caller,
               const QJsonObject &body, QUrl endpoint, QUrlQuery query, const QDateTime &now)
{
    const QString verifier = pkce::verifier();
    // The empty code marks an attempt whose browser has not returned yet.
    const oauth_states::Pending attempt{
        caller.userId,
        verifier,
        oauth_states::bindingOf(caller.sessionId, instanceKeyOf(body)),
        {}};
    query.addQueryItem(QStringLiteral("state"),
                       oauth_states::create(store, provider, attempt, now));
    query.addQueryItem(QStringLiteral("code_challenge"), pkce::challenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // Replaces any query the endpoint already had; the provider's own items must come in through
    // query.
    endpoint.setQuery(query);
    return ApiReply::json(
        200, QJsonObject{{QStringLiteral("authorize_url"), endpoint.toString(QUrl::FullyEncoded)}});
}

std::optional<oauth_states::Pending>
read(FunctionStore &store, const QString &provider, const ApiRequest &request, const QDateTime &now,
     const std::function<QString(const QString &, const QString &)> &reasonOf, ApiReply *refusal)
{
    using connection_replies::backToApp;
    // Spent before anything else is looked at, so a return that carries an error uses up the state
    // too.
    auto pending =
        oauth_states::consume(store, provider, request.queryValue(QStringLiteral("state")), now);
    const QString error = request.queryValue(QStringLiteral("error"));
    const QString code = request.queryValue(QStringLiteral("code"));
    // An attempt that already has a code was stored by handOn(), so this value is a ticket and not
    // a state.
    if (!pending || !pending->code.isEmpty())
        *refusal = backToApp(provider, QStringLiteral("invalid_state"));
    else if (!error.isEmpty())
        *refusal = backToApp(
            provider, reasonOf(error, request.queryValue(QStringLiteral("error_description"))));
    else if (code.isEmpty())
        *refusal = backToApp(provider, QStringLiteral("missing_code"));
    else {
        pending->code = code;
        return pending;
    }
    return std::nullopt;
}

ApiReply handOn(FunctionStore &store, const QString &provider, const oauth_states::Pending &back,
                const QDateTime &now)
{
    ApiReply reply = connection_replies::backToApp(provider);
    // The ticket is a new random value with a full lifetime of its own; user, verifier and binding
    // carry over unchanged, which lets redeem() compare them.
    const QString ticket = oauth_states::create(store, provider, back, now);
    // The "&" relies on the address from backToApp already having a query. The ticket is base64url
    // text and needs no escaping.
    for (auto &[name, value] : reply.headers)
        if (name == "Location")
            value += "&" + ticketKey.toLatin1() + "=" + ticket.toLatin1();
    return reply;
}

bool redeems(const QJsonObject &body)
{
    // Presence alone decides: an empty ticket is still a redemption and ends in "invalid_state",
    // not in a new attempt.
    return body.contains(ticketKey);
}

std::optional<oauth_states::Pending> redeem(FunctionStore &store, const QString &provider,
                                            const Caller &caller, const QJsonObject &body,
                                            const QDateTime &now, ApiReply *refusal)
{
    const auto pending =
        oauth_states::consume(store, provider, body.value(ticketKey).toString(), now);
    // An empty code means a state was sent in place of a ticket. The binding is worked out again
    // from this caller's session and key, so both must equal those given to start().
    if (!pending || pending->code.isEmpty() || pending->userId != caller.userId ||
        pending->binding != oauth_states::bindingOf(caller.sessionId, instanceKeyOf(body))) {
        *refusal = outcome(QStringLiteral("invalid_state"));
        return std::nullopt;
    }
    return pending;
}

ApiReply outcome(const QString &reason)
{
    // Refusals also answer HTTP 200; the program tells them apart by "status".
    QJsonObject answer{{QStringLiteral("status"),
                        reason.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error")}};
    if (!reason.isEmpty())
        answer.insert(QStringLiteral("reason"), reason);
    return ApiReply::json(200, answer);
}

ApiReply exchange(const oauth_states::Pending &back, const OAuthApp &app,
                  const OutboundOptions &outbound, const QDateTime &now,
                  const std::function<bool(const QString &)> &calendarGranted, Account account)
{
    // Captures copies, since the work may run after this function's arguments are gone. The
    // deadline is made inside, so its time starts with the work.
    auto work = [=]() -> connection_replies::Finish {
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        const TokenSet tokens = app.exchangeCode(http, back.code, back.verifier, now);
        // Checked before account runs, so a grant without calendar access never reaches it.
        if (!calendarGranted(tokens.scope))
            throw ProviderFailure{QStringLiteral("calendar_scope_missing"), 0};
        return account(http, tokens);
    };
    auto failed = [](const QString &reason) { return connection_replies::answer(outcome(reason)); };
    return connection_replies::deferred(work, failed);
}

} // namespace wexo::server::oauth_flow
