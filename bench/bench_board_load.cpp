// A whole board load as one process: read a file of node rows, build the tree, find every
// root's next step, rank the roots and print the top ten. Run it under /usr/bin/time -v for
// the peak memory.
//
//   bench_board_load --write FILE       writes the 10,000 rows of the benchmark board
//   bench_board_load [--stages] FILE    loads them; --stages prints the time of each stage
//   bench_board_load --qt ...           the same through QJsonDocument, Node::fromJson and
//                                       child lists of copies, for comparison

#include "board_fixture.h"
#include "records/node.h"
#include "records/node_rows.h"
#include "time/domain_clock.h"
#include "urgency/container_score_info.h"
#include "urgency/node_tree.h"
#include "urgency/scoring.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

struct Ranked
{
    QString id;
    QString title;
    double score;
};

class Stages
{
public:
    explicit Stages(bool print)
        : _print(print)
    {
        _timer.start();
    }
    void done(const char *stage)
    {
        const qint64 ns = _timer.nsecsElapsed();
        if (_print)
            std::fprintf(stderr, "%-22s %8.1f ms\n", stage, double(ns - _last) / 1e6);
        _last = ns;
    }

private:
    bool _print;
    QElapsedTimer _timer;
    qint64 _last = 0;
};

double rankScore(double score, bool critical)
{
    return score + (critical ? 1000.0 : 0.0);
}

QList<Ranked> loadByReference(QByteArrayView text, Stages &stages)
{
    const NodeRowsRead read = node_rows::readNodeRows(text);
    stages.done("rows into nodes");
    const NodeTree tree(read.nodes);
    stages.done("child lists");
    const QDateTime now = DomainClock::now();
    QHash<const Node *, double> scores;
    scores.reserve(tree.roots().size());
    for (const Node *root : tree.roots()) {
        const ContainerScoreRefs info = scoring::computeContainerScoreRefs(
            tree.children(root->id), *root, tree.openDescendants(root->id), now);
        scores.insert(root, rankScore(info.score, info.critical));
    }
    stages.done("next steps");
    const QList<const Node *> ranked = scoring::rankRootNodeRefs(
        QStringLiteral("all"), {}, tree.roots(),
        [&](const Node &node) { return scores.value(&node); }, QString());
    stages.done("ranking");
    QList<Ranked> top;
    for (const Node *node : ranked.first(std::min<qsizetype>(10, ranked.size())))
        top.append({node->id, node->title, scores.value(node)});
    return top;
}

// The way a board was loaded before: a JSON document, fromJson per row and lists of copies.
QList<Ranked> loadByCopy(const QByteArray &text, Stages &stages)
{
    const QJsonArray rows = QJsonDocument::fromJson(text).array();
    stages.done("JSON document");
    QList<Node> nodes;
    nodes.reserve(rows.size());
    for (const QJsonValue row : rows)
        nodes.append(Node::fromJson(row.toObject()));
    stages.done("rows into nodes");
    QHash<QString, QList<Node>> children;
    for (const Node &node : nodes)
        children[node.parentId.value_or(NodeTree::rootKey())].append(node);
    const auto openDescendants = [&](const QString &id) {
        QList<Node> open;
        QList<QString> queue{id};
        for (qsizetype i = 0; i < queue.size(); ++i) {
            QList<Node> level = children.value(queue[i]);
            for (const Node &kid : level) {
                queue.append(kid.id);
                if (kid.status == QLatin1String("open"))
                    open.append(kid);
            }
        }
        return open;
    };
    const QList<Node> roots = children.value(NodeTree::rootKey());
    stages.done("child lists");
    QHash<QString, double> scores;
    for (const Node &root : roots) {
        const ContainerScoreInfo info = scoring::computeContainerScoreInfo(
            children.value(root.id), root, openDescendants(root.id));
        scores.insert(root.id, rankScore(info.score, info.critical));
    }
    stages.done("next steps");
    const QList<Node> ranked = scoring::rankRootNodes(
        QStringLiteral("all"), {}, roots, [&](const Node &node) { return scores.value(node.id); },
        QString());
    stages.done("ranking");
    QList<Ranked> top;
    for (const Node &node : ranked.first(std::min<qsizetype>(10, ranked.size())))
        top.append({node.id, node.title, scores.value(node.id)});
    return top;
}

int writeRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(boardPayloads());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--write"))
        return writeRows(args[1]);
    const bool printStages = args.removeAll(QStringLiteral("--stages")) > 0;
    const bool byCopy = args.removeAll(QStringLiteral("--qt")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bench_board_load [--write] [--stages] [--qt] FILE\n");
        return 2;
    }
    Stages stages(printStages);
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QList<Ranked> top;
    if (byCopy) {
        const QByteArray text = file.readAll();
        stages.done("file read");
        top = loadByCopy(text, stages);
    } else {
        // Read where the page cache holds it: no fresh pages to fill and no copy, as a well-formed
        // page is read where it lies.
        const uchar *mapped = file.map(0, file.size());
        if (!mapped && file.size() > 0)
            return 1;
        stages.done("file mapped");
        top = loadByReference(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()),
                              stages);
    }
    for (const Ranked &r : top)
        std::printf("%9.2f  %-8s %s\n", r.score, qPrintable(r.id), qPrintable(r.title));
    stages.done("printed");
    return 0;
}
