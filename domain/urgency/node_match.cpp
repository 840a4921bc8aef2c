/*
 * Compares facets exactly and searches text in lower case; only the node's text is lowered here,
 * so callers lower the needle.
 */
#include "urgency/node_match.h"

#include "records/node.h"

namespace node_match {

bool hasFacet(const Node &node, const QString &facet)
{
    return node.kind == facet || node.facets.contains(facet);
}

bool titleOrBodyContains(const Node &node, const QString &loweredNeedle)
{
    return node.title.toLower().contains(loweredNeedle) ||
           node.body.value_or(QString()).toLower().contains(loweredNeedle);
}

} // namespace node_match
