#pragma once

#include "board/nodes/node_list.h"
#include "records/node.h"
#include "records/workspace.h"
#include "store/held_nodes.h"
#include "store/user_workspaces.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// What the session store needs of the shell and the board: the load's epoch and whether one runs,
// the workspaces, the device keys of the user, and the board the example tasks go on.
class SessionHost : public virtual HeldNodes, public virtual UserWorkspaces
{
public:
    virtual ~SessionHost() = default;

    // While the staged load runs.
    virtual bool sessionLoading() const = 0;
    // Reloads the user's data without a message or the loading notices.
    virtual QCoro::Task<> reloadUserDataSilently() = 0;
    // Everything of the signed-in user leaves memory, the undo history first.
    virtual void clearDeletedAccount() = 0;

    // Whether the nodes held are the active workspace's, read by the load.
    virtual bool activeNodesRead() const = 0;
    // Adds the example like any other node, leaving the selection.
    virtual QCoro::Task<> addExampleNode(Node node) = 0;
    virtual QCoro::Task<> deleteExampleNode(QString id) = 0;
};
