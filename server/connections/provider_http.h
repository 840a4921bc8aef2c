#pragma once

#include "outbound/http_client.h"

#include <QJsonObject>
#include <QUrlQuery>

namespace wexo::server {

// A provider call that did not give what was asked: reason is what the user or the client
// reads ("reauth_required", the provider's own error code, "provider_unreachable" ...).
struct ProviderFailure
{
    QString reason;
    int status = 0;
};

// Calls to the endpoints the operator configured. They are trusted as configured (so loopback
// is fine), but only https or loopback http is spoken, and nothing is redirected: a provider
// API answers where it was asked. Throws ProviderFailure.
class ProviderHttp
{
public:
    ProviderHttp(const OutboundOptions &options, QDeadlineTimer deadline);

    HttpResponse send(const HttpRequest &request);
    // A form POST (token and revoke endpoints).
    HttpResponse postForm(const QUrl &url, const QUrlQuery &form);
    HttpResponse get(const QUrl &url, const QByteArray &bearer,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {});

    // An address under a configured base ("…/v1.0" + "/me"); path comes percent-encoded.
    static QUrl below(const QUrl &base, const QString &path)
    {
        QUrl url = base;
        url.setPath(base.path() + path, QUrl::TolerantMode);
        return url;
    }

    // The JSON object of an answer, or a ProviderFailure when it is none.
    static QJsonObject object(const HttpResponse &response);
    // The provider's error code of a refusal: OAuth's "error", Google's and Graph's
    // "error.status"/"error.code", else "provider_status_<n>".
    static QString errorCode(const HttpResponse &response);

private:
    OutboundOptions _options;
    QDeadlineTimer _deadline;
};

} // namespace wexo::server
