// A board that is one chain of parents, each node the parent of the next, at the depths given
// (500, 2,000, 4,000 and 10,000 by default): the time the server takes to score it for
// "node_scores", and the time the program takes to build its tree reads over it (the ranked
// roots, every node's next step and total, the descendants of the root).
// Usage: bench_deep_chains [depth ...]

#include "bench_timing.h"
#include "catalogue/node_score_view.h"
#include "records/node.h"
#include "tree/node_tree_index.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

QList<Node> chain(int depth, const QDateTime &now)
{
    QList<Node> nodes;
    nodes.reserve(depth);
    for (int i = 0; i < depth; ++i) {
        Node node(QStringLiteral("node-%1").arg(i), QStringLiteral("Step %1").arg(i));
        if (i > 0)
            node.parentId = QStringLiteral("node-%1").arg(i - 1);
        node.estimateMin = 5 + i % 40;
        node.stars = i % 4;
        node.touchedAt = now.addDays(-(i % 30));
        nodes.append(node);
    }
    return nodes;
}

long maxRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> depths;
    for (int i = 1; i < argc; ++i)
        depths.append(std::atoi(argv[i]));
    if (depths.isEmpty())
        depths = {500, 2000, 4000, 10000};
    const QDateTime now(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("Europe/Berlin"));

    for (const int depth : depths) {
        const QList<Node> nodes = chain(depth, now);
        char what[96];

        std::snprintf(what, sizeof what, "node_scores, chain of %d", depth);
        qsizetype scored = 0;
        bench_timing::report(what, bench_timing::medianMs(3, [&] {
                                 scored +=
                                     wexo::server::NodeScoreView::score(nodes, now).byId.size();
                             }));

        QList<const Node *> held;
        for (const Node &node : nodes)
            held.append(&node);
        std::snprintf(what, sizeof what, "program tree reads, chain of %d", depth);
        qint64 total = 0;
        bench_timing::report(what, bench_timing::medianMs(3, [&] {
                                 NodeTreeIndex index;
                                 index.install(held);
                                 total += index.rankedRoots({}).size();
                                 for (const Node *node : held) {
                                     total += index.containerScore(*node).totalEstimate;
                                     total += index.totalEstimateMinutes(*node);
                                 }
                                 total += index.descendants(held.first()->id).size();
                             }));
        std::printf("%-46s %8ld MiB\n", "  largest resident size so far", maxRssMiB());
        if (scored == 0 || total == 0)
            return 1;
    }
    return 0;
}
