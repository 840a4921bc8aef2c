#pragma once

#include "board/nodes/node_list.h"

#include <QList>
#include <QString>

#include <optional>

// How a node is prepared for writing, shared by the board and its companions.
namespace node_write_rules {

// The node as it is written: with `workspaceId` when it names no workspace (or a blank one).
Node inWorkspace(const Node &node, const QString &workspaceId);
// Clears the server aggregates of the ancestors of `parentId` in `nodes`.
void invalidateAncestorAggregates(QList<NodePtr> &nodes, const std::optional<QString> &parentId);

} // namespace node_write_rules
