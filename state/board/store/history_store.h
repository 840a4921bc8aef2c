#pragma once

#include "board/nodes/node_list.h"
#include "history/undo_diff.h"
#include "history/undo_history.h"
#include "records/edge.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <coroutine>
#include <optional>

class BoardSubstoresHost;
class BoardStore;
class Node;

// The board's undo history: its nodes and relations step back and forth in memory at once, and
// the backend follows with only what differs, one write sequence after another. Also holds the
// stored files of removed nodes until their removal can no longer be undone. Notes History, and
// says so at once to the board, whose screens hear of it with the board's own changes.
class HistoryStore : public StateStore
{
    Q_OBJECT

public:
    explicit HistoryStore(QObject *parent = nullptr);
    ~HistoryStore() override;

    // Set by the board it belongs to, with the part of the board only its parts reach; none
    // once the board goes.
    void setBoard(BoardStore *board, BoardSubstoresHost *parts)
    {
        _board = board;
        _parts = parts;
    }

    void saveSnapshot(bool force);
    void undo();
    void redo();
    bool canUndo() const { return _undoHistory.canUndo(); }
    bool canRedo() const { return _undoHistory.canRedo(); }
    const std::optional<QDateTime> &lastSnapshotAt() const { return _undoHistory.lastSnapshotAt(); }
    qsizetype undoDepth() const { return _undoHistory.undoCount(); }
    // The history ends (switch, sign-out, quit): removals that can no longer be undone take
    // their files.
    void clear();

    // Ties the stored files of a removal to the newest step; gives the token (0: nothing).
    quint64 deferFileRemoval(const QStringList &paths);
    // The removal's writes ended; a failed one keeps its files (the reload brings it back).
    void fileRemovalWritten(quint64 token, bool succeeded);

    static qsizetype nodeDepth(const Node &node, const QHash<QString, const Node *> &index);

    // Whether the next undo or redo would put back that node list.
    bool nextStepRestores(const NodeList &nodes) const;

    // The board's nodes were read anew, every record another one: what the next undo writes is
    // worked out once the board is quiet, so the step itself compares no records.
    void planNextUndoSoon();

signals:
    // A noted change, sent at once.
    void historyChanged();

private:
    struct BoardSnapshot
    {
        NodeList nodes;
        QList<Edge> edges;
        // The stored files the change after this state made unreachable (0: none).
        quint64 fileRemoval = 0;
    };
    struct DeferredFileRemoval
    {
        QStringList paths;
        bool written = false;
    };

    BoardSnapshot _current() const;
    void _restore(const BoardSnapshot &restored, const BoardSnapshot &replaced);
    void _noteChange(bool couldUndo, bool couldRedo);
    // Removes the files of finished removals whose undo step has gone.
    void _settleFileRemovals();
    // Writes what turns the replaced state into the restored one; sequences run one after
    // another; completes after the last write or the first failure.
    QCoro::Task<> _syncSnapshotDiff(QList<Edge> restoredEdges, NodeList restoredNodes,
                                    QList<Edge> replacedEdges, NodeList replacedNodes);

    // The writes between the last two states stepped between, both ways: a redo right after
    // an undo (or the other way) between the same lists compares no records.
    struct PlannedStep
    {
        BoardSnapshot restored;
        BoardSnapshot replaced;
        UndoWritePlans plans; // forward restores `restored`; each points into its own state
    };
    UndoWritePlan _planStep(const BoardSnapshot &restored, const BoardSnapshot &replaced);

    // Set by the board it belongs to.
    BoardStore *_board = nullptr;
    BoardSubstoresHost *_parts = nullptr;
    UndoHistory<BoardSnapshot> _undoHistory;
    std::optional<PlannedStep> _plannedStep;
    QTimer _planAhead;
    QHash<quint64, DeferredFileRemoval> _deferredFileRemovals;
    quint64 _lastFileRemoval = 0;
    // One undo write sequence at a time; the others wait here in order.
    bool _diffRunning = false;
    QList<std::coroutine_handle<>> _diffWaiting;
};
