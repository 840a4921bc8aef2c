#include "catalogue/scored_boards.h"
#include "sql/row_journal.h"
#include "test_registry.h"

#include <QTest>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace wexo::server;

// The store's scored boards, shared by the serving threads: a workspace is scored once per
// write count and minute, however many threads ask at the same time. Beside each board the
// rows' texts, kept until a write touches their row, within a budget for all workspaces.
class TestScoredBoards : public QObject
{
    Q_OBJECT

private:
    // A board whose one node carries the given score, counting how often it was made.
    static ScoredBoards::Scorer scorer(std::atomic<int> &runs, double score)
    {
        return [&runs, score](const ScoredBoards::Board *, quint64) {
            ++runs;
            ScoredBoards::Board board;
            NodeScoreView::Scores scores;
            scores.score = score;
            board.byId.insert(QStringLiteral("n"), scores);
            return board;
        };
    }

    static KeptRowTexts::TextPtr text(const char *id)
    {
        auto made = std::make_shared<KeptRowTexts::Text>();
        made->id = QString::fromLatin1(id);
        made->json = QByteArray("{\"id\":\"") + id + "\"}";
        return made;
    }

private slots:
    void threadsAskingTogetherScoreOnce()
    {
        ScoredBoards boards;
        std::atomic<int> runs = 0;
        std::vector<std::thread> threads;
        std::vector<double> seen(8);
        for (size_t i = 0; i < seen.size(); ++i) {
            threads.emplace_back([&, i] {
                seen[i] = boards.board(QStringLiteral("ws"), 5, 100, scorer(runs, 1.0))
                              ->byId.value(QStringLiteral("n"))
                              .score;
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(runs.load(), 1);
        QCOMPARE(seen, std::vector<double>(8, 1.0));
    }

    void aWriteOrANewMinuteScoresAgain_data()
    {
        QTest::addColumn<quint64>("writes");
        QTest::addColumn<qint64>("minute");
        QTest::addColumn<double>("score");
        // The first board is scored at 5 writes in minute 100 with the score 1.
        QTest::newRow("same writes, same minute: kept") << quint64(5) << qint64(100) << 1.0;
        QTest::newRow("an older count: the later board serves") << quint64(4) << qint64(100) << 1.0;
        QTest::newRow("a later write") << quint64(6) << qint64(100) << 2.0;
        QTest::newRow("the next minute") << quint64(5) << qint64(101) << 2.0;
    }
    void aWriteOrANewMinuteScoresAgain()
    {
        QFETCH(quint64, writes);
        QFETCH(qint64, minute);
        QFETCH(double, score);
        ScoredBoards boards;
        std::atomic<int> runs = 0;
        boards.board(QStringLiteral("ws"), 5, 100, scorer(runs, 1.0));
        const auto board = boards.board(QStringLiteral("ws"), writes, minute, scorer(runs, 2.0));
        QCOMPARE(board->byId.value(QStringLiteral("n")).score, score);
        // Another workspace has a board of its own.
        QCOMPARE(boards.board(QStringLiteral("other"), 5, 100, scorer(runs, 3.0))
                     ->byId.value(QStringLiteral("n"))
                     .score,
                 3.0);
    }

    void theMinutesLastBoardIsHandedOn()
    {
        ScoredBoards boards;
        std::atomic<int> runs = 0;
        boards.board(QStringLiteral("ws"), 5, 100, scorer(runs, 1.0));
        bool handed = false;
        quint64 handedWrites = 99;
        const auto spy = [&](const ScoredBoards::Board *previous, quint64 writes) {
            handed = previous && previous->byId.contains(QStringLiteral("n"));
            handedWrites = writes;
            return ScoredBoards::Board();
        };
        boards.board(QStringLiteral("ws"), 6, 100, spy);
        QVERIFY(handed);
        QCOMPARE(handedWrites, quint64(5));
        // Scores change with the minute, so nothing of the last minute's board is kept.
        boards.board(QStringLiteral("ws"), 7, 101, spy);
        QVERIFY(!handed);
    }

    void aFailedScoringKeepsTheLastBoard()
    {
        ScoredBoards boards;
        std::atomic<int> runs = 0;
        boards.board(QStringLiteral("ws"), 1, 100, scorer(runs, 1.0));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            boards.board(QStringLiteral("ws"), 2, 100,
                         [](const ScoredBoards::Board *, quint64) -> ScoredBoards::Board {
                             throw std::runtime_error("store gone");
                         }));
        const auto board = boards.board(QStringLiteral("ws"), 1, 100, scorer(runs, 5.0));
        QCOMPARE(board->byId.value(QStringLiteral("n")).score, 1.0);
        QCOMPARE(runs.load(), 1);
    }

    void theLeastRecentlyUsedWorkspaceGoes()
    {
        ScoredBoards boards;
        std::atomic<int> runs = 0;
        for (qsizetype i = 0; i <= ScoredBoards::kHeld; ++i)
            boards.board(QString::number(i), 1, 100, scorer(runs, 1.0));
        // "0" was used longest ago; the others are still held.
        boards.board(QStringLiteral("1"), 1, 100, scorer(runs, 1.0));
        QCOMPARE(runs.load(), int(ScoredBoards::kHeld + 1));
        boards.board(QStringLiteral("0"), 1, 100, scorer(runs, 1.0));
        QCOMPARE(runs.load(), int(ScoredBoards::kHeld + 2));
    }

    void keptTextsGoWithTheWritesThatTouchTheirRows()
    {
        RowJournal journal;
        journal.watch("nodes");
        KeptRowTexts texts;
        constexpr qsizetype room = 1 << 20;
        texts.bringUpTo(3, journal);
        texts.keep({{1, text("a")}, {2, text("b")}}, 3, room);
        QVERIFY(texts.find(1) && texts.find(2));

        // Write 4 touched row 2 only.
        journal.record(4, {{0, 2}});
        texts.bringUpTo(4, journal);
        QVERIFY(texts.find(1));
        QVERIFY(!texts.find(2));
        // Read before write 4, a text may hold what that write replaced.
        texts.keep({{2, text("b")}}, 3, room);
        QVERIFY(!texts.find(2));
        // Kept only within the room given.
        const qsizetype one = KeptRowTexts::bytesOf(*text("b"));
        texts.keep({{2, text("b")}, {3, text("c")}}, 4, texts.bytes() + one);
        QVERIFY(texts.find(2));
        QVERIFY(!texts.find(3));
        QCOMPARE(texts.bytes(), 2 * one);

        // A journal that no longer reaches back to the texts' count drops them all.
        for (size_t i = 0; i <= RowJournal::kKept; ++i)
            journal.record(5 + quint64(i), {{0, qint64(1000 + i)}});
        texts.bringUpTo(5 + RowJournal::kKept, journal);
        QVERIFY(!texts.find(1));
        QCOMPARE(texts.bytes(), 0);
    }

    void textsMakeRoomFromTheLeastRecentlyUsedWorkspaces()
    {
        const qsizetype one = KeptRowTexts::bytesOf(*text("a"));
        ScoredBoards boards(3 * one);
        RowJournal journal;
        const auto keepOne = [&](const char *workspace) {
            const auto texts = boards.texts(QString::fromLatin1(workspace));
            texts->bringUpTo(1, journal);
            texts->keep({{1, text("a")}}, 1,
                        boards.roomForTexts(QString::fromLatin1(workspace), one));
            return texts;
        };
        const auto first = keepOne("first");
        const auto second = keepOne("second");
        const auto third = keepOne("third");
        QCOMPARE(first->bytes() + second->bytes() + third->bytes(), 3 * one);
        // "first" was used longest ago: its texts go, the others stay.
        const auto fourth = keepOne("fourth");
        QCOMPARE(first->bytes(), 0);
        QCOMPARE(second->bytes(), one);
        QCOMPARE(fourth->bytes(), one);
        // A budget of nothing keeps no texts at all.
        QVERIFY(!ScoredBoards(0).texts(QStringLiteral("ws")));
    }
};

WEXO_TEST_GUILESS_MAIN(TestScoredBoards)
#include "tst_scored_boards.moc"
