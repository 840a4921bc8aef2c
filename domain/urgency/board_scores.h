#pragma once

#include "urgency/container_score_refs.h"

#include <QDateTime>
#include <QList>

class Node;
class NodeTree;

// Every node's container score over one board in a single bottom-up pass: the same result as
// scoring::computeContainerScoreRefs for each node with its children and open descendants,
// in time that grows with the number of nodes, not with their depth. Descendants are scored
// with their container's values, so containers that hand down different values (deadline,
// due date, stars, hold) are summarised in separate passes over their subtrees; boards where
// such values differ along a long chain cost more.
struct BoardScores
{
    QList<ContainerScoreRefs> scores; // beside the nodes given
    // The tree the pass walked, beside the nodes: each node's parent on the board (-1 for a
    // root, a node whose parent is not on the board, or the node a loop is cut at), and the
    // nodes parents first.
    QList<qsizetype> parent;
    QList<qsizetype> topDown;
};

namespace board_scores {

// `tree` must be built over `nodes`.
BoardScores scoreBoard(const QList<const Node *> &nodes, const NodeTree &tree,
                       const QDateTime &now);

} // namespace board_scores
