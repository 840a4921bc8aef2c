#pragma once

#include "board/nodes/node_list.h"
#include "records/edge.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "records/workspace.h"
#include "store/held_nodes.h"
#include "store/user_workspaces.h"

#include <QList>
#include <QString>

// What an export reads of the areas the application state holds: the workspaces, and the board
// of the active one as held in memory.
class ExportHost : public virtual HeldNodes, public virtual UserWorkspaces
{
public:
    virtual ~ExportHost() = default;

    virtual const QList<Project> &exportProjects() const = 0;
    virtual const QList<NodeComment> &exportComments() const = 0;
    virtual const QList<Edge> &exportEdges() const = 0;
};
