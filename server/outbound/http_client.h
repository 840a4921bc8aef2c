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

// HTTP/1.1 over TLS to a user's server, one connection per request. Redirects are followed by
// hand so that each target is resolved and checked again; the credentials go only to the host
// and port they were given for. Throws OutboundError.
class HttpClient
{
public:
    HttpClient(const OutboundOptions &options, QDeadlineTimer deadline, const QUrl &credentialsFor,
               const QString &username, const QString &password);

    HttpResponse send(HttpRequest request);

    // Writes the request on an open stream and reads its answer; authorization, when given,
    // is sent as that header.
    static HttpResponse exchange(OutboundStream &stream, const HttpRequest &request,
                                 const QByteArray &authorization, qint64 maxBody);

    // Reads one answer (informational ones skipped) from the stream; the parser of what a
    // remote server sends.
    static HttpResponse readResponse(OutboundStream &stream, const QByteArray &method,
                                     qint64 maxBody);

private:
    const OutboundOptions &_options;
    QDeadlineTimer _deadline;
    QUrl _credentialsFor;
    QByteArray _authorization;
};

} // namespace wexo::server
