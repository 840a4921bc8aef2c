#pragma once

#include "records/node_row.h"
#include "sql/table_def.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Node;

namespace wexo::server {

class ScoredBoards;

// The server-computed columns of "node_scores": each node's urgency through its next step
// (the domain's container scoring), its own score, lane, estimates and the workspace's score
// range and percentile. A workspace is scored as a whole once and kept, for every serving
// thread, until the store is written or the minute turns, so a reload that reads the view
// page by page scores the board once.
class NodeScoreView
{
public:
    struct Scores
    {
        double score = 0.0;    // through the next step
        double ownScore = 0.0; // the node alone
        bool active = false;   // takes part in ranking (not finished, not a note/link/file)
        QString lane;
        std::optional<qint64> nextStepEstimate;
        qint64 totalEstimate = 0;
        std::optional<double> percentile;
        QString path; // ids from the root down to the node, joined by "/"
    };
    struct Board
    {
        QHash<QString, Scores> byId;
        std::optional<double> minScore;
        std::optional<double> maxScore;
    };

    // Scores a workspace's nodes, given in board order. `now` is a local instant.
    static Board score(const QList<Node> &nodes, const QDateTime &now);

    // The view's columns, stored and computed, in their declared order.
    NodeScoreView(const QList<ColumnDef> &columns, std::shared_ptr<ScoredBoards> boards);
    void decorate(QList<QVariantList> &rows, const ViewContext &context);

private:
    Board scoreWorkspace(const QString &workspaceId, const ViewContext &context) const;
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
    QString _nodesSql;
    std::shared_ptr<ScoredBoards> _boards;
};

} // namespace wexo::server
