#pragma once

#include "records/attention_parent_facts.h"
#include "urgency/container_score_refs.h"

#include <QDateTime>
#include <QList>

class Node;

namespace scoring {

// The most urgent open descendant under one container's values, so far.
struct NextStepPick
{
    const Node *node = nullptr;
    double score = 0.0;
    bool critical = false;
};

// The highest-scoring open task with an estimate, so far; the first of equal ones stays.
struct EstimatePick
{
    const Node *node = nullptr;
    double score = 0.0;
};

// What a container's next step reads from its open descendants. Each part is a fold over the
// descendants in order that can be combined piecewise (a subtree's summary stands for its
// nodes), so a whole board is summarised bottom-up in one pass instead of one walk per node.
struct DescendantSummary
{
    NextStepPick pick;
    EstimatePick estimate;
    const Node *firstOpen = nullptr;
    qint64 taskEstimates = 0; // the open task descendants' estimates, absent ones as 0
};

// One open descendant as its container sees it: scored with the container's values.
struct DescendantCandidate
{
    NextStepPick pick;
    EstimatePick estimate;
};
DescendantCandidate candidateOf(const Node &descendant, const AttentionParentFacts &container,
                                bool containerCritical, const QDateTime &now);

// `into` followed by `later`: what the fold over both gives.
void foldPick(NextStepPick &into, const NextStepPick &later, const QDateTime &now);
void foldEstimate(EstimatePick &into, const EstimatePick &later);

// The values a container hands to the scoring of its descendants.
AttentionParentFacts containerValues(const Node &container);

// The container's score refs from its direct children and the summary of its open descendants.
ContainerScoreRefs finishContainerScore(const QList<const Node *> &children, const Node &container,
                                        const DescendantSummary &below, const QDateTime &now);

} // namespace scoring
