// The structural reads of the board: child lists, descendants, totals, next steps, the ranked
// roots and goal links, all over one index of the held nodes.
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "records/node.h"
#include "time/domain_clock.h"
#include "urgency/scoring.h"

namespace {

// Gives back the list's owning pointers for the raw ones the index hands out, in the index's
// order. Each raw pointer must still be alive, since its id is read through it. A node whose id
// the list doesn't hold is left out, so the result can be shorter than the input.
QList<NodePtr> held(const NodeList &list, const QList<const Node *> &nodes)
{
    QList<NodePtr> out;
    out.reserve(nodes.size());
    for (const Node *node : nodes) {
        // The index points into the list's records; the same id finds the same record unless
        // an id repeats, and then the address decides.
        NodePtr found = list.find(node->id);
        if (found.get() != node) {
            for (const NodePtr &candidate : list) {
                if (candidate.get() == node) {
                    found = candidate;
                    break;
                }
            }
        }
        if (found)
            out.append(std::move(found));
    }
    return out;
}

} // namespace

const NodeTreeIndex &BoardStore::tree() const
{
    return _tree();
}

NodeTreeIndex &BoardStore::_tree() const
{
    // The index is rebuilt on the first read after the generation moves, and reads in between
    // share it. It holds addresses of the list's records, so a change to _nodeList has to move
    // _nodeGeneration, or reads would follow addresses of records already replaced.
    if (_treeGeneration != _nodeGeneration) {
        _treeIndex->install(_nodeList.addresses());
        _treeGeneration = _nodeGeneration;
    }
    return *_treeIndex;
}

QList<NodePtr> BoardStore::getChildNodes(const QString &id) const
{
    return held(_nodeList, tree().childNodes(id));
}

QList<NodePtr> BoardStore::getDescendants(const QString &id) const
{
    return held(_nodeList, tree().descendants(id));
}

QList<NodePtr> BoardStore::getOpenDescendants(const QString &id) const
{
    return held(_nodeList, tree().openDescendants(id));
}

qint64 BoardStore::totalEstimateMinutes(const Node &node) const
{
    return tree().totalEstimateMinutes(node);
}

NodePtr BoardStore::findNodeById(const std::optional<QString> &id) const
{
    // No id and an empty id both answer null without a lookup.
    if (!id || id->isEmpty())
        return nullptr;
    return _nodeList.find(*id);
}

ContainerScoreRefs BoardStore::getContainerScoreRefs(const Node &node) const
{
    return tree().containerScore(node);
}

ContainerScoreInfo BoardStore::getContainerScoreInfo(const Node &node) const
{
    return scoring::infoFromRefs(getContainerScoreRefs(node));
}

ContainerScoreInfo BoardStore::_computeContainerScoreInfo(const Node &node) const
{
    return scoring::infoFromRefs(tree().computeContainerScore(node));
}

QList<NodePtr> BoardStore::rankedRootNodes() const
{
    return held(_nodeList, tree().rankedRoots(_filters.rootFilters()));
}

QList<NodePtr> BoardStore::_computeRankedRootNodes() const
{
    return held(_nodeList, tree().computeRankedRoots(_filters.rootFilters()));
}

void BoardStore::invalidateRanking()
{
    // Going through _tree() first brings the index up to the current nodes, then drops its
    // ranking. The aside indexes are told too, so none keeps a ranking made under earlier filters.
    _tree().invalidateRanking();
    for (const AsideIndex &aside : _asideIndexes)
        aside.index->invalidateRanking();
}

const QHash<QString, QList<const Node *>> &BoardStore::goalChildren() const
{
    return tree().goalChildren();
}

QList<NodePtr> BoardStore::getSubtaskDescendants(const QString &id) const
{
    return held(_nodeList, tree().subtaskDescendants(id));
}

GoalProgress BoardStore::getGoalProgress(const Node &goal) const
{
    return tree().goalProgress(goal);
}

void BoardStore::linkTaskToGoal(const Node &task, const Node &goal)
{
    // Read once, so every node changed by this link carries the same time.
    const QDateTime now = DomainClock::now();
    // The subtree carries the link once, on the task.
    for (const NodePtr &below : getDescendants(task.id)) {
        // Only links to this same goal are cleared. With task T linked to G, a descendant already
        // on G loses its link, while one on another goal H keeps it. The loop runs over its own
        // list of owning pointers, so updateNode may replace the board's nodes meanwhile.
        if (below->goalId == goal.id)
            updateNode(below->copyWith({.updatedAt = now, .unsetGoalId = true}));
    }
    updateNode(task.copyWith({.goalId = goal.id, .updatedAt = now}));
}

NodePtr BoardStore::goalLinkedAncestorOf(const Node &node) const
{
    const Node *ancestor = tree().goalLinkedAncestorOf(node);
    // A list of one yields at most one pointer, and value(0) answers null when it comes back
    // empty.
    return ancestor ? held(_nodeList, {ancestor}).value(0) : nullptr;
}

NodePtr BoardStore::linkedGoalOf(const Node &node) const
{
    const Node *goal = tree().linkedGoalOf(node);
    return goal ? held(_nodeList, {goal}).value(0) : nullptr;
}
