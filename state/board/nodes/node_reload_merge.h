#pragma once

#include "board/nodes/node_list.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// How a node reload meets the writes still under way. Pure.
namespace node_reload_merge {

// The nodes written while the reload read (`recorded`) keep their local version, in current
// order, followed by every loaded node not recorded, in loaded order. An empty recording gives
// the loaded list. A node deleted locally with its delete in flight is recorded and absent from
// `current`, so it does not come back.
NodeList merge(const NodeList &current, const NodeList &loaded, const QSet<QString> &recorded);

// The rows read since the last read (`changed`) laid over the held list: each one not recorded
// takes the place of the held node of its id, or follows the held nodes when none has it (in the
// order read); every other held node stays the very record it was, so what derives from it can
// be kept. A recorded node keeps its local version, as in merge().
NodeList mergeChanged(const NodeList &current, const QList<Node> &changed,
                      const QSet<QString> &recorded);

// The queued writes laid over the list: pending deletions removed, then each pending upsert
// (in queue order) replaces the first node of its id or is appended; an upsert of an id pending
// deletion is skipped.
NodeList overlayPending(const NodeList &nodes, const QSet<QString> &pendingDeletes,
                        const QList<Node> &pendingUpserts);

} // namespace node_reload_merge
