#pragma once

#include "sync/sync_timers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// At most one pending write per node: an edit waits 600 ms, and a newer edit of the same node
// within that time replaces it and starts the wait again, so only the latest version is written,
// once. Pending edits can be taken out at once (a switch, sign-out, quit) or cancelled (the node
// is about to be completed, reopened or deleted). `Value` is whatever the flush needs, usually
// the edited node. UI thread only.
template<typename Value> class PendingNodeEdits
{
public:
    static constexpr std::chrono::milliseconds quietTime{600};
    using Flush = std::function<void(const Value &)>;

    PendingNodeEdits(SyncTimers &timers, Flush flush)
        : _timers(timers)
        , _flush(std::move(flush))
    {}
    ~PendingNodeEdits() { *_alive = false; }
    PendingNodeEdits(const PendingNodeEdits &) = delete;
    PendingNodeEdits &operator=(const PendingNodeEdits &) = delete;

    void schedule(const QString &nodeId, const Value &value)
    {
        const quint64 ticket = ++_tickets;
        _pending.insert(nodeId, {ticket, value});
        _wait(nodeId, ticket);
    }

    bool contains(const QString &nodeId) const { return _pending.contains(nodeId); }
    bool isEmpty() const { return _pending.isEmpty(); }
    qsizetype size() const { return _pending.size(); }

    // The node's pending write is dropped unwritten.
    void cancel(const QString &nodeId) { _pending.remove(nodeId); }

    // The node's pending write taken out of waiting, to be written now.
    std::optional<Value> take(const QString &nodeId)
    {
        const auto found = _pending.constFind(nodeId);
        if (found == _pending.cend())
            return std::nullopt;
        Value value = found->value;
        _pending.erase(found);
        return value;
    }
    // Every pending write, taken out of waiting, in the order they were last edited.
    QList<Value> takeAll()
    {
        QList<std::pair<quint64, Value>> ordered;
        for (auto it = _pending.cbegin(); it != _pending.cend(); ++it)
            ordered.append({it->ticket, it->value});
        _pending.clear();
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Value> values;
        for (const auto &entry : std::as_const(ordered))
            values.append(entry.second);
        return values;
    }

private:
    struct Entry
    {
        quint64 ticket;
        Value value;
    };

    QCoro::Task<> _wait(QString nodeId, quint64 ticket)
    {
        const std::shared_ptr<bool> alive = _alive;
        co_await _timers.sleep(quietTime);
        if (!*alive)
            co_return;
        const auto found = _pending.constFind(nodeId);
        // Replaced by a newer edit, cancelled or taken out meanwhile.
        if (found == _pending.cend() || found->ticket != ticket)
            co_return;
        const Value value = found->value;
        _pending.erase(found);
        _flush(value);
    }

    SyncTimers &_timers;
    Flush _flush;
    QHash<QString, Entry> _pending;
    quint64 _tickets = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
