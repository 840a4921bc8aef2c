/*
 * Translates between a stored, directed edge and the relation seen from one of its items; the two
 * functions must agree on which end blocks.
 */
#include "records/edge_relation.h"

namespace edge_relation {

QString relationOf(const Edge &edge, const QString &itemId)
{
    // An item that isn't the from end is taken to be the to end, so pass an item that belongs to
    // the edge.
    if (edge.type == u"blocks" || edge.type == u"depends_on")
        return edge.fromNode == itemId ? QStringLiteral("blocks") : QStringLiteral("waits_for");
    return QStringLiteral("related");
}

Edge buildRelationEdge(const QString &itemId, const QString &otherId, const QString &relation)
{
    if (relation == u"blocks")
        return Edge(itemId, otherId, QStringLiteral("blocks"));
    // If A waits for B, the edge runs from B to A; relationOf for A then finds B at the from end
    // and gives "waits_for" again.
    if (relation == u"waits_for")
        return Edge(otherId, itemId, QStringLiteral("blocks"));
    return Edge(itemId, otherId, QStringLiteral("related"));
}

} // namespace edge_relation
