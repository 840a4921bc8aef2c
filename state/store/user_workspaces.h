#pragma once

#include "records/workspace.h"

#include <QList>
#include <QString>

// The signed-in user's workspaces, as the stores that read them see them.
class UserWorkspaces
{
public:
    virtual ~UserWorkspaces() = default;

    // In list order.
    virtual const QList<Workspace> &userWorkspaces() const = 0;
    // Empty without one.
    virtual QString personalWorkspaceId() const = 0;
};
