#pragma once

#include "catalogue/kept_row_texts.h"
#include "catalogue/node_score_view.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace wexo::server {

// The scored boards of one store, shared by every serving thread. A workspace is scored once
// per store write and minute, by the first reader that needs it (after a write, from the board
// before it), while the other readers of that workspace wait for the same board; readers of
// other workspaces go on.
class ScoredBoards
{
public:
    // textBytes: what the rows kept as JSON text may take in all (0 keeps none).
    explicit ScoredBoards(qsizetype textBytes = kTextBytes)
        : _textBytes(textBytes)
    {}

    using Board = NodeScoreView::Board;
    // Scores the workspace; `previous` is its last board of the same minute (null for none),
    // scored as of `previousWrites`, whose scores of nodes no later write touched may be kept.
    using Scorer = std::function<Board(const Board *previous, quint64 previousWrites)>;

    // The board as of `writes` (the store's count, taken before anything of the board is read)
    // and `minute`. One scored after a later write serves as well.
    std::shared_ptr<const Board> board(const QString &workspaceId, quint64 writes, qint64 minute,
                                       const Scorer &scorer);

    // Workspaces held at most: a board of 10,000 nodes takes about 15 MB with its nodes.
    static constexpr qsizetype kHeld = 32;
    // A row's text takes about 1.1 KB: the boards of several users of 10,000 nodes each.
    static constexpr qsizetype kTextBytes = 64 * 1024 * 1024;

    // The workspace's rows kept as text; none when no text is kept.
    std::shared_ptr<KeptRowTexts> texts(const QString &workspaceId);
    // The bytes the workspace's texts may take, `wanted` in all if there is room: the least
    // recently used other workspaces' texts go to make it.
    qsizetype roomForTexts(const QString &workspaceId, qsizetype wanted);

private:
    struct Slot
    {
        std::mutex scoring;
        quint64 writes = 0;
        qint64 minute = -1;
        std::shared_ptr<const Board> board;
        std::shared_ptr<KeptRowTexts> texts = std::make_shared<KeptRowTexts>();
        quint64 used = 0;
    };
    std::shared_ptr<Slot> slotOf(const QString &workspaceId);

    std::mutex _mutex;
    QHash<QString, std::shared_ptr<Slot>> _slots;
    quint64 _uses = 0;
    const qsizetype _textBytes;
};

} // namespace wexo::server
