/*
 * Collects noted aspects and emits them together from one queued call, so several notify() calls
 * in a turn end in one signal.
 */
#include "store/state_store.h"

#include <QMetaObject>

StateStore::StateStore(QObject *parent)
    : QObject(parent)
{}

void StateStore::notify(StateAspects aspects)
{
    if (_stopped || !aspects)
        return;
    _pending |= aspects;
    if (_notifyScheduled)
        return;
    _notifyScheduled = true;
    QMetaObject::invokeMethod(this, &StateStore::_deliver, Qt::QueuedConnection);
}

void StateStore::_deliver()
{
    // After flushChanges() the queued call still arrives; with nothing noted since, it ends here.
    if (!_notifyScheduled)
        return;
    _notifyScheduled = false;
    // Emptied before the signal, so a receiver that calls notify() starts a new delivery.
    const StateAspects aspects = std::exchange(_pending, {});
    ++_deliveries;
    if (!_stopped)
        emit changed(aspects);
}

void StateStore::flushChanges()
{
    _deliver();
}

void StateStore::stopNotifying()
{
    _stopped = true;
    _pending = {};
}
