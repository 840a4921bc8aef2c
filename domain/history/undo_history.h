#pragma once

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

// The board's bounded history of states: each step is the state before a change. Generic over
// the snapshot, which should share its records so that a step costs a copy of two lists.
template<typename Snapshot> class UndoHistory
{
public:
    static constexpr qsizetype limit = 20;
    // An unforced request less than this after the last one joins that step.
    static constexpr qint64 mergeWindowMs = 600;

    // Records the state before a change unless the request joins the open step. `current` is
    // asked only when a step is recorded. A recorded step empties the redo history.
    void record(bool force, const QDateTime &now, const std::function<Snapshot()> &current)
    {
        if (!force && _lastAt && _lastAt->msecsTo(now) < mergeWindowMs && !_undo.isEmpty()) {
            _lastAt = now;
            return;
        }
        _undo.append(current());
        if (_undo.size() > limit)
            _undo.removeFirst();
        _redo.clear();
        _lastAt = now;
    }

    // The state to restore, with `current` kept for the other direction; none when empty.
    std::optional<Snapshot> undo(const Snapshot &current) { return step(_undo, _redo, current); }
    std::optional<Snapshot> redo(const Snapshot &current) { return step(_redo, _undo, current); }

    bool canUndo() const { return !_undo.isEmpty(); }
    bool canRedo() const { return !_redo.isEmpty(); }
    qsizetype undoCount() const { return _undo.size(); }
    qsizetype redoCount() const { return _redo.size(); }
    const QList<Snapshot> &undoSteps() const { return _undo; }
    const QList<Snapshot> &redoSteps() const { return _redo; }
    // The step recorded last, to attach what belongs to it; null when there is none.
    Snapshot *newestStep() { return _undo.isEmpty() ? nullptr : &_undo.last(); }
    const std::optional<QDateTime> &lastSnapshotAt() const { return _lastAt; }

    // Both directions and the merge window (a switch of workspace, sign-out).
    void clear()
    {
        _undo.clear();
        _redo.clear();
        _lastAt.reset();
    }

private:
    std::optional<Snapshot> step(QList<Snapshot> &from, QList<Snapshot> &to,
                                 const Snapshot &current)
    {
        if (from.isEmpty())
            return std::nullopt;
        _lastAt.reset();
        to.append(current);
        return from.takeLast();
    }

    QList<Snapshot> _undo;
    QList<Snapshot> _redo;
    std::optional<QDateTime> _lastAt;
};
