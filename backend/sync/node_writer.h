#pragma once

#include "client/result.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The node writes that can wait in the offline queue. GuardedNodeWriter sends them;
// WriteTrackingNodeStore counts them on their way there. Each fails when the backend refuses or
// is out of reach.
class NodeWriter
{
public:
    virtual ~NodeWriter() = default;

    // Stores the record's row (Node::toJson) in "nodes" under the record's id.
    virtual QCoro::Task<Result<void>> upsertNode(Node node) = 0;
    virtual QCoro::Task<Result<void>> deleteNode(QString id) = 0;
    // An empty list sends nothing.
    virtual QCoro::Task<Result<void>> deleteNodes(QStringList ids) = 0;
};
