#pragma once

#include "board/nodes/node_list.h"
#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class BoardHost;
class LoadScope;
class Node;
class Preferences;
class SettingsStore;
class StateMessages;
class SupabaseService;
class WriteTrackingNodeStore;

// What the board's parts (its relations, projects, completions and history, and its load) call
// back into beyond the board's public members: its backend and scope, its reports, the node
// writes it runs one at a time and the list changes only it makes. The board store answers it.
class BoardSubstoresHost
{
public:
    // The active workspace and the signed-in user's device keys.
    virtual const LoadScope &boardScope() const = 0;
    // None when missing (tests).
    virtual SupabaseService *boardService() const = 0;
    virtual WriteTrackingNodeStore *boardNodeStore() const = 0;
    virtual Preferences *boardPrefsOrNull() const = 0;
    virtual BoardHost &boardHost() const = 0;
    virtual SettingsStore &boardSettings() const = 0;
    virtual StateMessages &boardMessages() const = 0;
    virtual void reportBoardError(const QString &context, const QString &error,
                                  const std::optional<QString> &userKey = std::nullopt) = 0;

    // Writes of one node go one at a time, the newest waiting version last.
    virtual QCoro::Task<Result<void>> writeNode(Node node) = 0;
    // Each node written in turn; a failure is reported and the others still go.
    virtual QCoro::Task<> persistNodeUpdates(QList<NodePtr> nodes) = 0;
    // The edit waiting for its 600 ms, taken out unwritten; none when nothing waits.
    virtual std::optional<NodePtr> takePendingEdit(const QString &nodeId) = 0;
    // The edit waiting is dropped unwritten (the node is about to be replaced or removed).
    virtual void cancelPendingEdit(const QString &nodeId) = 0;
    // Writes the edit now; a failure is reported and the nodes are read again.
    virtual QCoro::Task<> flushPendingEdit(NodePtr node) = 0;
    // Without an active workspace (or nothing to write through) the change stays in memory:
    // says so and answers true.
    virtual bool unsavedWithoutWorkspace(bool canWrite) = 0;

    // Replaces the node list: keeps the tombstones of finished tasks that leave it, re-points
    // selection and zoom, drops what was derived from nodes. Does not notify.
    virtual void setNodes(NodeList nodes) = 0;
    // Moves the kept nodes whose parent goes to the top level; installs the list itself.
    virtual QList<NodePtr> detachPreservedNotes(const QSet<QString> &keptIds) = 0;
    // Drops removed nodes from comments, relations, mail links, selection and zoom.
    virtual void forgetRemovedNodes(const QSet<QString> &removed) = 0;
    // The nodes a load read for `workspaceId` replace the list, then the queued node writes go
    // over them; `readAt` is when that read began. Does not notify.
    virtual void installLoadedNodes(NodeList nodes, const QString &workspaceId,
                                    const QDateTime &readAt) = 0;
    // An undo or redo step's nodes replace the list; selection and zoom follow their ids, or
    // go. Does not notify.
    virtual void restoreStepNodes(const NodeList &nodes) = 0;

protected:
    ~BoardSubstoresHost() = default;
};
