/*
 * Holds one queued write and converts it to and from its JSON form. Reading checks the types of
 * the four fields but not whether the kind is known or the payload fits it; the two payload
 * readers settle that later, when a replay or the coordinator needs the ids.
 */
#include "sync/persisted_write.h"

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

Result<PersistedWrite> PersistedWrite::fromJson(const QJsonObject &json)
{
    const QJsonValue payload = json.value(u"payload");
    if (!payload.isObject())
        return BackendFailure::local(QStringLiteral("payload is not an object"));
    for (const char16_t *key : {u"id", u"kind", u"user_id"}) {
        // A missing key reads as an undefined value, which is not a string, so this one test
        // covers missing and mistyped fields. An empty text passes.
        if (!json.value(key).isString())
            return BackendFailure::local(QString::fromUtf16(key) +
                                         QStringLiteral(" is not text (required)"));
    }
    return PersistedWrite(json.value(u"id").toString(), json.value(u"kind").toString(),
                          payload.toObject(), json.value(u"user_id").toString());
}

std::optional<QString> PersistedWrite::payloadId(const QJsonObject &payload)
{
    const QJsonValue id = payload.value(u"id");
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

std::optional<QStringList> PersistedWrite::payloadIds(const QJsonObject &payload)
{
    const QJsonValue ids = payload.value(u"ids");
    if (!ids.isArray())
        return std::nullopt;
    QStringList result;
    for (const QJsonValue &id : ids.toArray()) {
        // One bad element rejects the whole list: ["a", 5] gives nothing, not ["a"], so a damaged
        // delete is not carried out in part. An empty array still gives an empty list.
        if (!id.isString())
            return std::nullopt;
        result.append(id.toString());
    }
    return result;
}
