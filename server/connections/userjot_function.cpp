/*
 * Issues a signed token that states who the signed-in user is. Refusals come in a fixed order: 503
 * without a configuration, 400 for another action, 401 without a sign-in, so nothing is read from
 * the store before all three have passed.
 */
#include "connections/userjot_function.h"

#include "connections/connection_replies.h"
#include "users/jwt_signer.h"

namespace wexo::server::userjot_function {

ApiReply identify(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                  const QJsonObject &body)
{
    using connection_replies::error;
    const UserjotOptions &userjot = options.connections.userjot;
    if (!userjot.configured())
        return error(503, QStringLiteral("userjot_not_configured"));
    if (body.value(u"action").toString() != QLatin1String("identify"))
        return error(400, QStringLiteral("unknown_action"));
    if (!caller.signedIn())
        return error(401, QStringLiteral("not_signed_in"));
    // JWT dates count seconds, not milliseconds. One reading of the clock serves both claims, so a
    // token issued at 1000 expires at 4600, exactly tokenSeconds later.
    const qint64 now = options.now().toSecsSinceEpoch();
    QJsonObject claims{{QStringLiteral("sub"), caller.userId},
                       {QStringLiteral("iss"), userjot.projectId},
                       {QStringLiteral("aud"), QStringLiteral("userjot")},
                       {QStringLiteral("iat"), now},
                       {QStringLiteral("exp"), now + tokenSeconds}};
    // Only an address the user has proven is handed on as theirs.
    if (const QString email = store.confirmedEmail(caller.userId); !email.isEmpty())
        claims.insert(QStringLiteral("email"), email);
    return ApiReply::json(
        200, QJsonObject{{QStringLiteral("token"), JwtSigner(userjot.secret).sign(claims)}});
}

} // namespace wexo::server::userjot_function
