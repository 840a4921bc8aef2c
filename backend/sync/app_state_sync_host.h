#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>

// What the application state does for the write path: the node reload and the overlay of queued
// node writes that it runs after a given-up node write and after every reload. (A given-up write
// and a drained queue reach it as SyncCoordinator's permanentFailure() and drained() signals.)
class AppStateSyncHost
{
public:
    virtual ~AppStateSyncHost() = default;

    // Reloads the active workspace's nodes inside a recording of the node store, keeps the local
    // version of every node written meanwhile, then applies the queued node writes. Without an
    // active workspace it does nothing. A failed read changes nothing and is answered.
    virtual QCoro::Task<Result<void>> _reloadNodesFromServer() = 0;

    // Overlays SyncCoordinator::pendingNodeDeletes and pendingNodeUpserts on the node list; a
    // failure is reported and leaves the list as it was.
    virtual void _applyPendingNodeWrites() = 0;
};
