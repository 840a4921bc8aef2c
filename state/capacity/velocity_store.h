#pragma once

#include "client/result.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class SupabaseService;

// The backend calls of the velocity history: finished tasks as tombstones, and the free minutes
// of past work days by day key ("2026-06-08"). Tests put a store in between to hold or fail them.
class VelocityStore
{
public:
    virtual ~VelocityStore() = default;

    virtual QCoro::Task<Result<QList<Node>>> loadTaskCompletions(QString workspaceId,
                                                                 QDateTime since) = 0;
    virtual QCoro::Task<Result<QMap<QString, int>>> loadWorkdayCapacity(QString workspaceId,
                                                                        QString firstDay) = 0;
    // Adds the days not stored yet; a day already stored keeps its minutes.
    virtual QCoro::Task<Result<void>> saveWorkdayCapacity(QString workspaceId,
                                                          QMap<QString, int> minutesByDay) = 0;
};

// The store of the program: the backend service itself.
class ServiceVelocityStore : public VelocityStore
{
public:
    explicit ServiceVelocityStore(SupabaseService &service)
        : _service(service)
    {}

    QCoro::Task<Result<QList<Node>>> loadTaskCompletions(QString workspaceId,
                                                         QDateTime since) override;
    QCoro::Task<Result<QMap<QString, int>>> loadWorkdayCapacity(QString workspaceId,
                                                                QString firstDay) override;
    QCoro::Task<Result<void>> saveWorkdayCapacity(QString workspaceId,
                                                  QMap<QString, int> minutesByDay) override;

private:
    SupabaseService &_service;
};
