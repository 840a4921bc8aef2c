#pragma once

#include "records/attention_score_breakdown.h"

#include <QList>
#include <QString>

#include <optional>

class Node;

// ContainerScoreInfo with its nodes by address, for a pass over a whole board that keeps the
// nodes itself: nextStep and openChildren point into the nodes given to the scoring.
struct ContainerScoreRefs
{
    double score = 0.0;
    bool critical = false;
    const Node *nextStep = nullptr;
    bool fromSubtask = false;
    AttentionScoreBreakdown breakdown = {};
    QString lane = {};
    std::optional<qint64> nextStepEstimate = {};
    qint64 totalEstimate = 0;
    QList<const Node *> openChildren = {};
};
