#include "sync/persisted_write.h"

#include "records/json_read.h"
#include "records/json_type_error.h"

#include <QJsonArray>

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

QString PersistedWrite::payloadId(const QJsonObject &payload)
{
    const QJsonValue id = payload.value(u"id");
    if (!id.isString())
        throw JsonTypeError(QStringLiteral("id"), QStringLiteral("text"));
    return id.toString();
}

QStringList PersistedWrite::payloadIds(const QJsonObject &payload)
{
    const QJsonValue ids = payload.value(u"ids");
    if (!ids.isArray())
        throw JsonTypeError(QStringLiteral("ids"), QStringLiteral("list"));
    QStringList result;
    for (const QJsonValue &id : ids.toArray()) {
        if (!id.isString())
            throw JsonTypeError(QStringLiteral("ids"), QStringLiteral("list of texts"));
        result.append(id.toString());
    }
    return result;
}
