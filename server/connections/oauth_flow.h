#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "connections/connection_replies.h"
#include "connections/oauth_client.h"
#include "connections/oauth_states.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace wexo::server {

class FunctionStore;

// The ends of a provider's browser sign-in that Google and Microsoft share: the start, the
// browser's return, and the program's redemption of what the browser brought back.
namespace oauth_flow {

// The authorisation address: the provider's own items plus a new state bound to the caller's
// user, session and the instance key the program sent ("return_key"), and the S256 challenge
// of a verifier kept with it. Answers {"authorize_url"}.
ApiReply start(FunctionStore &store, const QString &provider, const Caller &caller,
               const QJsonObject &body, QUrl endpoint, QUrlQuery query, const QDateTime &now);

// The browser's return: the attempt it belongs to with its code, or in refusal the link back
// to the application with the reason (an unknown, used or expired state, or the provider's
// error as reasonOf names it from "error" and "error_description").
std::optional<oauth_states::Pending>
read(FunctionStore &store, const QString &provider, const ApiRequest &request, const QDateTime &now,
     const std::function<QString(const QString &, const QString &)> &reasonOf, ApiReply *refusal);
// Sends the browser back to the application with a ticket for the attempt, which the program
// that started it redeems; whoever else's program opens the link cannot.
ApiReply handOn(FunctionStore &store, const QString &provider, const oauth_states::Pending &back,
                const QDateTime &now);

// Whether the body redeems a ticket rather than starting an attempt.
bool redeems(const QJsonObject &body);
// The ticket's attempt, when the caller is the user, session and instance that started it; in
// refusal the outcome "invalid_state". The ticket is spent either way.
std::optional<oauth_states::Pending> redeem(FunctionStore &store, const QString &provider,
                                            const Caller &caller, const QJsonObject &body,
                                            const QDateTime &now, ApiReply *refusal);

// What the program reads of a redemption: {"status": "ok"} or {"status": "error", "reason"}.
ApiReply outcome(const QString &reason = {});

// Exchanges the code off the request threads, refuses a grant without calendar access and
// hands the tokens to account, which reads the account and gives what the store does with
// it. Every failure ends in the outcome with its reason.
using Account = std::function<connection_replies::Finish(ProviderHttp &, const TokenSet &)>;
ApiReply exchange(const oauth_states::Pending &back, const OAuthApp &app,
                  const OutboundOptions &outbound, const QDateTime &now,
                  const std::function<bool(const QString &)> &calendarGranted, Account account);

} // namespace oauth_flow

} // namespace wexo::server
