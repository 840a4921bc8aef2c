#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A comment on one item. Instants are held in local time (the domain clock's zone).
// Hold comments as const and change them with copyWith; found by id, no value equality.
class NodeComment
{
public:
    NodeComment(const QString &id, const QString &workspaceId, const QString &nodeId,
                const QString &content, const QDateTime &createdAt, const QDateTime &updatedAt);

    QString id;
    QString workspaceId;
    QString nodeId;
    std::optional<QString> userId;
    std::optional<QString> authorName;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt;

    // "id", "workspace_id" and "node_id" must be texts; "user_id", "author_name" and "content"
    // text or null (null content is empty). Throws JsonTypeError otherwise. Instants that are
    // missing or unreadable read as now.
    static NodeComment fromJson(const QJsonObject &row);
    // Instants as UTC ISO-8601; "user_id" and "author_name" only when present.
    QJsonObject toJson() const;
    NodeComment copyWith(const QString &newContent, const QDateTime &newUpdatedAt) const;
};
