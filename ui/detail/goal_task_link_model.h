#pragma once

#include "board/nodes/node_list.h"
#include "translator.h"

#include <QString>

class BoardStore;

// The tasks a goal can take, without widgets.
namespace goal_task_link_model {

struct Candidates
{
    QList<NodePtr> open;
    QList<NodePtr> done;
};

// Kind exactly "task", not the goal, linked to no goal, no ancestor linked to one, title
// containing the trimmed query in any case; top-level ones first, in board order.
Candidates candidates(const Node &goal, const BoardStore &board, const QString &query);
// "Subtask of …" and "includes n linked", joined with " · "; empty when neither applies.
QString detailLine(const Node &task, const BoardStore &board, const Translator &texts);
// A new open top-level task linked to the goal; none for a blank title.
std::optional<Node> newTask(const QString &typed, const Node &goal);

} // namespace goal_task_link_model
