/*
 * Adds scores, lanes, estimates and paths to rows of nodes as they are read. addNodeScoreColumns
 * declares the computed columns and installs a decorator; for each row, the decorator asks boardOf
 * for the workspace's board and copies that node's values in. boardOf loads the whole workspace
 * and scores it, because a node's score depends on its descendants and its percentile on the other
 * nodes. Boards are cached per workspace, since the rows of a page often share one.
 */
#include "node_score_view.h"

#include "attention_score.h"
#include "database.h"
#include "domain_clock.h"
#include "json_type_error.h"
#include "node.h"
#include "scoring.h"
#include "server_catalogue.h"
#include "value_codec.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace {

// A workspace's nodes by parent, guarding against parent chains that loop.
class Tree
{
public:
    // Keeps a reference to the list and stores positions in it, so the list must outlive the tree
    // unchanged.
    explicit Tree(const QList<Node> &nodes)
        : _nodes(nodes)
    {
        // The index is completed first because a child may come before its parent in the list.
        for (int i = 0; i < nodes.size(); ++i)
            _index.insert(nodes.at(i).id, i);
        for (int i = 0; i < nodes.size(); ++i) {
            // A node whose parent is not in the list, or is the node itself, is entered under no
            // parent.
            const auto &parent = nodes.at(i).parentId;
            if (parent && _index.contains(*parent) && *parent != nodes.at(i).id)
                _children[*parent].append(i);
        }
    }

    // The direct children in list order, whatever their status; openDescendants is the one that
    // filters.
    QList<Node> children(const QString &id) const
    {
        QList<Node> out;
        for (int i : _children.value(id))
            out.append(_nodes.at(i));
        return out;
    }

    // Open descendants: the direct children first, then each child's own, in node order.
    QList<Node> openDescendants(const QString &id) const
    {
        QList<Node> out;
        // The start is on the path from the outset, so a loop that leads back to it neither lists
        // it nor descends into it again.
        QSet<QString> onPath{id};
        collect(id, out, onPath);
        return out;
    }

    // Ids from the topmost ancestor found down to the node, as in "root/list/task". The walk ends
    // at a parent that is not in the list or was already seen: when A and B are each other's
    // parent, A's path is "B/A".
    QString path(const Node &node) const
    {
        QStringList ids{node.id};
        QSet<QString> seen{node.id};
        std::optional<QString> parent = node.parentId;
        while (parent && _index.contains(*parent) && !seen.contains(*parent)) {
            ids.prepend(*parent);
            seen.insert(*parent);
            parent = _nodes.at(_index.value(*parent)).parentId;
        }
        return ids.join(QLatin1Char('/'));
    }

private:
    // Closed children are left out but still descended into, so an open task under a closed one
    // counts. With A (open, holding A1) and B (closed, holding B1), both inner ones open, the
    // result is A, A1, B1.
    void collect(const QString &id, QList<Node> &out, QSet<QString> &onPath) const
    {
        const QList<int> kids = _children.value(id);
        for (int i : kids)
            if (_nodes.at(i).status == QLatin1String("open") && !onPath.contains(_nodes.at(i).id))
                out.append(_nodes.at(i));
        for (int i : kids) {
            const QString &child = _nodes.at(i).id;
            if (onPath.contains(child))
                continue;
            onPath.insert(child);
            collect(child, out, onPath);
            // Taken off again on the way back, so onPath holds just the ancestors of the current
            // call.
            onPath.remove(child);
        }
    }

    const QList<Node> &_nodes;
    QHash<QString, int> _index;
    QHash<QString, QList<int>> _children;
};

} // namespace

// Works in two passes: the first scores each node and gathers the scores of the active ones, the
// second ranks them, which needs the complete sorted list. Whether a node is active depends on its
// own breakdown, while the score ranked is the one that takes in its descendants.
NodeScoreView::Board NodeScoreView::score(const QList<Node> &nodes, const QDateTime &now)
{
    Board board;
    const Tree tree(nodes);
    QList<double> active;
    for (const Node &node : nodes) {
        const ContainerScoreInfo info = scoring::computeContainerScoreInfo(
            tree.children(node.id), node, tree.openDescendants(node.id), now);
        const AttentionScoreBreakdown own = attention_score::computeAttentionBreakdown(node, {}, now);
        Scores s;
        s.score = info.score;
        s.ownScore = own.score;
        s.active = !own.inactive;
        s.lane = info.lane;
        s.nextStepEstimate = info.nextStepEstimate;
        s.totalEstimate = info.totalEstimate;
        s.path = tree.path(node);
        board.byId.insert(node.id, s);
        if (s.active)
            active.append(s.score);
    }
    // With no active node there is no lowest or highest score, and the division below would be by
    // zero.
    if (active.isEmpty())
        return board;
    std::sort(active.begin(), active.end());
    board.minScore = active.first();
    board.maxScore = active.last();
    // The share of the workspace's ranked nodes that score at or below this one, in percent.
    for (Scores &s : board.byId) {
        if (!s.active)
            continue;
        // upper_bound points past equal scores, so ties share the higher rank: among 10, 20, 20,
        // 40 a score of 20 gives 3 of 4, or 75. The highest gives 100, and the lowest is never 0.
        const auto atOrBelow = std::upper_bound(active.cbegin(), active.cend(), s.score) - active.cbegin();
        s.percentile = 100.0 * double(atOrBelow) / double(active.size());
    }
    return board;
}

NodeScoreView::NodeScoreView(QList<ColumnDef> nodeColumns)
    : _nodeColumns(std::move(nodeColumns))
{
}

// The reference is for use before the next call, which may empty the cache or rescore the board;
// decorate fetches it anew for each row.
const NodeScoreView::Board &NodeScoreView::boardOf(const QString &workspaceId,
                                                   const ViewContext &context)
{
    // Any write anywhere moves the connection's change count, so a cached board is only reused
    // while nothing was written since it was scored, and within the same minute.
    const qint64 changes = context.db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    // Counts whole minutes, so a board lives until the next full minute, not for 60 seconds: one
    // scored at second 59 is stale a second later.
    const qint64 minute = context.now.toMSecsSinceEpoch() / 60000;
    Cached &cached = _cache[workspaceId];
    if (cached.changes == changes && cached.minute == minute)
        return cached.board;
    // The lookup above has already added this workspace, so the 33rd one empties the cache. That
    // destroys the entry cached refers to, hence the fresh call; it finds a single entry and
    // cannot recurse again.
    if (_cache.size() > 32) {
        _cache.clear();
        return boardOf(workspaceId, context);
    }

    QStringList names;
    for (const ColumnDef &c : _nodeColumns)
        names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
    // Columns are selected in the order of _nodeColumns, so the value at position i below belongs
    // to column i. The final sort by id makes the order definite when the other two are equal.
    QSqlQuery q = context.db.exec(QStringLiteral("SELECT %1 FROM nodes WHERE workspace_id = ? "
                                                 "ORDER BY sort_order, created_at, id")
                                      .arg(names.join(QLatin1Char(','))),
                                  {workspaceId});
    QList<Node> nodes;
    while (q.next()) {
        QJsonObject row;
        for (int i = 0; i < _nodeColumns.size(); ++i)
            row.insert(_nodeColumns.at(i).name, value_codec::toJson(_nodeColumns.at(i).type, q.value(i)));
        try {
            nodes.append(Node::fromJson(row));
        } catch (const JsonTypeError &) {
            // A row the record cannot read stays unscored rather than failing the whole page.
        }
    }
    // The time is moved to the domain's time zone first; it is the same instant, but its calendar
    // date may differ.
    cached.board = score(nodes, context.now.toTimeZone(DomainClock::timeZone()));
    // The marks are set only once the board is complete, with the count and minute taken before
    // the nodes were read.
    cached.changes = changes;
    cached.minute = minute;
    return cached.board;
}

// Changes the rows in place. Each needs its id and workspace_id, by which the board and the entry
// in it are found.
void NodeScoreView::decorate(QList<QJsonObject> &rows, const ViewContext &context)
{
    // An empty optional becomes JSON null, so the key is present even without a value.
    const auto number = [](const std::optional<double> &v) { return v ? QJsonValue(*v) : QJsonValue(); };
    for (QJsonObject &row : rows) {
        // The own_ copies are made before the lookup, so rows without a score get them too. A key
        // the row lacks reads as undefined, and inserting that adds nothing to a QJsonObject.
        row.insert(QStringLiteral("own_stars"), row.value(QStringLiteral("stars")));
        row.insert(QStringLiteral("own_due_date"), row.value(QStringLiteral("due_date")));
        row.insert(QStringLiteral("own_deadline"), row.value(QStringLiteral("deadline")));
        row.insert(QStringLiteral("own_hold"), row.value(QStringLiteral("hold")));
        const Board &board = boardOf(row.value(QStringLiteral("workspace_id")).toString(), context);
        const auto it = board.byId.constFind(row.value(QStringLiteral("id")).toString());
        // A node that is not on the board, such as one whose row could not be read, keeps its
        // stored values and gets no score keys.
        if (it == board.byId.constEnd())
            continue;
        row.insert(QStringLiteral("score"), it->score);
        row.insert(QStringLiteral("container_score"), it->score);
        row.insert(QStringLiteral("own_score"), it->ownScore);
        row.insert(QStringLiteral("lane"), it->lane);
        row.insert(QStringLiteral("next_step_estimate"),
                   it->nextStepEstimate ? QJsonValue(*it->nextStepEstimate) : QJsonValue());
        row.insert(QStringLiteral("total_estimate"), it->totalEstimate);
        row.insert(QStringLiteral("score_percentile"), number(it->percentile));
        row.insert(QStringLiteral("min_score"), number(board.minScore));
        row.insert(QStringLiteral("max_score"), number(board.maxScore));
        row.insert(QStringLiteral("path"), it->path);
    }
}

// To be called once the table's stored columns are declared, since the view reads the nodes
// through the list taken here.
void addNodeScoreColumns(TableDef &table)
{
    // Copied before the computed columns are added: boardOf selects these names from the nodes
    // table, which does not hold the computed ones.
    QList<ColumnDef> stored;
    for (const ColumnDef &c : table.columns())
        stored.append(c);
    using T = ColumnType;
    for (const char *name : {"score", "container_score", "own_score", "score_percentile",
                             "min_score", "max_score"})
        table.computed(QString::fromLatin1(name), T::Real);
    for (const char *name : {"next_step_estimate", "total_estimate", "own_stars"})
        table.computed(QString::fromLatin1(name), T::Integer);
    table.computed(QStringLiteral("lane"), T::Text)
        .computed(QStringLiteral("path"), T::Text)
        .computed(QStringLiteral("own_due_date"), T::Timestamp)
        .computed(QStringLiteral("own_deadline"), T::Timestamp)
        .computed(QStringLiteral("own_hold"), T::Boolean);
    // Shared ownership keeps the view alive as long as the decorator, and copies of the decorator
    // use the same cache.
    auto view = std::make_shared<NodeScoreView>(stored);
    table.decorator([view](QList<QJsonObject> &rows, const ViewContext &context) {
        view->decorate(rows, context);
    });
}
