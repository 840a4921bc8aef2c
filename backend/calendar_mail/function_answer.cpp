#include "calendar_mail/function_answer.h"

#include "json/json_read.h"

#include <QJsonValue>

namespace function_answer {

std::optional<QJsonObject> objectOf(const FunctionResponse &response)
{
    if (!response.data.canConvert<QJsonValue>() ||
        response.data.metaType() != QMetaType::fromType<QJsonValue>())
        return std::nullopt;
    const QJsonValue value = response.data.value<QJsonValue>();
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

bool succeeded(const QJsonObject &answer)
{
    const QJsonValue success = answer.value(QLatin1String("success"));
    return success.isBool() && success.toBool();
}

QString messageOr(const QJsonObject &answer, const QString &fallback)
{
    const QJsonValue message = answer.value(QLatin1String("message"));
    return message.isString() ? message.toString() : fallback;
}

std::optional<QString> causeOf(const QJsonObject &answer)
{
    const QJsonValue cause = answer.value(QLatin1String("cause"));
    if (!cause.isString() || !connection_cause::isCause(cause.toString()))
        return std::nullopt;
    return cause.toString();
}

QString failureText(const QJsonObject &answer, const QString &fallback)
{
    return connection_cause::join(messageOr(answer, fallback), causeOf(answer));
}

ConnectionTestResult testResult(const QJsonObject &answer)
{
    ConnectionTestResult result;
    result.success = succeeded(answer);
    result.message =
        json_read::text(answer, QLatin1String("message"))
            .value_or(result.success ? QStringLiteral("conn_ok") : QStringLiteral("conn_error"));
    result.detail = json_read::text(answer, QLatin1String("detail"));
    if (!result.success)
        result.cause = causeOf(answer);
    return result;
}

} // namespace function_answer

namespace connection_cause {

bool isCause(const QString &text)
{
    if (text.isEmpty() || text.size() > 32)
        return false;
    for (const QChar c : text)
        if (!(c.isLower() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

QString join(const QString &message, const std::optional<QString> &cause)
{
    if (!cause || !isCause(*cause))
        return message;
    return message + u'|' + *cause;
}

std::pair<QString, QString> split(const QString &stored)
{
    const qsizetype mark = stored.lastIndexOf(u'|');
    if (mark <= 0 || !isCause(stored.mid(mark + 1)))
        return {stored, QString()};
    return {stored.left(mark), stored.mid(mark + 1)};
}

} // namespace connection_cause
