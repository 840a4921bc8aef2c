#pragma once

#include <QList>
#include <QString>

#include <optional>

class Node;

// Where a node goes in the list and what a change there makes stale.
namespace node_placement {

// The sortOrder a new node is stored with: a child left at exactly 0 goes after its last
// sibling of the same group (largest sortOrder plus 1; two missing groups are the same group);
// a root, a child without siblings and a child given another value keep theirs.
double sortOrderForNew(const Node &node, const QList<const Node *> &nodes);

// Positions in `nodes` of the ancestors reached from `parentId` upwards, nearest first: each
// the first node with the id, the walk ending at a missing id or a loop in the parent links.
QList<qsizetype> ancestorPositions(const QList<const Node *> &nodes,
                                   const std::optional<QString> &parentId);

// The node without the aggregates the backend computes over its subtree; a change below it
// makes them stale until the next read.
Node withoutServerAggregates(const Node &node);

} // namespace node_placement
