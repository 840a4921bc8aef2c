#pragma once

#include "insights/goal_progress.h"
#include "time/domain_clock.h"
#include "tree/root_filters.h"
#include "urgency/container_score_refs.h"
#include "urgency/node_tree.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class Node;

// The structural reads of the board over one installed node list, each built on first use and
// kept until the next install: child lists, goal links, next steps, the ranked roots and goal
// progress. Everything works on addresses into the nodes as they are held: the nodes must stay
// alive and unchanged until the next install(). Next steps, ranked roots and goal progress
// depend on the time, so they are also dropped at the first read on a new local day. The reads
// are const, since they only fill those caches: a holder of a const index cannot change what it
// answers. UI thread only.
class NodeTreeIndex
{
public:
    NodeTreeIndex() = default;
    NodeTreeIndex(const NodeTreeIndex &) = delete;
    NodeTreeIndex &operator=(const NodeTreeIndex &) = delete;

    // A new node list (node-list order); drops every cache.
    void install(const QList<const Node *> &nodes);
    // The same for a list that holds mostly the records held now, at the same places (an edit,
    // an undo step, the rows a completion changed), perhaps followed by a few nodes new to it:
    // the child lists and lookups are patched, not built again. Call it while the records held
    // now are still alive; anything else (a record that moved to another parent or goal, a
    // shorter list or another order, a new node that a held one names as its parent, many
    // changes) installs anew.
    void update(const QList<const Node *> &nodes);
    // Whether update() with that list would keep caches rather than install anew.
    bool patches(const QList<const Node *> &nodes) const;
    // A new index over that list, as update() would leave this one, while this one stays as it
    // is for the list it holds (which an undo step may bring back).
    std::unique_ptr<NodeTreeIndex> updatedCopy(const QList<const Node *> &nodes) const;
    const QList<const Node *> &nodes() const { return _nodes; }

    // Children by parent id (NodeTree::rootKey() for the roots), in node-list order.
    const NodeTree &children() const;
    // Nodes by the goal id they link to, in node-list order; any non-empty goalId counts.
    const QHash<QString, QList<const Node *>> &goalChildren() const;

    // The first node with that id; none for an absent or empty id.
    const Node *findNodeById(const std::optional<QString> &id) const;
    // The node's children by sortOrder, equal ones by createdAt; a goal's are the nodes linked
    // to it, not its subnodes.
    QList<const Node *> childNodes(const QString &id) const;
    QList<const Node *> descendants(const QString &id) const;
    QList<const Node *> openDescendants(const QString &id) const;
    // Own estimate plus the estimates of the open task descendants, absent ones as 0.
    qint64 totalEstimateMinutes(const Node &node) const;

    // Cached by id for a held node; a node that is not held is scored afresh every time.
    ContainerScoreRefs containerScore(const Node &node) const;
    ContainerScoreRefs computeContainerScore(const Node &node) const;
    // The same for a node this index holds (from nodes() or rankedRoots()), without looking it
    // up or copying the score; valid until the next read.
    const ContainerScoreRefs &heldContainerScore(const Node &held) const;
    // containerScore(node).lane of each node, without copying the rest of each score: a board
    // lays out every tile on every change by these alone.
    QStringList lanes(const QList<const Node *> &nodes) const;
    // Open root tasks and goals passing the filters, highest score first, a critical next step
    // counting 1000 more. Cached until the next install, invalidateRanking() or day.
    const QList<const Node *> &rankedRoots(const RootFilters &filters) const;
    QList<const Node *> computeRankedRoots(const RootFilters &filters) const;
    // After a filter change: the ranking goes, the next steps stay.
    void invalidateRanking();
    // Grows whenever the ranked roots are dropped, so caches built on them can tell.
    quint64 rankingGeneration() const { return _rankingGeneration; }

    // A goal's linked nodes and their task-or-goal descendants, each once; for any other id
    // the task-or-goal descendants.
    QList<const Node *> subtaskDescendants(const QString &id) const;
    GoalProgress goalProgress(const Node &goal) const;
    // The nearest ancestor whose goalId names an existing goal; none on a loop.
    const Node *goalLinkedAncestorOf(const Node &node) const;
    // The node its goalId names when that node is a goal.
    const Node *linkedGoalOf(const Node &node) const;

private:
    struct Patch
    {
        // The records that differ at their places (held, then given).
        QList<std::pair<const Node *, const Node *>> changed;
        // The nodes that follow the held ones.
        QList<const Node *> added;
    };
    // None when the list is not one update() patches.
    std::optional<Patch> _patchable(const QList<const Node *> &nodes) const;
    // Drops the scores of the changed and new records' containers up to their roots, or all of
    // them when that is many; the held list is still the one before the patch.
    void _dropScoresUp(const QList<std::pair<const Node *, const Node *>> &changed,
                       const QList<const Node *> &added);
    void _dropTimedOnNewDay() const;
    void _dropRanking() const;
    const ContainerScoreRefs &_cacheScore(const Node &held) const;

    // The held containers' scores by id. A copy made for an undo step shares the board's
    // table with the index it came from; what the copy scores again or drops is kept beside
    // it, so a step does not copy every score of the board.
    class ScoreTable
    {
    public:
        const ContainerScoreRefs *find(const QString &id) const;
        const ContainerScoreRefs &insert(const QString &id, const ContainerScoreRefs &score);
        void drop(const QString &id);
        void clear();
        bool isEmpty() const { return _shared.isEmpty() && _own.isEmpty(); }
        // A score for each node (the first of a repeated id), keeping those held.
        void fill(const QList<const Node *> &nodes, const QList<ContainerScoreRefs> &scores);

    private:
        QHash<QString, ContainerScoreRefs> _shared;
        QHash<QString, ContainerScoreRefs> _own; // looked at first
        QSet<QString> _dropped;                  // in _shared, no longer valid
    };

    QList<const Node *> _nodes;
    mutable std::optional<NodeTree> _children;
    mutable std::optional<QHash<QString, QList<const Node *>>> _goalChildren;
    // Places in _nodes: a record replaced at its place keeps its entry.
    mutable std::optional<QHash<QString, qsizetype>> _byId;
    mutable ScoreTable _containerScores;
    // The nodes walked to score containers one by one since the last pass over the board.
    mutable qsizetype _walkedSincePass = 0;
    mutable std::optional<QList<const Node *>> _rankedRoots;
    mutable QHash<QString, GoalProgress> _goalProgress;
    mutable DomainClock::Day _day;
    mutable quint64 _rankingGeneration = 0;
};
