#pragma once

#include "records/attention_parent_facts.h"
#include "records/attention_score_breakdown.h"

#include <QDateTime>
#include <QString>

class Node;

// Urgency of one node: the attention score with its parts, the urgency predicates and the
// size lane. Each overload without `now` reads the domain clock; the ones with `now` let a
// ranking pass use one clock reading throughout. `now` is a local instant.
namespace attention_score {

AttentionScoreBreakdown computeAttentionBreakdown(const Node &node,
                                                  const AttentionParentFacts &parent = {});
AttentionScoreBreakdown computeAttentionBreakdown(const Node &node,
                                                  const AttentionParentFacts &parent,
                                                  const QDateTime &now);
double computeAttentionScore(const Node &node, const AttentionParentFacts &parent = {});

// Open, and the deadline's day is today or earlier, or its time of day is at most 120 minutes off.
bool isCriticalDeadline(const Node &node);
bool isCriticalDeadline(const Node &node, const QDateTime &now);

// Open, not critical, and long past its due day or deferred three times or more.
bool isAttentionOverripe(const Node &node);
bool isAttentionOverripe(const Node &node, const QDateTime &now);

// A hard start whose due day is still ahead: the work cannot begin yet.
bool isNotStartable(const Node &node);
bool isNotStartable(const Node &node, const QDateTime &now);

// The lane of the node's own estimate (else its next-step estimate), unless overridden.
QString computeLane(const Node &node);

} // namespace attention_score
