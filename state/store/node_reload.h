#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>

// The reload of the active workspace's nodes, as the stores that ask for it see it.
class NodeReload
{
public:
    virtual ~NodeReload() = default;

    // Reloads the nodes, keeping the edits still on their way (once at a time).
    virtual QCoro::Task<Result<void>> reloadNodes() = 0;
};
