#pragma once

#include "services/load_result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The node and relation operations the application state loads and writes through. The backend
// service offers them; WriteTrackingNodeStore forwards to it and counts node writes in flight.
// Reads give the rows (an empty list after a failure they have logged); writes throw the
// failure that reaches them.
class NodeStore
{
public:
    virtual ~NodeStore() = default;

    virtual QCoro::Task<QList<QJsonObject>> loadNodes(QString workspaceId) = 0;
    // The same load in a form that tells a failure from an empty workspace, for the reload
    // that replaces the local nodes. A store that cannot tell them apart answers loadNodes.
    virtual QCoro::Task<LoadResult<QList<QJsonObject>>> loadNodesResult(QString workspaceId)
    {
        co_return LoadResult<QList<QJsonObject>>::loaded(co_await loadNodes(workspaceId));
    }
    virtual QCoro::Task<QList<QJsonObject>> loadEdges(QString workspaceId) = 0;
    virtual QCoro::Task<> insertEdge(QJsonObject edge) = 0;
    virtual QCoro::Task<> deleteEdge(QString fromNodeId, QString toNodeId, QString workspaceId) = 0;
    virtual QCoro::Task<> upsertNode(QJsonObject node) = 0;
    virtual QCoro::Task<> deleteNode(QString id) = 0;
    virtual QCoro::Task<> deleteNodes(QStringList ids) = 0;
    // The procedure's answer when it is a JSON object.
    virtual QCoro::Task<std::optional<QJsonObject>> completeNode(QString id, bool cascadeChildren,
                                                                 QString timeZone) = 0;
    virtual QCoro::Task<> reopenNode(QString id) = 0;
};
