/*
 * Measures how long an export takes, from turning node records into ordered JSON to writing the
 * whole workspace as JSON, CSV or Markdown text. One workspace is built before the benchmarks and
 * shared by the three text formats, which only read it, so their figures exclude its construction.
 * The record benchmark makes its own nodes instead. The clock is pinned before the workspace is
 * built and stays so until the end, as comments and export headers take their time from it.
 */
#include "board_fixture.h"
#include "export/export_builders.h"
#include "export/export_records.h"
#include "records/edge.h"
#include "records/node_comment.h"
#include "records/project.h"

#include <QTest>

namespace {

// The board of the other benchmarks as one exported workspace: its 10,000 items, a comment on
// every fourth and a link from every fifth to its neighbour, in twenty projects.
ExportWorkspace exportedBoard()
{
    ExportWorkspace board;
    board.id = QStringLiteral("ws-1");
    board.name = QStringLiteral("Bench");
    board.color = QStringLiteral("#0284C7");
    board.folders = {QStringLiteral("General Notes"), QStringLiteral("Ideen")};
    for (int i = 0; i < 20; ++i) {
        board.projects.append(export_records::toOrderedJson(
            Project(QStringLiteral("proj-%1").arg(i), QStringLiteral("Project %1").arg(i))));
    }
    const QList<Node> nodes = makeBoard();
    board.items.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // A copy, because the project and body are set here and must be in place before the node
        // is serialised.
        Node node = nodes.at(i);
        // Deals the items out in turn: items 0, 20 and 40 all go to proj-0.
        node.projectId = QStringLiteral("proj-%1").arg(i % 20);
        node.body = QStringLiteral("Some **Markdown** body\nwith a second line");
        board.items.append(export_records::toOrderedJson(node));
        const QDateTime at = DomainClock::now();
        if (i % 4 == 0) {
            NodeComment comment(QStringLiteral("comm-%1").arg(i), board.id, node.id,
                                QStringLiteral("A comment on item %1").arg(i), at, at);
            comment.authorName = QStringLiteral("Anna");
            board.comments.append(export_records::toOrderedJson(comment));
        }
        // The second condition keeps the last item from linking past the end. Item 0 links to 1,
        // item 5 to 6, which gives 2,000 links for 10,000 items.
        if (i % 5 == 0 && i + 1 < nodes.size()) {
            board.links.append(export_records::toOrderedJson(
                Edge(node.id, nodes.at(i + 1).id, QStringLiteral("related"))));
        }
    }
    return board;
}

} // namespace

class BenchExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to come before the board, whose comments are stamped with the current domain time.
        _clock = pinBenchClock();
        _board = {exportedBoard()};
    }
    void cleanupTestCase() { _clock.reset(); }

    // The records into their ordered JSON forms, as the export store hands them over.
    void records10k()
    {
        // Made outside the measured block, so only the conversion is timed.
        const QList<Node> nodes = makeBoard();
        QBENCHMARK
        {
            QList<OrderedJson> items;
            items.reserve(nodes.size());
            for (const Node &node : nodes)
                items.append(export_records::toOrderedJson(node));
            QCOMPARE(items.size(), boardSize);
        }
    }

    void json10k()
    {
        QBENCHMARK
        {
            const QString text = export_builders::buildWexoExportJson(
                DomainClock::now(), QStringLiteral("account"), _board);
            QVERIFY(text.size() > boardSize);
        }
    }

    void csv10k()
    {
        QBENCHMARK
        {
            const QString text = export_builders::buildWexoExportCsv(_board);
            QVERIFY(text.size() > boardSize);
        }
    }

    void markdown10k()
    {
        QBENCHMARK
        {
            const QString text =
                export_builders::buildWexoExportMarkdown(DomainClock::now(), false, _board);
            QVERIFY(text.size() > boardSize);
        }
    }

private:
    std::unique_ptr<ScopedClock> _clock;
    QList<ExportWorkspace> _board;
};

// Runs the slots under a core application without a GUI. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(BenchExport)
#include "bench_export.moc"
