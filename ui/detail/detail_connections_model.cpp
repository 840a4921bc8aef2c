/*
 * Reads edges from one node's side, to list its connections as rows and to find the nodes it can
 * still be connected with.
 */
#include "detail/detail_connections_model.h"

#include "records/edge_relation.h"

#include <QSet>

namespace detail_connections_model {

namespace {

QString connectionOtherEnd(const Edge &edge, const QString &nodeId)
{
    // An edge that does not touch nodeId would yield its fromNode, so the edges passed in have to
    // be the node's own.
    return edge.fromNode == nodeId ? edge.toNode : edge.fromNode;
}

} // namespace

QList<DetailConnectionRow> rowsFor(const QString &nodeId, const QList<Edge> &edges,
                                   const std::function<NodePtr(const QString &)> &findNode)
{
    QList<DetailConnectionRow> rows;
    for (const Edge &edge : edges) {
        const QString other = connectionOtherEnd(edge, nodeId);
        rows.append({edge, other, findNode(other), edge_relation::relationOf(edge, nodeId)});
    }
    return rows;
}

QList<NodePtr> candidates(const QString &nodeId, const QList<Edge> &edges, const NodeList &allNodes)
{
    // Starting with the node itself keeps it from being offered as its own partner.
    QSet<QString> taken{nodeId};
    for (const Edge &edge : edges)
        taken.insert(connectionOtherEnd(edge, nodeId));
    QList<NodePtr> offered;
    for (const NodePtr &node : allNodes)
        if (!taken.contains(node->id))
            offered.append(node);
    return offered;
}

} // namespace detail_connections_model
