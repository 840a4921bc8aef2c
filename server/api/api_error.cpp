/*
 * Carries a refused request's status and texts until they are rendered as JSON. rest() and auth()
 * fill the same fields and record no shape, so the code rendering the error must pick restBody()
 * or authBody() itself.
 */
#include "api/api_error.h"

#include <utility>

namespace wexo::server {

ApiError::ApiError(int status, QString code, QString message, QString details, QString hint)
    : _status(status)
    , _code(std::move(code))
    , _message(std::move(message))
    , _details(std::move(details))
    , _hint(std::move(hint))
{}

ApiError ApiError::rest(int status, const QString &code, const QString &message,
                        const QString &details, const QString &hint)
{
    return ApiError(status, code, message, details, hint);
}

ApiError ApiError::auth(int status, const QString &errorCode, const QString &message)
{
    return ApiError(status, errorCode, message);
}

// Empty text becomes JSON null, so "details" and "hint" are present in every data API body.
static QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject ApiError::restBody() const
{
    return QJsonObject{{QStringLiteral("code"), _code},
                       {QStringLiteral("message"), _message},
                       {QStringLiteral("details"), textOrNull(_details)},
                       {QStringLiteral("hint"), textOrNull(_hint)}};
}

QJsonObject ApiError::authBody(bool newShape) const
{
    // Extras go in first, so a standard field replaces an extra of the same key.
    QJsonObject body = _extra;
    if (newShape) {
        body.insert(QStringLiteral("code"), _code);
        body.insert(QStringLiteral("message"), _message);
    } else {
        // "code" is the numeric status here but the textual error code in the new shape.
        body.insert(QStringLiteral("code"), _status);
        body.insert(QStringLiteral("error_code"), _code);
        body.insert(QStringLiteral("msg"), _message);
    }
    return body;
}

ApiError &ApiError::withExtra(const QString &key, const QJsonValue &value)
{
    // Extras show up in authBody() only; restBody() leaves them out.
    _extra.insert(key, value);
    return *this;
}

} // namespace wexo::server
