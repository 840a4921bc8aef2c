/*
 * Checks NodeScoreView::rescore against NodeScoreView::score on random boards. Each round builds a
 * list of nodes and scores it whole; each step then changes a few nodes, collects their ids,
 * rescores from the previous board and compares the result with a fresh whole scoring. The
 * rescored board is the base of the next step, so an error that slips into it can still surface
 * later. All draws come from one seeded generator, so adding or reordering a draw changes every
 * board after it.
 */
#include "catalogue/node_score_view.h"
#include "records/node.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace wexo::server;

// A board scored again after a few changed nodes must equal the board scored whole, whatever
// the changes: edits, moves (into loops too), removals, arrivals and a new order.
class TestNodeScoreRescore : public QObject
{
    Q_OBJECT

private:
    // A fixed moment, given to both scorings, so that time cannot make them differ.
    const QDateTime _now{QDate(2025, 3, 10), QTime(9, 0), Qt::UTC};

    static QString rescoreIdOf(int i) { return QStringLiteral("n%1").arg(i); }

    Node randomRescoreNode(QRandomGenerator &rng, const QString &id, int idRange,
                           int parentPercent) const
    {
        Node node(id, id);
        // bounded(100) gives 0 to 99, so 0 percent never happens and 100 percent always does.
        const auto chance = [&](int percent) { return int(rng.bounded(100)) < percent; };
        // The parent is any id in the range: it may be absent from the board, the node itself or
        // one of its descendants, which is how loops arise.
        if (chance(parentPercent))
            node.parentId = rescoreIdOf(int(rng.bounded(idRange)));
        node.stars = rng.bounded(4);
        node.status = chance(20) ? QStringLiteral("done") : QStringLiteral("open");
        if (chance(60))
            node.estimateMin = rng.bounded(180);
        // From five days before _now to just under fifteen days after it, so about a quarter of
        // the dates are overdue.
        if (chance(40))
            node.dueDate = _now.addSecs(qint64(rng.bounded(20 * 86400)) - 5 * 86400);
        if (chance(25))
            node.deadline = _now.addSecs(qint64(rng.bounded(20 * 86400)) - 5 * 86400);
        node.hold = chance(10);
        return node;
    }

    // A failing QVERIFY2 returns from this function or from the lambda alone, so the caller has to
    // ask whether the test has failed.
    static void compareRescoreBoards(const NodeScoreView::Board &got,
                                     const NodeScoreView::Board &want, const QByteArray &round)
    {
        // With equal sizes, finding every wanted id below also proves that the rescored board
        // holds no extra ones.
        QVERIFY2(got.byId.size() == want.byId.size(), round);
        QVERIFY2(got.minScore == want.minScore && got.maxScore == want.maxScore, round);
        want.byId.forEach([&](const QString &id, const NodeScoreView::Scores &w) {
            const QByteArray at = round + ' ' + id.toUtf8();
            const NodeScoreView::Scores *g = got.byId.find(id);
            QVERIFY2(g, at);
            // Exact equality without a tolerance: rescoring must arrive at the same values, not
            // just close ones.
            QVERIFY2(g->score == w.score && g->ownScore == w.ownScore, at);
            QVERIFY2(g->active == w.active && g->lane == w.lane, at);
            QVERIFY2(g->nextStepEstimate == w.nextStepEstimate, at);
            QVERIFY2(g->totalEstimate == w.totalEstimate, at);
            QVERIFY2(got.percentile(*g) == want.percentile(w), at);
            QVERIFY2(g->path == w.path, at + ' ' + g->path.toUtf8() + " != " + w.path.toUtf8());
        });
    }

private slots:
    // Dense boards of a few big trees, where most writes reach half the board; and wide ones
    // of many small trees, each rescored board the start of the next few writes.
    void rescoreEqualsScoringWhole_data()
    {
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("parentPercent");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("steps");
        // About 34 of 40 ids are present, and each of the 1000 boards is rescored once from a
        // whole scoring.
        QTest::newRow("dense") << 40 << 70 << 1000 << 1;
        // About 255 of 300 ids are present; 60 rounds of 8 steps make 480 rescorings, seven of
        // each eight starting from a rescored board.
        QTest::newRow("wide, in turn") << 300 << 25 << 60 << 8;
    }

    void rescoreEqualsScoringWhole()
    {
        QFETCH(int, ids);
        QFETCH(int, parentPercent);
        QFETCH(int, rounds);
        QFETCH(int, steps);
        // The fixed seed lets the round and step named in a failure be reached again by a repeated
        // run.
        QRandomGenerator rng(20251215);
        for (int round = 0; round < rounds; ++round) {
            QList<Node> after;
            // Some 15 percent of the ids stay out, which leaves parents that do not exist and ids
            // that can arrive later.
            for (int i = 0; i < ids; ++i)
                if (rng.bounded(100) < 85)
                    after.append(randomRescoreNode(rng, rescoreIdOf(i), ids, parentPercent));
            NodeScoreView::Board previous = NodeScoreView::score(after, _now);
            for (int step = 0; step < steps; ++step) {
                QSet<QString> touched;
                const int changes = 1 + int(rng.bounded(4));
                for (int c = 0; c < changes; ++c) {
                    const int what = int(rng.bounded(5));
                    const QString id = rescoreIdOf(int(rng.bounded(ids)));
                    // Looked up anew for each change, as an insert or erase invalidates earlier
                    // iterators.
                    const auto at = std::find_if(after.begin(), after.end(),
                                                 [&](const Node &n) { return n.id == id; });
                    // Removed and arriving ids are recorded too. Parents, children and nodes that
                    // merely shift place are not, so rescore has to work out whom else a change
                    // reaches.
                    touched.insert(id);
                    if (at == after.end()) {
                        // Arrives, perhaps as the missing parent of nodes already there.
                        after.insert(int(rng.bounded(after.size() + 1)),
                                     randomRescoreNode(rng, id, ids, parentPercent));
                    } else if (what == 0) {
                        // Children keep the removed id as their parentId and so point to a missing
                        // node.
                        after.erase(at);
                    } else if (what == 1) {
                        // One time in four the node becomes a root; otherwise it may end up under
                        // itself or its own descendant.
                        at->parentId = rng.bounded(4) == 0 ? std::optional<QString>()
                                                           : rescoreIdOf(int(rng.bounded(ids)));
                    } else if (what == 2) {
                        // Takes another place in the board order.
                        const Node moved = *at;
                        after.erase(at);
                        // The size is read after the erase, and the + 1 makes the end of the list
                        // a possible place.
                        after.insert(int(rng.bounded(after.size() + 1)), moved);
                    } else if (what == 3) {
                        at->status = at->status == QLatin1String("open") ? QStringLiteral("done")
                                                                         : QStringLiteral("open");
                    } else {
                        at->estimateMin = rng.bounded(240);
                        at->stars = rng.bounded(4);
                        at->deadline = _now.addSecs(qint64(rng.bounded(10 * 86400)));
                    }
                }
                // Copies made anew for each step, in board order, so later edits to the list
                // cannot reach nodes already handed to rescore.
                NodeScoreView::NodeList shared;
                for (const Node &node : after)
                    shared.append(std::make_shared<const Node>(node));
                const NodeScoreView::Board whole = NodeScoreView::score(after, _now);
                NodeScoreView::Board again =
                    NodeScoreView::rescore(previous, shared, touched, _now);
                compareRescoreBoards(again, whole,
                                     "round " + QByteArray::number(round) + " step " +
                                         QByteArray::number(step));
                // Stops at the first differing board; going on would build further steps on a
                // wrong one.
                if (QTest::currentTestFailed())
                    return;
                previous = std::move(again);
            }
        }
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeScoreRescore)
#include "tst_node_score_rescore.moc"
