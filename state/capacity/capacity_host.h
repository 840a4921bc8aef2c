#pragma once

#include "records/node.h"
#include "store/held_nodes.h"
#include "tree/root_filters.h"

#include <QList>
#include <QString>

class NodeList;
class NodeTreeIndex;

// What the capacity store reads of the board, which the application state holds: the nodes,
// their ranking and the board's filters, the finished tasks that left the board, and whether
// work begun for a load has been overtaken.
class CapacityHost : public virtual HeldNodes
{
public:
    virtual ~CapacityHost() = default;

    // Advances whenever the node list is replaced.
    virtual quint64 capacityNodeGeneration() const = 0;
    // The ranking and container scores over the held nodes; valid until the list is replaced.
    virtual const NodeTreeIndex &capacityTree() const = 0;
    virtual RootFilters capacityRootFilters() const = 0;
    // The nodes plus the tombstones of finished tasks that left the board, read where they are
    // held; valid until the node list or the tombstones change.
    virtual QList<const Node *> capacityStatNodes() const = 0;
    // Finished tasks read from the history join the tombstones.
    virtual void addCompletionTombstones(const QList<Node> &completions) = 0;
};
