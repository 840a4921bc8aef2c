/*
 * Answers structural and time-dependent questions about one list of node pointers, building its
 * tables on first read and keeping them. install() starts over, while update() and updatedCopy()
 * ask _patchable() what differs and carry over what a small change leaves valid. Score reads go
 * through _cacheScore(), which scores single containers after a patch and otherwise the whole
 * board, and a ScoreTable lets a copy share scores with the index it came from. Cached reads that
 * depend on the time first call _dropTimedOnNewDay(). The tables hold addresses, so a new list has
 * to be handed in before the old nodes go away.
 */
#include "tree/node_tree_index.h"

#include "records/node.h"
#include "time/domain_clock.h"
#include "urgency/board_scores.h"
#include "urgency/node_match.h"
#include "urgency/scoring.h"

#include <QSet>

#include <algorithm>

void NodeTreeIndex::install(const QList<const Node *> &nodes)
{
    // _day is left as it is, since it follows the clock and not the list.
    _nodes = nodes;
    _children.reset();
    _goalChildren.reset();
    _byId.reset();
    _containerScores.clear();
    _goalProgress.clear();
    _dropRanking();
}

std::optional<NodeTreeIndex::Patch>
NodeTreeIndex::_patchable(const QList<const Node *> &nodes) const
{
    // More than this and a fresh install costs less than the patching.
    const qsizetype most = std::max<qsizetype>(16, nodes.size() / 32);
    const qsizetype held = _nodes.size();
    // A list of 320 nodes may bring up to 16 changed and 16 new records, one of 3200 up to 100 of
    // each.
    if (nodes.size() < held || nodes.size() - held > most)
        return std::nullopt;
    Patch patch;
    for (qsizetype i = 0; i < held; ++i) {
        const Node *old = _nodes.at(i);
        const Node *now = nodes.at(i);
        // The same address means the same unchanged record, because held nodes must not be
        // modified in place; only records at other addresses are compared.
        if (old == now)
            continue;
        // The tables are keyed by id, parent and goal. A record that keeps all three can be
        // swapped in at its place without moving to another list.
        if (old->id != now->id || old->parentId != now->parentId || old->goalId != now->goalId ||
            patch.changed.size() == most)
            return std::nullopt;
        patch.changed.append(std::make_pair(old, now));
    }
    if (nodes.size() == held)
        return patch;
    // New nodes are listed after their siblings when nothing held already hangs below them
    // and no id comes twice: otherwise the structure is built again.
    QHash<QString, const Node *> added;
    for (qsizetype i = held; i < nodes.size(); ++i) {
        const Node *now = nodes.at(i);
        if (added.contains(now->id))
            return std::nullopt;
        added.insert(now->id, now);
        patch.added.append(now);
    }
    for (const Node *node : nodes.first(held)) {
        if (added.contains(node->id) || (node->parentId && added.contains(*node->parentId)))
            return std::nullopt;
    }
    // A chain of new nodes that loops would need the cut a build makes.
    for (const Node *now : std::as_const(patch.added)) {
        const Node *up = now;
        // added.value() gives null for a parent outside the new nodes, which ends the walk. A
        // chain without a loop runs out within added.size() steps, so a longer one must loop: two
        // new nodes that name each other are caught when steps reaches 3.
        for (qsizetype steps = 0; up && up->parentId; ++steps) {
            if (steps > patch.added.size())
                return std::nullopt;
            up = added.value(*up->parentId);
        }
    }
    return patch;
}

bool NodeTreeIndex::patches(const QList<const Node *> &nodes) const
{
    return _patchable(nodes).has_value();
}

std::unique_ptr<NodeTreeIndex> NodeTreeIndex::updatedCopy(const QList<const Node *> &nodes) const
{
    auto copy = std::make_unique<NodeTreeIndex>();
    // The copy counts on from this number: install() raises it, and an unchanged list keeps its
    // ranking together with the number.
    copy->_rankingGeneration = _rankingGeneration;
    if (!patches(nodes)) {
        copy->install(nodes);
        return copy;
    }
    // Shared until the patch changes them: the scores of the subtrees it leaves stay.
    copy->_nodes = _nodes;
    copy->_children = _children;
    copy->_goalChildren = _goalChildren;
    copy->_byId = _byId;
    // The scores copied below hold for this day only, so the two have to travel together.
    copy->_day = _day;
    copy->_containerScores = _containerScores;
    copy->_walkedSincePass = _walkedSincePass;
    // For an identical list update() returns at once and keeps what is set here. For a changed one
    // it would drop both, so they are not copied.
    if (_nodes == nodes) {
        copy->_rankedRoots = _rankedRoots;
        copy->_goalProgress = _goalProgress;
    }
    copy->update(nodes);
    return copy;
}

void NodeTreeIndex::update(const QList<const Node *> &nodes)
{
    const auto patch = _patchable(nodes);
    if (!patch) {
        install(nodes);
        return;
    }
    const QList<std::pair<const Node *, const Node *>> &changed = patch->changed;
    // The same records at the same places: all caches stay, and so does the ranking generation.
    if (changed.isEmpty() && patch->added.isEmpty())
        return;
    // A container's next step and totals read its own subtree only: the changed records, the
    // new ones and their ancestors are scored again, every other container keeps its scores
    // (their records stay held). Looked up on the held list, before it is replaced.
    _dropScoresUp(changed, patch->added);
    _nodes = nodes;
    for (const auto &[old, now] : std::as_const(changed)) {
        if (_children)
            _children->replace(old, now);
        if (_goalChildren && now->goalId && !now->goalId->isEmpty()) {
            // The goal is the same in the old and the new record, so both belong in this list, and
            // replacing the address in place keeps node-list order.
            QList<const Node *> &linked = (*_goalChildren)[*now->goalId];
            const qsizetype at = linked.indexOf(old);
            if (at >= 0)
                linked[at] = now;
        }
    }
    // New nodes sit right behind the held ones: with 100 nodes, 3 of them new, the places are 97,
    // 98 and 99.
    qsizetype place = nodes.size() - patch->added.size();
    for (const Node *now : std::as_const(patch->added)) {
        if (_children)
            _children->append(now);
        // _patchable() has ruled out repeated ids among the new nodes and ids already held, so
        // this cannot displace the entry of an earlier node.
        if (_byId)
            _byId->insert(now->id, place);
        ++place;
        if (_goalChildren && now->goalId && !now->goalId->isEmpty())
            (*_goalChildren)[*now->goalId].append(now);
    }
    // Goal progress counts nodes reached over goal links, which the climb along parents in
    // _dropScoresUp() does not follow, so it is dropped as a whole.
    _goalProgress.clear();
    _dropRanking();
}

void NodeTreeIndex::_dropScoresUp(const QList<std::pair<const Node *, const Node *>> &changed,
                                  const QList<const Node *> &added)
{
    if (_containerScores.isEmpty())
        return;
    // Past this many, dropping them one by one costs more than scoring the board anew.
    const qsizetype most = std::max<qsizetype>(64, _nodes.size() / 16);
    QSet<QString> dropped;
    // Collects a record and its ancestors. A parent already collected ends the climb, as the
    // ancestors above it are covered by its own climb; this also ends a loop in the parent links.
    const auto dropUp = [&](const QString &id, std::optional<QString> parentId) {
        dropped.insert(id);
        while (parentId && !parentId->isEmpty() && !dropped.contains(*parentId) &&
               dropped.size() <= most) {
            dropped.insert(*parentId);
            // A parent that is itself new is not in the held list, so the climb stops there. It is
            // also in `added`, and its own call climbs on from it.
            const Node *up = findNodeById(parentId);
            parentId = up ? up->parentId : std::nullopt;
        }
    };
    for (const auto &[old, now] : changed)
        dropUp(now->id, now->parentId);
    for (const Node *now : added)
        dropUp(now->id, now->parentId);
    // The limit is 64 ids up to 1024 nodes; a board of 3200 nodes has 200. The ids are only
    // collected until here, so that nothing is dropped singly when the whole table goes.
    if (dropped.size() > most) {
        _containerScores.clear();
        return;
    }
    for (const QString &id : std::as_const(dropped))
        _containerScores.drop(id);
}

const NodeTree &NodeTreeIndex::children() const
{
    if (!_children)
        _children.emplace(_nodes);
    return *_children;
}

const QHash<QString, QList<const Node *>> &NodeTreeIndex::goalChildren() const
{
    if (!_goalChildren) {
        QHash<QString, QList<const Node *>> linked;
        for (const Node *node : std::as_const(_nodes)) {
            if (node->goalId && !node->goalId->isEmpty())
                linked[*node->goalId].append(node);
        }
        _goalChildren = std::move(linked);
    }
    return *_goalChildren;
}

const Node *NodeTreeIndex::findNodeById(const std::optional<QString> &id) const
{
    if (!id || id->isEmpty())
        return nullptr;
    if (!_byId) {
        QHash<QString, qsizetype> byId;
        byId.reserve(_nodes.size());
        // Backwards, so a repeated id keeps its first node, as a scan of the list would.
        for (qsizetype i = _nodes.size() - 1; i >= 0; --i)
            byId.insert(_nodes.at(i)->id, i);
        _byId = std::move(byId);
    }
    const auto found = _byId->constFind(*id);
    return found == _byId->cend() ? nullptr : _nodes.at(*found);
}

QList<const Node *> NodeTreeIndex::childNodes(const QString &id) const
{
    const Node *node = findNodeById(id);
    // The lists are copied before sorting, so the cached ones stay in node-list order.
    QList<const Node *> sorted =
        node && node->isGoal() ? goalChildren().value(id) : children().children(id);
    // The sort is stable: nodes equal in both sortOrder and createdAt stay in node-list order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node *a, const Node *b) {
        if (a->sortOrder != b->sortOrder)
            return a->sortOrder < b->sortOrder;
        return a->createdAt < b->createdAt;
    });
    return sorted;
}

QList<const Node *> NodeTreeIndex::descendants(const QString &id) const
{
    return children().descendants(id);
}

QList<const Node *> NodeTreeIndex::openDescendants(const QString &id) const
{
    return children().openDescendants(id);
}

qint64 NodeTreeIndex::totalEstimateMinutes(const Node &node) const
{
    _dropTimedOnNewDay();
    // The cached total belongs to the held record, while the node passed in may be an edited copy,
    // so the own estimate is exchanged: a held total of 90 with 30 of its own, asked for a copy
    // with 45, gives 90 - 30 + 45 = 105.
    if (const Node *held = findNodeById(node.id))
        return _cacheScore(*held).totalEstimate - held->estimateMin.value_or(0) +
               node.estimateMin.value_or(0);
    qint64 total = node.estimateMin.value_or(0);
    for (const Node *d : openDescendants(node.id)) {
        if (node_match::hasFacet(*d, QStringLiteral("task")))
            total += d->estimateMin.value_or(0);
    }
    return total;
}

ContainerScoreRefs NodeTreeIndex::containerScore(const Node &node) const
{
    _dropTimedOnNewDay();
    const Node *held = findNodeById(node.id);
    if (!held)
        return computeContainerScore(node);
    // Scored on the held node, so the next step may point at the container itself.
    return _cacheScore(*held);
}

const ContainerScoreRefs &NodeTreeIndex::heldContainerScore(const Node &held) const
{
    _dropTimedOnNewDay();
    return _cacheScore(held);
}

QStringList NodeTreeIndex::lanes(const QList<const Node *> &nodes) const
{
    _dropTimedOnNewDay();
    QStringList lanes;
    lanes.reserve(nodes.size());
    for (const Node *node : nodes) {
        const Node *held = findNodeById(node->id);
        // The cached score is used only for its lane, and that is copied at once, so a later round
        // that refills the table does no harm to the result.
        lanes.append(held ? _cacheScore(*held).lane : computeContainerScore(*node).lane);
    }
    return lanes;
}

const ContainerScoreRefs &NodeTreeIndex::_cacheScore(const Node &held) const
{
    if (const ContainerScoreRefs *cached = _containerScores.find(held.id))
        return *cached;
    // The containers a patch left unscored (the rest of the board kept its scores) are scored
    // each on its own, walking its open descendants, until that has cost as much as one pass
    // over the board.
    if (!_containerScores.isEmpty()) {
        const QList<const Node *> open = openDescendants(held.id);
        // The container itself counts as one. On a board of 1000 nodes, containers with 399 open
        // descendants cost 400 each: the first two are scored singly (400, 800), the third reaches
        // 1200 and leads to the full pass.
        _walkedSincePass += open.size() + 1;
        if (_walkedSincePass <= _nodes.size())
            return _containerScores.insert(
                held.id, scoring::computeContainerScoreRefs(children().children(held.id), held,
                                                            open, DomainClock::now()));
    }
    // Every held node at once: one walk of the board instead of one per node and its subtree.
    _walkedSincePass = 0;
    const BoardScores board = board_scores::scoreBoard(_nodes, children(), DomainClock::now());
    // fill() keeps scores already in the table and takes the new ones only for ids without one.
    _containerScores.fill(_nodes, board.scores);
    if (const ContainerScoreRefs *cached = _containerScores.find(held.id))
        return *cached;
    // The pass covers the ids in _nodes; a node whose id is not among them is scored by itself.
    return _containerScores.insert(held.id, computeContainerScore(held));
}

// Reads the cached child lists but stores no score, so it also serves nodes that are not held.
ContainerScoreRefs NodeTreeIndex::computeContainerScore(const Node &node) const
{
    return scoring::computeContainerScoreRefs(children().children(node.id), node,
                                              openDescendants(node.id), DomainClock::now());
}

const QList<const Node *> &NodeTreeIndex::rankedRoots(const RootFilters &filters) const
{
    _dropTimedOnNewDay();
    // The cached list does not record its filters. After a filter change invalidateRanking() has
    // to be called before the next read, or the earlier ranking is returned.
    if (!_rankedRoots)
        _rankedRoots = computeRankedRoots(filters);
    return *_rankedRoots;
}

QList<const Node *> NodeTreeIndex::computeRankedRoots(const RootFilters &filters) const
{
    _dropTimedOnNewDay();
    // The roots are held nodes: no lookup by id is needed to score them.
    const auto scoreOf = [this](const Node &root) {
        const ContainerScoreRefs &info = _cacheScore(root);
        // A critical root scoring 12 ranks as 1012, ahead of an uncritical one scoring 900.
        return info.critical ? info.score + 1000.0 : info.score;
    };
    return scoring::rankRootNodeRefs(filters.facet, filters.projects, children().roots(), scoreOf,
                                     filters.search);
}

void NodeTreeIndex::invalidateRanking()
{
    _dropRanking();
}

void NodeTreeIndex::_dropRanking() const
{
    _rankedRoots.reset();
    // Raised even when no ranking was held, so a new number means that the ranking may differ, not
    // that it does.
    ++_rankingGeneration;
}

QList<const Node *> NodeTreeIndex::subtaskDescendants(const QString &id) const
{
    QList<const Node *> counted;
    const Node *node = findNodeById(id);
    if (!node || !node->isGoal()) {
        for (const Node *d : descendants(id)) {
            if (d->isTaskOrGoal())
                counted.append(d);
        }
        return counted;
    }
    // One linked node can lie below another, and would then be met twice: as a link and as a
    // descendant. Remembering ids counts it once.
    QSet<QString> seen;
    const auto count = [&](const Node *candidate) {
        if (candidate->isTaskOrGoal() && !seen.contains(candidate->id)) {
            seen.insert(candidate->id);
            counted.append(candidate);
        }
    };
    for (const Node *linked : goalChildren().value(id)) {
        count(linked);
        for (const Node *d : descendants(linked->id))
            count(d);
    }
    return counted;
}

GoalProgress NodeTreeIndex::goalProgress(const Node &goal) const
{
    _dropTimedOnNewDay();
    const auto cached = _goalProgress.constFind(goal.id);
    // Keyed by the goal's id alone: changed goal fields take effect once update() or install() has
    // brought in the new record.
    if (cached != _goalProgress.cend())
        return *cached;
    const QString mode = goal.goalModeOrDefault();
    qint64 done = 0;
    qint64 total = 0;
    // In other modes both counts stay 0 and the subtree is not walked.
    if (mode == QLatin1String("subtasks")) {
        const QList<const Node *> subtasks = subtaskDescendants(goal.id);
        total = subtasks.size();
        done = std::count_if(subtasks.cbegin(), subtasks.cend(),
                             [](const Node *n) { return n->status == QLatin1String("done"); });
    }
    const GoalProgress progress =
        goal_progress::computeGoalProgress(goal.goalCurrent, mode, goal.goalTarget,
                                           {.start = goal.goalStart,
                                            .end = goal.goalEnd,
                                            .doneSubtasks = done,
                                            .totalSubtasks = total,
                                            .now = DomainClock::now()});
    _goalProgress.insert(goal.id, progress);
    return progress;
}

const Node *NodeTreeIndex::goalLinkedAncestorOf(const Node &node) const
{
    // Starting with the node itself ends a loop that leads back to it, before it could be returned
    // as its own ancestor.
    QSet<QString> seen{node.id};
    const Node *ancestor = findNodeById(node.parentId);
    while (ancestor) {
        if (seen.contains(ancestor->id))
            return nullptr;
        seen.insert(ancestor->id);
        const Node *goal = findNodeById(ancestor->goalId);
        if (goal && goal->isGoal())
            return ancestor;
        // An ancestor whose goalId is absent, unknown or names a node that is no goal is passed
        // over, and the climb goes on.
        ancestor = findNodeById(ancestor->parentId);
    }
    return nullptr;
}

const Node *NodeTreeIndex::linkedGoalOf(const Node &node) const
{
    const Node *goal = findNodeById(node.goalId);
    return goal && goal->isGoal() ? goal : nullptr;
}

void NodeTreeIndex::_dropTimedOnNewDay() const
{
    // Asked on every read: the zone conversion is made once the instant leaves the day held.
    if (_day.holds(DomainClock::nowMSecs()))
        return;
    const DomainClock::Day today = DomainClock::today();
    // An instant outside the held span need not be a new date. If the date is the same, only _day
    // is renewed and the caches stay.
    const bool turned = today.date != _day.date;
    _day = today;
    if (!turned)
        return;
    _containerScores.clear();
    _goalProgress.clear();
    _dropRanking();
}

const ContainerScoreRefs *NodeTreeIndex::ScoreTable::find(const QString &id) const
{
    // _own has to be asked before _dropped: an id dropped and then scored again while the table is
    // shared is in both, and its new score is the valid one.
    if (!_own.isEmpty())
        if (const auto own = _own.constFind(id); own != _own.cend())
            return &*own;
    if (!_dropped.isEmpty() && _dropped.contains(id))
        return nullptr;
    const auto shared = _shared.constFind(id);
    return shared == _shared.cend() ? nullptr : &*shared;
}

const ContainerScoreRefs &NodeTreeIndex::ScoreTable::insert(const QString &id,
                                                            const ContainerScoreRefs &score)
{
    // While another index shares the table, writing to it would make Qt copy all its scores, so
    // the new one goes to _own.
    if (!_shared.isDetached())
        return *_own.insert(id, score);
    // With the table no longer shared, the score goes straight into it. The drop mark would hide
    // it and an older entry in _own would be found first, so both are removed.
    if (!_dropped.isEmpty())
        _dropped.remove(id);
    if (!_own.isEmpty())
        _own.remove(id);
    return *_shared.insert(id, score);
}

void NodeTreeIndex::ScoreTable::drop(const QString &id)
{
    if (!_own.isEmpty())
        _own.remove(id);
    // A shared entry is left for the other index and only marked as dropped here.
    if (_shared.isDetached())
        _shared.remove(id);
    else if (_shared.contains(id))
        _dropped.insert(id);
}

void NodeTreeIndex::ScoreTable::clear()
{
    // Clearing lets go of this index's hold on the table; an index that shares it keeps its
    // scores.
    _shared.clear();
    _own.clear();
    _dropped.clear();
}

void NodeTreeIndex::ScoreTable::fill(const QList<const Node *> &nodes,
                                     const QList<ContainerScoreRefs> &scores)
{
    // Filled beside the old tables, because find() still reads them in the loop below.
    QHash<QString, ContainerScoreRefs> all;
    all.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QString &id = nodes.at(i)->id;
        // scores runs parallel to nodes, and the first node of a repeated id wins, as in
        // findNodeById().
        if (all.contains(id))
            continue;
        const ContainerScoreRefs *held = find(id);
        all.insert(id, held ? *held : scores.at(i));
    }
    _shared = std::move(all);
    // The new table holds the valid scores from all three, so entries left here would only shadow
    // or hide its own.
    _own.clear();
    _dropped.clear();
}
