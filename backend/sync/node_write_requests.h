#pragma once

#include "sync/sync_coordinator.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>

class BackendClient;

// The requests behind the node and comment writes that can wait in the offline queue. Both the
// guarded writes (GuardedNodeWriter, the service's comment delete) and the queue's replay send
// them, so a replayed write is the very request the user's edit made. Each fails when the backend
// refuses or is out of reach.
namespace node_write_requests {

// Deletes of many nodes go in slices of this many ids, one request after the other.
constexpr int deleteSliceSize = 80;

// Upsert of a node's row (Node::toJson, or the row a stored write kept) into "nodes", merging on
// the primary key.
QCoro::Task<Result<void>> upsertNode(BackendClient &client, QJsonObject row);
QCoro::Task<Result<void>> deleteNode(BackendClient &client, QString id);
// Walks the ids from the start in slices; an empty list sends nothing.
QCoro::Task<Result<void>> deleteNodes(BackendClient &client, QStringList ids);
QCoro::Task<Result<void>> deleteNodeComment(BackendClient &client, QString id);

// The replays of stored writes over the client: "upsertNode", "deleteNode", "deleteNodes" and
// "deleteNodeComment"; any other kind has none. Each run reads its payload when it is sent, so a
// damaged payload fails that attempt.
SyncCoordinator::ReplayFactory replays(BackendClient &client);

} // namespace node_write_requests
