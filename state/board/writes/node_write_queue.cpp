/*
 * Serialises the writes of each node through a lane kept until its newest write ends; tickets tell
 * a waiting write whether a later one replaced it.
 */
#include "board/writes/node_write_queue.h"

#include <QPointer>

NodeWriteQueue::NodeWriteQueue(QObject *parent)
    : QObject(parent)
{}

NodeWriteQueue::~NodeWriteQueue() = default;

QCoro::Task<Result<void>> NodeWriteQueue::write(QString nodeId, Write write)
{
    QPointer<NodeWriteQueue> self(this);
    std::shared_ptr<Lane> lane = _lanes.value(nodeId);
    if (!lane) {
        lane = std::make_shared<Lane>();
        _lanes.insert(nodeId, lane);
    }
    const quint64 ticket = ++_tickets;
    lane->newest = ticket;
    while (lane->busy) {
        co_await Turn{lane.get()};
        // With ticket 1 in flight and 2 and 3 waiting, 2 resumes, sees newest 3 and ends unsent.
        if (lane->newest != ticket)
            co_return Result<void>();
    }
    lane->busy = true;
    const Result<void> result = co_await write();
    // The queue may be destroyed during the write; its members are then gone.
    if (!self)
        co_return result;
    lane->busy = false;
    if (lane->newest == ticket)
        _lanes.remove(nodeId);
    // Resumed here and now: the replaced versions end, the newest one is sent.
    for (const std::coroutine_handle<> waiting : std::exchange(lane->waiting, {}))
        waiting.resume();
    if (self && _lanes.isEmpty())
        emit idle();
    co_return result;
}
