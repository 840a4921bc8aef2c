/*
 * Flattens a Node into one list of texts with a fixed position for each value, so two nodes can be
 * compared by plain list equality and a mismatch is readable. readOrError runs a reader supplied
 * by the caller, passes its node through fieldsOf and turns a JsonTypeError into a list as well,
 * so a failed read compares like a successful one. Other exceptions pass through to the test.
 */
#pragma once

// Nodes as comparable lists of texts, for tests that hold two ways of reading a row to the same
// result.

#include "records/node.h"
#include "json/json_type_error.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <functional>

namespace {

// Every field of a node as comparable text, instants with their zone.
inline QStringList fieldsOf(const Node &n)
{
    // The zone id is appended because the ISO text alone does not name the zone: the same moment
    // held in UTC and in Europe/Berlin must give two different texts.
    const auto instant = [](const QDateTime &t) {
        return t.toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
               QString::fromUtf8(t.timeZone().id());
    };
    // An absent value becomes the bare word absent, while a present text is quoted by the helper
    // below, so an empty text reads '' and cannot be taken for a missing one.
    const auto opt = [](const auto &value, auto show) {
        return value ? show(*value) : QStringLiteral("absent");
    };
    const auto text = [](const QString &s) { return QStringLiteral("'%1'").arg(s); };
    // 17 significant digits tell any two different finite doubles apart; with the default of 6,
    // 0.1234567 and 0.1234568 would both read 0.123457.
    const auto number = [](auto v) { return QString::number(v, 'g', 17); };
    const auto whole = [](qint64 v) { return QString::number(v); };
    // Entries carry no field names, so their order gives them meaning. The sign bit of sortOrder
    // has its own entry so that -0.0 and 0.0 differ however zero is printed.
    return {n.id,
            n.title,
            opt(n.body, text),
            n.kind,
            opt(n.filePath, text),
            opt(n.fileName, text),
            opt(n.fileMime, text),
            opt(n.fileSize, whole),
            n.facets.join(u'|'),
            whole(n.stars),
            n.status,
            opt(n.deferDate, instant),
            whole(n.deferCount),
            opt(n.dueDate, instant),
            opt(n.deadline, instant),
            opt(n.deadlineTime, text),
            opt(n.estimateMin, whole),
            opt(n.nextStepEstimate, whole),
            opt(n.totalEstimate, whole),
            opt(n.laneOverride, text),
            QString::number(n.hold),
            QString::number(n.hardStart),
            opt(n.parentId, text),
            opt(n.groupId, text),
            opt(n.goalId, text),
            opt(n.reminderDays, whole),
            opt(n.projectId, text),
            opt(n.project, text),
            opt(n.area, text),
            opt(n.areaId, text),
            opt(n.meetingId, text),
            opt(n.workspaceId, text),
            opt(n.path, text),
            number(n.sortOrder),
            QString::number(std::signbit(n.sortOrder)),
            opt(n.dbScore, number),
            opt(n.dbLane, text),
            opt(n.scorePercentile, number),
            opt(n.minScore, number),
            opt(n.maxScore, number),
            opt(n.recurrenceFreq, text),
            whole(n.recurrenceInterval),
            n.recurrenceAnchor,
            opt(n.recurrenceUntil, instant),
            opt(n.seriesId, text),
            opt(n.goalStart, instant),
            opt(n.goalEnd, instant),
            opt(n.goalMode, text),
            opt(n.goalCurrent, number),
            opt(n.goalTarget, number),
            opt(n.goalUnit, text),
            instant(n.createdAt),
            instant(n.updatedAt),
            instant(n.touchedAt),
            opt(n.completedAt, instant)};
}

// The node read, or the key and kind of the type error met.
inline QStringList readOrError(const std::function<Node()> &read)
{
    try {
        return fieldsOf(read());
    } catch (const JsonTypeError &error) {
        // Three entries, far fewer than a node gives, so an error never equals a node; two readers
        // match only if they fail on the same key with the same expected kind.
        return {QStringLiteral("error"), error.key(), error.expected()};
    }
}

} // namespace
