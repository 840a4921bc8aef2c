#pragma once

#include "store/state_aspects.h"

#include <QObject>

#include <utility>

// Base of the state's stores. Changes of one event-loop turn reach the screens as one queued
// changed() carrying every aspect noted in that turn; nothing is emitted once notifying stopped.
class StateStore : public QObject
{
    Q_OBJECT

public:
    explicit StateStore(QObject *parent = nullptr);

    void notify(StateAspects aspects);
    bool notifyScheduled() const { return _notifyScheduled; }
    StateAspects pendingAspects() const { return _pending; }
    // Delivers the pending change now; tests use it to see the settled state.
    void flushChanges();
    // The store is going away: no change is delivered afterwards.
    void stopNotifying();
    bool notifyingStopped() const { return _stopped; }
    // How many changes were delivered, counted before each reaches its receivers: a screen
    // that already showed the state of the change being delivered can tell by it.
    quint64 deliveries() const { return _deliveries; }

    // Calls `react` (no arguments) in `context` when a change touches one of `shown`.
    template<typename React>
    static QMetaObject::Connection subscribe(const StateStore &store, const QObject *context,
                                             StateAspects shown, React react)
    {
        return QObject::connect(&store, &StateStore::changed, context,
                                [shown, react = std::move(react)](StateAspects aspects) {
                                    if (aspects & shown)
                                        react();
                                });
    }

signals:
    void changed(StateAspects aspects);

private:
    void _deliver();

    StateAspects _pending;
    bool _notifyScheduled = false;
    bool _stopped = false;
    quint64 _deliveries = 0;
};
