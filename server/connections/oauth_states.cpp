#include "connections/oauth_states.h"

#include "api/function_store.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace wexo::server::oauth_states {

namespace {

QString hashOf(const QString &state)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString create(FunctionStore &store, const QString &provider, const QString &userId,
               const QString &verifier, const QDateTime &now)
{
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    const QString state = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    store.keepOAuthAttempt(
        hashOf(state),
        FunctionStore::OAuthAttempt{provider, userId, verifier, now.addSecs(lifetimeSeconds)}, now);
    return state;
}

std::optional<Pending> consume(FunctionStore &store, const QString &provider, const QString &state,
                               const QDateTime &now)
{
    if (state.isEmpty() || state.size() > 200)
        return std::nullopt;
    // Taken whatever it turns out to be: a state shown at the wrong door is spent all the same.
    const auto attempt = store.takeOAuthAttempt(hashOf(state));
    if (!attempt || attempt->provider != provider || attempt->expiresAt < now)
        return std::nullopt;
    return Pending{attempt->userId, attempt->verifier};
}

} // namespace wexo::server::oauth_states
