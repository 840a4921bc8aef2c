/*
 * Turns a failed data or storage answer into a typed error and then into a BackendFailure value.
 * failureOf takes a finished response and tells no answer, an error status and success apart;
 * fromResponse parses the error body with textOf. The error object lives only long enough for
 * BackendFailure::of to read its status and code by type.
 */
#include "client/data_api_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Booleans, null and missing fields give empty text, which fromResponse takes as absent. A numeric
// code 404 reads as "404".
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return {};
}
} // namespace

DataApiError::DataApiError(const QString &message, int status, const QString &code,
                           const QString &details, const QString &hint)
    : BackendError(message, status)
    , _code(code)
    , _details(details)
    , _hint(hint)
{
    setText(QStringLiteral("DataApiError(message: %1, status: %2, code: %3, details: %4, hint: %5)")
                .arg(message)
                .arg(status)
                .arg(code, details, hint));
}

DataApiError DataApiError::fromResponse(int status, const QByteArray &body, const QString &reason)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A body that is no JSON object, such as a gateway's plain text, becomes the message whole.
    if (!doc.isObject())
        return DataApiError(body.isEmpty() ? reason : QString::fromUtf8(body), status, {});
    const QJsonObject json = doc.object();
    QString code = textOf(json.value(u"code"));
    // With only "error" in the body, its text serves as both code and message.
    if (code.isEmpty())
        code = textOf(json.value(u"error"));
    QString message = textOf(json.value(u"message"));
    if (message.isEmpty())
        message = textOf(json.value(u"error"));
    if (message.isEmpty())
        message = reason;
    return DataApiError(message, status, code, textOf(json.value(u"details")),
                        textOf(json.value(u"hint")));
}

std::optional<BackendFailure> DataApiError::failureOf(const HttpResponse &response)
{
    // Status 0 on this type is what makes BackendFailure::of set noResponse.
    if (!response.arrived)
        return BackendFailure::of(DataApiError(response.errorText, 0, {}));
    if (!response.ok())
        return BackendFailure::of(
            DataApiError::fromResponse(response.status, response.body, response.reason));
    return std::nullopt;
}
