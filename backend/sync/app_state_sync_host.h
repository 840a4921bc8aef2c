#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

// What the application state does for the write path. The sync coordinator reports to the first
// two (SyncCoordinator::reportTo); the other two are the node reload and the overlay of queued
// node writes that the application state runs after a given-up node write and after every
// reload.
class AppStateSyncHost
{
public:
    virtual ~AppStateSyncHost() = default;

    // A queued write was given up after its last replay. Shows the message for its kind
    // ("app_state_error_update_item" for the node kinds, "app_state_error_delete_comment",
    // "app_state_error_create_folder", ..., otherwise "sync_error_permanent") and, for
    // "upsertNode", "deleteNode" and "deleteNodes", reloads the nodes once. Never throws.
    virtual void handlePermanentSyncFailure(const QString &kind, const std::exception &error) = 0;

    // The queue has drained: a floating "sync_queue_drained" message with the count, in the
    // success colour. No reload follows.
    virtual void _showSyncedConfirmation(int count) = 0;

    // Reloads the active workspace's nodes inside a recording of the node store, keeps the local
    // version of every node written meanwhile, then applies the queued node writes. Without an
    // active workspace it does nothing.
    virtual QCoro::Task<> _reloadNodesFromServer() = 0;

    // Overlays SyncCoordinator::pendingNodeDeletes and pendingNodeUpserts on the node list; a
    // failure is reported and leaves the list as it was.
    virtual void _applyPendingNodeWrites() = 0;
};
