#pragma once

#include "records/edge.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Node;

// The backend writes that turn the replaced state into the restored one, in the order they
// must run: node deletes, node upserts parents first, relation deletes, relation inserts.
struct UndoWritePlan
{
    QStringList deleteNodeIds = {};
    QList<const Node *> upsertNodes = {}; // point into the restored nodes
    QList<Edge> deleteEdges = {};
    QList<Edge> insertEdges = {};

    // The nodes the plan writes or deletes.
    QSet<QString> nodeIds() const;
    bool isEmpty() const;
};

// The writes of both directions between two states.
struct UndoWritePlans
{
    UndoWritePlan forward; // restores the restored state over the replaced one
    UndoWritePlan reverse; // restores the replaced state over the restored one
};

namespace undo_diff {

// Nodes are compared by what a write sends (a node held by both states is equal without
// looking; the backend's scores, path and aggregates are not looked at); relations are keyed
// by from, to and type, so a changed type is deleted and then inserted. A pair whose delete removes
// a relation the restored state keeps gets it back.
UndoWritePlan plan(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                   const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges);
// Both directions from one comparison: a redo right after an undo (or the other way) between the
// same two states writes the reverse without comparing the states again. The reverse's nodes
// point into the replaced nodes.
UndoWritePlans plans(const QList<const Node *> &restoredNodes, const QList<Edge> &restoredEdges,
                     const QList<const Node *> &replacedNodes, const QList<Edge> &replacedEdges);

// The same for two lists that hold the same ids at the same places (an edit, a completion
// and the steps between them), `placeOf` giving an id's place in them (-1: none): the records
// are compared place by place, and only the changed ones' parents are looked up.
UndoWritePlans plansInPlace(const QList<const Node *> &restoredNodes,
                            const QList<Edge> &restoredEdges,
                            const QList<const Node *> &replacedNodes,
                            const QList<Edge> &replacedEdges,
                            const std::function<qsizetype(const QString &)> &placeOf);

// The number of the node's ancestors found in the index, at most the index's size.
qsizetype nodeDepth(const Node &node, const QHash<QString, const Node *> &index);

} // namespace undo_diff
