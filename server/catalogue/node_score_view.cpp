/*
 * Scores the nodes of a workspace as one board and writes the scores into its rows, as values for
 * the table's decorator or as JSON text for a page. Both ask boardOf() for the board, and its
 * callback brings the previous board up to date from the rows written since, or reads the
 * workspace whole. A board's nodes, rows and tree numbers are parallel lists in the store's order,
 * beside the scores by id and a sorted ranking of the active scores. The count of writes is taken
 * before anything is read, so a write in between is looked at again later rather than missed.
 */
#include "catalogue/node_score_view.h"

#include "catalogue/kept_row_texts.h"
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

using NodeScores = NodeScoreView::Scores;

// Each node's scores over whole trees of a board, given in board order, beside them: nothing
// outside the trees given changes them. A node's tree is the index of its root among them.
QList<NodeScores> scoreTrees(const QList<const Node *> &held, const QDateTime &now)
{
    const NodeTree tree(held);
    const BoardScores scored = board_scores::scoreBoard(held, tree, now);

    // Paths from the root down, each made from its parent's, so no chain is walked twice. A
    // path past the depth a write may reach (only in a store older than that bound) is left
    // out: its text grows with the square of the depth.
    QList<NodeScores> out(held.size());
    QList<int> depth(held.size(), 0);
    // Parents come before their children here, so the path, tree and depth of the parent are final
    // when a child reads them. A root "a" with child "b" and grandchild "c" gives "a", "a/b" and
    // "a/b/c", all with the tree number of "a".
    for (const qsizetype v : scored.topDown) {
        const qsizetype up = scored.parent.at(v);
        if (up < 0) {
            out[v].path = held.at(v)->id;
            out[v].tree = v;
            continue;
        }
        out[v].tree = out.at(up).tree;
        depth[v] = depth.at(up) + 1;
        // A node past the depth keeps a null path, and the second test hands that on to everything
        // below it. Its tree number is set before this, since rescoring needs it for such nodes
        // too.
        if (depth.at(v) > node_depth::maxDepth || out.at(up).path.isNull())
            continue;
        QString &path = out[v].path;
        path.reserve(out.at(up).path.size() + 1 + held.at(v)->id.size());
        path.append(out.at(up).path).append(QLatin1Char('/')).append(held.at(v)->id);
    }
    for (qsizetype i = 0; i < held.size(); ++i) {
        const Node &node = *held.at(i);
        const ContainerScoreRefs &info = scored.scores.at(i);
        // The own score looks at the node by itself, while the score from the board takes its tree
        // into account. Whether the node is active, and so ranked, is decided by its own
        // breakdown.
        const AttentionScoreBreakdown own =
            attention_score::computeAttentionBreakdown(node, {}, now);
        NodeScores &s = out[i];
        s.score = info.score;
        s.ownScore = own.score;
        s.active = !own.inactive;
        s.lane = info.lane;
        s.nextStepEstimate = info.nextStepEstimate;
        s.totalEstimate = info.totalEstimate;
        // Remembered with the scores because forgetOrphan() must find the entry under the parent
        // the node had then, when the node may have another one by now or be gone.
        s.parentId = node.parentId;
    }
    return out;
}

// To be called once all nodes of the board are in byId: a parent that comes later in the list
// would otherwise be taken for a missing one.
void noteOrphan(NodeScoreView::Board &board, const Node &node)
{
    if (node.parentId && !board.byId.contains(*node.parentId))
        board.orphans[*node.parentId].append(node.id);
}

// Undoes noteOrphan() for a node leaving the board. A node whose parent was present has no entry
// and changes nothing, and a list that becomes empty goes with its key.
void forgetOrphan(NodeScoreView::Board &board, const QString &id, const NodeScores &scores)
{
    if (!scores.parentId)
        return;
    const auto it = board.orphans.find(*scores.parentId);
    if (it == board.orphans.end())
        return;
    it->removeOne(id);
    if (it->isEmpty())
        board.orphans.erase(it);
}

// The ranking must be sorted by now, as its ends are the range. A board without active nodes has
// no range, and its rows show null for both ends.
void setRange(NodeScoreView::Board &board)
{
    board.minScore.reset();
    board.maxScore.reset();
    if (!board.ranked.isEmpty()) {
        board.minScore = board.ranked.first();
        board.maxScore = board.ranked.last();
    }
}

} // namespace

size_t NodeScoreView::ScoresById::shardOf(const QString &id)
{
    // The fixed seed gives an id the same shard on every board, which boards that share their
    // shards depend on.
    return qHash(id, 0) % kShards;
}

// The pointer leads into the shard's hash, so it holds only while the board lives and nothing is
// inserted into or taken from that shard.
const NodeScoreView::Scores *NodeScoreView::ScoresById::find(const QString &id) const
{
    const auto &shard = _shards[shardOf(id)];
    if (!shard)
        return nullptr;
    const auto it = shard->constFind(id);
    return it == shard->cend() ? nullptr : &*it;
}

NodeScoreView::Scores NodeScoreView::ScoresById::value(const QString &id) const
{
    const NodeScores *found = find(id);
    return found ? *found : NodeScores();
}

void NodeScoreView::ScoresById::insert(const QString &id, NodeScores scores)
{
    auto &shard = _shards[shardOf(id)];
    // A shard another board holds too is copied first; one only this board holds is its own.
    if (!shard)
        shard = std::make_shared<QHash<QString, NodeScores>>();
    else if (shard.use_count() > 1)
        shard = std::make_shared<QHash<QString, NodeScores>>(*shard);
    const qsizetype before = shard->size();
    shard->insert(id, std::move(scores));
    // An id that was there already is replaced, which leaves the size as it was; a new one adds 1.
    _size += shard->size() - before;
}

std::optional<NodeScoreView::Scores> NodeScoreView::ScoresById::take(const QString &id)
{
    auto &shard = _shards[shardOf(id)];
    // Looked up before the copy below, so that taking an id the board does not hold leaves a
    // shared shard shared.
    if (!shard || !shard->contains(id))
        return std::nullopt;
    if (shard.use_count() > 1)
        shard = std::make_shared<QHash<QString, NodeScores>>(*shard);
    --_size;
    return shard->take(id);
}

std::optional<double> NodeScoreView::Board::percentile(const NodeScores &scores) const
{
    if (!scores.active || ranked.isEmpty())
        return std::nullopt;
    // The share of active scores at or below this one. In a ranking of 10, 20, 20, 40 a score of
    // 20 has three at or below it and gets 75; equal scores get equal percentiles, and the highest
    // gets 100.
    const auto atOrBelow =
        std::upper_bound(ranked.cbegin(), ranked.cend(), scores.score) - ranked.cbegin();
    return 100.0 * double(atOrBelow) / double(ranked.size());
}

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
    // Plain pointers for the scoring; the shared pointers in `nodes` keep them valid, and the
    // board takes that list over only at the end.
    QList<const Node *> held;
    held.reserve(nodes.size());
    for (const auto &node : std::as_const(nodes))
        held.append(node.get());
    Board board;
    QList<NodeScores> scored = scoreTrees(held, now);
    board.trees.reserve(held.size());
    board.ranked.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        board.trees.append(scored.at(i).tree);
        if (scored.at(i).active)
            board.ranked.append(scored.at(i).score);
        board.byId.insert(held.at(i)->id, std::move(scored[i]));
    }
    // The tree numbers given out so far are places in the list, all below its size, so this is the
    // first free one for a later rescore.
    board.nextTree = held.size();
    for (const Node *node : std::as_const(held))
        noteOrphan(board, *node);
    std::sort(board.ranked.begin(), board.ranked.end());
    setRange(board);
    board.nodes = std::move(nodes);
    board.scoredAt = now;
    return board;
}

NodeScoreView::Board NodeScoreView::rescore(const Board &previous, NodeList nodes,
                                            const QSet<QString> &touched, const QDateTime &now)
{
    QHash<QString, qsizetype> wasAt;
    wasAt.reserve(previous.nodes.size());
    for (qsizetype i = 0; i < previous.nodes.size(); ++i)
        wasAt.insert(previous.nodes.at(i)->id, i);
    // Where each node stood on the previous board. A touched node gets -1 even if it was there, as
    // does one the board did not hold, and both are scored afresh.
    QList<qsizetype> from;
    from.reserve(nodes.size());
    for (const auto &node : std::as_const(nodes))
        from.append(touched.contains(node->id) ? -1 : wasAt.value(node->id, -1));
    return rescore(previous, std::move(nodes), from, touched, now);
}

NodeScoreView::Board NodeScoreView::rescore(const Board &previous, NodeList nodes,
                                            const QList<qsizetype> &from,
                                            const QSet<QString> &touched, const QDateTime &now)
{
    // The trees a write can change: those that held a touched node, or its parent, or the
    // nodes waiting for its id as their parent. Every other tree keeps its parent links, so
    // its scores stand.
    QSet<qint64> trees;
    // Tree numbers are looked up on the previous board, since they mean nothing for the new nodes
    // yet. An id that board did not hold adds no tree.
    const auto treeOf = [&](const QString &id) {
        if (const NodeScores *was = previous.byId.find(id))
            trees.insert(was->tree);
    };
    for (const QString &id : touched) {
        treeOf(id);
        for (const QString &waiting : previous.orphans.value(id))
            treeOf(waiting);
    }
    // The tree a node now hangs in, beside the one it came from. If "c" moves from parent "a" to
    // parent "b", its own id above brings in the tree of "a" and this loop the tree of "b".
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (from.at(i) < 0 && nodes.at(i)->parentId)
            treeOf(*nodes.at(i)->parentId);
    // Places in ascending order, so the nodes scored again stay in board order among themselves.
    // Testing for -1 first keeps it from being used as an index.
    QList<qsizetype> again;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (from.at(i) < 0 || trees.contains(previous.trees.at(from.at(i))))
            again.append(i);
    // Past half the board, scoring it whole costs no more.
    if (again.size() * 2 > nodes.size())
        return score(std::move(nodes), now);

    QList<const Node *> held;
    held.reserve(again.size());
    for (const qsizetype i : std::as_const(again))
        held.append(nodes.at(i).get());
    QList<NodeScores> fresh = scoreTrees(held, now);

    Board board;
    // The shards are shared with the previous board at this point; the takes and inserts below
    // copy just the ones they change, and the previous board stays as it is for whoever still
    // reads it.
    board.byId = previous.byId;
    board.orphans = previous.orphans;
    // What leaves the ranking, and what was said of the nodes that go or are scored again.
    QList<double> gone;
    // Taking the entry out makes a second call for the same id do nothing, so a node that is both
    // touched and scored again gives up its old score once.
    const auto drop = [&](const QString &id) {
        if (const std::optional<NodeScores> was = board.byId.take(id)) {
            if (was->active)
                gone.append(was->score);
            forgetOrphan(board, id, *was);
        }
    };
    // The touched ids include nodes that no longer exist and are therefore not among those scored
    // again; without this loop their scores would stay in the ranking.
    for (const QString &id : touched)
        drop(id);
    for (const Node *node : std::as_const(held))
        drop(node->id);
    // A kept node carries its old tree number over. The -1 of the others is a placeholder that the
    // next loop overwrites, as every node without a previous place is scored again.
    board.trees.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i)
        board.trees.append(from.at(i) >= 0 ? previous.trees.at(from.at(i)) : -1);
    QList<double> added;
    for (qsizetype k = 0; k < held.size(); ++k) {
        NodeScores &s = fresh[k];
        // scoreTrees() numbers trees from its own list, so the numbers are moved past all those
        // used before. With 100 as the next number, a root at place 3 becomes tree 103 and cannot
        // be mistaken for a tree that was kept.
        s.tree += previous.nextTree;
        board.trees[again.at(k)] = s.tree;
        if (s.active)
            added.append(s.score);
        board.byId.insert(held.at(k)->id, std::move(s));
    }
    board.nextTree = previous.nextTree + held.size();
    for (const Node *node : std::as_const(held))
        noteOrphan(board, *node);

    // Merges the changes into the sorted ranking in one pass instead of sorting it all again. From
    // 10, 20, 20, 40 with 20 gone and 15 and 50 added: 10 stays, one 20 is left out, 15 goes in
    // before the other 20, 40 follows, and the rest of the added scores, 50, comes last.
    std::sort(gone.begin(), gone.end());
    std::sort(added.begin(), added.end());
    board.ranked.reserve(previous.ranked.size() - gone.size() + added.size());
    auto take = gone.cbegin();
    auto put = added.cbegin();
    for (const double score : previous.ranked) {
        // Equal scores are the same value: which of them is taken out does not matter.
        while (take != gone.cend() && *take < score)
            ++take;
        if (take != gone.cend() && *take == score) {
            ++take;
            continue;
        }
        while (put != added.cend() && *put < score)
            board.ranked.append(*put++);
        board.ranked.append(score);
    }
    while (put != added.cend())
        board.ranked.append(*put++);
    setRange(board);
    board.nodes = std::move(nodes);
    board.scoredAt = now;
    return board;
}

namespace {

// Pointers into the given list, which must outlive them and keep its elements in place. The
// constructor hands in the view's own member for this, which has to be initialised before the
// writer.
QList<const ColumnDef *> everyColumn(const QList<ColumnDef> &columns)
{
    QList<const ColumnDef *> all;
    for (const ColumnDef &c : columns)
        all.append(&c);
    return all;
}

} // namespace

NodeScoreView::NodeScoreView(const QList<ColumnDef> &columns, std::shared_ptr<ScoredBoards> boards)
    : _columns(columns)
    , _writer(_columns, everyColumn(_columns))
    , _boards(std::move(boards))
{
    // Sorts the columns into two sets: those the store holds, which a page reads, and those a node
    // is made from, which scoring reads. Each list of names is filled in step with its list of
    // positions, because results are matched to columns by place alone.
    QStringList names;
    QStringList stored;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnDef &c = columns.at(i);
        if (!c.computed) {
            _stored.append(i);
            stored.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
        }
        const int key = NodeRow::keyOf(c.name);
        if (c.computed || key < 0)
            continue;
        _nodeColumns.append({NodeRow::Key(key), c.type, value_codec::isTextual(c.type)});
        names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
    }
    // Looked up once, so filling a row needs no search by name. fill() uses these as indexes
    // without a check, so the table must have every column named here.
    _at = Positions{at("id"),
                    at("workspace_id"),
                    at("score"),
                    at("container_score"),
                    at("own_score"),
                    at("lane"),
                    at("next_step_estimate"),
                    at("total_estimate"),
                    at("score_percentile"),
                    at("min_score"),
                    at("max_score"),
                    at("path"),
                    {{{at("own_stars"), at("stars")},
                      {at("own_due_date"), at("due_date")},
                      {at("own_deadline"), at("deadline")},
                      {at("own_hold"), at("hold")}}}};
    // page() fills the first hole with the maximum, the second with the minimum and the third with
    // the percentile, moving forwards through the text. The offsets the writer reports must
    // therefore rise in this order.
    _holes = {_at.maxScore, _at.minScore, _at.percentile};
    // _beforeSql seeks backwards along the same three columns, and rows read again are placed by
    // what it finds. A change to one order has to be made in the other too.
    const QString order = QStringLiteral(" ORDER BY sort_order, created_at, id");
    _nodesSql = QStringLiteral("SELECT rowid, %1 FROM nodes WHERE workspace_id = ?")
                    .arg(names.join(QLatin1Char(','))) +
                order;
    // The workspace comes along so that rows that left it can be told apart, which puts the node's
    // columns one place further on than in _nodesSql. The list of rows is added for each chunk.
    _rowsSql = QStringLiteral("SELECT rowid, workspace_id, %1 FROM nodes WHERE rowid IN ")
                   .arg(names.join(QLatin1Char(',')));
    _beforeSql = QStringLiteral(
        "SELECT rowid FROM nodes WHERE workspace_id = ? AND (sort_order, created_at, id) < "
        "(SELECT sort_order, created_at, id FROM nodes WHERE rowid = CAST(? AS INTEGER)) "
        "ORDER BY sort_order DESC, created_at DESC, id DESC LIMIT 1");
    _pageSql = QStringLiteral("SELECT rowid, %1 FROM nodes WHERE workspace_id = ?")
                   .arg(stored.join(QLatin1Char(','))) +
               order + QStringLiteral(" LIMIT CAST(? AS INTEGER) OFFSET CAST(? AS INTEGER)");
}

qsizetype NodeScoreView::at(const char *name) const
{
    for (qsizetype i = 0; i < _columns.size(); ++i)
        if (_columns.at(i).name == QLatin1String(name))
            return i;
    return -1;
}

// `first` is the result column where the node's columns begin: 1 behind the rowid, 2 where the
// workspace stands between. They follow in the order of _nodeColumns.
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
                                                   const ViewFacts &context, const Board *previous,
                                                   quint64 previousWrites) const
{
    const QDateTime now = context.now.toTimeZone(DomainClock::timeZone());
    // Only a board read from the store knows its rows, which the journal's answer refers to. The
    // bound on touched rows is an eighth of the board but at least 64: 500 for 4000 rows, 64 for
    // 200.
    if (previous && previous->fromStore) {
        if (const auto touched = context.db.journal().rowsSince("nodes", previousWrites)) {
            // No node row was written, so the previous board stands along with its time. A partial
            // rescore below also uses that time, so that kept and new scores in one ranking belong
            // to the same moment.
            if (touched->isEmpty())
                return *previous;
            // Past a share of the board, reading it whole costs no more.
            if (touched->size() <= std::max<qsizetype>(64, previous->rows.size() / 8))
                if (auto board = readTouchedAndRescore(workspaceId, context, *previous, *touched,
                                                       previous->scoredAt))
                    return std::move(*board);
        }
    }
    // Reached without a usable previous board, when the journal cannot name the rows, when too
    // many were touched, or when the touched rows could not be placed.
    return readAndScore(workspaceId, context, now);
}

NodeScoreView::Board NodeScoreView::readAndScore(const QString &workspaceId,
                                                 const ViewFacts &context,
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
    // Remembered because these rows still exist in the store's order: a later seek for the row
    // before another one can land on them and has to step over them.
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
NodeScoreView::readTouchedAndRescore(const QString &workspaceId, const ViewFacts &context,
                                     const Board &previous, const QSet<qint64> &touched,
                                     const QDateTime &now) const
{
    QHash<qint64, std::shared_ptr<const Node>> fresh;
    QSet<qint64> freshUnreadable;
    const QList<qint64> asked(touched.cbegin(), touched.cend());
    // Bounds the number of binds in one statement: 1200 touched rows are read as 500, 500 and 200.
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
        // A deleted row does not come back from this query and one in another workspace is passed
        // over. Neither lands in `fresh`, so the merge below takes them off the board if they were
        // on it.
        while (q.next()) {
            if (q.text(1) != workspaceId)
                continue; // another workspace's row, or one that left this workspace
            if (std::optional<Node> node = readNode(q, 2, last))
                fresh.insert(q.integer(0), std::make_shared<const Node>(std::move(*node)));
            else
                freshUnreadable.insert(q.integer(0));
        }
    }

    // Each row read again goes after the row before it in the store's own order, found by a
    // seek in the board's index, so the board keeps exactly its ORDER BY without reading it
    // whole. Rows the record cannot read hold no place on the board.
    const auto unreadableNow = [&](qint64 row) {
        // A touched row counts by what was just read, any other by what the previous board knew of
        // it.
        return freshUnreadable.contains(row) ||
               (previous.unreadable.contains(row) && !touched.contains(row));
    };
    QHash<qint64, qint64> after; // the row before (-1 for the first) → the row read again
    std::optional<PlainRows> seek;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        // The search starts at the row itself and goes back one row at a time until it meets one
        // that has a place on the board, or the beginning, which gives -1.
        qint64 before = it.key();
        do {
            const QStringList binds{workspaceId, QString::number(before)};
            if (seek)
                seek->rebind(binds);
            else
                seek.emplace(context.db, _beforeSql, binds);
            before = seek->next() ? seek->integer(0) : -1;
        } while (before >= 0 && unreadableNow(before));
        // Two rows in one place: the store was written since.
        if (after.contains(before))
            return std::nullopt;
        after.insert(before, it.key());
    }
    seek.reset(); // no statement stays open into what follows

    NodeList nodes;
    nodes.reserve(previous.nodes.size() + fresh.size());
    QList<qint64> rows;
    rows.reserve(nodes.capacity());
    QList<qsizetype> from; // each node's place on the previous board, -1 for one read again
    from.reserve(nodes.capacity());
    const auto follow = [&](qint64 row) {
        // Puts rows read again behind `row`, one after another. If 9 goes after 5 and 7 after 9,
        // following 5 adds 9 and then 7. Each row read again stands behind exactly one other, so
        // the chain cannot come back to itself.
        for (auto next = after.constFind(row); next != after.cend(); next = after.constFind(row)) {
            row = *next;
            nodes.append(fresh.value(row));
            rows.append(row);
            from.append(-1);
        }
    };
    QSet<QString> touchedIds;
    qsizetype dropped = 0;
    // The rows that now come before everything that was kept.
    follow(-1);
    for (qsizetype i = 0; i < previous.rows.size(); ++i) {
        const qint64 row = previous.rows.at(i);
        // A touched row gives up its old place even if its order did not change; if it still
        // belongs here, follow() brings it back in the right one. Its former id is noted because
        // the previous board's scores are found by it.
        if (touched.contains(row)) {
            touchedIds.insert(previous.nodes.at(i)->id);
            ++dropped;
            continue;
        }
        nodes.append(previous.nodes.at(i));
        rows.append(row);
        from.append(i);
        follow(row);
    }
    // Writes elsewhere in the store leave this board as it was.
    if (dropped == 0 && fresh.isEmpty() && freshUnreadable.isEmpty() &&
        std::none_of(touched.cbegin(), touched.cend(),
                     [&](qint64 row) { return previous.unreadable.contains(row); }))
        return previous;
    // A row read again that found no place follows a row written since.
    if (rows.size() != previous.rows.size() - dropped + fresh.size())
        return std::nullopt;
    // Adds the ids as they are now, since a new row had no id on the previous board.
    for (const auto &node : std::as_const(fresh))
        touchedIds.insert(node->id);
    QSet<qint64> unreadable = freshUnreadable;
    for (const qint64 row : previous.unreadable)
        if (!touched.contains(row))
            unreadable.insert(row);

    Board board = rescore(previous, std::move(nodes), from, touchedIds, now);
    board.fromStore = true;
    board.rows = std::move(rows);
    board.unreadable = std::move(unreadable);
    return board;
}

// Compares what is written into a row's text for this node. The tree number is left out because
// rescoring changes it without changing the text, and the percentile because it is filled in for
// each page.
bool NodeScoreView::Scores::sameShown(const Scores &other) const
{
    return score == other.score && ownScore == other.ownScore && active == other.active &&
           lane == other.lane && nextStepEstimate == other.nextStepEstimate &&
           totalEstimate == other.totalEstimate && path == other.path;
}

std::shared_ptr<const NodeScoreView::Board> NodeScoreView::boardOf(const QString &workspaceId,
                                                                   quint64 writes, qint64 minute,
                                                                   const ViewFacts &context)
{
    // The callback holds the workspace and the context by reference, so it must not be kept past
    // this call.
    return _boards->board(workspaceId, writes, minute,
                          [&](const Board *previous, quint64 previousWrites) {
                              return scoreWorkspace(workspaceId, context, previous, previousWrites);
                          });
}

void NodeScoreView::fill(QVariantList &row, const Board &board, const NodeScores *scores) const
{
    // These repeat stored values under a second name and are filled in even for a row that is not
    // on the board. Such a row gets nothing more, and its score columns stay as they came.
    for (const auto &[to, from] : _at.copies)
        row[to] = row.at(from);
    if (!scores)
        return;
    const QVariant null = QVariant::fromValue(nullptr);
    const auto number = [&](const std::optional<double> &v) { return v ? QVariant(*v) : null; };
    row[_at.score] = scores->score;
    row[_at.containerScore] = scores->score;
    row[_at.ownScore] = scores->ownScore;
    row[_at.lane] = scores->lane;
    row[_at.nextStep] = scores->nextStepEstimate ? QVariant(*scores->nextStepEstimate) : null;
    row[_at.total] = scores->totalEstimate;
    row[_at.percentile] = number(board.percentile(*scores));
    row[_at.minScore] = number(board.minScore);
    row[_at.maxScore] = number(board.maxScore);
    row[_at.path] = scores->path.isNull() ? null : QVariant(scores->path);
}

void NodeScoreView::decorate(QList<QVariantList> &rows, const ViewFacts &context)
{
    // Taken once for the page, before any board is read: a write after it makes a later page
    // score again.
    const quint64 writes = context.db.writes();
    // Whole minutes, so that requests within the same one ask for the board under the same number:
    // 125000 ms gives 2.
    const qint64 minute = context.now.toMSecsSinceEpoch() / 60000;
    QString boardOf;
    std::shared_ptr<const Board> held;
    for (QVariantList &row : rows) {
        const QString workspaceId = row.at(_at.workspace).toString();
        // Neighbouring rows of one workspace share the board fetched for the first of them; a
        // change of workspace fetches another.
        if (!held || workspaceId != boardOf) {
            held = this->boardOf(workspaceId, writes, minute, context);
            boardOf = workspaceId;
        }
        fill(row, *held, held->byId.find(row.at(_at.id).toString()));
    }
}

// Answers the rows' objects joined by commas without the brackets of an array, and sets `count` to
// their number. An empty page is an empty text and 0.
QByteArray NodeScoreView::page(const QString &workspaceId, qint64 offset, qint64 limit,
                               const ViewFacts &context, qsizetype *count)
{
    // As decorate: the count before anything is read.
    const quint64 writes = context.db.writes();
    const std::shared_ptr<const Board> board =
        boardOf(workspaceId, writes, context.now.toMSecsSinceEpoch() / 60000, context);
    // May be null, in which case each row is written out and none is kept. Otherwise the texts of
    // rows written up to this count must be dropped before the first lookup.
    const std::shared_ptr<KeptRowTexts> kept = _boards->texts(workspaceId);
    if (kept)
        kept->bringUpTo(writes, context.db.journal());

    // The values every row of the page shares.
    QByteArray maxText;
    QByteArray minText;
    const auto number = [](QByteArray &out, const std::optional<double> &v) {
        if (v)
            JsonRowWriter::appendNumber(out, *v);
        else
            out += "null";
    };
    number(maxText, board->maxScore);
    number(minText, board->minScore);
    const auto append = [&](QByteArray &out, const KeptRowTexts::Text &text,
                            const NodeScores *scores) {
        if (!text.onBoard) {
            out += text.json;
            return;
        }
        // Copies the text piece by piece with the values in between. For
        // {"max_score":,"min_score":,"score_percentile":} the holes are at 13, 26 and 46. A text
        // on the board needs the node's scores for its percentile, so callers pass them non-null.
        const char *json = text.json.constData();
        out.append(json, text.holes[0]);
        out += maxText;
        out.append(json + text.holes[0], text.holes[1] - text.holes[0]);
        out += minText;
        out.append(json + text.holes[1], text.holes[2] - text.holes[1]);
        number(out, board->percentile(*scores));
        out.append(json + text.holes[2], text.json.size() - text.holes[2]);
    };

    // One statement reads the page's rows in order with their values, so the page is one
    // snapshot of the store; the values are taken only for rows whose text is not kept.
    QByteArray out;
    qsizetype rows = 0;
    QList<std::pair<qint64, KeptRowTexts::TextPtr>> fresh;
    PlainRows q(context.db, _pageSql,
                {workspaceId, QString::number(limit), QString::number(offset)});
    while (q.next()) {
        const qint64 rowId = q.integer(0);
        if (rows++ > 0)
            out += ',';
        if (const KeptRowTexts::TextPtr text = kept ? kept->find(rowId) : nullptr) {
            const NodeScores *scores = board->byId.find(text->id);
            // That the row was not written is not enough: a write to a parent or child can change
            // its score or path. A text made on the board is used while the node is there with the
            // same scores, one made off it while the node is still off it.
            if (text->onBoard ? scores && scores->sameShown(text->scores) : !scores) {
                append(out, *text, scores);
                continue;
            }
        }
        // One place for each column of the table, stored or computed. The query gives the stored
        // ones in the order of _stored, one place later because of the rowid.
        QVariantList row(_columns.size());
        for (qsizetype k = 0; k < _stored.size(); ++k)
            row[_stored.at(k)] = q.variant(int(k) + 1);
        auto text = std::make_shared<KeptRowTexts::Text>();
        text->id = row.at(_at.id).toString();
        const NodeScores *scores = board->byId.find(text->id);
        fill(row, *board, scores);
        if (scores) {
            // The range and the percentile are left out of the text and their places noted, so
            // that it can serve again when other nodes change the range. The copy counts on one
            // offset for each of the three holes.
            QList<qsizetype> holes;
            _writer.appendObject(text->json, row, _holes, holes);
            std::copy(holes.cbegin(), holes.cend(), text->holes.begin());
            text->onBoard = true;
            text->scores = *scores;
        } else {
            _writer.appendObject(text->json, row);
        }
        append(out, *text, scores);
        if (kept) {
            // bytesOf() counts the capacity, so spare room in the text would be held and charged
            // against the limit.
            text->json.squeeze();
            fresh.append({rowId, std::move(text)});
        }
    }
    if (kept && !fresh.isEmpty()) {
        // An upper estimate, as a text that replaces a kept one is counted beside it. keep() then
        // works with the exact difference, and takes nothing if the texts have moved past this
        // count of writes.
        qsizetype wanted = kept->bytes();
        for (const auto &[row, text] : std::as_const(fresh))
            wanted += KeptRowTexts::bytesOf(*text);
        kept->keep(fresh, writes, _boards->roomForTexts(workspaceId, wanted));
    }
    *count = rows;
    return out;
}

std::shared_ptr<NodeScoreView> addNodeScoreColumns(TableDef &table,
                                                   std::shared_ptr<ScoredBoards> scoredBoards)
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
    // The view looks its columns up while it is built, so the computed ones above have to be in
    // the table first, as do the stored ones they copy from.
    auto view = std::make_shared<NodeScoreView>(table.columns(), std::move(scoredBoards));
    // The decorator shares ownership of the view, which therefore lives on even if the caller lets
    // go of the pointer returned.
    table.decorator([view](QList<QVariantList> &rows, const ViewFacts &context) {
        view->decorate(rows, context);
    });
    return view;
}

} // namespace wexo::server
