#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>

// The writes of one node go out one at a time: while one is in flight only the newest waiting
// version follows it, so two writes of a node can never land in the wrong order and leave the
// older one stored. Writes of different nodes do not wait for each other. UI thread only.
class NodeWriteQueue : public QObject
{
    Q_OBJECT

public:
    // One write of a node (an upsert of one version, a delete), sent when its turn comes.
    using Write = std::function<QCoro::Task<Result<void>>()>;

    explicit NodeWriteQueue(QObject *parent = nullptr);
    ~NodeWriteQueue() override;

    // Completes with the result of this write, or with success as soon as a newer write of the
    // node replaced it while it waited (the newer one reports its own result).
    QCoro::Task<Result<void>> write(QString nodeId, Write write);

    // No write in flight or waiting.
    bool isIdle() const { return _lanes.isEmpty(); }

signals:
    // The last write in flight ended.
    void idle();

private:
    struct Lane
    {
        bool busy = false;
        quint64 newest = 0; // ticket of the newest version asked for
        QList<std::coroutine_handle<>> waiting;
    };
    // Suspends a write until the one in flight for its node has ended.
    struct Turn
    {
        Lane *lane;
        bool await_ready() const { return !lane->busy; }
        void await_suspend(std::coroutine_handle<> handle) { lane->waiting.append(handle); }
        void await_resume() const {}
    };

    QHash<QString, std::shared_ptr<Lane>> _lanes;
    quint64 _tickets = 0;
};
