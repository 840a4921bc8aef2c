#include "functions/server_functions.h"

#include "caldav/caldav_function.h"
#include "front/api_error.h"
#include "functions/function_reply.h"
#include "imap/email_function.h"

#include <QJsonDocument>

namespace wexo::server {

ServerFunctions::ServerFunctions(Database &db, const ServerOptions &options)
    : _db(db)
    , _options(options)
{}

ApiReply ServerFunctions::handle(const ApiRequest &request, const Caller &caller,
                                 const QString &name)
{
    const bool caldav = name == QLatin1String("caldav-proxy");
    const bool email = name == QLatin1String("email-proxy");
    if (!caldav && !email)
        throw ApiError::rest(404, QStringLiteral("NOT_FOUND"),
                             QStringLiteral("Requested function was not found"));
    if (request.method != "POST")
        throw ApiError::rest(405, QStringLiteral("PGRST117"),
                             QStringLiteral("server functions are called with POST"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ApiError::rest(400, QStringLiteral("PGRST102"),
                             QStringLiteral("the body must be a JSON object"));
    if (!caller.signedIn())
        return function_reply::failure(QStringLiteral("conn_not_signed_in"));
    const QJsonObject body = document.object();
    return caldav ? caldav_function::prepare(_db, _options, caller, body)
                  : email_function::prepare(_db, _options, caller, body);
}

} // namespace wexo::server
