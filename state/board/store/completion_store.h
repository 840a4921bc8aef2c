#pragma once

#include "board/nodes/node_list.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class BoardSubstoresHost;
class BoardStore;
class Node;

// Completing, reopening and postponing the board's nodes, and the two bulk actions of the
// completed tasks. The status changes show at once; the backend's procedures decide the rest
// (the next occurrence of a recurring node), which the reload that follows brings. Notes the
// board's aspects, and says so at once to the board, whose screens hear of them with its nodes.
class CompletionStore : public StateStore
{
    Q_OBJECT

public:
    explicit CompletionStore(QObject *parent = nullptr);
    ~CompletionStore() override;

    // Set by the board it belongs to, with the part of the board only its parts reach; none
    // once the board goes.
    void setBoard(BoardStore *board, BoardSubstoresHost *parts)
    {
        _board = board;
        _parts = parts;
    }

    // The procedure's answer, or none; completes after the reload.
    QCoro::Task<std::optional<QJsonObject>> completeNode(Node node);
    QCoro::Task<> reopenNode(Node node);
    // Calendar days at the same local time, or the given instant.
    void postponeNode(const Node &node,
                      const std::optional<QDateTime> &customDueDate = std::nullopt, int days = 1);
    void deferNode(const Node &node) { postponeNode(node); }
    // Done nodes, newest completion first.
    QList<NodePtr> completedTasks() const;
    bool completedTaskHoldsOpenWork(const QString &id) const;
    QCoro::Task<> clearAllCompletedTasks();
    QCoro::Task<> reopenAllCompletedTasks();

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    void _noteChange(StateAspects aspects);
    void _applyLocalDone(const Node &node, const QDateTime &now);
    // Puts the node's pending edit out now instead of dropping it; completes when written.
    QCoro::Task<> _writePendingEdit(QString nodeId);

    // Set by the board it belongs to.
    BoardStore *_board = nullptr;
    BoardSubstoresHost *_parts = nullptr;
};
