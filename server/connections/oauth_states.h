#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace wexo::server {

class FunctionStore;

// The "state" of a browser sign-in at a provider: random, bound to the user and the session
// (with the program instance's own key) that started it, good once and for ten minutes. It also
// keeps that attempt's PKCE verifier, which never leaves the server. Only a hash of the state is
// stored. The browser's return does not finish the attempt: it hands the code on under a
// ticket, which only the session and instance that started may redeem, so that a link started
// by one user and completed by another connects nobody's calendar to the wrong account.
namespace oauth_states {

constexpr int lifetimeSeconds = 10 * 60;

struct Pending
{
    QString userId;
    QString verifier;
    // Who may finish: a hash of the starting session and the instance's key.
    QString binding;
    // The provider's code, once the browser has returned with it.
    QString code;
};

QString bindingOf(const QString &sessionId, const QString &instanceKey);

// Answers the state to put into the authorisation address.
QString create(FunctionStore &store, const QString &provider, const Pending &attempt,
               const QDateTime &now);
// The attempt the state (or ticket) belongs to, removing it; nothing when it is unknown, used, of
// another provider or expired.
std::optional<Pending> consume(FunctionStore &store, const QString &provider, const QString &state,
                               const QDateTime &now);

} // namespace oauth_states

} // namespace wexo::server
