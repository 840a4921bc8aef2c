/*
 * Turns finished tasks that leave the node list into tombstone nodes and merges them back into a
 * list for counting. A stored row and the difference between two node lists both fill the same
 * Kept record and pass through one builder, so tombstones from either source have the same shape.
 * Merging goes by id: the ids of the given nodes seed a set, and a tombstone is added only while
 * its id is not in that set. No state is kept between calls.
 */
#include "insights/completion_history.h"

#include "time/instants.h"
#include "json/json_read.h"

#include <QSet>

#include <cmath>

namespace completion_history {
namespace {

bool isAbsent(const QJsonValue &value)
{
    // A key missing from a QJsonObject reads as undefined and a stored null as null; both count as
    // no value.
    return value.isNull() || value.isUndefined();
}

std::optional<QDateTime> instantOf(const QJsonValue &value)
{
    return instants::parse(isAbsent(value) ? QString() : json_read::textOf(value));
}

// What a tombstone keeps of a finished task.
struct Kept
{
    // The members are filled by position in tombstonesOfRemoved. The two instants have the same
    // type, so swapping their order here would still compile and would exchange completion and
    // creation times.
    QString id;
    QDateTime completedAt;
    QDateTime createdAt;
    std::optional<QDateTime> deadline;
    std::optional<qint64> estimateMin;
    std::optional<QString> projectId;
    bool wasSubtask = false;
};

Node tombstone(const Kept &kept)
{
    Node node(kept.id, QString(), QStringLiteral("task"));
    node.facets = QStringList{QStringLiteral("task")};
    node.status = QStringLiteral("done");
    node.deadline = kept.deadline;
    node.estimateMin = kept.estimateMin;
    node.projectId = kept.projectId;
    if (kept.wasSubtask)
        node.parentId = deletedParentMarker();
    node.createdAt = kept.createdAt;
    // No later change is known for a tombstone, so the update and touch times take the completion
    // instant. Code that falls back to updatedAt for a missing completion time then lands on the
    // same day.
    node.updatedAt = kept.completedAt;
    node.touchedAt = kept.completedAt;
    node.completedAt = kept.completedAt;
    return node;
}

// The tombstones whose ids are not yet seen, each id once.
QList<const Node *> unseenTombstones(QSet<QString> seen, const QList<Node> &tombstones)
{
    // The pointers lead into the caller's list, so they hold only while that list lives unchanged.
    // The set is taken by value because it grows here with each accepted tombstone.
    QList<const Node *> unseen;
    for (const Node &tombstone : tombstones) {
        if (seen.contains(tombstone.id))
            continue;
        seen.insert(tombstone.id);
        unseen.append(&tombstone);
    }
    return unseen;
}

} // namespace

QString deletedParentMarker()
{
    // The NUL is a real first character of an eight-character string. Compare it as a QString,
    // because a C-string view would end before the first letter.
    return QString(QChar(u'\0')) + QStringLiteral("deleted");
}

std::optional<Node> tombstoneFromRow(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("node_id"));
    if (isAbsent(id))
        return std::nullopt;
    const std::optional<QDateTime> completedAt =
        instantOf(row.value(QLatin1String("completed_at")));
    if (!completedAt)
        return std::nullopt;

    Kept kept;
    kept.id = json_read::textOf(id);
    kept.completedAt = *completedAt;
    // Without a readable creation time the task counts as created at the moment it was completed.
    kept.createdAt = instantOf(row.value(QLatin1String("created_at"))).value_or(*completedAt);
    // Only a JSON number is accepted; a null or a text such as "30" leaves the estimate absent
    // instead of 0.
    if (row.value(QLatin1String("estimate_min")).isDouble())
        kept.estimateMin = json_read::truncatedNumber(row, QLatin1String("estimate_min"));
    kept.deadline = instantOf(row.value(QLatin1String("deadline")));
    const QJsonValue projectId = row.value(QLatin1String("project_id"));
    if (!isAbsent(projectId))
        kept.projectId = json_read::textOf(projectId);
    const QJsonValue isRoot = row.value(QLatin1String("is_root"));
    // Only an explicit false marks a former subtask; a missing, null or non-boolean value leaves
    // the task at top level.
    kept.wasSubtask = isRoot.isBool() && !isRoot.toBool();
    return tombstone(kept);
}

QList<Node> tombstonesOfRemoved(const QList<Node> &previous, const QList<Node> &next)
{
    QSet<QString> remaining;
    for (const Node &node : next)
        remaining.insert(node.id);
    QList<Node> tombstones;
    for (const Node &node : previous) {
        // The completion check must come before the dereference in the append below; a done task
        // without a completion time leaves no tombstone.
        if (remaining.contains(node.id) || node.kind != u"task" || node.status != u"done" ||
            !node.completedAt)
            continue;
        tombstones.append(tombstone({node.id, *node.completedAt, node.createdAt, node.deadline,
                                     node.estimateMin, node.projectId, node.parentId.has_value()}));
    }
    return tombstones;
}

QList<Node> withTombstones(const QList<Node> &nodes, const QList<Node> &tombstones)
{
    if (tombstones.isEmpty())
        return nodes;
    QSet<QString> seen;
    for (const Node &node : nodes)
        seen.insert(node.id);
    QList<Node> merged = nodes;
    for (const Node *tombstone : unseenTombstones(std::move(seen), tombstones))
        merged.append(*tombstone);
    return merged;
}

QList<const Node *> withTombstones(const QList<const Node *> &nodes, const QList<Node> &tombstones)
{
    if (tombstones.isEmpty())
        return nodes;
    QSet<QString> seen;
    for (const Node *node : nodes)
        seen.insert(node->id);
    // The set decides only about tombstones: duplicates already among the given nodes stay.
    return nodes + unseenTombstones(std::move(seen), tombstones);
}

QString dayKey(const QDate &day)
{
    // Month and day are padded to two digits, so keys of four-digit years sort as text in date
    // order. The year itself is not padded.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace completion_history
