#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>

// What the application state does for the write path: the node reload that it runs after a
// given-up node write, which lays the queued node writes over the nodes it read. (A given-up write
// and a drained queue reach it as SyncCoordinator's permanentFailure() and drained() signals.)
class AppStateSyncHost
{
public:
    virtual ~AppStateSyncHost() = default;

    // Reloads the active workspace's nodes inside a recording of the node store, keeps the local
    // version of every node written meanwhile, then applies the queued node writes. Without an
    // active workspace it does nothing. A failed read changes nothing and is answered.
    virtual QCoro::Task<Result<void>> reloadNodesFromServer() = 0;
};
