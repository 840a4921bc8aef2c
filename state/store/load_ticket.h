#pragma once

#include "store/load_scope.h"
#include "store/state_store.h"

#include <QPointer>
#include <QString>

// Work a store began in the load scope of the moment, asked after each await whether it still
// counts. Keeps neither the store nor the scope alive: the scope outlives every store, and the
// store is asked about first.
class LoadTicket
{
public:
    LoadTicket(const StateStore &store, const LoadScope &scope)
        : _store(&store)
        , _scope(&scope)
        , _epoch(scope.epoch())
        , _workspaceId(scope.workspaceId())
    {}

    // The store went: nothing of it may be touched.
    bool gone() const { return _store.isNull(); }
    // The store went or was disposed, or the user signed out or switched workspace: what was
    // read belongs to a state that is no longer shown.
    bool overtaken() const
    {
        return !_store || _store->notifyingStopped() || _scope->overtaken(_epoch, _workspaceId);
    }
    // The store went, or another session began (sign-in, sign-out, switch): the user's own
    // rows read before are no longer this session's.
    bool sessionMoved() const { return !_store || _scope->epoch() != _epoch; }

    int epoch() const { return _epoch; }
    const QString &workspaceId() const { return _workspaceId; }

private:
    QPointer<const StateStore> _store;
    const LoadScope *_scope;
    int _epoch;
    QString _workspaceId;
};
