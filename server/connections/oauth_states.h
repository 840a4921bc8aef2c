#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace wexo::server {

class FunctionStore;

// The "state" of a browser sign-in at a provider: random, bound to the user who started it,
// good once and for ten minutes. It also keeps that attempt's PKCE verifier, which never
// leaves the server. Only a hash of the state is stored.
namespace oauth_states {

constexpr int lifetimeSeconds = 10 * 60;

struct Pending
{
    QString userId;
    QString verifier;
};

// Answers the state to put into the authorisation address.
QString create(FunctionStore &store, const QString &provider, const QString &userId,
               const QString &verifier, const QDateTime &now);
// The attempt the state belongs to, removing it; nothing when it is unknown, used, of another
// provider or expired.
std::optional<Pending> consume(FunctionStore &store, const QString &provider, const QString &state,
                               const QDateTime &now);

} // namespace oauth_states

} // namespace wexo::server
