#pragma once

#include "records/attention_score_breakdown.h"
#include "records/node.h"

#include <QList>
#include <QString>

#include <optional>

// The urgency of a container through its next step: the container itself or one open
// descendant. Estimates are in minutes.
struct ContainerScoreInfo
{
    double score = 0.0;
    bool critical = false; // the next step belongs to the critical class
    Node nextStep = Node();
    bool fromSubtask = false;
    AttentionScoreBreakdown breakdown = {}; // of the next step, in the container's light
    QString lane = {};
    std::optional<qint64> nextStepEstimate = {};
    qint64 totalEstimate = 0;      // own estimate plus the open task descendants'
    QList<Node> openChildren = {}; // direct children that are open, any kind, in input order
};
