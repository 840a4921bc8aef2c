/*
 * Picks the tasks a goal can take, describes each in a short line and builds the node for a new
 * one. Nothing here writes to the board; the caller adds or links what it gets back.
 */
#include "detail/goal_task_link_model.h"

#include "board/store/board_store.h"
#include "records/client_id.h"

#include <algorithm>

namespace goal_task_link_model {

Candidates candidates(const Node &goal, const BoardStore &board, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    Candidates found;
    for (const NodePtr &node : board.nodes()) {
        if (node->kind != QLatin1String("task") || node->id == goal.id)
            continue;
        // A missing goal id and an empty one both mean unlinked. Linked ancestors rule a task out,
        // but linked descendants do not: `detailLine` counts those for the user.
        if (!node->goalId.value_or(QString()).isEmpty() || board.goalLinkedAncestorOf(*node))
            continue;
        if (!needle.isEmpty() && !node->title.toLower().contains(needle))
            continue;
        (node->status == QLatin1String("done") ? found.done : found.open).append(node);
    }
    // The order knows only two groups, and the stable sort keeps board order inside each: subtask
    // A, top-level B, subtask C, top-level D become B, D, A, C.
    const auto byLevel = [](const NodePtr &a, const NodePtr &b) {
        return !a->parentId && b->parentId;
    };
    std::stable_sort(found.open.begin(), found.open.end(), byLevel);
    std::stable_sort(found.done.begin(), found.done.end(), byLevel);
    return found;
}

QString detailLine(const Node &task, const BoardStore &board, const Translator &texts)
{
    QStringList parts;
    if (const NodePtr parent = board.findNodeById(task.parentId))
        parts.append(texts(QStringLiteral("goal_link_subtask_of"),
                           {{QStringLiteral("parent"), parent->title}}));
    const QList<NodePtr> descendants = board.getDescendants(task.id);
    // Counts descendants at whatever depth `getDescendants` returns them, whichever goal they are
    // linked to.
    const auto linked = std::count_if(descendants.begin(), descendants.end(), [](const NodePtr &n) {
        return !n->goalId.value_or(QString()).isEmpty();
    });
    if (linked > 0)
        parts.append(texts(QStringLiteral("goal_link_includes_linked"),
                           {{QStringLiteral("count"), QString::number(linked)}}));
    return parts.join(QStringLiteral(" · "));
}

std::optional<Node> newTask(const QString &typed, const Node &goal)
{
    const QString title = typed.trimmed();
    if (title.isEmpty())
        return std::nullopt;
    Node task(client_id::next(QStringLiteral("task-")), title, QStringLiteral("task"));
    task.goalId = goal.id;
    return task;
}

} // namespace goal_task_link_model
