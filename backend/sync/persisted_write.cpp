#include "sync/persisted_write.h"

#include "records/json_read.h"
#include "records/json_type_error.h"

PersistedWrite::PersistedWrite(QString id, QString kind, QJsonObject payload, QString userId)
    : _id(std::move(id))
    , _kind(std::move(kind))
    , _payload(std::move(payload))
    , _userId(std::move(userId))
{}

QJsonObject PersistedWrite::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), _id},
                       {QStringLiteral("kind"), _kind},
                       {QStringLiteral("payload"), _payload},
                       {QStringLiteral("user_id"), _userId}};
}

PersistedWrite PersistedWrite::fromJson(const QJsonObject &json)
{
    const QJsonValue payload = json.value(u"payload");
    if (!payload.isObject())
        throw JsonTypeError(QStringLiteral("payload"), QStringLiteral("object"));
    return PersistedWrite(json_read::requiredText(json, QLatin1String("id")),
                          json_read::requiredText(json, QLatin1String("kind")), payload.toObject(),
                          json_read::requiredText(json, QLatin1String("user_id")));
}
