#include "catalogue/node_score_view.h"

#include "catalogue/scored_boards.h"
#include "catalogue/server_catalogue.h"
#include "records/json_type_error.h"
#include "records/node.h"
#include "sql/database.h"
#include "sql/plain_rows.h"
#include "sql/value_codec.h"
#include "time/domain_clock.h"
#include "urgency/attention_score.h"
#include "urgency/scoring.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace wexo::server {

namespace {

// A workspace's nodes by parent, guarding against parent chains that loop. Lists hold
// addresses into the nodes given: a node is a value of about 1.2 KB, and a board has thousands.
class Tree
{
public:
    explicit Tree(const QList<Node> &nodes)
        : _nodes(nodes)
    {
        for (int i = 0; i < nodes.size(); ++i)
            _index.insert(nodes.at(i).id, i);
        for (int i = 0; i < nodes.size(); ++i) {
            const auto &parent = nodes.at(i).parentId;
            if (parent && _index.contains(*parent) && *parent != nodes.at(i).id)
                _children[*parent].append(&nodes.at(i));
        }
    }

    QList<const Node *> children(const QString &id) const { return _children.value(id); }

    // Open descendants: the direct children first, then each child's own, in node order.
    QList<const Node *> openDescendants(const QString &id) const
    {
        QList<const Node *> out;
        if (!_children.contains(id))
            return out;
        QSet<QString> onPath{id};
        collect(id, out, onPath);
        return out;
    }

    QString path(const Node &node) const
    {
        // Ids from the node up, each once. A chain is short: a search of the list stands in for a
        // set, and the text is put together once.
        QVarLengthArray<const QString *, 8> ids{&node.id};
        qsizetype length = node.id.size();
        const std::optional<QString> *parent = &node.parentId;
        while (*parent) {
            const auto at = _index.constFind(**parent);
            if (at == _index.cend() ||
                std::any_of(ids.cbegin(), ids.cend(),
                            [&](const QString *id) { return *id == **parent; }))
                break;
            ids.append(&**parent);
            length += 1 + (*parent)->size();
            parent = &_nodes.at(*at).parentId;
        }
        QString path;
        path.reserve(length);
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            path.append(*ids.at(i));
            if (i > 0)
                path.append(QLatin1Char('/'));
        }
        return path;
    }

private:
    void collect(const QString &id, QList<const Node *> &out, QSet<QString> &onPath) const
    {
        const QList<const Node *> kids = _children.value(id);
        for (const Node *kid : kids)
            if (kid->status == QLatin1String("open") && !onPath.contains(kid->id))
                out.append(kid);
        for (const Node *kid : kids) {
            if (onPath.contains(kid->id))
                continue;
            onPath.insert(kid->id);
            collect(kid->id, out, onPath);
            onPath.remove(kid->id);
        }
    }

    const QList<Node> &_nodes;
    QHash<QString, int> _index;
    QHash<QString, QList<const Node *>> _children;
};

} // namespace

NodeScoreView::Board NodeScoreView::score(const QList<Node> &nodes, const QDateTime &now)
{
    Board board;
    board.byId.reserve(nodes.size());
    const Tree tree(nodes);
    QList<double> active;
    active.reserve(nodes.size());
    for (const Node &node : nodes) {
        const ContainerScoreRefs info = scoring::computeContainerScoreRefs(
            tree.children(node.id), node, tree.openDescendants(node.id), now);
        const AttentionScoreBreakdown own =
            attention_score::computeAttentionBreakdown(node, {}, now);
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
    if (active.isEmpty())
        return board;
    std::sort(active.begin(), active.end());
    board.minScore = active.first();
    board.maxScore = active.last();
    // The share of the workspace's ranked nodes that score at or below this one, in percent.
    for (Scores &s : board.byId) {
        if (!s.active)
            continue;
        const auto atOrBelow =
            std::upper_bound(active.cbegin(), active.cend(), s.score) - active.cbegin();
        s.percentile = 100.0 * double(atOrBelow) / double(active.size());
    }
    return board;
}

NodeScoreView::NodeScoreView(const QList<ColumnDef> &columns, std::shared_ptr<ScoredBoards> boards)
    : _columns(columns)
    , _boards(std::move(boards))
{
    QStringList names;
    for (const ColumnDef &c : columns) {
        const int key = NodeRow::keyOf(c.name);
        if (c.computed || key < 0)
            continue;
        _nodeColumns.append({NodeRow::Key(key), c.type, value_codec::isTextual(c.type)});
        names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
    }
    _nodesSql = QStringLiteral("SELECT %1 FROM nodes WHERE workspace_id = ? "
                               "ORDER BY sort_order, created_at, id")
                    .arg(names.join(QLatin1Char(',')));
}

qsizetype NodeScoreView::at(const char *name) const
{
    for (qsizetype i = 0; i < _columns.size(); ++i)
        if (_columns.at(i).name == QLatin1String(name))
            return i;
    return -1;
}

NodeScoreView::Board NodeScoreView::scoreWorkspace(const QString &workspaceId,
                                                   const ViewContext &context) const
{
    // Counted first: a node is a large value, and a list growing to thousands of them moves
    // every one at each step.
    QList<Node> nodes;
    nodes.reserve(context.db
                      .scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE workspace_id = ?"),
                              {workspaceId})
                      .toLongLong());
    PlainRows q(context.db, _nodesSql, {workspaceId});
    // Straight from the stored values into the node's reader, as value_codec::toJson would give
    // them but without a JSON value or a QVariant: texts stay QStrings, numbers and flags plain
    // values, and every column is set for every row, so nothing of the previous row remains.
    NodeRow row;
    while (q.next()) {
        for (int i = 0; i < int(_nodeColumns.size()); ++i) {
            const NodeColumn &c = _nodeColumns.at(i);
            if (q.isNull(i))
                row.setNull(c.key);
            else if (c.textual)
                row.setText(c.key, q.text(i));
            else if (c.type == ColumnType::Integer)
                row.setInteger(c.key, q.integer(i));
            else if (c.type == ColumnType::Real)
                row.setReal(c.key, q.real(i));
            else if (c.type == ColumnType::Boolean)
                row.setFlag(c.key, q.integer(i) != 0);
            else
                row.setValue(c.key, value_codec::toJson(c.type, q.variant(i)));
        }
        try {
            nodes.append(Node::fromRow(row));
        } catch (const JsonTypeError &) {
            // A row the record cannot read stays unscored rather than failing the whole page.
        }
    }
    return score(nodes, context.now.toTimeZone(DomainClock::timeZone()));
}

void NodeScoreView::decorate(QList<QVariantList> &rows, const ViewContext &context)
{
    const qsizetype id = at("id"), workspace = at("workspace_id");
    const std::pair<qsizetype, qsizetype> copies[] = {{at("own_stars"), at("stars")},
                                                      {at("own_due_date"), at("due_date")},
                                                      {at("own_deadline"), at("deadline")},
                                                      {at("own_hold"), at("hold")}};
    const qsizetype score = at("score"), containerScore = at("container_score"),
                    ownScore = at("own_score"), lane = at("lane"),
                    nextStep = at("next_step_estimate"), total = at("total_estimate"),
                    percentile = at("score_percentile"), minScore = at("min_score"),
                    maxScore = at("max_score"), path = at("path");
    const QVariant null = QVariant::fromValue(nullptr);
    const auto number = [&](const std::optional<double> &v) { return v ? QVariant(*v) : null; };
    // Taken once for the page, before any board is read: a write after it makes a later page
    // score again.
    const quint64 writes = context.db.writes();
    const qint64 minute = context.now.toMSecsSinceEpoch() / 60000;
    QString boardOf;
    std::shared_ptr<const Board> held;
    for (QVariantList &row : rows) {
        for (const auto &[to, from] : copies)
            row[to] = row.at(from);
        const QString workspaceId = row.at(workspace).toString();
        if (!held || workspaceId != boardOf) {
            held = _boards->board(workspaceId, writes, minute, [&](const Board *) {
                return scoreWorkspace(workspaceId, context);
            });
            boardOf = workspaceId;
        }
        const Board &board = *held;
        const auto it = board.byId.constFind(row.at(id).toString());
        if (it == board.byId.constEnd())
            continue;
        row[score] = it->score;
        row[containerScore] = it->score;
        row[ownScore] = it->ownScore;
        row[lane] = it->lane;
        row[nextStep] = it->nextStepEstimate ? QVariant(*it->nextStepEstimate) : null;
        row[total] = it->totalEstimate;
        row[percentile] = number(it->percentile);
        row[minScore] = number(board.minScore);
        row[maxScore] = number(board.maxScore);
        row[path] = it->path;
    }
}

void addNodeScoreColumns(TableDef &table, std::shared_ptr<ScoredBoards> scoredBoards)
{
    using T = ColumnType;
    for (const char *name :
         {"score", "container_score", "own_score", "score_percentile", "min_score", "max_score"})
        table.computed(QString::fromLatin1(name), T::Real);
    for (const char *name : {"next_step_estimate", "total_estimate", "own_stars"})
        table.computed(QString::fromLatin1(name), T::Integer);
    table.computed(QStringLiteral("lane"), T::Text)
        .computed(QStringLiteral("path"), T::Text)
        .computed(QStringLiteral("own_due_date"), T::Timestamp)
        .computed(QStringLiteral("own_deadline"), T::Timestamp)
        .computed(QStringLiteral("own_hold"), T::Boolean);
    auto view = std::make_shared<NodeScoreView>(table.columns(), std::move(scoredBoards));
    table.decorator([view](QList<QVariantList> &rows, const ViewContext &context) {
        view->decorate(rows, context);
    });
}

} // namespace wexo::server
