/*
 * Runs a server inside the test process, fills boards through HTTP clients and compares the
 * computed columns that come back with scores worked out in the test itself. initTestCase makes
 * the clock, the server and one client's board, which several slots then read and change. Because
 * Qt Test runs slots in the order they are declared, the first reads expect that board untouched
 * and later ones find earlier edits in it. Two static helpers carry most of the write tests: one
 * checks values against a full scoring, the other checks paged bytes against the view. The last
 * slots bring their own boards.
 */
#include "board_client.h"
#include "catalogue/node_score_view.h"
#include "records/node.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "urgency/attention_score.h"
#include "urgency/scoring.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace wexo::server;

// The view "node_scores" against the domain library's own scoring of the same nodes, with the
// server's clock and the domain clock pinned to the same instant and zone.
class TestServerScores : public QObject
{
    Q_OBJECT

private:
    // An hour later in Berlin, which is still on winter time on this date. The deadlines and due
    // dates in the test boards are placed around this instant: 08:00Z has just passed, while
    // 10:00Z is an hour away.
    const QDateTime _now{QDate(2025, 3, 10), QTime(9, 0), Qt::UTC};
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<BoardClient> _ann;
    // Made by the first data row of eachWriteScoresOnlyWhatItChanges and kept for the rows after
    // it, so their writes pile up on one board.
    std::unique_ptr<BoardClient> _bo;

    // The client's board as "node_scores" serves it against the same stored nodes scored
    // whole, row by row.
    static NodeScoreView::Board readAsAWholeScoring(BoardClient &client)
    {
        // Both reads use the same order. Ending it in id settles ties between rows with equal
        // sort_order and created_at.
        const QString order = QStringLiteral("order=sort_order,created_at,id");
        QList<Node> stored;
        for (const QJsonValue &row : client.rows(QStringLiteral("nodes?") + order))
            stored.append(Node::fromJson(row.toObject()));
        // Scored from the rows just read, with nothing carried over from an earlier scoring. The
        // pinned clock gives both sides the same instant, which the exact comparisons below depend
        // on.
        NodeScoreView::Board whole = NodeScoreView::score(stored, DomainClock::now());
        const QJsonArray view = client.rows(QStringLiteral("node_scores?") + order);
        // An empty optional must appear as JSON null in the row, not as 0.
        const auto number = [](const std::optional<double> &v) {
            return v ? QJsonValue(*v) : QJsonValue();
        };
        // On failure QCOMPARE and QVERIFY2 do a bare return, which does not compile in a function
        // that returns a Board, so the checks sit in a void lambda. A failure leaves just the
        // lambda and the board is still returned; a caller that goes on to use it has to ask
        // QTest::currentTestFailed().
        [&] {
            // The loop walks the view's rows, so a stored node missing from the view would go
            // unnoticed without this size check.
            QCOMPARE(view.size(), stored.size());
            for (const QJsonValue &value : view) {
                const QJsonObject row = value.toObject();
                const QString id = row.value(QStringLiteral("id")).toString();
                const NodeScoreView::Scores want = whole.byId.value(id);
                // Compared with == because QCOMPARE lets nearly equal doubles pass, and here a
                // score must match to the last bit. The id is the failure message, since the
                // values alone would not tell which row is wrong.
                QVERIFY2(row.value(QStringLiteral("score")).toDouble() == want.score,
                         qPrintable(id));
                QVERIFY2(row.value(QStringLiteral("own_score")).toDouble() == want.ownScore,
                         qPrintable(id));
                QCOMPARE(row.value(QStringLiteral("lane")).toString(), want.lane);
                QCOMPARE(row.value(QStringLiteral("next_step_estimate")),
                         want.nextStepEstimate ? QJsonValue(*want.nextStepEstimate) : QJsonValue());
                QCOMPARE(row.value(QStringLiteral("path")).toString(), want.path);
                QCOMPARE(row.value(QStringLiteral("total_estimate")),
                         QJsonValue(want.totalEstimate));
                QCOMPARE(row.value(QStringLiteral("score_percentile")),
                         number(whole.percentile(want)));
                // The range belongs to the whole board, so each row is held against the same two
                // values.
                QCOMPARE(row.value(QStringLiteral("min_score")), number(whole.minScore));
                QCOMPARE(row.value(QStringLiteral("max_score")), number(whole.maxScore));
            }
        }();
        return whole;
    }

    // The whole board through "node_scores_page" in pages of `size`, byte for byte what the
    // view answers read whole in the same order: rows from kept texts write what a row written
    // out afresh does.
    static void pagesMatchTheView(BoardClient &client, int size)
    {
        // The same three sort keys as in readAsAWholeScoring. The page call is given no order, so
        // this also pins the order in which its rows come.
        const auto view = client.send(
            "GET", QStringLiteral("/rest/v1/node_scores?order=sort_order,created_at,id"));
        QCOMPARE(view.status, 200);
        QByteArray paged;
        // Pages are asked for until one comes back empty, so the row count need not be known.
        // Twelve rows in pages of 5 come as 5, 5 and 2, and the request at offset 15 ends the
        // loop. The size must be above 0, or the offset would stand still.
        for (int offset = 0;; offset += size) {
            const QJsonObject params{{QStringLiteral("p_workspace_id"), client.workspace},
                                     {QStringLiteral("p_offset"), offset},
                                     {QStringLiteral("p_limit"), size}};
            const auto page = client.send("POST", QStringLiteral("/rest/v1/rpc/node_scores_page"),
                                          QJsonDocument(params).toJson(QJsonDocument::Compact));
            QCOMPARE(page.status, 200);
            QVERIFY(page.body.startsWith('[') && page.body.endsWith(']'));
            if (page.body == "[]")
                break;
            // Takes the brackets off each page and joins the rest with commas: "[a,b]" and "[c]"
            // become "a,b,c". Comparing bytes instead of parsed JSON also catches a change in key
            // order or number format.
            paged += (paged.isEmpty() ? "" : ",") + page.body.mid(1, page.body.size() - 2);
        }
        // An empty board passes too: nothing is collected, and "[]" is compared with the view's
        // own "[]".
        QCOMPARE("[" + paged + "]", view.body);
    }

    // Sends no p_limit, so it sees as many rows as the call returns by default from offset 0. The
    // boards it is used on have six rows.
    QString titleOnThePage(BoardClient &client, const QString &id)
    {
        for (const QJsonValue &row : client
                                         .rpc(QStringLiteral("node_scores_page"),
                                              {{QStringLiteral("p_workspace_id"), client.workspace},
                                               {QStringLiteral("p_offset"), 0}})
                                         .toArray())
            if (row.toObject().value(QStringLiteral("id")).toString() == id)
                return row.toObject().value(QStringLiteral("title")).toString();
        // An id that is not on the page gives a null string, which fails the caller's comparison
        // with a non-empty title.
        return {};
    }

private slots:
    void initTestCase()
    {
        // Pinned before the server is made, so nothing the server does from its start on sees the
        // real time.
        _clock = std::make_unique<ScopedClock>(_now, QTimeZone("Europe/Berlin"));
        _server = std::make_unique<TestServer>();
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("ann@example.com"));
        // One node for each case: a container with an open child, a held child and a done child
        // that itself has an open, overdue child; a leaf with a lane override; a held node; a note
        // without status; and a done node with a deadline. Later tests address these by position,
        // so a new entry belongs at the end.
        const QList<QJsonObject> extras{
            {{QStringLiteral("id"), QStringLiteral("box")},
             {QStringLiteral("deadline"), QStringLiteral("2025-03-10T16:00:00Z")},
             {QStringLiteral("stars"), 1}},
            {{QStringLiteral("id"), QStringLiteral("c1")},
             {QStringLiteral("parent_id"), QStringLiteral("box")},
             {QStringLiteral("estimate_min"), 20}},
            {{QStringLiteral("id"), QStringLiteral("c2")},
             {QStringLiteral("parent_id"), QStringLiteral("box")},
             {QStringLiteral("estimate_min"), 50},
             {QStringLiteral("hold"), true}},
            {{QStringLiteral("id"), QStringLiteral("c3")},
             {QStringLiteral("parent_id"), QStringLiteral("box")},
             {QStringLiteral("status"), QStringLiteral("done")}},
            {{QStringLiteral("id"), QStringLiteral("g1")},
             {QStringLiteral("parent_id"), QStringLiteral("c3")},
             {QStringLiteral("estimate_min"), 10},
             {QStringLiteral("deadline"), QStringLiteral("2025-03-09T12:00:00Z")}},
            {{QStringLiteral("id"), QStringLiteral("leaf")},
             {QStringLiteral("due_date"), QStringLiteral("2025-03-11T08:00:00Z")},
             {QStringLiteral("estimate_min"), 100},
             {QStringLiteral("lane_override"), QStringLiteral("s")}},
            {{QStringLiteral("id"), QStringLiteral("held")},
             {QStringLiteral("due_date"), QStringLiteral("2025-03-10T08:00:00Z")},
             {QStringLiteral("hold"), true}},
            {{QStringLiteral("id"), QStringLiteral("note")},
             {QStringLiteral("kind"), QStringLiteral("note")},
             {QStringLiteral("status"), QJsonValue()}},
            {{QStringLiteral("id"), QStringLiteral("done")},
             {QStringLiteral("status"), QStringLiteral("done")},
             {QStringLiteral("deadline"), QStringLiteral("2025-03-10T16:00:00Z")}}};
        for (int i = 0; i < extras.size(); ++i) {
            QJsonObject extra = extras.at(i);
            // The list position becomes the sort order, so ordered reads put box at 0, g1 at 4,
            // leaf at 5 and note at 7, the indexes that the tests below use.
            extra.insert(QStringLiteral("sort_order"), i);
            // The same touch time on all nodes, exactly 18 days before the pinned now, so
            // differences between scores do not come from differing ages.
            extra.insert(QStringLiteral("touched_at"), QStringLiteral("2025-02-20T09:00:00Z"));
            QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                                  _ann->node(extra.value(QStringLiteral("id")).toString(), extra)),
                     201);
        }
    }

    void cleanupTestCase()
    {
        _ann.reset();
        // Taken down before the clock, so the server spends its whole life under the pinned time.
        _server.reset();
        _clock.reset();
    }

    void viewMatchesTheDomainScoring()
    {
        // Calls the domain functions node by node, with the family lists written out by hand. A
        // mistake in how NodeScoreView builds its tree therefore cannot hide by being on both
        // sides of the comparison.
        QHash<QString, Node> nodes;
        for (const QJsonValue &row : _ann->rows(QStringLiteral("nodes")))
            nodes.insert(row.toObject().value(QStringLiteral("id")).toString(),
                         Node::fromJson(row.toObject()));
        // An unknown id yields a default Node rather than an error, so the ids given here have to
        // match those inserted in initTestCase.
        const auto pick = [&](std::initializer_list<const char *> ids) {
            QList<Node> out;
            for (const char *id : ids)
                out.append(nodes.value(QString::fromLatin1(id)));
            return out;
        };
        // Children and open descendants by hand: c3 is done, its child g1 is open.
        const QHash<QString, std::pair<QList<Node>, QList<Node>>> families{
            {QStringLiteral("box"), {pick({"c1", "c2", "c3"}), pick({"c1", "c2", "g1"})}},
            {QStringLiteral("c3"), {pick({"g1"}), pick({"g1"})}}};
        const QDateTime now = DomainClock::now();

        const QJsonArray view = _ann->rows(QStringLiteral("node_scores?workspace_id=eq.") +
                                           _ann->workspace + QStringLiteral("&order=sort_order"));
        QCOMPARE(view.size(), nodes.size());
        // Both start far outside the expected scores, so the first active row replaces them.
        double low = 1e9;
        double high = -1e9;
        for (const QJsonValue &value : view) {
            const QJsonObject row = value.toObject();
            const Node node = nodes.value(row.value(QStringLiteral("id")).toString());
            // Nodes without an entry get two empty lists, which is how a node without children is
            // scored.
            const auto family = families.value(node.id);
            const ContainerScoreInfo info =
                scoring::computeContainerScoreInfo(family.first, node, family.second, now);
            const AttentionScoreBreakdown own =
                attention_score::computeAttentionBreakdown(node, {}, now);
            const QByteArray id = node.id.toUtf8();
            QVERIFY2(row.value(QStringLiteral("score")).toDouble() == info.score, id);
            QVERIFY2(row.value(QStringLiteral("own_score")).toDouble() == own.score, id);
            QCOMPARE(row.value(QStringLiteral("lane")).toString(), info.lane);
            QCOMPARE(row.value(QStringLiteral("next_step_estimate")),
                     info.nextStepEstimate ? QJsonValue(*info.nextStepEstimate) : QJsonValue());
            QCOMPARE(row.value(QStringLiteral("total_estimate")), QJsonValue(info.totalEstimate));
            // On this board the own_ columns repeat what is stored on the row, while score and
            // lane may also reflect the nodes below it.
            QCOMPARE(row.value(QStringLiteral("own_stars")), row.value(QStringLiteral("stars")));
            QCOMPARE(row.value(QStringLiteral("own_hold")), row.value(QStringLiteral("hold")));
            // Inactive nodes are scored but stay out of the range. The range is taken over
            // info.score, which includes the family, and not over the own score.
            if (!own.inactive) {
                low = std::min(low, info.score);
                high = std::max(high, info.score);
            }
            // The client reads the row back into a node with the server's values.
            const Node read = Node::fromJson(row);
            QCOMPARE(read.dbScore, std::optional<double>(info.score));
            QCOMPARE(read.dbLane, std::optional<QString>(info.lane));
        }
        // A second pass, because the range is known once all rows have been seen. Inactive rows
        // carry it as well, although they do not count towards it.
        for (const QJsonValue &value : view) {
            QCOMPARE(value.toObject().value(QStringLiteral("min_score")).toDouble(), low);
            QCOMPARE(value.toObject().value(QStringLiteral("max_score")).toDouble(), high);
        }

        // The container takes its critical grandchild as next step; the leaf keeps its override.
        const QJsonObject box = view.at(0).toObject();
        // Fails if the container were scored on its own fields alone, without its descendants.
        QVERIFY(box.value(QStringLiteral("score")).toDouble() >
                box.value(QStringLiteral("own_score")).toDouble());
        // The 10 is g1's estimate, two levels down and below a done node. The total of 80 is c1's
        // 20, c2's 50 and g1's 10: c2 counts although it is on hold, and c3 is not among the open
        // descendants.
        QCOMPARE(box.value(QStringLiteral("next_step_estimate")), QJsonValue(10));
        QCOMPARE(box.value(QStringLiteral("total_estimate")), QJsonValue(80));
        QCOMPARE(box.value(QStringLiteral("path")).toString(), QStringLiteral("box"));
        // The done c3 stays in the path, so finishing a parent does not cut its open children
        // loose.
        QCOMPARE(view.at(4).toObject().value(QStringLiteral("path")).toString(),
                 QStringLiteral("box/c3/g1"));
        QCOMPARE(view.at(5).toObject().value(QStringLiteral("lane")).toString(),
                 QStringLiteral("s"));
        // Row 7 is the note, which has no percentile: null, not 0.
        QCOMPARE(view.at(7).toObject().value(QStringLiteral("score_percentile")), QJsonValue());
        double top = 0;
        for (const QJsonValue &value : view)
            top = std::max(top,
                           value.toObject().value(QStringLiteral("score_percentile")).toDouble());
        QCOMPARE(top, 100.0);
    }

    void storedLoopsAreCutAtTheirSmallestId()
    {
        // a and b are each other's parent, d its own; e's parent is not on the board.
        const auto node = [](const char *id, const char *parent, qint64 estimate) {
            // Calls the scoring directly on nodes built here, so loops can be tested without
            // asking the server to store them.
            Node n(QString::fromLatin1(id), QStringLiteral("x"));
            n.parentId = QString::fromLatin1(parent);
            n.estimateMin = estimate;
            return n;
        };
        // With a as root, its total is 10 + 20 + 40 = 70. b keeps just its own 20, because a no
        // longer counts as its child; counting around the loop would give b more or not end at
        // all. d and e become roots with their own 5 and 7.
        const QList<Node> nodes{node("a", "b", 10), node("b", "a", 20), node("c", "a", 40),
                                node("d", "d", 5), node("e", "zz", 7)};
        const NodeScoreView::Board board = NodeScoreView::score(nodes, DomainClock::now());
        // The loop is cut at its smallest id: a stands as a root, with b and c below it.
        const QHash<QString, std::pair<QString, qint64>> expected{
            {QStringLiteral("a"), {QStringLiteral("a"), 70}},
            {QStringLiteral("b"), {QStringLiteral("a/b"), 20}},
            {QStringLiteral("c"), {QStringLiteral("a/c"), 40}},
            {QStringLiteral("d"), {QStringLiteral("d"), 5}},
            {QStringLiteral("e"), {QStringLiteral("e"), 7}}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QCOMPARE(board.byId.value(it.key()).path, it->first);
            QCOMPARE(board.byId.value(it.key()).totalEstimate, it->second);
        }
    }

    void pagesAndWritesSeeTheSameBoard()
    {
        // Paged reads score the whole workspace, not the page; a write shows at the next read.
        const QJsonArray all = _ann->rows(QStringLiteral("node_scores?order=sort_order"));
        // The one row on this page is box. Were just the page scored, max_score would be the
        // highest score among that single row.
        const QJsonArray page = _ann->rows(QStringLiteral("node_scores?order=sort_order&limit=1"));
        QCOMPARE(page.first().toObject().value(QStringLiteral("score")),
                 all.first().toObject().value(QStringLiteral("score")));
        QCOMPARE(page.first().toObject().value(QStringLiteral("max_score")),
                 all.first().toObject().value(QStringLiteral("max_score")));

        // Index 5 is leaf. The pinned clock keeps the time-dependent part of its score equal in
        // both reads, so the difference of 36 comes from the stars alone. The three stars remain
        // on leaf for the tests that follow.
        const double before = all.at(5).toObject().value(QStringLiteral("score")).toDouble();
        QCOMPARE(_ann->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.leaf"), R"({"stars":3})")
                     .status,
                 204);
        const QJsonObject leaf =
            _ann->rows(QStringLiteral("node_scores?id=eq.leaf")).first().toObject();
        QCOMPARE(leaf.value(QStringLiteral("score")).toDouble(), before + 36);

        // The view is never written.
        QCOMPARE(
            _ann->send("PATCH", QStringLiteral("/rest/v1/node_scores?id=eq.leaf"), R"({"stars":1})")
                .status,
            405);
    }

    void computedColumnsFilterOrderAndPage()
    {
        // The expected answer from the plain read: active rows with a positive score, highest
        // first, ties by id; rows without a percentile last when ordered by it.
        QList<std::pair<double, QString>> ranked;
        QStringList withoutPercentile;
        QStringList shortLane;
        for (const QJsonValue &value : _ann->rows(QStringLiteral("node_scores"))) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toString();
            // The score is negated so that an ascending sort of the pairs puts the highest first
            // and still breaks ties by ascending id, matching score.desc,id.
            if (row.value(QStringLiteral("score")).toDouble() > 0)
                ranked.append({-row.value(QStringLiteral("score")).toDouble(), id});
            if (row.value(QStringLiteral("lane")) == QStringLiteral("s"))
                shortLane.append(id);
            if (row.value(QStringLiteral("score_percentile")).isNull())
                withoutPercentile.append(id);
        }
        std::sort(ranked.begin(), ranked.end());
        QStringList expected;
        for (const auto &[score, id] : ranked)
            expected.append(id);
        // Three rows are the least that fill a page of two after skipping one, which the "1-2" in
        // the content-range check needs.
        QVERIFY(expected.size() >= 3);
        QVERIFY(!withoutPercentile.isEmpty());
        const auto ids = [](const QJsonArray &rows) {
            QStringList out;
            for (const QJsonValue &row : rows)
                out.append(row.toObject().value(QStringLiteral("id")).toString());
            return out;
        };
        // Holds the full path for send(). rows() takes it without the prefix, so mid(9) below
        // drops the nine characters of "/rest/v1/".
        const QString ranking =
            QStringLiteral("/rest/v1/node_scores?select=id&score=gt.0&order=score.desc,id");
        QCOMPARE(ids(_ann->rows(ranking.mid(9))), expected);

        // Paged after the filter and the order, counted after the filter.
        const auto page = _ann->send("GET", ranking + QStringLiteral("&offset=1&limit=2"), {},
                                     {{"Prefer", "count=exact"}});
        // Offset 1 and limit 2 pick the second and third of the ranking. The header gives
        // zero-based first and last positions, then the number of rows that pass the filter, not
        // the number on the page.
        QCOMPARE(ids(page.array()), expected.mid(1, 2));
        QCOMPARE(page.header("content-range"), "1-2/" + QByteArray::number(expected.size()));

        // Stored and computed filters together, a list test, and nulls placed by the order.
        QCOMPARE(ids(_ann->rows(QStringLiteral("node_scores?select=id&score=gt.0&id=neq.") +
                                expected.first() + QStringLiteral("&order=score.desc,id"))),
                 expected.mid(1));
        QVERIFY(shortLane.contains(QStringLiteral("leaf")));
        // The expected list holds just the rows in lane s, so "none" in the list test must add
        // nothing. Neither read names an order, so both have to come back in the same default one.
        QCOMPARE(ids(_ann->rows(QStringLiteral("node_scores?select=id&lane=in.(s,none)"))),
                 shortLane);
        const QStringList byPercentile =
            ids(_ann->rows(QStringLiteral("node_scores?select=id&order=score_percentile.asc,id")));
        // Makes sure there are at least as many rows as lack a percentile. With fewer, the bound
        // in the loop below would be negative, and even a missing id, at index -1, would pass.
        QCOMPARE(byPercentile.mid(byPercentile.size() - withoutPercentile.size()).size(),
                 withoutPercentile.size());
        for (const QString &id : withoutPercentile)
            QVERIFY2(byPercentile.indexOf(id) >= byPercentile.size() - withoutPercentile.size(),
                     qPrintable(id));
        // A filter value that is not a number, set against a numeric column, is refused and not
        // treated as matching no rows.
        QCOMPARE(_ann->send("GET", QStringLiteral("/rest/v1/node_scores?score=gt.high")).status,
                 400);
    }

    void writesScoreAsAWholeReadWould()
    {
        // Read once, so the reads after the writes start from a scored board.
        QVERIFY(!_ann->rows(QStringLiteral("node_scores")).isEmpty());
        // A move, a removal, an arrival under a done node, a new place in the order, an edit.
        const auto patch = [&](const char *id, const char *body) {
            // Returns just the status, so each write below can be checked on its own line.
            return _ann
                ->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.") + QLatin1String(id), body)
                .status;
        };
        QCOMPARE(patch("c1", R"({"parent_id":"leaf"})"), 204);
        QCOMPARE(_ann->send("DELETE", QStringLiteral("/rest/v1/nodes?id=eq.g1")).status, 204);
        // The order 2.5 puts g2 between c2 and c3, ahead of its own parent in the sorted list, so
        // the scoring cannot count on parents coming first.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                              _ann->node(QStringLiteral("g2"),
                                         {{QStringLiteral("parent_id"), QStringLiteral("c3")},
                                          {QStringLiteral("estimate_min"), 30},
                                          {QStringLiteral("sort_order"), 2.5}})),
                 201);
        // The other nodes sit at 0 and above, so -1 brings held to the front, as checked below.
        QCOMPARE(patch("held", R"({"sort_order":-1})"), 204);
        QCOMPARE(patch("box", R"({"stars":3})"), 204);

        const NodeScoreView::Board whole = readAsAWholeScoring(*_ann);
        // The helper's checks fail inside its lambda and control still comes back here, so the
        // failure has to be asked for before going on.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(_ann->rows(QStringLiteral("node_scores?order=sort_order,created_at,id"))
                     .first()
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toString(),
                 QStringLiteral("held"));
        QCOMPARE(whole.byId.value(QStringLiteral("c1")).path, QStringLiteral("leaf/c1"));
    }

    // One board written to step by step, each step read back against the board scored whole.
    // Its trees are small beside the board, so a read after a write scores only theirs.
    void eachWriteScoresOnlyWhatItChanges_data()
    {
        // The column holds the name the test branches on; the row's title is what the test output
        // shows. The rows run in this order and build on each other, so they cannot be shuffled:
        // "complete" finishes the node that "insert" added. "parent arrives" is matched by no name
        // but by the final else, so a new row needs a branch of its own before that.
        QTest::addColumn<QString>("write");
        QTest::newRow("insert") << "insert";
        QTest::newRow("move") << "move";
        QTest::newRow("complete") << "complete";
        QTest::newRow("delete") << "delete";
        QTest::newRow("recurring task") << "recurring";
        QTest::newRow("goal link") << "goal link";
        QTest::newRow("another place in the order") << "order";
        QTest::newRow("an arrival its orphans waited for") << "parent arrives";
    }

    void eachWriteScoresOnlyWhatItChanges()
    {
        QFETCH(QString, write);
        // Built once, by whichever data row runs first.
        if (!_bo) {
            _bo = std::make_unique<BoardClient>(*_server, QStringLiteral("bo@example.com"));
            // A bulk insert takes the same keys in every row.
            QJsonArray rows;
            const auto add = [&](const QString &id, const QJsonValue &parent, double order,
                                 const QString &kind, int stars, const QJsonValue &deadline,
                                 int estimate) {
                rows.append(_bo->node(id, {{QStringLiteral("parent_id"), parent},
                                           {QStringLiteral("sort_order"), order},
                                           {QStringLiteral("kind"), kind},
                                           {QStringLiteral("stars"), stars},
                                           {QStringLiteral("deadline"), deadline},
                                           {QStringLiteral("estimate_min"), estimate}}));
            };
            const QString task = QStringLiteral("task");
            // Twelve trees of a root and three children, each tree in its own block of ten sort
            // orders: t4-2 gets order 42 and estimate 24. Stars and deadlines vary between the
            // roots, so the trees do not all score alike.
            for (int t = 0; t < 12; ++t) {
                const QString root = QStringLiteral("t%1").arg(t);
                add(root, QJsonValue(), t * 10, task, t % 4,
                    t % 3 == 0 ? QJsonValue(QStringLiteral("2025-03-12T10:00:00Z")) : QJsonValue(),
                    0);
                for (int c = 1; c <= 3; ++c)
                    add(QStringLiteral("%1-%2").arg(root).arg(c), root, t * 10 + c, task, 0,
                        QJsonValue(), 10 * c + t);
            }
            add(QStringLiteral("goal"), QJsonValue(), 500, QStringLiteral("goal"), 0, QJsonValue(),
                0);
            // Its parent "late" does not exist until the last step inserts it.
            add(QStringLiteral("waiting"), QStringLiteral("late"), 501, task, 0, QJsonValue(), 5);
            const auto made =
                _bo->send("POST", QStringLiteral("/rest/v1/nodes"), QJsonDocument(rows).toJson());
            QVERIFY2(made.status == 201, made.body.constData());
            // Read before the first write, so that write meets a board that has already been
            // scored and paged. The 50 rows come in seven full pages of 7 and one of a single row.
            readAsAWholeScoring(*_bo);
            pagesMatchTheView(*_bo, 7);
        }
        const auto patch = [&](const QString &id, const QJsonObject &body) {
            return _bo
                ->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.") + id,
                       QJsonDocument(body).toJson(QJsonDocument::Compact))
                .status;
        };
        // The rpc helper returns the answer's body, so the status comes back through the pointer.
        // Starting at 0 makes a call that sets no status fail the check for 200.
        const auto complete = [&](const QString &id) {
            int status = 0;
            _bo->rpc(QStringLiteral("complete_node"),
                     {{QStringLiteral("p_id"), id},
                      {QStringLiteral("p_tz"), QStringLiteral("Europe/Berlin")},
                      {QStringLiteral("p_cascade_children"), true}},
                     &status);
            return status;
        };
        if (write == QLatin1String("insert")) {
            // Lands between t1-1 at 11 and t1-2 at 12, with a deadline one hour after the pinned
            // now.
            QCOMPARE(_bo->insert(QStringLiteral("nodes"),
                                 _bo->node(QStringLiteral("t1-new"),
                                           {{QStringLiteral("parent_id"), QStringLiteral("t1")},
                                            {QStringLiteral("sort_order"), 11.5},
                                            {QStringLiteral("deadline"),
                                             QStringLiteral("2025-03-10T10:00:00Z")}})),
                     201);
        } else if (write == QLatin1String("move")) {
            // Touches two trees in one write: t2 loses a child, and t4 gains a third level below
            // t4-2.
            QCOMPARE(patch(QStringLiteral("t2-1"), {{QStringLiteral("parent_id"), "t4-2"}}), 204);
        } else if (write == QLatin1String("complete")) {
            QCOMPARE(complete(QStringLiteral("t1-new")), 200);
        } else if (write == QLatin1String("delete")) {
            // After the move, t4 has t2-1 below it as well as its own children.
            QCOMPARE(_bo->send("DELETE", QStringLiteral("/rest/v1/nodes?id=eq.t4")).status, 204);
        } else if (write == QLatin1String("recurring")) {
            QCOMPARE(patch(QStringLiteral("t5-1"),
                           {{QStringLiteral("recurrence_freq"), QStringLiteral("daily")},
                            {QStringLiteral("due_date"), QStringLiteral("2025-03-10T08:00:00Z")}}),
                     204);
            // Read between the two writes, so the completion is checked against a board that
            // already has the recurrence scored, and not together with the PATCH.
            readAsAWholeScoring(*_bo);
            QCOMPARE(complete(QStringLiteral("t5-1")), 200);
            // Exactly one open node must stand in the series after the completion; none or two
            // would both fail.
            QCOMPARE(_bo->rows(QStringLiteral("nodes?series_id=eq.t5-1&status=eq.open")).size(), 1);
        } else if (write == QLatin1String("goal link")) {
            // The goal is a separate root and does not become the parent, so this write links two
            // nodes without changing the tree.
            QCOMPARE(patch(QStringLiteral("t6-2"), {{QStringLiteral("goal_id"), "goal"}}), 204);
        } else if (write == QLatin1String("order")) {
            // From 73 to 70.5, in front of its siblings at 71 and 72 but still after its parent at
            // 70.
            QCOMPARE(patch(QStringLiteral("t7-3"), {{QStringLiteral("sort_order"), 70.5}}), 204);
        } else {
            // The new root sorts at 600, after the 501 of "waiting", which now hangs below it.
            QCOMPARE(
                _bo->insert(QStringLiteral("nodes"),
                            _bo->node(QStringLiteral("late"), {{QStringLiteral("sort_order"), 600},
                                                               {QStringLiteral("stars"), 2}})),
                201);
        }
        // Run after each kind of write: first the values, then the bytes of the pages.
        readAsAWholeScoring(*_bo);
        pagesMatchTheView(*_bo, 7);
    }

    // A page writes out again only the rows written since and those whose scores changed; a
    // row changed behind the server's back (not through it, so no write names it) shows how
    // each row was answered.
    void pagesWriteOutOnlyWhatChanged()
    {
        BoardClient cy(*_server, QStringLiteral("cy@example.com"));
        QJsonArray rows;
        int order = 0;
        // An empty parent string stands for a root and is sent as null. Each title starts out
        // equal to its id, which lets the checks below tell a kept row from one read again.
        for (const auto &[id, parent] : {std::pair{"p0", ""},
                                         {"p0-1", "p0"},
                                         {"p0-2", "p0"},
                                         {"p1", ""},
                                         {"p1-1", "p1"},
                                         {"end", ""}})
            rows.append(cy.node(QString::fromLatin1(id),
                                {{QStringLiteral("parent_id"),
                                  *parent ? QJsonValue(QString::fromLatin1(parent)) : QJsonValue()},
                                 {QStringLiteral("title"), QString::fromLatin1(id)},
                                 {QStringLiteral("sort_order"), order++}}));
        QCOMPARE(
            cy.send("POST", QStringLiteral("/rest/v1/nodes"), QJsonDocument(rows).toJson()).status,
            201);
        // One page large enough for all six rows, so each row has been written out once before the
        // store is changed.
        pagesMatchTheView(cy, 1000);

        // From here the title tells where an answer came from: "behind" means the row was read
        // from the store again, the id means its kept text was used.
        execInStore(
            *_server,
            QStringLiteral("UPDATE nodes SET title = 'behind' WHERE id IN ('p0-1', 'p1-1')"));
        const auto patch = [&](const char *id, const QJsonObject &body) {
            return cy
                .send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.") + QLatin1String(id),
                      QJsonDocument(body).toJson(QJsonDocument::Compact))
                .status;
        };
        // A write of another row: that row is written out again, the rest as kept.
        QCOMPARE(patch("p1", {{QStringLiteral("title"), QStringLiteral("edited")}}), 204);
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p1")), QStringLiteral("edited"));
        // Neither row was named by the write, and a new title on p1 changes no score or path of
        // theirs.
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p0-1")), QStringLiteral("p0-1"));
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p1-1")), QStringLiteral("p1-1"));
        // A move changes the paths of the tree below it: those rows are read again.
        QCOMPARE(patch("p0", {{QStringLiteral("parent_id"), QStringLiteral("end")}}), 204);
        // The path of p0-1 grows from p0/p0-1 to end/p0/p0-1, so its kept text no longer fits.
        // p1-1 is in another tree and keeps its old text.
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p0-1")), QStringLiteral("behind"));
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p1-1")), QStringLiteral("p1-1"));
        // Written through the server, the row is answered as it is.
        QCOMPARE(patch("p1-1", {{QStringLiteral("estimate_min"), 5}}), 204);
        QCOMPARE(titleOnThePage(cy, QStringLiteral("p1-1")), QStringLiteral("behind"));
        // Both rows changed in the store have been read again by now, so no old title is left on
        // the pages to differ from the view.
        pagesMatchTheView(cy, 2);
    }

    // The embedded backend keeps no texts: every page is written out afresh, the same.
    void pagesWithoutKeptTextsMatchTheView()
    {
        // A second server, so the zero text budget does not reach the one the other tests share.
        TestServer bare(true, 30, {}, {},
                        [](wexo::server::ServerOptions &options) { options.boardTextKiB = 0; });
        BoardClient dee(bare, QStringLiteral("dee@example.com"));
        QJsonArray rows;
        // Three trees of four: d0, d4 and d8 are roots, and each other node hangs under the
        // nearest root before it, as d5 does under d4.
        for (int i = 0; i < 12; ++i)
            rows.append(
                dee.node(QStringLiteral("d%1").arg(i),
                         {{QStringLiteral("parent_id"),
                           i % 4 ? QJsonValue(QStringLiteral("d%1").arg(i - i % 4)) : QJsonValue()},
                          {QStringLiteral("stars"), i % 3},
                          {QStringLiteral("sort_order"), i}}));
        QCOMPARE(
            dee.send("POST", QStringLiteral("/rest/v1/nodes"), QJsonDocument(rows).toJson()).status,
            201);
        pagesMatchTheView(dee, 5);
        QCOMPARE(
            dee.send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.d5"), R"({"stars":3})").status,
            204);
        // Again after a write, so pages written afresh must also show the scores that d5's new
        // stars bring.
        pagesMatchTheView(dee, 5);
    }

    void anotherUsersReadStaysFastWhileADeepBoardIsScored()
    {
        // A chain 10,000 deep, as an older store or a peer may hold, written on and read by
        // its owner from three connections at once; the board is scored again after each write.
        const BoardClient deep(*_server, QStringLiteral("deep@example.com"));
        // Rows 0 to 9999, each the child of the one before, written straight into the store. Each
        // has an estimate of 5, so the root's total is 50,000.
        execInStore(*_server,
                    QStringLiteral(
                        "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < "
                        "9999) INSERT INTO nodes (id, workspace_id, parent_id, sort_order, "
                        "created_at, estimate_min) SELECT 'chain' || i, ?, CASE WHEN i > 0 THEN "
                        "'chain' || (i - 1) END, i, '2025-03-10T09:00:00.000Z', 5 FROM c"),
                    {deep.workspace});
        // Both are shared between this thread and the three readers, hence atomic.
        std::atomic<bool> stop = false;
        std::atomic<int> scored = 0;
        // Taken here, before the readers start, so they work from plain strings and do not share a
        // client object.
        const QString base = _server->url();
        const QByteArray key = _server->anonKey().toUtf8();
        const QByteArray bearer = "Bearer " + deep.token.toUtf8();
        const auto reader = [&](int which) {
            // A network manager has to be used in the thread it was made in, so each reader makes
            // its own.
            QNetworkAccessManager network;
            const auto call = [&](const QByteArray &verb, const QString &path,
                                  const QByteArray &body) {
                QNetworkRequest request(QUrl(base + path));
                request.setRawHeader("apikey", key);
                request.setRawHeader("Authorization", bearer);
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
                QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
                // QThread::create runs the function without an event loop, and the reply needs one
                // to make progress. The local loop supplies it and makes the call block until the
                // answer is in.
                QEventLoop loop;
                QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
                const QByteArray answer = reply->readAll();
                delete reply;
                return answer;
            };
            // Each reader writes to its own node, chain0, chain100 or chain200, and the stars go
            // round from 0 to 3, so a round stores a different value from the one before.
            for (int round = 0; !stop; ++round) {
                call("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.chain%1").arg(which * 100),
                     QByteArray("{\"stars\":") + QByteArray::number(round % 4) + '}');
                const QByteArray page = call(
                    "GET",
                    QStringLiteral("/rest/v1/node_scores?select=id,total_estimate&id=eq.chain0"),
                    {});
                // Asks for the root alone, but its total needs the whole chain: 10,000 times 5. An
                // error or a partial sum does not contain this number and is not counted.
                if (page.contains("50000"))
                    ++scored;
            }
        };
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 3; ++i) {
            threads.push_back(std::unique_ptr<QThread>(QThread::create(reader, i)));
            threads.back()->start();
        }
        // Waits for three complete scorings, so the timing starts while the deep board is being
        // worked on and not during start-up.
        QTRY_VERIFY_WITH_TIMEOUT(scored >= 3, 60000);
        qint64 slowest = 0;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(_ann->send("GET", QStringLiteral("/rest/v1/projects?select=id")).status, 200);
            // Keeps the worst of the ten reads, since a mean could hide a single long stall.
            slowest = std::max(slowest, timer.elapsed());
        }
        const int scoredMeanwhile = scored;
        // The readers look at the flag between rounds, so wait() lasts until each has finished the
        // round it is in.
        stop = true;
        for (auto &thread : threads)
            thread->wait();
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
        qInfo("another user's slowest read: %lld ms, the deep board scored %d times", slowest,
              scoredMeanwhile);
    }
};

// The class with Q_OBJECT is defined in a source file, so moc's output for it is included here,
// after the class it refers to.
WEXO_TEST_GUILESS_MAIN(TestServerScores)
#include "tst_server_scores.moc"
