#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The reload of the active workspace's nodes, as the stores that ask for it see it.
class NodeReload
{
public:
    virtual ~NodeReload() = default;

    // Reloads the nodes, keeping the edits still on their way (once at a time).
    virtual QCoro::Task<Result<void>> reloadNodes() = 0;
    // The reload after a completion: the rows changed since the last read (and those of
    // `ids`), else the whole board (BoardStore::reloadChangedNodes).
    virtual QCoro::Task<Result<void>> reloadChangedNodes(QString completedId, QStringList ids) = 0;
};
