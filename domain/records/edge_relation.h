#pragma once

#include "records/edge.h"

#include <QString>

// An edge as the screens show it from one item's side: "blocks", "waits_for" or "related"
// (catalogue keys "relation_" + relation, and + "_hint").
namespace edge_relation {

// "blocks" or "waits_for" for a blocking edge ("blocks" or "depends_on") depending on which end
// the item is; "related" for every other type, however it is spelled.
QString relationOf(const Edge &edge, const QString &itemId);

// The edge that stores `relation` chosen on item's side toward other: "waits_for" is stored as a
// reversed "blocks"; anything but "blocks" and "waits_for" becomes "related".
Edge buildRelationEdge(const QString &itemId, const QString &otherId, const QString &relation);

} // namespace edge_relation
