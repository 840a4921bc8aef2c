/*
 * Builds sign-in errors, trying several field names in turn to find a code and a message.
 */
#include "sign_in/auth_error.h"

#include <QJsonDocument>
#include <QJsonObject>

AuthError::AuthError(const QString &message, int status, const QString &code)
    : BackendError(message, status)
    , _code(code)
{
    setText(QStringLiteral("AuthError(message: %1, status: %2, code: %3)")
                .arg(message)
                .arg(status)
                .arg(code.isEmpty() ? QStringLiteral("none") : code));
}

AuthError AuthError::fromResponse(int status, const QByteArray &body, const QString &reason)
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    QString code = json.value(u"error_code").toString();
    // A body of only {"error": "x"} gives "x" as both code and message.
    if (code.isEmpty() && json.value(u"error").isString())
        code = json.value(u"error").toString();
    QString message;
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        message = json.value(QLatin1String(key)).toString();
        if (!message.isEmpty())
            break;
    }
    // Without a message field the raw body is shown, even if it is not JSON; reason serves only
    // for an empty body.
    if (message.isEmpty())
        message = body.isEmpty() ? reason : QString::fromUtf8(body);
    return AuthError(message, status, code);
}
