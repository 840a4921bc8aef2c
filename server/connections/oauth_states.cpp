/*
 * Keeps sign-in attempts in the FunctionStore under the hash of a random value and gives each back
 * once. create() packs the attempt into a single text, stores it with an expiry and returns the
 * value itself; consume() hashes what it is shown, takes the entry out and unpacks it. States and
 * tickets pass through the same two functions, and telling them apart is left to the caller.
 */
#include "connections/oauth_states.h"

#include "api/function_store.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace wexo::server::oauth_states {

namespace {

QString hashOf(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The store keeps one text beside the user: the verifier, the binding and the code go in it
// together.
QString packed(const Pending &attempt)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("verifier"), attempt.verifier},
                                  {QStringLiteral("binding"), attempt.binding},
                                  {QStringLiteral("code"), attempt.code}})
            .toJson(QJsonDocument::Compact));
}

} // namespace

QString bindingOf(const QString &sessionId, const QString &instanceKey)
{
    // The separator keeps the parts distinct: "ab" with "c" and "a" with "bc" would otherwise hash
    // alike.
    return hashOf(sessionId + QLatin1Char('\n') + instanceKey);
}

QString create(FunctionStore &store, const QString &provider, const Pending &attempt,
               const QDateTime &now)
{
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    const QString state = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    store.keepOAuthAttempt(hashOf(state),
                           FunctionStore::OAuthAttempt{provider, attempt.userId, packed(attempt),
                                                       now.addSecs(lifetimeSeconds)},
                           now);
    return state;
}

std::optional<Pending> consume(FunctionStore &store, const QString &provider, const QString &state,
                               const QDateTime &now)
{
    // A value from create() has 43 characters, so these cannot match and the store is not asked.
    if (state.isEmpty() || state.size() > 200)
        return std::nullopt;
    // Taken whatever it turns out to be: a state shown at the wrong door is spent all the same.
    const auto attempt = store.takeOAuthAttempt(hashOf(state));
    // The last second still counts: an attempt made at 12:00:00 is accepted at 12:10:00 and
    // refused after it.
    if (!attempt || attempt->provider != provider || attempt->expiresAt < now)
        return std::nullopt;
    // The stored verifier field holds the JSON from packed(), not the bare verifier.
    const QJsonObject kept = QJsonDocument::fromJson(attempt->verifier.toUtf8()).object();
    return Pending{attempt->userId, kept.value(u"verifier").toString(),
                   kept.value(u"binding").toString(), kept.value(u"code").toString()};
}

} // namespace wexo::server::oauth_states
