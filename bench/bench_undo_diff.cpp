#include "board_fixture.h"
#include "history/undo_diff.h"

#include <QTest>

#include <memory>

// One undo after an edit: the backend rescored the board, so every record is a new value whose
// score, lane, percentile and path differ from the one the history holds, and one node's title
// differs. The write plan is what one Ctrl+Z computes.
class BenchUndoDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { _clock = pinBenchClock(); }
    void cleanupTestCase() { _clock.reset(); }

    void undoAfterReload_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("1k") << 1'000;
        QTest::newRow("10k") << 10'000;
    }
    void undoAfterReload()
    {
        QFETCH(int, size);
        const QList<Node> held = makeBoard(size);
        QList<Node> reloaded;
        reloaded.reserve(held.size());
        for (const Node &node : held) {
            Node rescored(node);
            rescored.dbScore = rescored.dbScore.value_or(0) + 1;
            rescored.dbLane = QStringLiteral("s");
            rescored.scorePercentile = 0.5;
            rescored.path = QStringLiteral("root/") + node.id;
            reloaded.append(rescored);
        }
        NodeChanges retitle;
        retitle.title = QStringLiteral("Renamed");
        reloaded[size / 2] = reloaded[size / 2].copyWith(retitle);
        const QList<const Node *> restored = addresses(held);
        const QList<const Node *> replaced = addresses(reloaded);
        QBENCHMARK
        {
            const UndoWritePlan plan = undo_diff::plan(restored, {}, replaced, {});
            QCOMPARE(plan.upsertNodes.size(), 1);
        }
    }

private:
    static QList<const Node *> addresses(const QList<Node> &nodes)
    {
        QList<const Node *> list;
        list.reserve(nodes.size());
        for (const Node &node : nodes)
            list.append(&node);
        return list;
    }

    std::unique_ptr<ScopedClock> _clock;
};

QTEST_GUILESS_MAIN(BenchUndoDiff)
#include "bench_undo_diff.moc"
