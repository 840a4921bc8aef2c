#include "catalogue/node_score_view.h"

#include "catalogue/scored_boards.h"
#include "catalogue/server_catalogue.h"
#include "records/node.h"
#include "sql/database.h"
#include "sql/plain_rows.h"
#include "sql/value_codec.h"
#include "time/domain_clock.h"
#include "tree/node_depth.h"
#include "urgency/attention_score.h"
#include "urgency/board_scores.h"
#include "urgency/node_tree.h"
#include "json/json_type_error.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace wexo::server {

namespace {

// The workspace's score range and each ranked node's percentile: the share of its ranked
// nodes that score at or below it.
void rankScoredBoard(NodeScoreView::Board &board)
{
    QList<double> active;
    active.reserve(board.byId.size());
    for (const NodeScoreView::Scores &s : std::as_const(board.byId))
        if (s.active)
            active.append(s.score);
    board.minScore.reset();
    board.maxScore.reset();
    if (active.isEmpty())
        return;
    std::sort(active.begin(), active.end());
    board.minScore = active.first();
    board.maxScore = active.last();
    for (NodeScoreView::Scores &s : board.byId) {
        if (!s.active)
            continue;
        const auto atOrBelow =
            std::upper_bound(active.cbegin(), active.cend(), s.score) - active.cbegin();
        s.percentile = 100.0 * double(atOrBelow) / double(active.size());
    }
}

} // namespace

NodeScoreView::Board NodeScoreView::score(const QList<Node> &nodes, const QDateTime &now)
{
    NodeList shared;
    shared.reserve(nodes.size());
    for (const Node &node : nodes)
        shared.append(std::make_shared<const Node>(node));
    return score(std::move(shared), now);
}

NodeScoreView::Board NodeScoreView::score(NodeList nodes, const QDateTime &now)
{
    QList<const Node *> held;
    held.reserve(nodes.size());
    for (const auto &node : std::as_const(nodes))
        held.append(node.get());
    const NodeTree tree(held);
    const BoardScores scored = board_scores::scoreBoard(held, tree, now);

    // Paths from the root down, each made from its parent's, so no chain is walked twice. A
    // path past the depth a write may reach (only in a store older than that bound) is left
    // out: its text grows with the square of the depth.
    QList<QString> paths(held.size());
    QList<int> depth(held.size(), 0);
    for (const qsizetype v : scored.topDown) {
        const qsizetype up = scored.parent.at(v);
        if (up < 0) {
            paths[v] = held.at(v)->id;
            continue;
        }
        depth[v] = depth.at(up) + 1;
        if (depth.at(v) > node_depth::maxDepth || paths.at(up).isNull())
            continue;
        QString &path = paths[v];
        path.reserve(paths.at(up).size() + 1 + held.at(v)->id.size());
        path.append(paths.at(up)).append(QLatin1Char('/')).append(held.at(v)->id);
    }

    Board board;
    board.byId.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const Node &node = *held.at(i);
        const ContainerScoreRefs &info = scored.scores.at(i);
        const AttentionScoreBreakdown own =
            attention_score::computeAttentionBreakdown(node, {}, now);
        Scores s;
        s.score = info.score;
        s.ownScore = own.score;
        s.active = !own.inactive;
        s.lane = info.lane;
        s.nextStepEstimate = info.nextStepEstimate;
        s.totalEstimate = info.totalEstimate;
        s.path = std::move(paths[i]);
        board.byId.insert(node.id, std::move(s));
    }
    rankScoredBoard(board);
    board.nodes = std::move(nodes);
    return board;
}

NodeScoreView::Board NodeScoreView::rescore(const Board &, NodeList nodes, const QSet<QString> &,
                                            const QDateTime &now)
{
    // A pass over the whole board costs time in the number of nodes only; finding what a few
    // writes can reach costs as much on a deep board, and more on a looping one.
    return score(std::move(nodes), now);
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
    const QString order = QStringLiteral(" ORDER BY sort_order, created_at, id");
    _nodesSql = QStringLiteral("SELECT rowid, %1 FROM nodes WHERE workspace_id = ?")
                    .arg(names.join(QLatin1Char(','))) +
                order;
    _rowsSql = QStringLiteral("SELECT rowid, workspace_id, %1 FROM nodes WHERE rowid IN ")
                   .arg(names.join(QLatin1Char(',')));
    _orderSql = QStringLiteral("SELECT rowid FROM nodes WHERE workspace_id = ?") + order;
}

qsizetype NodeScoreView::at(const char *name) const
{
    for (qsizetype i = 0; i < _columns.size(); ++i)
        if (_columns.at(i).name == QLatin1String(name))
            return i;
    return -1;
}

std::optional<Node> NodeScoreView::readNode(PlainRows &q, int first, LastTexts &last) const
{
    // Straight from the stored values into the node's reader, as value_codec::toJson would give
    // them but without a JSON value or a QVariant: texts stay QStrings, numbers and flags plain
    // values, and every column is set for every row, so nothing of the previous row remains.
    NodeRow row;
    for (int i = 0; i < int(_nodeColumns.size()); ++i) {
        const NodeColumn &c = _nodeColumns.at(i);
        const int column = first + i;
        if (q.isNull(column))
            row.setNull(c.key);
        else if (c.textual)
            row.setText(c.key, last[size_t(c.key)] = q.text(column, last[size_t(c.key)]));
        else if (c.type == ColumnType::Integer)
            row.setInteger(c.key, q.integer(column));
        else if (c.type == ColumnType::Real)
            row.setReal(c.key, q.real(column));
        else if (c.type == ColumnType::Boolean)
            row.setFlag(c.key, q.integer(column) != 0);
        else
            row.setValue(c.key, value_codec::toJson(c.type, q.variant(column)));
    }
    try {
        return Node::fromRow(row);
    } catch (const JsonTypeError &) {
        // A row the record cannot read stays unscored rather than failing the whole page.
        return std::nullopt;
    }
}

NodeScoreView::Board NodeScoreView::scoreWorkspace(const QString &workspaceId,
                                                   const ViewContext &context,
                                                   const Board *previous,
                                                   quint64 previousWrites) const
{
    const QDateTime now = context.now.toTimeZone(DomainClock::timeZone());
    if (previous && previous->fromStore) {
        if (const auto touched = context.db.journal().rowsSince("nodes", previousWrites)) {
            if (touched->isEmpty())
                return *previous;
            // Past a share of the board, reading it whole costs no more.
            if (touched->size() <= std::max<qsizetype>(64, previous->rows.size() / 8))
                if (auto board =
                        readTouchedAndRescore(workspaceId, context, *previous, *touched, now))
                    return std::move(*board);
        }
    }
    return readAndScore(workspaceId, context, now);
}

NodeScoreView::Board NodeScoreView::readAndScore(const QString &workspaceId,
                                                 const ViewContext &context,
                                                 const QDateTime &now) const
{
    // Counted first: a list growing to thousands of entries moves every one at each step.
    const qsizetype count =
        context.db
            .scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE workspace_id = ?"),
                    {workspaceId})
            .toLongLong();
    NodeList nodes;
    nodes.reserve(count);
    QList<qint64> rows;
    rows.reserve(count);
    QSet<qint64> unreadable;
    PlainRows q(context.db, _nodesSql, {workspaceId});
    LastTexts last;
    while (q.next()) {
        if (std::optional<Node> node = readNode(q, 1, last)) {
            nodes.append(std::make_shared<const Node>(std::move(*node)));
            rows.append(q.integer(0));
        } else {
            unreadable.insert(q.integer(0));
        }
    }
    Board board = score(std::move(nodes), now);
    board.fromStore = true;
    board.rows = std::move(rows);
    board.unreadable = std::move(unreadable);
    return board;
}

std::optional<NodeScoreView::Board>
NodeScoreView::readTouchedAndRescore(const QString &workspaceId, const ViewContext &context,
                                     const Board &previous, const QSet<qint64> &touched,
                                     const QDateTime &now) const
{
    QHash<qint64, std::shared_ptr<const Node>> fresh;
    QSet<qint64> freshUnreadable;
    const QList<qint64> asked(touched.cbegin(), touched.cend());
    constexpr qsizetype kChunk = 500;
    LastTexts last;
    for (qsizetype from = 0; from < asked.size(); from += kChunk) {
        QStringList binds;
        QStringList marks;
        for (qsizetype i = from; i < std::min(asked.size(), from + kChunk); ++i) {
            binds.append(QString::number(asked.at(i)));
            marks.append(QStringLiteral("CAST(? AS INTEGER)"));
        }
        PlainRows q(context.db,
                    _rowsSql + QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                    binds);
        while (q.next()) {
            if (q.text(1) != workspaceId)
                continue; // another workspace's row, or one that left this workspace
            if (std::optional<Node> node = readNode(q, 2, last))
                fresh.insert(q.integer(0), std::make_shared<const Node>(std::move(*node)));
            else
                freshUnreadable.insert(q.integer(0));
        }
    }

    QHash<qint64, qsizetype> wasAt;
    wasAt.reserve(previous.rows.size());
    for (qsizetype i = 0; i < previous.rows.size(); ++i)
        wasAt.insert(previous.rows.at(i), i);
    // Writes elsewhere in the store leave this board as it was.
    if (fresh.isEmpty() && freshUnreadable.isEmpty() &&
        std::none_of(touched.cbegin(), touched.cend(), [&](qint64 row) {
            return wasAt.contains(row) || previous.unreadable.contains(row);
        }))
        return previous;
    QSet<QString> touchedIds;
    for (const qint64 row : touched) {
        if (const auto at = wasAt.constFind(row); at != wasAt.cend())
            touchedIds.insert(previous.nodes.at(*at)->id);
        if (const auto node = fresh.value(row))
            touchedIds.insert(node->id);
    }

    // The order comes from the store itself, so the board keeps exactly its ORDER BY. A row
    // it names that was neither kept nor read was written since: the whole board is read.
    NodeList nodes;
    nodes.reserve(previous.nodes.size() + fresh.size());
    QList<qint64> rows;
    rows.reserve(nodes.capacity());
    QSet<qint64> unreadable;
    qsizetype untouchedKept = 0;
    PlainRows order(context.db, _orderSql, {workspaceId});
    while (order.next()) {
        const qint64 row = order.integer(0);
        if (touched.contains(row)) {
            if (const auto node = fresh.value(row)) {
                nodes.append(node);
                rows.append(row);
            } else if (freshUnreadable.contains(row)) {
                unreadable.insert(row);
            } else {
                return std::nullopt;
            }
        } else if (const auto at = wasAt.constFind(row); at != wasAt.cend()) {
            nodes.append(previous.nodes.at(*at));
            rows.append(row);
            ++untouchedKept;
        } else if (previous.unreadable.contains(row)) {
            unreadable.insert(row);
        } else {
            return std::nullopt;
        }
    }
    // An untouched row that went was written since, and its ancestors would keep old scores.
    qsizetype untouchedBefore = 0;
    for (const qint64 row : previous.rows)
        untouchedBefore += touched.contains(row) ? 0 : 1;
    if (untouchedKept != untouchedBefore || nodes.size() != rows.size())
        return std::nullopt;

    Board board = rescore(previous, std::move(nodes), touchedIds, now);
    board.fromStore = true;
    board.rows = std::move(rows);
    board.unreadable = std::move(unreadable);
    return board;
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
            held = _boards->board(
                workspaceId, writes, minute, [&](const Board *previous, quint64 previousWrites) {
                    return scoreWorkspace(workspaceId, context, previous, previousWrites);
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
        row[path] = it->path.isNull() ? null : QVariant(it->path);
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
