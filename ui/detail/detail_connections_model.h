#pragma once

#include "board/nodes/node_list.h"
#include "records/edge.h"

#include <functional>

// One connection as the panel shows it from the node's side.
struct DetailConnectionRow
{
    Edge edge;
    QString otherId;
    NodePtr other;    // null when the other node is not loaded: counted, not drawn
    QString relation; // "related", "blocks" or "waits_for"
};

namespace detail_connections_model {

QList<DetailConnectionRow> rowsFor(const QString &nodeId, const QList<Edge> &edges,
                                   const std::function<NodePtr(const QString &)> &findNode);
// Every node but the node itself and those it is connected with already, either way round.
QList<NodePtr> candidates(const QString &nodeId, const QList<Edge> &edges,
                          const NodeList &allNodes);

} // namespace detail_connections_model
