#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "connections/connection_replies.h"
#include "connections/oauth_client.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace wexo::server {

class FunctionStore;

// The two ends of a provider's browser sign-in that Google and Microsoft share.
namespace oauth_flow {

// The authorisation address: the provider's own items plus a new state bound to the user and
// the S256 challenge of a verifier kept with it. Answers {"authorize_url"}.
ApiReply start(FunctionStore &store, const QString &provider, const QString &userId, QUrl endpoint,
               QUrlQuery query, const QDateTime &now);

struct Return
{
    QString userId;
    QString verifier;
    QString code;
};

// The browser's return: the attempt it belongs to and its code, or in refusal the link back
// to the application with the reason (an unknown, used or expired state, or the provider's
// error as reasonOf names it from "error" and "error_description").
std::optional<Return> read(FunctionStore &store, const QString &provider, const ApiRequest &request,
                           const QDateTime &now,
                           const std::function<QString(const QString &, const QString &)> &reasonOf,
                           ApiReply *refusal);

// Exchanges the code off the request threads, refuses a grant without calendar access and
// hands the tokens to account, which reads the account and gives what the store does with
// it. Every failure ends in the link back to the application with its reason.
using Account = std::function<connection_replies::Finish(ProviderHttp &, const TokenSet &)>;
ApiReply exchange(const QString &provider, const Return &back, const OAuthApp &app,
                  const OutboundOptions &outbound, const QDateTime &now,
                  const std::function<bool(const QString &)> &calendarGranted, Account account);

} // namespace oauth_flow

} // namespace wexo::server
