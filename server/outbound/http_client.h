#pragma once

#include "outbound/outbound_options.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QUrl>

namespace wexo::server {

class OutboundStream;

struct HttpResponse
{
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QUrl url; // where the answer came from, after redirects
};

struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// HTTP/1.1 on a stream the caller opened, one request per connection: the operator's provider
// endpoints. Throws OutboundError.
class HttpClient
{
public:
    // Writes the request on an open stream and reads its answer; authorization, when given,
    // is sent as that header.
    static HttpResponse exchange(OutboundStream &stream, const HttpRequest &request,
                                 const QByteArray &authorization, qint64 maxBody);

    // Reads one answer (informational ones skipped) from the stream; the parser of what a
    // remote server sends.
    static HttpResponse readResponse(OutboundStream &stream, const QByteArray &method,
                                     qint64 maxBody);
};

} // namespace wexo::server
