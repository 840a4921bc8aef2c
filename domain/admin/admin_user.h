#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One account or demo guest of the admin console's users list; the two differ only by isGuest.
class AdminUser
{
public:
    QString id;
    QString email;
    QString name;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastSignInAt;
    // "last_active_at", else the last sign-in.
    std::optional<QDateTime> lastActiveAt;
    bool emailConfirmed = false;
    qint64 totalNodes = 0;
    qint64 nodesChanged24h = 0;
    std::optional<QDateTime> lastNodeChange;
    bool isGuest = false;
    // When a demo guest is due for deletion.
    std::optional<QDateTime> deleteAt;

    // Throws JsonTypeError when "total_nodes" or "nodes_changed_24h" holds neither a number nor
    // null.
    static AdminUser fromJson(const QJsonObject &map);
};
