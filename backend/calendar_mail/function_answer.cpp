#include "calendar_mail/function_answer.h"

#include "records/json_read.h"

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

ConnectionTestResult testResult(const QJsonObject &answer)
{
    ConnectionTestResult result;
    result.success = succeeded(answer);
    result.message =
        json_read::text(answer, QLatin1String("message"))
            .value_or(result.success ? QStringLiteral("conn_ok") : QStringLiteral("conn_error"));
    result.detail = json_read::text(answer, QLatin1String("detail"));
    return result;
}

} // namespace function_answer
