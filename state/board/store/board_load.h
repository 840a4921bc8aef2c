#pragma once

#include "client/result.h"
#include "records/edge.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>

class BoardSubstoresHost;
class BoardStore;

// The board's part of one staged load of the active workspace: its reads start when the board
// makes it (BoardStore::load), and each stage installs what its read answered, in the order the
// shell awaits them. A stage answers false when the load ends there: overtaken (sign-out, switch,
// the board went away), or the nodes or their relations could not be read (an empty board would
// pass for the user's own). None of them notifies.
class BoardLoad
{
public:
    // Reads `workspaceId` for the signed-in user, in the load scope's present epoch; `parts` is
    // the board's own.
    BoardLoad(BoardStore &board, BoardSubstoresHost &parts, QString workspaceId,
              QString personalWorkspaceId);

    // Whether these reads still serve a load for the user with `userPrefix`: nothing overtook
    // them and they read for that user.
    bool servesUser(const QString &userPrefix) const;
    // The personal workspace as the load that takes these reads over knows it.
    void setPersonalWorkspaceId(QString id) { _personalWorkspaceId = std::move(id); }

    QCoro::Task<bool> projects();
    QCoro::Task<bool> nodes();
    QCoro::Task<bool> edges();
    QCoro::Task<bool> comments();

private:
    bool _overtaken() const;
    // A workspace without projects on the server takes the device's list and uploads it.
    QCoro::Task<> _uploadDeviceProjects();

    QPointer<BoardStore> _board;
    // The board's own, reached while the board lives.
    BoardSubstoresHost *_parts;
    int _epoch;
    // When the reads began, by the clock the backend stamps rows with.
    QDateTime _readAt;
    QString _workspaceId;
    QString _userPrefix; // whose reads these are
    QString _personalWorkspaceId;
    QCoro::Task<Result<QList<Project>>> _projectsRead;
    QCoro::Task<Result<QList<Node>>> _nodesRead;
    QCoro::Task<Result<QList<Edge>>> _edgesRead;
    QCoro::Task<Result<QList<NodeComment>>> _commentsRead;
};
