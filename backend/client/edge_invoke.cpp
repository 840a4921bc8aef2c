/*
 * Sends one POST to a server function and sorts the outcome into a decoded answer or a
 * BackendFailure. The body is decoded once, before the status is judged, because both a success
 * and an error carry it on. Error objects are built only to be read by BackendFailure::of, which
 * sets noResponse and relayError from their kind.
 */
#include "client/edge_invoke.h"

#include "client/backend_client.h"
#include "client/edge_function_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace edge_invoke {

namespace {

// Decodes a body by its media type. For a JSON body that does not decode, gives nothing.
std::optional<QVariant> decode(const HttpResponse &response)
{
    const QByteArray type = response.mediaType();
    if (type == "application/json") {
        // An empty JSON body would fail to parse, so it is answered as empty text before that.
        if (response.body.trimmed().isEmpty())
            return QVariant::fromValue(QJsonValue(QString()));
        // Wrapped so that a bare scalar decodes too; two values side by side are no JSON.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson("[" + response.body + "]", &error);
        if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
            return std::nullopt;
        return QVariant::fromValue(doc.array().at(0));
    }
    if (type == "application/octet-stream")
        return QVariant(response.body);
    return QVariant(QString::fromUtf8(response.body));
}

} // namespace

// The client is held by reference across the wait and must outlive the task; name and body are the
// coroutine's own copies.
QCoro::Task<Result<FunctionResponse>> invokeEdgeFunction(BackendClient &client, QString name,
                                                         std::optional<QJsonObject> body)
{
    HttpRequest request;
    request.method = "POST";
    request.path =
        QStringLiteral("/functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    request.setHeader("x-region", client.config().region.toUtf8());
    if (body)
        request.setJsonBody(QJsonDocument(*body).toJson(QJsonDocument::Compact));

    const Result<HttpResponse> sent = co_await client.send(std::move(request));
    if (!sent)
        co_return sent.error();
    const HttpResponse &response = sent.value();
    // The empty reason phrase makes BackendFailure::of take the message from the details, here
    // errorText.
    if (!response.arrived)
        co_return BackendFailure::of(
            EdgeFunctionError(EdgeFunctionError::Kind::Fetch, 0, response.errorText, {}));

    const std::optional<QVariant> data = decode(response);
    // Looked at before the status, so a 200 with this header still ends as a relay error.
    const bool relay = response.header("x-relay-error") == "true";
    if (relay || !response.ok()) {
        // An error body that does not decode is kept as its raw text.
        const QVariant details = data ? *data : QVariant(QString::fromUtf8(response.body));
        co_return BackendFailure::of(EdgeFunctionError(relay ? EdgeFunctionError::Kind::Relay
                                                             : EdgeFunctionError::Kind::Status,
                                                       response.status, details, response.reason));
    }
    // Only a success status gets here. A plain BackendError matches none of the derived types in
    // BackendFailure::of, so noResponse and relayError stay false.
    if (!data)
        co_return BackendFailure::of(BackendError(
            QStringLiteral("The answer of %1 is not valid JSON").arg(name), response.status));
    co_return FunctionResponse{response.status, *data};
}

} // namespace edge_invoke
