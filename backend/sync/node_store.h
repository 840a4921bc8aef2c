#pragma once

#include "client/result.h"
#include "records/edge.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The node and relation operations the application state loads and writes through; node rows
// are written through NodeWriter. The backend service offers them; WriteTrackingNodeStore
// forwards to it and counts the completions and reopenings in flight. Every operation answers a
// Result: the loaded records or the failure, never an empty list in place of a failure.
class NodeStore
{
public:
    virtual ~NodeStore() = default;

    virtual QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) = 0;
    // The scored rows of the workspace stamped ("updated_at") from `since` to `until`, then
    // those of `ids` not among them, whatever their stamp. A store that cannot read by stamp
    // answers a failure, and the caller reads the whole board instead.
    virtual QCoro::Task<Result<QList<Node>>> loadChangedNodes(QString workspaceId, QDateTime since,
                                                              QDateTime until, QStringList ids)
    {
        Q_UNUSED(workspaceId)
        Q_UNUSED(since)
        Q_UNUSED(until)
        Q_UNUSED(ids)
        co_return BackendFailure::local(QStringLiteral("No read by stamp"));
    }
    virtual QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) = 0;
    virtual QCoro::Task<Result<void>> insertEdge(QJsonObject edge) = 0;
    // Removes the relation of that type only; another type between the same items stays.
    virtual QCoro::Task<Result<void>> deleteEdge(QString fromNodeId, QString toNodeId, QString type,
                                                 QString workspaceId) = 0;
    // The procedure's answer when it is a JSON object.
    virtual QCoro::Task<Result<std::optional<QJsonObject>>>
    completeNode(QString id, bool cascadeChildren, QString timeZone) = 0;
    virtual QCoro::Task<Result<void>> reopenNode(QString id) = 0;
};
