#pragma once

#include "board_data/node_list.h"
#include "records/node.h"
#include "records/workspace.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// What the session store needs of the shell and the board: the load's epoch and whether one runs,
// the workspaces, the device keys of the user, and the board the example tasks go on.
class SessionHost
{
public:
    virtual ~SessionHost() = default;

    // Moves on at every sign-in, sign-out, switch and disposal.
    virtual int sessionEpoch() const = 0;
    // While the staged load runs.
    virtual bool sessionLoading() const = 0;
    // Reloads the user's data without a message or the loading notices.
    virtual QCoro::Task<> reloadUserDataSilently() = 0;
    // Everything of the signed-in user leaves memory, the undo history first.
    virtual void clearDeletedAccount() = 0;
    // "u_<id>_" of the signed-in user, "u_anon_" without one.
    virtual QString sessionUserPrefix() const = 0;

    // The active and the personal workspace's ids (empty without one), and the user's list.
    virtual QString sessionWorkspaceId() const = 0;
    virtual QString sessionPersonalWorkspaceId() const = 0;
    virtual const QList<Workspace> &sessionWorkspaces() const = 0;

    // The nodes held and whether they are the active workspace's, read by the load.
    virtual const NodeList &sessionNodes() const = 0;
    virtual bool activeNodesRead() const = 0;
    // Adds the example like any other node, leaving the selection.
    virtual QCoro::Task<> addExampleNode(Node node) = 0;
    virtual QCoro::Task<> deleteExampleNode(QString id) = 0;
};
