#include "catalogue/node_score_view.h"

#include "catalogue/server_catalogue.h"
#include "records/json_type_error.h"
#include "records/node.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "time/domain_clock.h"
#include "urgency/attention_score.h"
#include "urgency/scoring.h"

#include <QSet>
#include <QSqlQuery>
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

NodeScoreView::NodeScoreView(const QList<ColumnDef> &columns)
    : _columns(columns)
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

const NodeScoreView::Board &NodeScoreView::boardOf(const QString &workspaceId,
                                                   const ViewContext &context, qint64 changes)
{
    const qint64 minute = context.now.toMSecsSinceEpoch() / 60000;
    Cached &cached = _cache[workspaceId];
    if (cached.changes == changes && cached.minute == minute)
        return cached.board;
    if (_cache.size() > 32) {
        _cache.clear();
        return boardOf(workspaceId, context, changes);
    }

    // Counted first: a node is a large value, and a list growing to thousands of them moves
    // every one at each step.
    QList<Node> nodes;
    nodes.reserve(context.db
                      .scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE workspace_id = ?"),
                              {workspaceId})
                      .toLongLong());
    QSqlQuery q = context.db.exec(_nodesSql, {workspaceId});
    // Straight from the stored values into the node's reader, as value_codec::toJson would give
    // them but without a JSON object: texts stay QStrings, and every column is set for every
    // row, so nothing of the previous row remains.
    NodeRow row;
    while (q.next()) {
        for (qsizetype i = 0; i < _nodeColumns.size(); ++i) {
            const NodeColumn &c = _nodeColumns.at(i);
            const QVariant value = q.value(int(i));
            if (value.isNull())
                row.setValue(c.key, QJsonValue());
            else if (c.textual)
                row.setText(c.key, value.toString());
            else
                row.setValue(c.key, value_codec::toJson(c.type, value));
        }
        try {
            nodes.append(Node::fromRow(row));
        } catch (const JsonTypeError &) {
            // A row the record cannot read stays unscored rather than failing the whole page.
        }
    }
    cached.board = score(nodes, context.now.toTimeZone(DomainClock::timeZone()));
    cached.changes = changes;
    cached.minute = minute;
    return cached.board;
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
    // A write through this connection moves its change count, one committed through another
    // connection the store's data version; a cached board is only reused while neither moved
    // since it was scored, and within the same minute. Both are read once for the page.
    const qint64 changes =
        context.db
            .scalar(QStringLiteral("SELECT total_changes() * 4294967296 + data_version "
                                   "FROM pragma_data_version"))
            .toLongLong();
    for (QVariantList &row : rows) {
        for (const auto &[to, from] : copies)
            row[to] = row.at(from);
        const Board &board = boardOf(row.at(workspace).toString(), context, changes);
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

void addNodeScoreColumns(TableDef &table)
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
    auto view = std::make_shared<NodeScoreView>(table.columns());
    table.decorator([view](QList<QVariantList> &rows, const ViewContext &context) {
        view->decorate(rows, context);
    });
}

} // namespace wexo::server
