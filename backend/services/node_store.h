#pragma once

#include "client/result.h"
#include "records/edge.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The node and relation operations the application state loads and writes through. The backend
// service offers them; WriteTrackingNodeStore forwards to it and counts node writes in flight.
// Every operation answers a Result: the loaded records or the failure, never an empty list in
// place of a failure.
class NodeStore
{
public:
    virtual ~NodeStore() = default;

    virtual QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) = 0;
    virtual QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) = 0;
    virtual QCoro::Task<Result<void>> insertEdge(QJsonObject edge) = 0;
    // Removes the relation of that type only; another type between the same items stays.
    virtual QCoro::Task<Result<void>> deleteEdge(QString fromNodeId, QString toNodeId, QString type,
                                                 QString workspaceId) = 0;
    virtual QCoro::Task<Result<void>> upsertNode(QJsonObject node) = 0;
    virtual QCoro::Task<Result<void>> deleteNode(QString id) = 0;
    virtual QCoro::Task<Result<void>> deleteNodes(QStringList ids) = 0;
    // The procedure's answer when it is a JSON object.
    virtual QCoro::Task<Result<std::optional<QJsonObject>>>
    completeNode(QString id, bool cascadeChildren, QString timeZone) = 0;
    virtual QCoro::Task<Result<void>> reopenNode(QString id) = 0;
};
