#pragma once

#include "api/api_reply.h"
#include "api/caller.h"
#include "api/server_options.h"

#include <QJsonObject>

namespace wexo::server {

class FunctionStore;

// "email-proxy": "test" checks a typed IMAP server and login; "fetch_inbox" reads the newest
// messages of a stored account's INBOX with its vault password and keeps them in
// "email_messages", where what the user marked (read, starred, linked) stays theirs.
namespace email_function {

constexpr int defaultLimit = 25;
constexpr int maxLimit = 100;

ApiReply prepare(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                 const QJsonObject &body);

// "imap-<account>-<UIDVALIDITY>-<UID>": the same message keeps its id from fetch to fetch.
QString messageId(const QString &accountId, const QByteArray &uidValidity, quint32 uid);

} // namespace email_function

} // namespace wexo::server
