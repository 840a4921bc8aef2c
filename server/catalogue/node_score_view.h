#pragma once

#include "records/node_row.h"
#include "sql/json_row_writer.h"
#include "sql/table_def.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class Node;

namespace wexo::server {

class PlainRows;
class ScoredBoards;

// The server-computed columns of "node_scores": each node's urgency through its next step
// (the domain's container scoring), its own score, lane, estimates and the workspace's score
// range and percentile. A workspace is scored as a whole once and kept, for every serving
// thread, until the minute turns; a write in between scores again only the trees it touches,
// so a reload that reads the view page by page scores the board once, and a read after a
// write costs what the write changed. Pages of the board in its order keep each row's text
// too, so a page writes out again only the rows a write or the scoring changed.
class NodeScoreView
{
public:
    struct Scores
    {
        double score = 0.0;    // through the next step
        double ownScore = 0.0; // the node alone
        bool active = false;   // takes part in ranking (not finished, not a note/link/file)
        // What a row of the view shows of them: the rest says where they came from.
        bool sameShown(const Scores &other) const;
        QString lane;
        std::optional<qint64> nextStepEstimate;
        qint64 totalEstimate = 0;
        QString path; // ids from the root down to the node, joined by "/"; null past the bound
        // The tree of the board the node is in: a write changes the scores of the trees it
        // touches only.
        qint64 tree = -1;
        std::optional<QString> parentId; // as scored
    };

    // Each node's scores by id, in shards shared between boards: the board after a few
    // writes copies the shards they touch instead of every node's scores. Few shards: each
    // holds a hash's storage even for a handful of nodes, and a small board idles in memory.
    class ScoresById
    {
    public:
        const Scores *find(const QString &id) const;
        bool contains(const QString &id) const { return find(id) != nullptr; }
        Scores value(const QString &id) const;
        qsizetype size() const { return _size; }
        void insert(const QString &id, Scores scores);
        // The scores the node had, if it had any.
        std::optional<Scores> take(const QString &id);
        template<typename F> void forEach(F &&f) const
        {
            for (const auto &shard : _shards)
                if (shard)
                    for (auto it = shard->cbegin(); it != shard->cend(); ++it)
                        f(it.key(), it.value());
        }

    private:
        static constexpr size_t kShards = 64;
        static size_t shardOf(const QString &id);
        std::array<std::shared_ptr<QHash<QString, Scores>>, kShards> _shards;
        qsizetype _size = 0;
    };

    using NodeList = QList<std::shared_ptr<const Node>>;
    struct Board
    {
        ScoresById byId;
        std::optional<double> minScore;
        std::optional<double> maxScore;
        // The ranked nodes' scores, lowest first.
        QList<double> ranked;
        // What it was scored from, in board order, so a few writes later only the rows they
        // touched are read again; each node's tree beside it.
        NodeList nodes;
        QList<qint64> trees;
        qint64 nextTree = 0; // the number the next new tree takes
        QDateTime scoredAt;
        // The nodes naming a parent that is not on the board, by that parent's id: a node that
        // arrives under that id joins their trees.
        QHash<QString, QStringList> orphans;
        bool fromStore = false;  // `rows` and `unreadable` are known
        QList<qint64> rows;      // each node's row, beside `nodes`
        QSet<qint64> unreadable; // the workspace's rows the record could not read

        // The share of the ranked nodes scoring at or below the node; none for one not ranked.
        std::optional<double> percentile(const Scores &scores) const;
    };

    // Scores a workspace's nodes, given in board order. `now` is a local instant.
    static Board score(const QList<Node> &nodes, const QDateTime &now);
    static Board score(NodeList nodes, const QDateTime &now);
    // The board `score(nodes, now)` gives after the nodes named in `touched` changed, were
    // added or removed since `previous` (scored as of the same `now`): only the trees they
    // touch are scored again.
    static Board rescore(const Board &previous, NodeList nodes, const QSet<QString> &touched,
                         const QDateTime &now);
    // The same, told where each node stood on `previous` (-1 for one touched or new).
    static Board rescore(const Board &previous, NodeList nodes, const QList<qsizetype> &from,
                         const QSet<QString> &touched, const QDateTime &now);

    // The view's columns, stored and computed, in their declared order.
    NodeScoreView(const QList<ColumnDef> &columns, std::shared_ptr<ScoredBoards> boards);
    void decorate(QList<QVariantList> &rows, const ViewFacts &context);
    // The workspace's rows, `limit` of them after the first `offset` in board order, as the
    // JSON objects of every column a read of the view answers, joined by commas; `count` gets
    // how many. Every row of the workspace is the caller's to read.
    QByteArray page(const QString &workspaceId, qint64 offset, qint64 limit,
                    const ViewFacts &context, qsizetype *count);

private:
    std::shared_ptr<const Board> boardOf(const QString &workspaceId, quint64 writes, qint64 minute,
                                         const ViewFacts &context);
    // Fills a row's copies of its own values and, given its scores, the computed columns.
    void fill(QVariantList &row, const Board &board, const Scores *scores) const;
    Board scoreWorkspace(const QString &workspaceId, const ViewFacts &context,
                         const Board *previous, quint64 previousWrites) const;
    Board readAndScore(const QString &workspaceId, const ViewFacts &context,
                       const QDateTime &now) const;
    std::optional<Board> readTouchedAndRescore(const QString &workspaceId, const ViewFacts &context,
                                               const Board &previous, const QSet<qint64> &touched,
                                               const QDateTime &now) const;
    // The last text read under each key of a node, shared by the next row that repeats it
    // (kind, status, workspace, lane): a board holds one copy of each instead of one per node.
    using LastTexts = std::array<QString, NodeRow::KeyCount>;
    std::optional<Node> readNode(PlainRows &q, int first, LastTexts &last) const;
    qsizetype at(const char *name) const;

    QList<ColumnDef> _columns;
    // The stored columns a node reads, in the order _nodesSql selects them.
    struct NodeColumn
    {
        NodeRow::Key key;
        ColumnType type;
        bool textual;
    };
    QList<NodeColumn> _nodeColumns;
    QString _nodesSql;  // the workspace's rows in board order, each after its row number
    QString _rowsSql;   // given rows with their workspace, each after its row number
    QString _beforeSql; // the row before a given one in the workspace's board order
    QString _pageSql;   // a page of the workspace's rows in board order, each after its row
    // The positions of the columns a row is decorated through.
    struct Positions
    {
        qsizetype id, workspace, score, containerScore, ownScore, lane, nextStep, total, percentile,
            minScore, maxScore, path;
        std::array<std::pair<qsizetype, qsizetype>, 4> copies; // (own value, stored column)
    };
    Positions _at;
    QList<qsizetype> _stored; // the positions of the stored columns, as _pageSql reads them
    JsonRowWriter _writer;
    QList<qsizetype> _holes; // "max_score", "min_score", "score_percentile", in text order
    std::shared_ptr<ScoredBoards> _boards;
};

} // namespace wexo::server
