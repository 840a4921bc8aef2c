/*
 * Picks the next step of a container, derives its lane and estimates, and filters and orders the
 * board's roots. Open descendants go one by one through candidateOf into a running
 * DescendantSummary, which finishContainerScore then weighs against the container itself. The
 * folds settle ties by arrival, so the descendants must come in the order the header asks for. The
 * functions named for refs return pointers into the caller's nodes, which have to stay alive while
 * the result is used; the QList<Node> variants wrap them and copy the nodes out.
 */
#include "urgency/scoring.h"

#include "records/node.h"
#include "time/domain_clock.h"
#include "urgency/attention_score.h"
#include "urgency/descendant_summary.h"
#include "urgency/node_match.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace scoring {

namespace {

// Ties are broken only above this, so inactive (-1000) and missing scores never win one.
constexpr double tieBreakFloor = -900.0;

bool isTaskLike(const Node &node)
{
    return node_match::hasFacet(node, QStringLiteral("task"));
}

// Missing, zero and negative efforts all become 0, so callers test for a usable estimate with a
// single "> 0".
qint64 positiveOrZero(const std::optional<qint64> &minutes)
{
    return minutes && *minutes > 0 ? *minutes : 0;
}

} // namespace

QString laneForEstimate(std::optional<qint64> minutes, const std::optional<QString> &override)
{
    // An override outside the four lanes, "xl" or "S" for instance, is ignored and the minutes
    // decide.
    if (override && (*override == QLatin1String("xs") || *override == QLatin1String("s") ||
                     *override == QLatin1String("m") || *override == QLatin1String("l")))
        return *override;
    // No estimate counts as 0 minutes and lands in "xs". The upper bounds are inclusive: 19 is
    // "xs", 20 and 45 are "s", 46 and 90 are "m", 91 is "l".
    const qint64 m = minutes.value_or(0);
    if (m <= 19)
        return QStringLiteral("xs");
    if (m <= 45)
        return QStringLiteral("s");
    if (m <= 90)
        return QStringLiteral("m");
    return QStringLiteral("l");
}

ContainerScoreInfo computeContainerScoreInfo(const QList<Node> &children, const Node &container,
                                             const QList<Node> &openDescendants)
{
    // The clock is read once here, so the container and all descendants are judged at the same
    // instant.
    return computeContainerScoreInfo(children, container, openDescendants, DomainClock::now());
}

ContainerScoreInfo computeContainerScoreInfo(const QList<Node> &children, const Node &container,
                                             const QList<Node> &openDescendants,
                                             const QDateTime &now)
{
    return infoFromRefs(computeContainerScoreRefs(node::addressesOf(children), container,
                                                  node::addressesOf(openDescendants), now));
}

// Dereferences refs.nextStep unchecked, so it must be set; finishContainerScore guarantees that by
// starting from the container. The pointed-at nodes must still exist at this moment, afterwards
// the result stands on its own.
ContainerScoreInfo infoFromRefs(const ContainerScoreRefs &refs)
{
    QList<Node> openChildren;
    openChildren.reserve(refs.openChildren.size());
    for (const Node *child : refs.openChildren)
        openChildren.append(*child);
    return ContainerScoreInfo{
        .score = refs.score,
        .critical = refs.critical,
        .nextStep = *refs.nextStep,
        .fromSubtask = refs.fromSubtask,
        .breakdown = refs.breakdown,
        .lane = refs.lane,
        .nextStepEstimate = refs.nextStepEstimate,
        .totalEstimate = refs.totalEstimate,
        .openChildren = openChildren,
    };
}

AttentionParentFacts containerValues(const Node &container)
{
    // Every depth is scored with the container's own values; intermediate nodes hand nothing down.
    return AttentionParentFacts{
        .parentEffectiveDeadline = container.deadline,
        .parentEffectiveDueDate = container.dueDate,
        .parentEffectiveStars = container.stars,
        .parentEffectiveHold = container.hold,
    };
}

DescendantCandidate candidateOf(const Node &descendant, const AttentionParentFacts &container,
                                bool containerCritical, const QDateTime &now)
{
    const auto b = attention_score::computeAttentionBreakdown(descendant, container, now);
    DescendantCandidate c;
    // A descendant is critical through its own deadline, or through the container's when it has
    // none; an own deadline that is not critical shuts out the container's. An inactive or held
    // node is not critical in either case.
    c.pick = {&descendant, b.score,
              !b.inactive && !b.held &&
                  (attention_score::isCriticalDeadline(descendant, now) ||
                   (!descendant.deadline && containerCritical))};
    // Only tasks with a positive effort can supply an estimate; for others c.estimate keeps no
    // node and foldEstimate passes over it.
    if (isTaskLike(descendant) && positiveOrZero(descendant.estimateMin) > 0)
        c.estimate = {&descendant, b.score};
    return c;
}

// Merges a later candidate into the best so far. Being critical outranks the score: a critical
// candidate with 10 replaces a non-critical one with 80, and the reverse never happens.
void foldPick(NextStepPick &into, const NextStepPick &later, const QDateTime &now)
{
    if (!later.node)
        return;
    if (!into.node) {
        into = later;
        return;
    }
    // Within the same criticality the higher score wins. On an equal score above the floor the
    // later one takes over, unless only the held one has a critical deadline of its own or, with
    // neither critical, only the held one is overripe. Two candidates at -1000 leave the first in
    // place.
    if (later.critical == into.critical) {
        if (later.score > into.score)
            into = later;
        else if (later.score == into.score && into.score > tieBreakFloor &&
                 isCandidateMoreUrgent(*later.node, *into.node, into.score, later.score, now))
            into = later;
    } else if (later.critical) {
        into = later;
    }
}

// The highest score wins and the earlier one stays on a tie, unlike in foldPick. Criticality plays
// no part, so the estimate may come from another node than the pick.
void foldEstimate(EstimatePick &into, const EstimatePick &later)
{
    if (later.node && (!into.node || later.score > into.score))
        into = later;
}

ContainerScoreRefs computeContainerScoreRefs(const QList<const Node *> &children,
                                             const Node &container,
                                             const QList<const Node *> &openDescendants,
                                             const QDateTime &now)
{
    const AttentionParentFacts inherited = containerValues(container);
    const bool containerCritical = attention_score::isCriticalDeadline(container, now);
    // Folding starts from an empty summary; without open descendants it stays empty and the
    // container becomes its own next step.
    DescendantSummary below;
    if (!openDescendants.isEmpty())
        below.firstOpen = openDescendants.first();
    for (const Node *d : openDescendants) {
        const DescendantCandidate c = candidateOf(*d, inherited, containerCritical, now);
        foldPick(below.pick, c.pick, now);
        foldEstimate(below.estimate, c.estimate);
        if (isTaskLike(*d))
            below.taskEstimates += d->estimateMin.value_or(0);
    }
    return finishContainerScore(children, container, below, now);
}

// Needs a summary that already covers every open descendant. The children serve only for the list
// of open ones and for a fallback estimate, not for choosing the next step.
ContainerScoreRefs finishContainerScore(const QList<const Node *> &children, const Node &container,
                                        const DescendantSummary &below, const QDateTime &now)
{
    QList<const Node *> openChildren;
    for (const Node *child : children) {
        if (child->status == QLatin1String("open"))
            openChildren.append(child);
    }

    // Used for the estimate alone: the first open child that is a task, else the first open child
    // of any kind, else the first open descendant, as when all direct children are done but a
    // grandchild is open.
    const Node *firstOpenTask = nullptr;
    for (const Node *child : openChildren) {
        if (isTaskLike(*child)) {
            firstOpenTask = child;
            break;
        }
    }
    if (!firstOpenTask && !openChildren.isEmpty())
        firstOpenTask = openChildren.first();
    if (!firstOpenTask)
        firstOpenTask = below.firstOpen;

    const bool containerCritical = attention_score::isCriticalDeadline(container, now);
    // The container is scored with empty parent facts, since it inherits nothing here.
    const auto ownBreakdown = attention_score::computeAttentionBreakdown(container, {}, now);
    const Node *pick = &container;
    double pickScore = ownBreakdown.score;
    bool pickCritical = containerCritical && !ownBreakdown.inactive && !ownBreakdown.held;
    // The container is the first candidate; a descendant as urgent as it is the better next
    // step, since it merely inherits the container's urgency otherwise.
    if (const NextStepPick &best = below.pick; best.node) {
        // With equal criticality a tie goes to the descendant only above the floor: 40 against 40
        // picks the descendant, -1000 against -1000 keeps the container.
        if (best.critical == pickCritical) {
            if (best.score > pickScore || (best.score == pickScore && pickScore > tieBreakFloor)) {
                pick = best.node;
                pickScore = best.score;
            }
        } else if (best.critical) {
            // A critical descendant wins even with the lower score. In the opposite case, a
            // critical container and a best descendant that is not, no branch applies and the
            // container stays.
            pick = best.node;
            pickCritical = true;
            pickScore = best.score;
        }
    }

    const bool fromSubtask = pick->id != container.id;

    // The first positive effort wins, in this order: the picked subtask, the container, the first
    // open task, the best-scored task with an estimate. If the pick has none, the container has 0
    // and the first open task has 25, the result is 25.
    std::optional<qint64> nextStepEstimate;
    if (fromSubtask && positiveOrZero(pick->estimateMin) > 0)
        nextStepEstimate = pick->estimateMin;
    else if (positiveOrZero(container.estimateMin) > 0)
        nextStepEstimate = container.estimateMin;
    else if (firstOpenTask && positiveOrZero(firstOpenTask->estimateMin) > 0)
        nextStepEstimate = firstOpenTask->estimateMin;
    else if (below.estimate.node)
        nextStepEstimate = below.estimate.node->estimateMin;
    // The last resort is the value stored on the container, taken without the check for a positive
    // number; it may be empty too.
    if (!nextStepEstimate)
        nextStepEstimate = container.nextStepEstimate;

    // The breakdown of a picked descendant is computed again with the container's values, because
    // the summary carries only its score. The total adds the container's own effort to that of all
    // open task descendants: 30 plus tasks of 20 and 15 gives 65.
    return ContainerScoreRefs{
        .score = pickScore,
        .critical = pickCritical,
        .nextStep = pick,
        .fromSubtask = fromSubtask,
        .breakdown = fromSubtask ? attention_score::computeAttentionBreakdown(
                                       *pick, containerValues(container), now)
                                 : ownBreakdown,
        .lane = laneForEstimate(nextStepEstimate ? nextStepEstimate : container.estimateMin,
                                container.laneOverride),
        .nextStepEstimate = nextStepEstimate,
        .totalEstimate = container.estimateMin.value_or(0) + below.taskEstimates,
        .openChildren = openChildren,
    };
}

bool isCandidateMoreUrgent(const Node &candidate, const Node &current, double currentScore,
                           double candidateScore)
{
    return isCandidateMoreUrgent(candidate, current, currentScore, candidateScore,
                                 DomainClock::now());
}

bool isCandidateMoreUrgent(const Node &candidate, const Node &current, double currentScore,
                           double candidateScore, const QDateTime &now)
{
    // Looks at each node's own deadline, not at criticality taken over from a container, so two
    // picks that are both critical can still differ here.
    const bool candidateCritical = attention_score::isCriticalDeadline(candidate, now);
    const bool currentCritical = attention_score::isCriticalDeadline(current, now);
    if (candidateCritical != currentCritical)
        return candidateCritical;
    // Being overripe counts only when neither node is critical; between two critical ones the
    // score decides directly.
    if (!candidateCritical) {
        const bool candidateOverripe = attention_score::isAttentionOverripe(candidate, now);
        const bool currentOverripe = attention_score::isAttentionOverripe(current, now);
        if (candidateOverripe != currentOverripe)
            return candidateOverripe;
    }
    // An equal score counts as more urgent, which lets the later candidate win a tie in foldPick.
    return candidateScore >= currentScore;
}

QList<Node> rankRootNodes(const QString &facet, const QSet<QString> &projectFilters,
                          const QList<Node> &roots,
                          const std::function<double(const Node &)> &scoreOf,
                          const QString &searchText)
{
    // The addresses point into `roots`, so the copies are made below before the caller's list can
    // go away.
    const QList<const Node *> order =
        rankRootNodeRefs(facet, projectFilters, node::addressesOf(roots), scoreOf, searchText);
    QList<Node> ranked;
    ranked.reserve(order.size());
    for (const Node *node : order)
        ranked.append(*node);
    return ranked;
}

QList<const Node *> rankRootNodeRefs(const QString &facet, const QSet<QString> &projectFilters,
                                     const QList<const Node *> &roots,
                                     const std::function<double(const Node &)> &scoreOf,
                                     const QString &searchText)
{
    struct Ranked
    {
        double score;
        const Node *node;
    };
    std::vector<Ranked> order;
    for (const Node *root : roots) {
        if (rootPassesFilters(*root, facet, projectFilters, searchText))
            order.push_back({0.0, root});
    }
    // Scores are computed before sorting, so the comparison reads fixed numbers and does not call
    // scoreOf repeatedly. Entries sharing an id share one score, the one computed last.
    QHash<QString, double> scoreById;
    scoreById.reserve(qsizetype(order.size()));
    for (const Ranked &r : order)
        scoreById.insert(r.node->id, scoreOf(*r.node));
    for (Ranked &r : order)
        r.score = scoreById.value(r.node->id, 0.0);
    // Must stay a stable sort: scores 5, 9, 5 give the 9, then both 5s in their incoming order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Ranked &a, const Ranked &b) { return a.score > b.score; });

    QList<const Node *> ranked;
    ranked.reserve(qsizetype(order.size()));
    for (const Ranked &r : order)
        ranked.append(r.node);
    return ranked;
}

bool rootPassesFilters(const Node &node, const QString &facet, const QSet<QString> &projectFilters,
                       const QString &searchText)
{
    if (!node.isTaskOrGoal() || node.status != QLatin1String("open"))
        return false;
    if (facet != QLatin1String("all") && !node_match::hasFacet(node, facet))
        return false;
    if (!nodeMatchesProjectFilters(node, projectFilters))
        return false;
    // The search text is used as typed: a trailing blank must match too.
    return searchText.isEmpty() || node_match::titleOrBodyContains(node, searchText.toLower());
}

bool nodeMatchesProjectFilters(const Node &node, const QSet<QString> &projectFilters)
{
    if (projectFilters.isEmpty())
        return true;
    // A missing id or name is looked up as an empty string, so a set holding that entry lets
    // through a node lacking either.
    return projectFilters.contains(node.projectId.value_or(QString())) ||
           projectFilters.contains(node.project.value_or(QString()));
}

} // namespace scoring
