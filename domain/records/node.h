#pragma once

#include "records/attention_parent_facts.h"
#include "records/attention_score_breakdown.h"
#include "records/node_changes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One item of the board: task, goal, note, link or file.
//
// A value that is never changed once built: hold nodes as const, and make a change with
// copyWith. Two nodes are the same item when their ids match; == says they hold the same values.
// Instants are held in local time (the domain clock's zone); minutes are whole minutes.
// Texts from the fixed value sets ("task", "open", "xs", "subtasks", "daily", "due_date", ...)
// stay plain QStrings and are compared exactly unless a predicate says otherwise.
class NodeRow;

class Node
{
public:
    // A new item: facets hold the kind, and createdAt, updatedAt and touchedAt are now.
    explicit Node(const QString &id = {}, const QString &title = {},
                  const QString &kind = QStringLiteral("task"));

    QString id;
    QString title;
    std::optional<QString> body;
    QString kind;
    std::optional<QString> filePath;
    std::optional<QString> fileName;
    std::optional<QString> fileMime;
    std::optional<qint64> fileSize; // bytes
    QStringList facets;
    qint64 stars = 0; // 0 to node::maxStars
    QString status = QStringLiteral("open");
    std::optional<QDateTime> deferDate;
    qint64 deferCount = 0; // 0 to node::maxDeferCount
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> deadline;
    std::optional<QString> deadlineTime; // "HH:MM"
    std::optional<qint64> estimateMin;
    std::optional<qint64> nextStepEstimate; // minutes, delivered by the read view only
    std::optional<qint64> totalEstimate;    // minutes, delivered by the read view only
    std::optional<QString> laneOverride;
    bool hold = false;
    bool hardStart = false;
    std::optional<QString> parentId;
    std::optional<QString> groupId;
    std::optional<QString> goalId;
    std::optional<qint64> reminderDays; // 0 = on the day of the deadline
    std::optional<QString> projectId;
    std::optional<QString> project;
    std::optional<QString> area;
    std::optional<QString> areaId;
    std::optional<QString> meetingId;
    std::optional<QString> workspaceId;
    std::optional<QString> path;
    double sortOrder = 0;
    std::optional<double> dbScore;
    std::optional<QString> dbLane;
    std::optional<double> scorePercentile;
    std::optional<double> minScore;
    std::optional<double> maxScore;
    std::optional<QString> recurrenceFreq;
    qint64 recurrenceInterval = 1;
    QString recurrenceAnchor = QStringLiteral("due_date");
    std::optional<QDateTime> recurrenceUntil;
    std::optional<QString> seriesId;
    std::optional<QDateTime> goalStart;
    std::optional<QDateTime> goalEnd;
    std::optional<QString> goalMode;
    std::optional<double> goalCurrent;
    std::optional<double> goalTarget;
    std::optional<QString> goalUnit;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime touchedAt;
    std::optional<QDateTime> completedAt;

    // A stored value that fromJson brought into the range above (a member of a shared
    // workspace may have written any number), kept to be written back as it was until the
    // field is changed: a title edit must not rewrite another field behind the user's back.
    struct Stored
    {
        std::optional<qint64> stars;
        std::optional<qint64> deferCount;
        friend bool operator==(const Stored &, const Stored &) = default;
    };
    Stored stored;

    // Reads a row of "node_scores", a procedure's row or a payload of toJson. Throws
    // JsonTypeError when a value has the wrong JSON type or "id" or "title" is missing; an
    // unreadable instant is absent instead (now for the three timestamps).
    static Node fromJson(const QJsonObject &row);
    // The same reading of values already taken apart (see NodeRow).
    static Node fromRow(const NodeRow &row);

    // The payload for the table "nodes": 38 keys, six goal keys for goals only, and
    // "workspace_id" when the node has a non-blank one. Instants as UTC ISO-8601 with
    // milliseconds; recurrence end and goal window as local dates.
    QJsonObject toJson() const;

    // Every member equal (instants as instants). Equal nodes write the same payload; unequal
    // ones may still, when they differ only in what toJson trims or rounds.
    friend bool operator==(const Node &, const Node &) = default;

    // A copy with the given fields replaced or cleared (see NodeChanges). A kind without facets
    // makes the facets that kind alone; facets without a kind take their first element as the
    // kind (an empty list keeps the kind).
    Node copyWith(const NodeChanges &changes) const;

    // The first facet, or the kind when there are no facets; as held.
    QString effectiveKind() const;

    // The effective kind, lower-cased and trimmed, is "goal" / "note" / "file".
    bool isGoal() const;
    bool isNote() const;
    bool isFileItem() const;
    // False for notes, links and files, true for tasks and goals, by the effective kind, then
    // the kind, then any facet (lower-cased, not trimmed).
    bool isTaskOrGoal() const;
    // A recurrence frequency is set and not empty (blanks count).
    bool isRecurring() const;
    // "manual" or "metric" when goalMode says so (any case, blanks around), else "subtasks".
    QString goalModeOrDefault() const;
    // The effort as "45 min", "2 h" or "1 h 30", from estimateMin or else nextStepEstimate;
    // empty without either. The same in both languages.
    QString formattedDuration() const;

    // Urgency against the domain clock; see attention_score.h for the rules and for overloads
    // that take one clock reading for a whole pass.
    AttentionScoreBreakdown
    computeAttentionBreakdown(const AttentionParentFacts &parent = {}) const;
    double computeAttentionScore(const AttentionParentFacts &parent = {}) const;
    bool isCriticalDeadline() const;
    bool isAttentionOverripe() const;
    bool isNotStartable() const;
    // "xs", "s", "m" or "l".
    QString computeLane() const;

private:
    struct Unstamped
    {
    };
    explicit Node(Unstamped) {}
};

// Every member moves by its bytes, so a growing list of nodes moves its memory in one piece
// instead of move-constructing a thousand-byte value per node.
Q_DECLARE_TYPEINFO(Node, Q_RELOCATABLE_TYPE);

namespace node {

// What the program itself sets, and what it reads a stored value as: three stars at most; one
// postponement at a time, which stops counting here.
inline constexpr qint64 maxStars = 3;
inline constexpr qint64 maxDeferCount = 10000;

// The local calendar date of the instant as year-MM-dd (the year as a plain number); absent
// for an absent instant.
std::optional<QString> formatDateOnly(const std::optional<QDateTime> &instant);

// The records where the list holds them, for readers that take nodes from several lists.
QList<const Node *> addressesOf(const QList<Node> &nodes);

} // namespace node
