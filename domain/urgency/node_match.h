#pragma once

#include <QString>

class Node;

// Matching rules the board and the task list share.
namespace node_match {

// The stored kind equals `facet`, or the facets hold it (exact texts).
bool hasFacet(const Node &node, const QString &facet);

// `loweredNeedle` occurs in the lower-cased title or body (an absent body is empty).
bool titleOrBodyContains(const Node &node, const QString &loweredNeedle);

} // namespace node_match
