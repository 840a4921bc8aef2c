#pragma once

#include "accounts/accounts_host.h"
#include "board/store/board_host.h"
#include "capacity/capacity_host.h"
#include "export/export_host.h"
#include "notes/notes_host.h"
#include "session/session_host.h"
#include "workspaces/workspaces_host.h"

class AppState;

// What the stores read of one another and of the staged load, answered by the state. Only the
// state's own files see it: a screen never reaches a store through it.
class AppStateHosts final : public AccountsHost,
                            public BoardHost,
                            public NotesHost,
                            public ExportHost,
                            public WorkspacesHost,
                            public CapacityHost,
                            public SessionHost
{
public:
    explicit AppStateHosts(AppState &state)
        : _state(state)
    {}

    // Read by several stores: the held nodes (notes, export, capacity, session), the user's
    // workspaces (accounts, notes, export, session) and the node reload (board, accounts).
    const NodeList &heldNodes() const override;
    const QList<Workspace> &userWorkspaces() const override;
    QString personalWorkspaceId() const override;
    QCoro::Task<Result<void>> reloadNodes() override;
    QCoro::Task<Result<void>> reloadChangedNodes(QString completedId, QStringList ids) override;

    // AccountsHost
    QString accountsText(const QString &key) const override;
    bool accountsInGerman() const override;
    bool mailEnabled() const override;
    QCoro::Task<bool> addNodeFromAccount(Node node) override;

    // BoardHost
    Preferences *boardPreferences() const override;
    QString commentAuthorName() const override;
    void raiseBoardHint(const QString &hintId) override;
    void boardNodesRemoved(const QSet<QString> &ids) override;

    // NotesHost
    NodeFileService *noteFiles() const override;
    QCoro::Task<Result<void>> addFileNode(Node node) override;
    void updateNoteNode(const Node &node) override;
    void takeOutNode(const QString &id) override;
    QCoro::Task<Result<void>> deleteNodeRow(QString id) override;

    // ExportHost
    const QList<Project> &exportProjects() const override;
    const QList<NodeComment> &exportComments() const override;
    const QList<Edge> &exportEdges() const override;

    // WorkspacesHost
    QCoro::Task<> switchWorkspace(QString id) override;
    QCoro::Task<> workspaceRemoved() override;
    void workWindowChanged() override;

    // CapacityHost
    quint64 capacityNodeGeneration() const override;
    const NodeTreeIndex &capacityTree() const override;
    RootFilters capacityRootFilters() const override;
    QList<const Node *> capacityStatNodes() const override;
    void addCompletionTombstones(const QList<Node> &completions) override;

    // SessionHost
    bool sessionLoading() const override;
    QCoro::Task<> reloadUserDataSilently() override;
    void clearDeletedAccount() override;
    bool activeNodesRead() const override;
    QCoro::Task<> addExampleNode(Node node) override;
    QCoro::Task<> deleteExampleNode(QString id) override;

private:
    AppState &_state;
};
