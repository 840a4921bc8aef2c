#pragma once

// What a screen's edits did to the board, read from the board itself: how many times they
// replaced its node list since the count began, and the record it holds now. An edit the board
// takes replaces the list once; one of a node no longer held replaces nothing.

#include "board/store/board_store.h"
#include "records/node.h"

#include <QString>

namespace test_support {

class BoardEdits
{
public:
    explicit BoardEdits(const BoardStore &board)
        : _board(&board)
        , _from(board.nodeGeneration())
    {}

    // Counts from here on (after the test put its own nodes on the board).
    void restart() { _from = _board->nodeGeneration(); }
    qsizetype count() const { return qsizetype(_board->nodeGeneration() - _from); }
    bool none() const { return count() == 0; }
    // The board's record of the node; an empty one when it is gone.
    Node held(const QString &id) const
    {
        const NodePtr node = _board->findNodeById(id);
        return node ? *node : Node();
    }

private:
    const BoardStore *_board;
    quint64 _from;
};

} // namespace test_support
