#pragma once

#include "board/nodes/node_list.h"
#include "client/result.h"
#include "records/node.h"
#include "store/held_nodes.h"
#include "store/user_workspaces.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class NodeFileService;

// What the notes store needs of the board and the workspaces: the held nodes and their writes,
// the workspaces the folders belong to, and the stored files.
class NotesHost : public virtual HeldNodes, public virtual UserWorkspaces
{
public:
    virtual ~NotesHost() = default;

    // Stored files; none without a backend.
    virtual NodeFileService *noteFiles() const = 0;

    // Adds the node like any other but leaves the selection; answers its write's result.
    virtual QCoro::Task<Result<void>> addFileNode(Node node) = 0;
    // Shows the edit at once and writes it like any other.
    virtual void updateNoteNode(const Node &node) = 0;
    // Takes the node out of the held list without an undo step; does not notify.
    virtual void takeOutNode(const QString &id) = 0;
    virtual QCoro::Task<Result<void>> deleteNodeRow(QString id) = 0;
};
