/*
 * Routes a call to a named server function to the code that carries it out. handle checks the
 * name, then the method, then the body, and passes the parsed object on; the administrator's
 * console is the exception and gets the raw bytes. callback serves the browser's return from
 * Google or Microsoft 365, which comes with GET and has names of its own that handle does not
 * accept. Both sides build the return address with redirectUri, so the address given when a
 * sign-in starts matches the one used when it completes.
 */
#include "functions/server_functions.h"

#include "api/api_error.h"
#include "api/function_reply.h"
#include "api/function_store.h"
#include "caldav/caldav_function.h"
#include "connections/google_function.h"
#include "connections/m365_function.h"
#include "connections/userjot_function.h"
#include "dashboard/admin_dashboard.h"
#include "imap/email_function.h"

#include <QJsonDocument>

namespace wexo::server {

namespace {

const QString googleCallback = QStringLiteral("google-auth-callback");
const QString m365Callback = QStringLiteral("m365-auth-callback");

// Must stay above names, which copies it: constants in one source file are initialised from top to
// bottom.
const QString dashboardName = QStringLiteral("admin-dashboard");
const QStringList names{QStringLiteral("caldav-proxy"),
                        QStringLiteral("email-proxy"),
                        QStringLiteral("m365-mail"),
                        QStringLiteral("google-auth-start"),
                        QStringLiteral("google-sync"),
                        QStringLiteral("m365-auth-start"),
                        QStringLiteral("m365-sync"),
                        QStringLiteral("userjot"),
                        dashboardName};

} // namespace

// The store and the options are kept as references, so both must outlive this object. Here the
// console gets the local sign-in service and an outbox that must exist.
ServerFunctions::ServerFunctions(FunctionStore &store, const ServerOptions &options,
                                 const QString &baseUrl, AuthService &auth, MailOutbox &outbox)
    : _store(store)
    , _options(options)
    , _baseUrl(baseUrl)
    , _dashboard(std::make_unique<AdminDashboard>(store, options, &auth, &outbox, baseUrl))
{}

// Here the console gets no local sign-in service, and outbox may be null.
ServerFunctions::ServerFunctions(FunctionStore &store, const ServerOptions &options,
                                 const QString &baseUrl, HostedConsole &console, MailOutbox *outbox)
    : _store(store)
    , _options(options)
    , _baseUrl(baseUrl)
    , _dashboard(
          std::make_unique<AdminDashboard>(store, options, nullptr, outbox, baseUrl, &console))
{}

ServerFunctions::~ServerFunctions() = default;

QString ServerFunctions::redirectUri(const QString &callback) const
{
    // OAuth providers compare the return address exactly, so slashes at the end of the base are
    // dropped before the path is added: a base ending in "/app//" gives
    // "/app/functions/v1/google-auth-callback".
    QString base = _options.connections.publicUrl.isEmpty()
                       ? _baseUrl
                       : _options.connections.publicUrl.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/functions/v1/") + callback;
}

bool ServerFunctions::isCallback(const QString &name)
{
    return name == googleCallback || name == m365Callback;
}

ApiReply ServerFunctions::callback(const ApiRequest &request, const QString &name)
{
    if (request.method != "GET")
        throw ApiError::rest(405, QStringLiteral("PGRST117"),
                             QStringLiteral("the browser returns here with GET"));
    // Anything but the Google name is taken for Microsoft 365, so callers ask isCallback first.
    return name == googleCallback
               ? google_function::callback(_store, _options, request, redirectUri(googleCallback))
               : m365_function::callback(_store, _options, request, redirectUri(m365Callback));
}

ApiReply ServerFunctions::handle(const ApiRequest &request, const Caller &caller,
                                 const QString &name)
{
    // The name is judged before the method, so an unknown function gets 404 whatever the method,
    // and a known one called with GET gets 405.
    if (!names.contains(name))
        throw ApiError::rest(404, QStringLiteral("NOT_FOUND"),
                             QStringLiteral("Requested function was not found"));
    if (request.method != "POST")
        throw ApiError::rest(405, QStringLiteral("PGRST117"),
                             QStringLiteral("server functions are called with POST"));
    // The console reads its body only once the caller is proven to be the administrator.
    if (name == dashboardName)
        return _dashboard->handle(caller, request.body);
    // Some functions are called without a body at all.
    QJsonObject body;
    // An empty or blank body becomes an empty object; valid JSON that is not an object, such as
    // [], is refused with 400.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw ApiError::rest(400, QStringLiteral("PGRST102"),
                                 QStringLiteral("the body must be a JSON object"));
        body = document.object();
    }
    if (name == QLatin1String("google-auth-start"))
        return google_function::start(_store, _options, caller, body, redirectUri(googleCallback));
    if (name == QLatin1String("google-sync"))
        return google_function::sync(_store, _options, caller, body);
    if (name == QLatin1String("m365-auth-start"))
        return m365_function::start(_store, _options, caller, body, redirectUri(m365Callback));
    if (name == QLatin1String("m365-sync"))
        return m365_function::sync(_store, _options, caller, redirectUri(m365Callback));
    if (name == QLatin1String("m365-mail"))
        return m365_function::mail(_store, _options, caller, body, redirectUri(m365Callback));
    if (name == QLatin1String("userjot"))
        return userjot_function::identify(_store, _options, caller, body);
    // The functions above receive the caller as it is, signed in or not; the two proxies below are
    // reached only by a signed-in one.
    if (!caller.signedIn())
        return function_reply::failure(QStringLiteral("conn_not_signed_in"));
    // Just caldav-proxy and email-proxy are left here. A name added to names without a branch of
    // its own above would end up in email_function.
    return name == QLatin1String("caldav-proxy")
               ? caldav_function::prepare(_store, _options, caller, body)
               : email_function::prepare(_store, _options, caller, body);
}

} // namespace wexo::server
