#pragma once

// Notes as the studio's tests plant them: a note's id, title, folder and body, changed on
// 9 December 2025.

#include "board/nodes/node_list.h"
#include "test_zones.h"

#include <QStringList>

#include <optional>

namespace test_support {

inline Node studioNote(const char *id, const char *title,
                       std::optional<QString> area = std::nullopt, const char *body = nullptr)
{
    Node note(QString::fromLatin1(id), QString::fromUtf8(title), QStringLiteral("note"));
    note.area = std::move(area);
    if (body)
        note.body = QString::fromUtf8(body);
    note.updatedAt = utc(QStringLiteral("2025-12-09T10:00:00.000Z"));
    return note;
}

inline QStringList studioIds(const QList<NodePtr> &nodes)
{
    QStringList ids;
    for (const NodePtr &node : nodes)
        ids.append(node->id);
    return ids;
}

} // namespace test_support
