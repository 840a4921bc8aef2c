#pragma once

#include "records/node.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Finished tasks that are no longer in the node list, kept as tombstones so that statistics of
// finished work go on counting them. A tombstone is a finished "task" node that carries only
// id, deadline, estimate, project id, creation and completion instants, and whether it was a
// subtask (its parent is then deletedParentMarker()).
namespace completion_history {

// The parent id of a former subtask: never the id of a real node, and not the key used for
// top-level nodes ("\0root").
QString deletedParentMarker();

// From a "task_completions" row; none without "node_id" or a readable "completed_at".
std::optional<Node> tombstoneFromRow(const QJsonObject &row);

// Tombstones for the finished tasks ("task" kind, "done", completed) of `previous` whose ids
// are missing from `next`, in the order of `previous`.
QList<Node> tombstonesOfRemoved(const QList<Node> &previous, const QList<Node> &next);

// The nodes followed by the tombstones whose ids are new: live nodes win over tombstones, and
// of two tombstones the earlier wins. The same list when there are no tombstones.
QList<Node> withTombstones(const QList<Node> &nodes, const QList<Node> &tombstones);
// The same as addresses of records held elsewhere; valid while those records are.
QList<const Node *> withTombstones(const QList<const Node *> &nodes, const QList<Node> &tombstones);

// "2025-03-05": the date's own year, month and day (pass a local date for a local key).
QString dayKey(const QDate &day);

} // namespace completion_history
