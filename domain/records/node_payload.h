#pragma once

#include <QtGlobal>

class Node;

namespace node_payload {

// Whether toJson of the two would be equal, without building either: what the backend computes
// on a read (score, lane, percentile, path, aggregates) is not compared, so a rescored copy of
// an unchanged record writes the same payload.
bool same(const Node &a, const Node &b);

// How many payloads toJson has built in this process, for checks that a path builds none.
quint64 built();

} // namespace node_payload
