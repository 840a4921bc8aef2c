#pragma once

// How far below its root a node may be placed. Far beyond any plan a person keeps, it bounds
// what one board costs to walk and to describe (the path of ids down to a node).
namespace node_depth {

constexpr int maxDepth = 1000;

} // namespace node_depth
