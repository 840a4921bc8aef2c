/*
 * Builds a goal node with distinctive values for tests that convert or compare nodes. Each call
 * returns a fresh node by value, so a test may change its own without affecting others. Several
 * values sit on edges: padded texts, milliseconds, a set zero and instants that fall on another
 * day in Berlin.
 */
#pragma once

// Shared values for the node tests: a zone east of UTC and a node with every field set.

#include "node_ids.h"
#include "records/node.h"
#include "test_zones.h"

#include <QTimeZone>

namespace {

// Every field set; instants given in UTC so that reading back shows the move to local time.
inline Node fullGoal()
{
    Node n(QStringLiteral("goal-1700000000000"), QStringLiteral("Ship v2"), QStringLiteral("goal"));
    n.body = QStringLiteral("**why** it matters");
    // The spaces around the path belong to the value, as they do in deadlineTime, workspaceId,
    // goalMode and goalUnit, so code that trims texts yields a different node.
    n.filePath = QStringLiteral(" ws/goal.pdf ");
    n.fileName = QStringLiteral("goal.pdf");
    n.fileMime = QStringLiteral("application/pdf");
    n.fileSize = 123456;
    n.stars = 3;
    n.status = QStringLiteral("done");
    n.deferDate = utc("2025-03-07T08:00:00.000Z");
    n.deferCount = 2;
    // In Berlin this is 00:30 on 11 March, so mixing up UTC and local dates shifts the day; the
    // 250 ms show whether fractions of a second survive.
    n.dueDate = utc("2025-03-10T23:30:00.250Z");
    n.deadline = utc("2025-03-20T12:00:00.000Z");
    n.deadlineTime = QStringLiteral(" 17:30 ");
    n.estimateMin = 90;
    n.nextStepEstimate = 15;
    n.totalEstimate = 300;
    n.laneOverride = QStringLiteral("m");
    n.hold = true;
    n.hardStart = true;
    n.parentId = QStringLiteral("task-1");
    n.groupId = QStringLiteral("group-1");
    n.goalId = QStringLiteral("goal-0");
    // A set zero, not an absent value: code that tests the number instead of the optional's
    // presence would lose it.
    n.reminderDays = 0;
    n.projectId = QStringLiteral("project-1");
    n.project = QStringLiteral("Launch");
    n.area = QStringLiteral("General Notes");
    n.areaId = QStringLiteral("area-1");
    n.meetingId = QStringLiteral("cal-acc-uid");
    n.workspaceId = QStringLiteral(" ws-1 ");
    n.path = QStringLiteral("task-1/goal-1");
    n.sortOrder = 2.5;
    n.dbScore = 42.5;
    n.dbLane = QStringLiteral("s");
    // Unlike 2.5, 42.5 and 12.5, 0.9 has no exact binary form, so it shows whether a conversion
    // keeps full precision.
    n.scorePercentile = 0.9;
    n.minScore = 1;
    n.maxScore = 99;
    n.recurrenceFreq = QStringLiteral("weekly");
    n.recurrenceInterval = 2;
    n.recurrenceAnchor = QStringLiteral("completion");
    n.recurrenceUntil = utc("2025-06-30T23:30:00Z"); // 1 July in Berlin
    n.seriesId = QStringLiteral("series-1");
    n.goalStart = utc("2025-03-01T10:00:00Z");
    n.goalEnd = utc("2025-03-31T21:59:00Z"); // 23:59 on 31 March in Berlin
    n.goalMode = QStringLiteral(" Metric ");
    n.goalCurrent = 12.5;
    n.goalTarget = 40;
    n.goalUnit = QStringLiteral(" km ");
    // The three bookkeeping instants all differ, down to the millisecond, so swapped fields show
    // up.
    n.createdAt = utc("2025-01-02T03:04:05.006Z");
    n.updatedAt = utc("2025-02-03T04:05:06.007Z");
    n.touchedAt = utc("2025-02-04T05:06:07.008Z");
    n.completedAt = utc("2025-03-04T18:00:00.000Z");
    return n;
}

} // namespace
