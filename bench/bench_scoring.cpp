#include "board_fixture.h"
#include "records/node.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "urgency/attention_score.h"
#include "urgency/scoring.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace {

using ChildIndex = QHash<QString, QList<Node>>;

// Nodes are large values, so every list is reserved before it is filled: growing a list of
// them copies them again and, at this size, costs fresh pages each time.
ChildIndex childIndex(const QList<Node> &board)
{
    QHash<QString, qsizetype> counts;
    for (const Node &node : board)
        ++counts[node.parentId.value_or(QString())];
    ChildIndex children;
    children.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        children[it.key()].reserve(it.value());
    for (const Node &node : board)
        children[node.parentId.value_or(QString())].append(node);
    return children;
}

// Open descendants in the order the next-step walk wants: children first, then each child's
// own descendants. The visited set keeps cyclic parent data from looping.
void collectOpenDescendants(const QString &id, const ChildIndex &children, QSet<QString> &visited,
                            std::vector<const Node *> &out)
{
    const auto found = children.constFind(id);
    if (found == children.cend())
        return;
    std::vector<const Node *> fresh;
    for (const Node &kid : *found) {
        if (visited.contains(kid.id))
            continue;
        visited.insert(kid.id);
        fresh.push_back(&kid);
        if (kid.status == QLatin1String("open"))
            out.push_back(&kid);
    }
    for (const Node *kid : fresh)
        collectOpenDescendants(kid->id, children, visited, out);
}

struct Inputs
{
    QList<Node> roots;
    QList<QList<Node>> children;
    QList<QList<Node>> openDescendants;
};

Inputs prepare(const ChildIndex &index)
{
    Inputs in;
    in.roots = index.value(QString());
    in.children.reserve(in.roots.size());
    in.openDescendants.reserve(in.roots.size());
    for (const Node &root : in.roots) {
        in.children.append(index.value(root.id));
        QSet<QString> visited{root.id};
        std::vector<const Node *> found;
        collectOpenDescendants(root.id, index, visited, found);
        QList<Node> open;
        open.reserve(qsizetype(found.size()));
        for (const Node *node : found)
            open.append(*node);
        in.openDescendants.append(open);
    }
    return in;
}

QList<Node> rankBoard(const Inputs &in)
{
    QHash<QString, double> rankScore;
    rankScore.reserve(in.roots.size());
    for (qsizetype i = 0; i < in.roots.size(); ++i) {
        const auto info =
            scoring::computeContainerScoreInfo(in.children[i], in.roots[i], in.openDescendants[i]);
        rankScore.insert(in.roots[i].id, info.score + (info.critical ? 1000.0 : 0.0));
    }
    return scoring::rankRootNodes(
        QStringLiteral("all"), {}, in.roots,
        [&](const Node &node) { return rankScore.value(node.id); }, QString());
}

} // namespace

class BenchScoring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        _clock = pinBenchClock();
        _board = makeBoard();
        _index = childIndex(_board);
        _inputs = prepare(_index);
        qInfo("%lld nodes, %lld roots", qint64(_board.size()), qint64(_inputs.roots.size()));
    }
    void cleanupTestCase() { _clock.reset(); }

    // Every node on its own, as a tile that shows its own score would.
    void scoreEveryNode()
    {
        QBENCHMARK
        {
            double sum = 0;
            const QDateTime now = DomainClock::now();
            for (const Node &node : _board)
                sum += attention_score::computeAttentionBreakdown(node, {}, now).score;
            QVERIFY(sum != 0);
        }
    }

    // What the board does on a rebuild once the child index is cached: the next step of every
    // root (which scores every open node below it) and the ranking.
    void containerInfoAndRanking()
    {
        QBENCHMARK
        {
            const auto ranked = rankBoard(_inputs);
            QVERIFY(!ranked.isEmpty());
        }
    }

    // The same plus building the child index and the descendant lists from the flat list.
    void fromFlatList()
    {
        QBENCHMARK
        {
            const auto ranked = rankBoard(prepare(childIndex(_board)));
            QVERIFY(!ranked.isEmpty());
        }
    }

private:
    std::unique_ptr<ScopedClock> _clock;
    QList<Node> _board;
    ChildIndex _index;
    Inputs _inputs;
};

QTEST_GUILESS_MAIN(BenchScoring)
#include "bench_scoring.moc"
