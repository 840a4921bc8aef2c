/*
 * Runs the row saves one after another and lets each caller wait for its own. save() numbers the
 * request, merges its scope into the pending one and starts _drain() if none runs; _drain() then
 * saves until nothing is pending.
 */
#include "settings/row_sync/row_save_queue.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <utility>

RowSaveQueue::RowSaveQueue(SaveFunction save, QObject *parent)
    : QObject(parent)
    , _save(std::move(save))
{}

QCoro::Task<> RowSaveQueue::save(Scope scope)
{
    const quint64 ticket = ++_requested;
    _pending = _pending == Scope::All ? Scope::All : scope;
    if (!_running)
        _drain();
    QPointer<RowSaveQueue> self(this);
    while (self && self->_carried < ticket)
        co_await qCoro(self.data(), &RowSaveQueue::saveFinished);
}

QCoro::Task<> RowSaveQueue::_drain()
{
    QPointer<RowSaveQueue> self(this);
    _running = true;
    while (self && self->_pending) {
        const Scope scope = *self->_pending;
        self->_pending.reset();
        // Taken before the save starts: if requests 2 and 3 arrive during save 1, it completes
        // request 1 only, and the next save completes both.
        const quint64 carried = self->_requested;
        try {
            co_await self->_save(scope);
        } catch (...) {
            // The save function reports its own failures; one that escapes must not stall
            // every later save.
        }
        if (!self)
            co_return;
        self->_carried = carried;
        emit self->saveFinished();
    }
    if (self)
        self->_running = false;
}
