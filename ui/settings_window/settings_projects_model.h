#pragma once

#include "board/nodes/node_list.h"
#include "records/project.h"

#include <QColor>
#include <QString>

#include <optional>

namespace settings_projects_model {

struct ItemCounts
{
    int open = 0;
    int total = 0;
};
// Items of every kind and depth carrying the project by its id, or by the legacy field
// holding exactly that id.
ItemCounts countItems(const NodeList &nodes, const QString &projectId);

// Every "#" removed, "FF" put in front, read as hexadecimal ARGB; the fallback when that fails.
QColor parseHex(const QString &text, const QColor &fallback);

// A description as stored: trimmed, none when blank.
std::optional<QString> storedDescription(const QString &typed);

} // namespace settings_projects_model
