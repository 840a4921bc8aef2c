/*
 * Copies each Qt request into a plain ApiRequest, has the core answer it, and writes the reply to
 * the same connection before handleRequest returns.
 */
#include "front/wexo_http_server.h"

#include "front/server_core.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

namespace wexo::server {

WexoHttpServer::WexoHttpServer(ServerCore &core, QObject *parent)
    : QAbstractHttpServer(parent)
    , _core(core)
{}

bool WexoHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ApiRequest api;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // The enum's keys are in mixed case, so Get becomes GET, the form that later method checks
    // compare with.
    api.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    api.path = request.url().path(QUrl::FullyDecoded);
    for (const auto &[key, value] : request.query().queryItems(QUrl::FullyDecoded))
        api.query.append({key, value});
    // HTTP header names ignore case; storing them in lower case lets one lower-case lookup find
    // them however the client wrote them.
    for (const auto &[key, value] : request.headers())
        api.headers.insert(key.toLower(), value);
    api.body = request.body();
    api.remote = request.remoteAddress();

    const ApiReply reply = _core.handle(api);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    for (const auto &[key, value] : reply.headers)
        responder.writeHeader(key, value);
    if (!reply.contentType.isEmpty() && !reply.body.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    // Written even for an empty body, as 0, so the client knows where the answer ends on a
    // connection kept open.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
    return true;
}

void WexoHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}

} // namespace wexo::server
