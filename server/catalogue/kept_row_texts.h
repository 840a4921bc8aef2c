#pragma once

#include "catalogue/node_score_view.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace wexo::server {

class RowJournal;

// One workspace's rows of "node_scores" as JSON text, by store row, as of a count of the
// store's writes: pages of the board are put together from them, and only the rows written
// since or scored otherwise are read and written out again. The board-wide values (the score
// range and each row's percentile) are holes filled in for every page.
class KeptRowTexts
{
public:
    struct Text
    {
        QString id;
        QByteArray json; // the row's object without the values of the holes
        // Where the values of "max_score", "min_score" and "score_percentile" belong in
        // `json`, in that order, for a row on the board; a row off it has none.
        std::array<qsizetype, 3> holes{-1, -1, -1};
        bool onBoard = false;
        NodeScoreView::Scores scores; // the scores written into `json`
    };
    using TextPtr = std::shared_ptr<const Text>;

    // Drops the texts of the rows the writes up to `writes` touched.
    void bringUpTo(quint64 writes, const RowJournal &journal);
    // The text kept of the row, if any. A reader whose count the texts have passed may still
    // take it: each is checked against the reader's board, and a row it reads itself may be
    // newer than its count anyway.
    TextPtr find(qint64 row);
    // Keeps texts read once the store's count was `writes`, while they are still that count's
    // and the texts stay within `room` bytes.
    void keep(const QList<std::pair<qint64, TextPtr>> &texts, quint64 writes, qsizetype room);
    void clear();
    qsizetype bytes() const { return _bytes.load(std::memory_order_relaxed); }

    // What a text holds beside its JSON.
    static qsizetype bytesOf(const Text &text);

private:
    void dropLocked(qint64 row);

    std::mutex _mutex;
    quint64 _writes = 0;
    QHash<qint64, TextPtr> _rows;
    std::atomic<qsizetype> _bytes{0};
};

} // namespace wexo::server
