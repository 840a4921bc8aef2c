#pragma once

#include "export/ordered_json.h"

class Edge;
class Node;
class NodeComment;
class Project;

// The records' JSON forms as an export writes them: the members of each record's toJson, in
// the order the file gives them, with reals kept as reals.
namespace export_records {

// "id", "name", "color", "icon", "description".
OrderedJson toOrderedJson(const Project &project);
// The 38 members of Node::toJson in file order, the six goal members for goals, then
// "workspace_id" when set.
OrderedJson toOrderedJson(const Node &node);
// "id", "workspace_id", "node_id", "content", "created_at", "updated_at", then "user_id" and
// "author_name" when set.
OrderedJson toOrderedJson(const NodeComment &comment);
// "from_node", "to_node", "type".
OrderedJson toOrderedJson(const Edge &edge);

} // namespace export_records
