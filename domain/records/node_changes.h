#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The parameters of Node::copyWith. A value left absent keeps the node's field, so a value
// alone never clears anything; only an unset flag clears its field, and it wins over a value
// given for the same field. Members are in alphabetical order, values first, flags after, so
// designated initializers read in that order:
//
//   node.copyWith({.title = title, .updatedAt = DomainClock::now(),
//                  .unsetDbLane = true, .unsetDbScore = true});
//
// Fields no copy can change (file fields, createdAt, deadlineTime, laneOverride, areaId,
// meetingId, seriesId, path, the delivered percentile and score bounds) have no member here;
// nextStepEstimate and totalEstimate can only be cleared; deferDate, area, goalMode and
// workspaceId can only be set.
struct NodeChanges
{
    std::optional<QString> area = {};
    std::optional<QString> body = {};
    std::optional<QDateTime> completedAt = {};
    std::optional<QString> dbLane = {};
    std::optional<double> dbScore = {};
    std::optional<QDateTime> deadline = {};
    std::optional<qint64> deferCount = {};
    std::optional<QDateTime> deferDate = {};
    std::optional<QDateTime> dueDate = {};
    std::optional<qint64> estimateMin = {};
    std::optional<QStringList> facets = {};
    std::optional<double> goalCurrent = {};
    std::optional<QDateTime> goalEnd = {};
    std::optional<QString> goalId = {};
    std::optional<QString> goalMode = {};
    std::optional<QDateTime> goalStart = {};
    std::optional<double> goalTarget = {};
    std::optional<QString> goalUnit = {};
    std::optional<QString> groupId = {};
    std::optional<bool> hardStart = {};
    std::optional<bool> hold = {};
    std::optional<QString> id = {};
    std::optional<QString> kind = {};
    std::optional<QString> parentId = {};
    std::optional<QString> project = {};
    std::optional<QString> projectId = {};
    std::optional<QString> recurrenceAnchor = {};
    std::optional<QString> recurrenceFreq = {};
    std::optional<qint64> recurrenceInterval = {};
    std::optional<QDateTime> recurrenceUntil = {};
    std::optional<qint64> reminderDays = {};
    std::optional<double> sortOrder = {};
    std::optional<qint64> stars = {};
    std::optional<QString> status = {};
    std::optional<QString> title = {};
    std::optional<QDateTime> touchedAt = {};
    std::optional<QDateTime> updatedAt = {};
    std::optional<QString> workspaceId = {};

    bool unsetBody = false;
    bool unsetCompletedAt = false;
    bool unsetDbLane = false;
    bool unsetDbScore = false;
    bool unsetDeadline = false;
    bool unsetDueDate = false;
    bool unsetEstimateMin = false;
    bool unsetGoalCurrent = false;
    bool unsetGoalEnd = false;
    bool unsetGoalId = false;
    bool unsetGoalStart = false;
    bool unsetGoalTarget = false;
    bool unsetGoalUnit = false;
    bool unsetGroupId = false;
    bool unsetNextStepEstimate = false;
    bool unsetParentId = false;
    bool unsetProject = false;
    bool unsetProjectId = false;
    bool unsetRecurrenceFreq = false;
    bool unsetRecurrenceUntil = false;
    bool unsetReminderDays = false;
    bool unsetTotalEstimate = false;
};
