#pragma once

#include "client/result.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One queued write kept across program runs: its operation id, its kind ("upsertNode",
// "deleteNode", "deleteNodes", "deleteNodeComment", ...), the payload its replay reads, and the
// user it was made under, so that it is only ever sent with that user's session.
class PersistedWrite
{
public:
    PersistedWrite(QString id, QString kind, QJsonObject payload, QString userId);

    const QString &id() const { return _id; }
    const QString &kind() const { return _kind; }
    const QJsonObject &payload() const { return _payload; }
    const QString &userId() const { return _userId; }

    // {"id", "kind", "payload", "user_id"}.
    QJsonObject toJson() const;
    // Fails when "id", "kind" or "user_id" is missing or not text, or "payload" is missing or
    // not an object.
    static Result<PersistedWrite> fromJson(const QJsonObject &json);

    // What replays of the node and comment kinds read from a payload: the text "id", the list
    // of texts "ids"; nothing when it is missing or of another type.
    static std::optional<QString> payloadId(const QJsonObject &payload);
    static std::optional<QStringList> payloadIds(const QJsonObject &payload);

private:
    QString _id;
    QString _kind;
    QJsonObject _payload;
    QString _userId;
};
