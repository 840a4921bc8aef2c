#pragma once

#include "sync/node_writer.h"
#include "sync/sync_coordinator.h"

class BackendClient;

// The program's node writes: each record becomes its request here and runs inside the
// coordinator's guard (one retry after 400 ms, then the offline queue) under the kinds the queue
// replays ("upsertNode", "deleteNode", "deleteNodes"). A write that fails for good writes one
// debug line ("Error upserting node: ", ...) and answers the failure.
class GuardedNodeWriter : public NodeWriter
{
public:
    // Both stay the writer's for its whole life.
    GuardedNodeWriter(BackendClient &client, SyncCoordinator &sync);

    // The queue keeps the row under the record's id; a newer successful write of the id drops it.
    QCoro::Task<Result<void>> upsertNode(Node node) override;
    QCoro::Task<Result<void>> deleteNode(QString id) override;
    // One request per slice of node_write_requests::deleteSliceSize (80) ids, one after the
    // other; an empty list sends nothing and skips the guard.
    QCoro::Task<Result<void>> deleteNodes(QStringList ids) override;

private:
    QCoro::Task<Result<void>> _guarded(QString kind, SyncCoordinator::Write write,
                                       QString failurePrefix, SyncGuardOptions options);

    BackendClient &_client;
    SyncCoordinator &_sync;
};
