/*
 * Passes the calls of the velocity history straight to the backend service and hands back its
 * tasks, so a caller awaits the service's own result, failures included. Nothing is cached,
 * retried or checked on the way.
 */
#include "capacity/velocity_store.h"

#include "services/supabase_service.h"

QCoro::Task<Result<QList<Node>>> ServiceVelocityStore::loadTaskCompletions(QString workspaceId,
                                                                           QDateTime since)
{
    return _service.loadTaskCompletions(workspaceId, since);
}

QCoro::Task<Result<QMap<QString, int>>>
ServiceVelocityStore::loadWorkdayCapacity(QString workspaceId, QString firstDay)
{
    return _service.loadWorkdayCapacity(workspaceId, firstDay);
}

QCoro::Task<Result<void>> ServiceVelocityStore::saveWorkdayCapacity(QString workspaceId,
                                                                    QMap<QString, int> minutesByDay)
{
    return _service.saveWorkdayCapacity(workspaceId, minutesByDay);
}
