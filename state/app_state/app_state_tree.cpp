// The structural reads of the board: child lists, descendants, totals, next steps, the ranked
// roots and goal links, all over one index of the held nodes.
#include "app_state/app_state.h"
#include "records/node.h"
#include "time/domain_clock.h"
#include "urgency/scoring.h"

namespace {

// Answers questions about the node tree from one index that _tree() rebuilds lazily when the node
// generation has moved on. The index works with raw addresses of records in _nodeList, so held()
// turns its answers back into NodePtr in the same order, leaving out addresses the list no longer
// holds. Rankings also depend on the facet, project and search filters, so a filter change has to
// be followed by _invalidateRanking().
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

NodeTreeIndex &AppState::_tree() const
{
    // Whatever changes _nodeList must also change _nodeGeneration; otherwise the index goes on
    // answering from the addresses of the earlier records.
    if (_treeGeneration != _nodeGeneration) {
        _treeIndex.install(_nodeList.addresses());
        _treeGeneration = _nodeGeneration;
    }
    return _treeIndex;
}

QList<NodePtr> AppState::getChildNodes(const QString &id) const
{
    return held(_nodeList, _tree().childNodes(id));
}

QList<NodePtr> AppState::getDescendants(const QString &id) const
{
    return held(_nodeList, _tree().descendants(id));
}

QList<NodePtr> AppState::getOpenDescendants(const QString &id) const
{
    return held(_nodeList, _tree().openDescendants(id));
}

qint64 AppState::totalEstimateMinutes(const Node &node) const
{
    return _tree().totalEstimateMinutes(node);
}

NodePtr AppState::findNodeById(const std::optional<QString> &id) const
{
    // A missing or empty id means no reference, so callers can pass an optional field such as a
    // parent id unchecked.
    if (!id || id->isEmpty())
        return nullptr;
    return _nodeList.find(*id);
}

ContainerScoreRefs AppState::getContainerScoreRefs(const Node &node) const
{
    return _tree().containerScore(node);
}

ContainerScoreInfo AppState::getContainerScoreInfo(const Node &node) const
{
    return scoring::infoFromRefs(getContainerScoreRefs(node));
}

ContainerScoreInfo AppState::_computeContainerScoreInfo(const Node &node) const
{
    return scoring::infoFromRefs(_tree().computeContainerScore(node));
}

QList<NodePtr> AppState::rankedRootNodes() const
{
    const RootFilters filters{_facetFilter, _projectFilterIds, _searchQuery};
    return held(_nodeList, _tree().rankedRoots(filters));
}

QList<NodePtr> AppState::_computeRankedRootNodes() const
{
    const RootFilters filters{_facetFilter, _projectFilterIds, _searchQuery};
    return held(_nodeList, _tree().computeRankedRoots(filters));
}

void AppState::_invalidateRanking()
{
    _tree().invalidateRanking();
}

const QHash<QString, QList<const Node *>> &AppState::_goalChildren() const
{
    // Refers into the index and holds raw addresses, so the result must not be kept across a
    // change of the nodes.
    return _tree().goalChildren();
}

QList<NodePtr> AppState::getSubtaskDescendants(const QString &id) const
{
    return held(_nodeList, _tree().subtaskDescendants(id));
}

GoalProgress AppState::getGoalProgress(const Node &goal) const
{
    return _tree().goalProgress(goal);
}

void AppState::linkTaskToGoal(const Node &task, const Node &goal)
{
    // One time for all updates of this link, so the task and its cleared descendants carry the
    // same stamp.
    const QDateTime now = DomainClock::now();
    // The subtree carries the link once, on the task.
    for (const NodePtr &below : getDescendants(task.id)) {
        // If a child and a grandchild already point to this goal, both lose the link and the task
        // alone carries it. Descendants linked to a different goal keep theirs. The list was
        // gathered before the loop, so the updates do not alter the walk.
        if (below->goalId == goal.id)
            updateNode(below->copyWith({.updatedAt = now, .unsetGoalId = true}));
    }
    updateNode(task.copyWith({.goalId = goal.id, .updatedAt = now}));
}

NodePtr AppState::goalLinkedAncestorOf(const Node &node) const
{
    const Node *ancestor = _tree().goalLinkedAncestorOf(node);
    // value(0) gives a null pointer when held() finds no record, so an ancestor that cannot be
    // resolved reads as none.
    return ancestor ? held(_nodeList, {ancestor}).value(0) : nullptr;
}

NodePtr AppState::linkedGoalOf(const Node &node) const
{
    const Node *goal = _tree().linkedGoalOf(node);
    return goal ? held(_nodeList, {goal}).value(0) : nullptr;
}

void AppState::_clearFilters(bool alsoFacetFilter)
{
    // Without the flag the facet choice survives, while project filters and search text are
    // cleared in both cases.
    if (alsoFacetFilter)
        _facetFilter = QStringLiteral("all");
    _projectFilterIds.clear();
    _searchQuery.clear();
    // Comes after the filters are reset, so a ranking made for the old filters is not served for
    // the new ones.
    _invalidateRanking();
}
