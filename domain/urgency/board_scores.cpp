/*
 * Scores every node of a board as a container of its descendants without walking each subtree
 * anew. The tree is first laid out depth first, so that reading the order backwards meets children
 * before their parents. One backward pass gathers what is the same for any container; further
 * passes pick the next step, one group of containers with equal handed-down values at a time.
 * Last, each node's summary is turned into its score. The work arrays are indexed by place in
 * `nodes`, and `position` and `end` lead from there into `topDown`.
 */
#include "urgency/board_scores.h"

#include "records/node.h"
#include "urgency/attention_score.h"
#include "urgency/descendant_summary.h"
#include "urgency/node_match.h"
#include "urgency/node_tree.h"

#include <QHash>

#include <map>
#include <tuple>
#include <vector>

namespace board_scores {

namespace {

bool isTaskLike(const Node &node)
{
    return node_match::hasFacet(node, QStringLiteral("task"));
}

// What a container hands down, as a value to group containers by.
using Handed = std::tuple<bool, qint64, bool, qint64, qint64, bool, bool>;

Handed handedBy(const Node &container, const QDateTime &now)
{
    // An absent or invalid date becomes 0, as the epoch itself does; the separate presence flags
    // keep absent apart from present.
    const auto instant = [](const std::optional<QDateTime> &at) {
        return at && at->isValid() ? at->toMSecsSinceEpoch() : 0;
    };
    // The critical flag must stay last, as the grouping below reads it by index 6.
    return {container.deadline.has_value(),
            instant(container.deadline),
            container.dueDate.has_value(),
            instant(container.dueDate),
            container.stars,
            container.hold,
            attention_score::isCriticalDeadline(container, now)};
}

} // namespace

BoardScores scoreBoard(const QList<const Node *> &nodes, const NodeTree &tree, const QDateTime &now)
{
    const qsizetype n = nodes.size();
    BoardScores out;
    out.scores.resize(n);
    out.parent.fill(-1, n);
    out.topDown.reserve(n);

    QHash<const Node *, qsizetype> at;
    at.reserve(n);
    // Runs backwards because a later insert overwrites: a node given twice ends up at its first
    // index.
    for (qsizetype i = n - 1; i >= 0; --i)
        at.insert(nodes.at(i), i);

    // The tree as the pass walks it: each node under the first node that lists it, in
    // depth-first order, so a subtree is one run of `topDown` from its root.
    std::vector<char> listed(size_t(n), 0);
    for (qsizetype i = 0; i < n; ++i)
        for (const Node *child : tree.children(nodes.at(i)->id))
            if (const qsizetype c = at.value(child, -1); c >= 0)
                listed[size_t(c)] = 1;
    // Children of all nodes in one array, with n + 1 offsets: child counts 2, 0, 1 give offsets 0,
    // 2, 2, 3, and node v owns the range from offset v up to offset v + 1.
    std::vector<qsizetype> treeKidsFrom(size_t(n) + 1, 0);
    std::vector<qsizetype> treeKids;
    treeKids.reserve(size_t(n));
    std::vector<qsizetype> end(size_t(n), 0), position(size_t(n), 0);
    std::vector<char> visited(size_t(n), 0);
    {
        // The children each node takes, gathered when the node is entered.
        std::vector<std::vector<qsizetype>> taken(static_cast<size_t>(n));
        struct Frame
        {
            qsizetype node;
            qsizetype next;
        };
        // An explicit stack, so a deep chain does not use up the thread's own.
        std::vector<Frame> stack;
        const auto enter = [&](qsizetype v) {
            visited[size_t(v)] = 1;
            position[size_t(v)] = out.topDown.size();
            out.topDown.append(v);
            stack.push_back({v, 0});
        };
        const auto walkFrom = [&](qsizetype start) {
            enter(start);
            while (!stack.empty()) {
                Frame &top = stack.back();
                const QList<const Node *> &list = tree.children(nodes.at(top.node)->id);
                if (top.next == list.size()) {
                    // Every descendant has been appended by now, so the subtree is the half-open
                    // range from `position` to `end`.
                    end[size_t(top.node)] = out.topDown.size();
                    stack.pop_back();
                    continue;
                }
                const qsizetype c = at.value(list.at(top.next++), -1);
                // Skips children that are not on the board and nodes already placed; the second
                // test also ends loops.
                if (c < 0 || visited[size_t(c)])
                    continue;
                out.parent[c] = top.node;
                taken[size_t(top.node)].push_back(c);
                // Pushing may move the stack's storage, so `top` must not be used after this call.
                enter(c);
            }
        };
        for (qsizetype i = 0; i < n; ++i)
            if (!listed[size_t(i)] && !visited[size_t(i)])
                walkFrom(i);
        // What is left lies on or below a loop that no root leads into. The first such node
        // becomes the start and keeps parent -1.
        for (qsizetype i = 0; i < n; ++i)
            if (!visited[size_t(i)])
                walkFrom(i);
        for (qsizetype i = 0; i < n; ++i) {
            treeKidsFrom[size_t(i)] = qsizetype(treeKids.size());
            treeKids.insert(treeKids.end(), taken[size_t(i)].begin(), taken[size_t(i)].end());
        }
        treeKidsFrom[size_t(n)] = qsizetype(treeKids.size());
    }
    const auto kidsOf = [&](qsizetype v) {
        return std::pair{treeKids.cbegin() + treeKidsFrom[size_t(v)],
                         treeKids.cbegin() + treeKidsFrom[size_t(v) + 1]};
    };
    const auto isOpen = [&](qsizetype v) { return nodes.at(v)->status == QLatin1String("open"); };

    // What does not depend on the container: the first open descendant and the open tasks'
    // estimates, children before their parents.
    std::vector<scoring::DescendantSummary> below(static_cast<size_t>(n));
    for (qsizetype k = n - 1; k >= 0; --k) {
        const qsizetype v = out.topDown.at(k);
        scoring::DescendantSummary &s = below[size_t(v)];
        const auto [first, last] = kidsOf(v);
        // An open direct child goes before any deeper node; only without one does the first child
        // with an open descendant supply it. This is the order of NodeTree::descendants.
        for (auto it = first; it != last && !s.firstOpen; ++it)
            if (isOpen(*it))
                s.firstOpen = nodes.at(*it);
        for (auto it = first; it != last; ++it) {
            const Node &kid = *nodes.at(*it);
            if (!s.firstOpen)
                s.firstOpen = below[size_t(*it)].firstOpen;
            if (isOpen(*it) && isTaskLike(kid))
                s.taskEstimates += kid.estimateMin.value_or(0);
            // Added even when the child is closed or no task, as its open tasks still count. An
            // open 30-minute task over a done one over an open 10-minute task gives 40 above them.
            s.taskEstimates += below[size_t(*it)].taskEstimates;
        }
    }

    // The next-step picks, one pass per value containers hand down over the subtrees of the
    // containers handing it; a subtree inside another of the same group is covered once.
    std::map<Handed, std::vector<qsizetype>> groups;
    // Containers without an open descendant join no group and keep an empty pick.
    for (const qsizetype v : std::as_const(out.topDown))
        if (below[size_t(v)].firstOpen)
            groups[handedBy(*nodes.at(v), now)].push_back(v);
    std::vector<scoring::NextStepPick> pick(static_cast<size_t>(n));
    std::vector<scoring::EstimatePick> estimate(static_cast<size_t>(n));
    for (const auto &[handed, containers] : groups) {
        // Any member could stand for the group, since all hand down equal values.
        const Node &first = *nodes.at(containers.front());
        const AttentionParentFacts values = scoring::containerValues(first);
        const bool critical = std::get<6>(handed);
        // `containers` follow `topDown`: one inside a run already summarised takes its result.
        for (size_t j = 0; j < containers.size();) {
            const qsizetype root = containers[j];
            const qsizetype from = position[size_t(root)], to = end[size_t(root)];
            // `pick` and `estimate` are shared by all groups. Going backwards rewrites each
            // child's entry before its parent reads it, so nothing from an earlier group leaks in.
            for (qsizetype k = to - 1; k >= from; --k) {
                const qsizetype v = out.topDown.at(k);
                scoring::NextStepPick p;
                scoring::EstimatePick e;
                const auto [firstKid, lastKid] = kidsOf(v);
                for (auto it = firstKid; it != lastKid; ++it)
                    if (isOpen(*it)) {
                        const auto c = scoring::candidateOf(*nodes.at(*it), values, critical, now);
                        scoring::foldPick(p, c.pick, now);
                        scoring::foldEstimate(e, c.estimate);
                    }
                // Direct children are folded before deeper nodes, so that the first of equal
                // estimates is the same one a walk over the descendants would meet.
                for (auto it = firstKid; it != lastKid; ++it) {
                    scoring::foldPick(p, pick[size_t(*it)], now);
                    scoring::foldEstimate(e, estimate[size_t(*it)]);
                }
                pick[size_t(v)] = p;
                estimate[size_t(v)] = e;
            }
            // Takes at least the root itself, so the outer loop moves on. With a run from 3 to 8
            // and containers at 3, 5 and 9, the first two are served here and 9 starts the next
            // run.
            for (; j < containers.size() && position[size_t(containers[j])] < to; ++j) {
                below[size_t(containers[j])].pick = pick[size_t(containers[j])];
                below[size_t(containers[j])].estimate = estimate[size_t(containers[j])];
            }
        }
    }

    // Children come from the tree rather than `kidsOf`, so a child that the walk placed under
    // another parent is still passed on.
    for (qsizetype i = 0; i < n; ++i)
        out.scores[i] = scoring::finishContainerScore(tree.children(nodes.at(i)->id), *nodes.at(i),
                                                      below[size_t(i)], now);
    return out;
}

} // namespace board_scores
