#pragma once

#include <QtGlobal>

#include <optional>

// The parts of a node's attention score, as the score explanation prints them. The five point
// fields are kept before the hold multiplier; only `score` carries it.
struct AttentionScoreBreakdown
{
    double score = 0.0;
    bool inactive = false;
    bool held = false;
    double deadlinePoints = 0.0;
    double duePoints = 0.0;
    double starPoints = 0.0;
    double deferPoints = 0.0;
    double stalePoints = 0.0;
    qint64 effectiveStars = 0;
    qint64 deferCount = 0;
    bool deadlineDominates = false;
    std::optional<qint64> daysToDeadline = {}; // signed calendar days, negative when overdue
    std::optional<qint64> daysToDue = {};      // signed calendar days, negative when past
    double weeksUntouched = 0.0;               // whole days since touched, divided by 7

    // The one value every finished node, note, link or file gets: it never wins a ranking.
    static const AttentionScoreBreakdown &inactiveBreakdown();
};
