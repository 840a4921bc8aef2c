/*
 * Sends HTTP requests to provider endpoints and reads their JSON answers. postForm() and get()
 * only build requests; both go through send(), which checks the address, connects, and turns
 * connection errors into ProviderFailure. A refusal by the provider is not an exception here: the
 * response comes back with its status, and callers choose between object() and errorCode().
 */
#include "connections/provider_http.h"

#include "api/connection_options.h"
#include "log/server_log.h"
#include "outbound/connector.h"
#include "outbound/outbound_error.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace wexo::server {

bool ConnectionOptions::endpointAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

ProviderHttp::ProviderHttp(const OutboundOptions &options, QDeadlineTimer deadline)
    : _options(options)
    , _deadline(deadline)
{
    // The operator chose these hosts; the guard against users' inward addresses is not theirs.
    _options.allowPrivateAddresses = true;
}

HttpResponse ProviderHttp::send(const HttpRequest &request)
{
    const QUrl &url = request.url;
    if (!ConnectionOptions::endpointAllowed(url))
        throw ProviderFailure{QStringLiteral("provider_address_refused"), 0};
    const bool tls = url.scheme() == QLatin1String("https");
    try {
        // The port in the address wins over 443 or 80. The deadline is one point in time for the
        // whole object, so several calls share it rather than getting a full allowance each.
        auto stream = Connector::reach(url.host(), quint16(url.port(tls ? 443 : 80)), tls, _options,
                                       _deadline);
        HttpResponse response =
            HttpClient::exchange(*stream, request, QByteArray(), _options.maxAnswerBytes);
        response.url = url;
        return response;
    } catch (const OutboundError &e) {
        // Of the address only the host is logged, not its path or query; the caller gets a fixed
        // reason without the detail.
        qCWarning(lcServerConnections, "provider call to %s failed: %s", qPrintable(url.host()),
                  qPrintable(e.detail));
        throw ProviderFailure{QStringLiteral("provider_unreachable"), 0};
    }
}

HttpResponse ProviderHttp::postForm(const QUrl &url, const QUrlQuery &form)
{
    return send(HttpRequest{
        "POST",
        url,
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}},
        form.toString(QUrl::FullyEncoded).toUtf8()});
}

HttpResponse ProviderHttp::get(const QUrl &url, const QByteArray &bearer,
                               const QList<QPair<QByteArray, QByteArray>> &headers)
{
    HttpRequest request{"GET", url, {{"Accept", "application/json"}}, {}};
    // An empty bearer leaves the header out, for calls without a token.
    if (!bearer.isEmpty())
        request.headers.append({"Authorization", "Bearer " + bearer});
    request.headers += headers;
    return send(request);
}

QJsonObject ProviderHttp::object(const HttpResponse &response)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    // An empty body or a JSON array fails as well, even under status 200.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ProviderFailure{QStringLiteral("provider_bad_answer"), response.status};
    return document.object();
}

QString ProviderHttp::errorCode(const HttpResponse &response)
{
    const QJsonObject body = QJsonDocument::fromJson(response.body).object();
    // Two shapes are read: {"error": "invalid_grant"} gives that word, and an object gives its
    // "status" or else its "code".
    const QJsonValue error = body.value(u"error");
    QString code;
    if (error.isString())
        code = error.toString();
    else if (error.isObject())
        code =
            error[u"status"].isString() ? error[u"status"].toString() : error[u"code"].toString();
    // The code lands in an address and a stored row: a short word, nothing else.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.-]{1,60}$"));
    // A numeric code reads as empty text, so {"error": {"code": 403}} under status 403 becomes
    // "provider_status_403", as does a missing error or a whole sentence.
    if (!word.match(code).hasMatch())
        return QStringLiteral("provider_status_%1").arg(response.status);
    return code;
}

} // namespace wexo::server
