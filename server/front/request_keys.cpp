/*
 * Settles who sends a request from two headers. The apikey is required and only opens the door;
 * the caller returned comes from the authorization header, if there is one. Each refusal is thrown
 * through unauthorized, which picks the shape and code for the sign-in service or for the rest.
 */
#include "front/request_keys.h"

#include "api/api_error.h"

#include <sodium.h>

namespace wexo::server::request_keys {

namespace {

ApiError unauthorized(const QString &authCode, const QString &restCode, const QString &message,
                      bool auth, int status = 401)
{
    return auth ? ApiError::auth(status, authCode, message)
                : ApiError::rest(status, restCode, message);
}

} // namespace

Caller callerOf(const ApiRequest &request, bool auth, const QByteArray &serviceKey,
                const BearerCheck &check)
{
    // An empty configured key matches nothing, so an empty bearer cannot pass for the service. The
    // sizes are compared first because sodium_memcmp reads the same number of bytes from both; its
    // time does not tell where they differ.
    const auto isServiceKey = [&serviceKey](const QByteArray &given) {
        return !serviceKey.isEmpty() && given.size() == serviceKey.size() &&
               sodium_memcmp(given.constData(), serviceKey.constData(), size_t(given.size())) == 0;
    };
    // Whatever check fills in for the apikey is dropped, so it cannot leak into the caller
    // returned.
    Caller apiKeyCaller;
    const QByteArray apiKey = request.header("apikey");
    if (apiKey.isEmpty())
        throw unauthorized(QStringLiteral("no_api_key"), QStringLiteral("PGRST301"),
                           QStringLiteral("No API key found in request"), auth);
    if (!isServiceKey(apiKey) &&
        check(QString::fromLatin1(apiKey), &apiKeyCaller) != SessionIssuer::BearerState::AnonKey)
        throw unauthorized(QStringLiteral("invalid_api_key"), QStringLiteral("PGRST301"),
                           QStringLiteral("Invalid API key"), auth);

    Caller caller;
    const QByteArray authorization = request.header("authorization");
    // Without a bearer the caller stays as default-made, even when the apikey was the service key:
    // isService is set from the bearer alone.
    if (authorization.isEmpty())
        return caller;
    if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer "))
        throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST301"),
                           QStringLiteral("Authorization must be a Bearer token"), auth);
    const QByteArray bearer = authorization.mid(7).trimmed();
    caller.isService = isServiceKey(bearer);
    // The service key never goes through check: it takes the AnonKey branch, which just leaves the
    // switch with isService set.
    switch (caller.isService ? SessionIssuer::BearerState::AnonKey
                             : check(QString::fromLatin1(bearer), &caller)) {
    case SessionIssuer::BearerState::User:
    case SessionIssuer::BearerState::AnonKey:
        break;
    case SessionIssuer::BearerState::Expired:
        // The sign-in service answers a token that does not hold with 403, the rest with 401.
        throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST303"),
                           QStringLiteral("JWT expired"), auth, auth ? 403 : 401);
    case SessionIssuer::BearerState::SessionEnded:
        throw unauthorized(QStringLiteral("session_not_found"), QStringLiteral("PGRST303"),
                           QStringLiteral("Session from session_id claim in JWT does not exist"),
                           auth, auth ? 403 : 401);
    case SessionIssuer::BearerState::Malformed:
    case SessionIssuer::BearerState::BadSignature:
        throw unauthorized(QStringLiteral("bad_jwt"), QStringLiteral("PGRST301"),
                           QStringLiteral("invalid JWT: unable to parse or verify signature"), auth,
                           auth ? 403 : 401);
    }
    return caller;
}

} // namespace wexo::server::request_keys
