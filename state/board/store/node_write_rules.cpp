/*
 * Both functions work on copies, so a node object held elsewhere keeps its old values.
 */
#include "board/store/node_write_rules.h"

#include "records/node.h"
#include "tree/node_placement.h"

namespace node_write_rules {

Node inWorkspace(const Node &node, const QString &workspaceId)
{
    // With no workspace to give, even a node with a blank one is returned unchanged.
    if (workspaceId.isEmpty() || (node.workspaceId && !node.workspaceId->trimmed().isEmpty()))
        return node;
    return node.copyWith(NodeChanges{.workspaceId = workspaceId});
}

void invalidateAncestorAggregates(QList<NodePtr> &nodes, const std::optional<QString> &parentId)
{
    // Shared nodes are const, so each ancestor's slot gets a new object.
    for (const qsizetype at :
         node_placement::ancestorPositions(NodeList::addressesOf(nodes), parentId))
        nodes[at] =
            std::make_shared<const Node>(node_placement::withoutServerAggregates(*nodes[at]));
}

} // namespace node_write_rules
