// The board's structural reads as the state serves them: nodes held once as shared records,
// an index of addresses over them, built lazily and dropped on every change.

#include "board_fixture.h"
#include "records/node.h"
#include "tree/node_placement.h"
#include "tree/node_tree_index.h"

#include <QTest>

#include <memory>

namespace {

using Held = QList<std::shared_ptr<const Node>>;

Held hold(const QList<Node> &nodes)
{
    Held held;
    held.reserve(nodes.size());
    for (const Node &node : nodes)
        held.append(std::make_shared<const Node>(node));
    return held;
}

QList<const Node *> addressesOf(const Held &held)
{
    QList<const Node *> addresses;
    addresses.reserve(held.size());
    for (const auto &node : held)
        addresses.append(node.get());
    return addresses;
}

// What one rebuild of the board reads: the ranked roots and, per tile, its next step, its
// sorted children and its effort total.
qint64 readBoard(NodeTreeIndex &index)
{
    qint64 sum = 0;
    for (const Node *root : index.rankedRoots({})) {
        sum += index.containerScore(*root).totalEstimate;
        sum += index.childNodes(root->id).size();
        sum += index.totalEstimateMinutes(*root);
    }
    return sum;
}

} // namespace

class BenchNodeTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedClock> _clock;

private slots:
    void initTestCase() { _clock = pinBenchClock(); }
    void cleanupTestCase() { _clock.reset(); }

    // A new node list installed, the child lists built, every root scored and ranked, and the
    // tiles' reads of the next steps (then from the cache).
    void installCachesAndRanking10k()
    {
        const Held held = hold(makeBoard());
        NodeTreeIndex index;
        qsizetype ranked = 0;
        QBENCHMARK
        {
            index.install(addressesOf(held));
            for (const Node *root : index.rankedRoots({}))
                ranked += index.containerScore(*root).openChildren.size();
        }
        QVERIFY(ranked > 0);
    }

    // One edit of a leaf on a 1,000-node board: a new list of the shared records with the
    // edited copy, stale aggregates cleared above it, installed, and the board read again.
    void oneEditAndRebuild1k()
    {
        const Held held = hold(makeBoard(1'000));
        NodeTreeIndex index;
        index.install(addressesOf(held));
        readBoard(index);
        const qsizetype edited = held.size() - 1;
        qint64 read = 0;
        QBENCHMARK
        {
            Held next = held;
            const QList<const Node *> before = addressesOf(next);
            next[edited] = std::make_shared<const Node>(
                node_placement::withoutServerAggregates(next[edited]->copyWith(
                    {.title = QStringLiteral("renamed"), .updatedAt = DomainClock::now()})));
            for (qsizetype at : node_placement::ancestorPositions(before, next[edited]->parentId))
                next[at] = std::make_shared<const Node>(
                    node_placement::withoutServerAggregates(*next[at]));
            index.install(addressesOf(next));
            read += readBoard(index);
        }
        QVERIFY(read > 0);
    }
};

QTEST_GUILESS_MAIN(BenchNodeTree)
#include "bench_node_tree.moc"
