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
    const QDateTime _now{QDate(2025, 3, 10), QTime(9, 0), Qt::UTC};

    static QString rescoreIdOf(int i) { return QStringLiteral("n%1").arg(i); }

    Node randomRescoreNode(QRandomGenerator &rng, const QString &id, int idRange) const
    {
        Node node(id, id);
        const auto chance = [&](int percent) { return int(rng.bounded(100)) < percent; };
        if (chance(70))
            node.parentId = rescoreIdOf(int(rng.bounded(idRange)));
        node.stars = rng.bounded(4);
        node.status = chance(20) ? QStringLiteral("done") : QStringLiteral("open");
        if (chance(60))
            node.estimateMin = rng.bounded(180);
        if (chance(40))
            node.dueDate = _now.addSecs(qint64(rng.bounded(20 * 86400)) - 5 * 86400);
        if (chance(25))
            node.deadline = _now.addSecs(qint64(rng.bounded(20 * 86400)) - 5 * 86400);
        node.hold = chance(10);
        return node;
    }

    static void compareRescoreBoards(const NodeScoreView::Board &got,
                                     const NodeScoreView::Board &want, const QByteArray &round)
    {
        QVERIFY2(got.byId.size() == want.byId.size(), round);
        QVERIFY2(got.minScore == want.minScore && got.maxScore == want.maxScore, round);
        for (auto it = want.byId.cbegin(); it != want.byId.cend(); ++it) {
            const QByteArray at = round + ' ' + it.key().toUtf8();
            QVERIFY2(got.byId.contains(it.key()), at);
            const NodeScoreView::Scores &g = got.byId[it.key()];
            QVERIFY2(g.score == it->score && g.ownScore == it->ownScore, at);
            QVERIFY2(g.active == it->active && g.lane == it->lane, at);
            QVERIFY2(g.nextStepEstimate == it->nextStepEstimate, at);
            QVERIFY2(g.totalEstimate == it->totalEstimate, at);
            QVERIFY2(g.percentile == it->percentile, at);
            QVERIFY2(g.path == it->path, at + ' ' + g.path.toUtf8() + " != " + it->path.toUtf8());
        }
    }

private slots:
    void rescoreEqualsScoringWhole()
    {
        QRandomGenerator rng(20251215);
        constexpr int kIds = 40;
        for (int round = 0; round < 1000; ++round) {
            QList<Node> before;
            for (int i = 0; i < kIds; ++i)
                if (rng.bounded(100) < 85)
                    before.append(randomRescoreNode(rng, rescoreIdOf(i), kIds));
            const NodeScoreView::Board previous = NodeScoreView::score(before, _now);

            QList<Node> after = before;
            QSet<QString> touched;
            const int changes = 1 + int(rng.bounded(4));
            for (int c = 0; c < changes; ++c) {
                const int what = int(rng.bounded(5));
                const QString id = rescoreIdOf(int(rng.bounded(kIds)));
                const auto at = std::find_if(after.begin(), after.end(),
                                             [&](const Node &n) { return n.id == id; });
                touched.insert(id);
                if (at == after.end()) {
                    // Arrives, perhaps as the missing parent of nodes already there.
                    after.insert(int(rng.bounded(after.size() + 1)),
                                 randomRescoreNode(rng, id, kIds));
                } else if (what == 0) {
                    after.erase(at);
                } else if (what == 1) {
                    at->parentId = rng.bounded(4) == 0 ? std::optional<QString>()
                                                       : rescoreIdOf(int(rng.bounded(kIds)));
                } else if (what == 2) {
                    // Takes another place in the board order.
                    const Node moved = *at;
                    after.erase(at);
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
            NodeScoreView::NodeList shared;
            for (const Node &node : after)
                shared.append(std::make_shared<const Node>(node));
            const NodeScoreView::Board whole = NodeScoreView::score(after, _now);
            const NodeScoreView::Board again =
                NodeScoreView::rescore(previous, shared, touched, _now);
            compareRescoreBoards(again, whole, "round " + QByteArray::number(round));
            if (QTest::currentTestFailed())
                return;
        }
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeScoreRescore)
#include "tst_node_score_rescore.moc"
