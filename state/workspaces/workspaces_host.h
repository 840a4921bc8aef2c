#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// What the workspaces store needs of the state that runs the loads across areas: the load's
// epoch, the switch (which clears and reloads every area) and the caches built over the day.
class WorkspacesHost
{
public:
    virtual ~WorkspacesHost() = default;

    // Makes the workspace the active one and loads its data; completes after the load.
    virtual QCoro::Task<> switchWorkspace(QString id) = 0;
    // A workspace other than the active one went away: the accounts homed there are read again.
    virtual QCoro::Task<> workspaceRemoved() = 0;
    // The work window or the viewed day moved: what was computed over the day is stale.
    virtual void workWindowChanged() = 0;
};
