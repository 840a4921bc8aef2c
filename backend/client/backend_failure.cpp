#include "client/backend_failure.h"

#include "client/data_api_error.h"
#include "client/edge_function_error.h"
#include "sign_in/auth_error.h"

#include <QJsonObject>
#include <QJsonValue>

BackendFailure BackendFailure::of(const std::exception &error)
{
    BackendFailure failure;
    failure.text = QString::fromUtf8(error.what());
    const auto *backendError = dynamic_cast<const BackendError *>(&error);
    if (!backendError) {
        failure.message = failure.text;
        return failure;
    }
    failure.status = backendError->status();
    failure.message = backendError->message();
    // Only the client's requests report a missing answer as status 0; other errors with status
    // 0 (no session, no user) are local and say nothing about the connection.
    if (const auto *data = dynamic_cast<const DataApiError *>(&error)) {
        failure.code = data->code();
        failure.noResponse = data->status() == 0;
    } else if (const auto *auth = dynamic_cast<const AuthError *>(&error)) {
        failure.code = auth->code();
        failure.noResponse = auth->status() == 0;
    } else if (const auto *edge = dynamic_cast<const EdgeFunctionError *>(&error)) {
        failure.details = edge->details();
        // A fetch error has no reason phrase; its details name the cause.
        failure.message = edge->reasonPhrase().isEmpty()
                              ? EdgeFunctionError::detailsText(edge->details())
                              : edge->reasonPhrase();
        failure.noResponse = edge->kind() == EdgeFunctionError::Kind::Fetch;
        failure.relayError = edge->kind() == EdgeFunctionError::Kind::Relay;
    }
    return failure;
}

namespace {

QJsonObject functionBody(const QVariant &details)
{
    if (details.metaType() != QMetaType::fromType<QJsonValue>())
        return {};
    return details.value<QJsonValue>().toObject();
}

QString textMember(const QJsonObject &body, QLatin1StringView name)
{
    const QJsonValue value = body.value(name);
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace

QString BackendFailure::codeOrFunctionCode() const
{
    if (!code.isEmpty())
        return code;
    const QJsonObject body = functionBody(details);
    const QString error = textMember(body, QLatin1StringView("error"));
    return error.isEmpty() ? textMember(body, QLatin1StringView("code")) : error;
}

QString BackendFailure::readable() const
{
    if (!details.isValid())
        return message;
    const QJsonObject body = functionBody(details);
    if (const QString own = textMember(body, QLatin1StringView("message")); !own.isEmpty())
        return own;
    if (const QString functionCode = codeOrFunctionCode(); !functionCode.isEmpty())
        return functionCode;
    // A body that says nothing readable, or no answer: the status or the connection's own words.
    return status > 0 && !noResponse ? QStringLiteral("HTTP %1").arg(status) : message;
}

BackendFailure BackendFailure::local(const QString &message)
{
    BackendFailure failure;
    failure.message = message;
    failure.text = message;
    return failure;
}
