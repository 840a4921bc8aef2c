/*
 * Holds the shared breakdown for inactive nodes, built on first use.
 */
#include "records/attention_score_breakdown.h"

const AttentionScoreBreakdown &AttentionScoreBreakdown::inactiveBreakdown()
{
    static const AttentionScoreBreakdown value{.score = -1000.0, .inactive = true};
    return value;
}
