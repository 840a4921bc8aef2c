#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <optional>

// What a container hands down to the nodes scored in its light. All absent/zero/false for a
// node scored on its own.
struct AttentionParentFacts
{
    std::optional<QDateTime> parentEffectiveDeadline = {};
    std::optional<QDateTime> parentEffectiveDueDate = {};
    qint64 parentEffectiveStars = 0;
    bool parentEffectiveHold = false;
};
