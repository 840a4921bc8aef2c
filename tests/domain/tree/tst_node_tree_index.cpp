/*
 * Checks an index over a list of nodes: descendants, estimate totals, goal progress, scores, lanes
 * and the ranking of roots. Board owns the nodes and hands their addresses to the index, so reads
 * return pointers into that list. The first tests compare single reads with fixed values. The
 * update tests turn a whole board into one text with everyRead and compare an index that was
 * changed step by step with one installed afresh from the same list. A pinned clock supplies day
 * and time, and init puts it back before each test.
 */
#include "node_ids.h"
#include "records/node.h"
#include "scoring_fixture.h"
#include "test_registry.h"
#include "tree/node_tree_index.h"

#include <QSet>
#include <QTest>

using scoring_fixture::day;
using scoring_fixture::task;

namespace {

// Like the three helpers after it, this takes its node by value and returns the changed copy, so
// calls nest: estimated(under(task("a"), "p"), 20) is task a below p with 20 minutes, and a node
// passed in by name stays as it was.
Node under(Node node, const char *parent)
{
    node.parentId = QString::fromLatin1(parent);
    return node;
}

Node withStatus(Node node, const char *status)
{
    node.status = QString::fromLatin1(status);
    return node;
}

Node estimated(Node node, qint64 minutes)
{
    node.estimateMin = minutes;
    return node;
}

Node linkedTo(Node node, const char *goal)
{
    node.goalId = QString::fromLatin1(goal);
    return node;
}

// Three stars, due three weeks ago and put off six times: a high score, but nothing critical.
Node busyTask()
{
    // In score terms the due date gives 95, its cap from 14 days on, the deferrals 20, their cap
    // from 5 on, and the stars 3 x 12 = 36: 151 before staleness.
    Node busy = task("busy");
    busy.stars = 3;
    busy.dueDate = day(-20);
    busy.deferCount = 6;
    return busy;
}

// Holds the nodes and an index over them, as the state does.
struct Board
{
    // The index works on addresses into nodes, so the list must be in its final place before
    // install and must not grow or detach afterwards. Either would move the nodes away from the
    // addresses the index holds.
    explicit Board(QList<Node> list)
        : nodes(std::move(list))
    {
        index.install(addressesOf(nodes));
    }
    // The id has to be on the board: for an unknown one findIn gives the end iterator, which must
    // not be dereferenced.
    const Node &node(const char *id) const { return *findIn(id); }
    QList<Node>::const_iterator findIn(const char *id) const
    {
        return std::find_if(nodes.cbegin(), nodes.cend(),
                            [&](const Node &n) { return n.id == QLatin1String(id); });
    }
    // Declared before the index, so it is built first and destroyed last, and the addresses stay
    // valid as long as the index exists.
    QList<Node> nodes;
    NodeTreeIndex index;
};

// Two trees, a goal with a linked task, and a busy root: every cache has something to hold.
QList<Node> warmBoard()
{
    // With three days left c is not critical yet, so an update row can turn it critical later. The
    // other tree is a chain: p totals 5 + 20 + 10 = 35 minutes through a down to b.
    Node soon = under(task("c"), "q");
    soon.deadline = day(3);
    return {estimated(task("p"), 5),
            estimated(under(task("a"), "p"), 20),
            estimated(under(task("b"), "a"), 10),
            task("q"),
            soon,
            busyTask(),
            task("g", "goal"),
            linkedTo(task("t"), "g")};
}

// Every read the board makes, as one text, so two indexes can be compared whole.
QString everyRead(NodeTreeIndex &index)
{
    // Reading an index this way also fills its caches, which is why some tests call it and drop
    // the result. Nodes appear by id and not by address, so indexes over different copies of the
    // same records give equal texts. The order of nodes() is part of the text too.
    QStringList out;
    for (const Node *node : index.nodes()) {
        const ContainerScoreRefs score = index.containerScore(*node);
        const GoalProgress progress = index.goalProgress(*node);
        // A node without a next step shows "-". The values go in through chained arg calls, so a
        // title used in these tests must not hold a marker such as %5: a later arg would fill it.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 [%7] %8/%9")
                   .arg(node->id)
                   .arg(score.score)
                   .arg(score.critical)
                   .arg(score.nextStep ? score.nextStep->title : QStringLiteral("-"))
                   .arg(score.lane)
                   .arg(index.totalEstimateMinutes(*node))
                   .arg(idsOf(score.openChildren).join(QLatin1Char(',')))
                   .arg(progress.doneSubtasks)
                   .arg(progress.totalSubtasks);
    }
    out << idsOf(index.rankedRoots({})).join(QLatin1Char(','));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// One clock is pinned for the life of the test object. Tests may move it, since init sets it again
// before the next one starts.
class TestNodeTreeIndex : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedClock> _clock = scoring_fixture::pinClock();

private slots:
    // Qt Test runs this before each test function and each data row, so a clock moved to the next
    // day by one test does not reach another.
    void init() { _clock->setNow(day(0, QTime(10, 0))); }

    void parentLoopsAndMissingParentsStayFinite()
    {
        // A and B are each other's parent; G's parent is not on the board.
        Board board({estimated(under(task("A"), "B"), 10), estimated(under(task("B"), "A"), 20),
                     task("R"), under(task("C"), "R"), under(task("G"), "missing")});
        NodeTreeIndex &index = board.index;
        // The loop is cut at A, which the board shows as a root with B below it.
        QCOMPARE(idsOf(index.descendants("A")), (QStringList{"B"}));
        // A counts its own 10 and B's 20. B, read by itself below, gives only 20, because the cut
        // at A keeps the walk from going round and adding A again.
        QCOMPARE(index.totalEstimateMinutes(board.node("A")), 30);
        QCOMPARE(index.totalEstimateMinutes(board.node("B")), 20);
        // Sorted because only the set of roots matters here, not their rank. G is absent from it:
        // a node with an unknown parent is not a root, yet the lookup by that parent's id further
        // down still finds it.
        QStringList ranked = idsOf(index.rankedRoots({}));
        ranked.sort();
        QCOMPARE(ranked, (QStringList{"A", "R"}));
        QCOMPARE(idsOf(index.descendants("R")), QStringList{"C"});
        QCOMPARE(idsOf(index.children().children("missing")), QStringList{"G"});
        QVERIFY(index.containerScore(board.node("A")).nextStep != nullptr);
    }

    void childNodesOfGoalsAndOthers()
    {
        Node goal = task("goal", "goal");
        Node early = under(task("early"), "p");
        Node late = under(task("late"), "p");
        Node first = under(task("first"), "p");
        // A shared sort order leaves the creation time to decide, so early (two days old) precedes
        // late (one day old), and first leads with 0.5. The board lists them as late, early,
        // first, so plain list order would fail.
        early.sortOrder = late.sortOrder = 1;
        early.createdAt = day(-2);
        late.createdAt = day(-1);
        first.sortOrder = 0.5;
        Board board({task("p"), late, early, first, under(task("sub"), "goal"), goal,
                     linkedTo(task("linked"), "goal"), linkedTo(task("stray"), "gone")});
        QCOMPARE(idsOf(board.index.childNodes("p")), (QStringList{"first", "early", "late"}));
        // For a goal the children are the tasks linked to it through goalId. The node "sub", which
        // has the goal as its parent, is left out.
        QCOMPARE(idsOf(board.index.childNodes("goal")), QStringList{"linked"});
        // Links are grouped by the goal id they name, whether or not that goal is on the board.
        QCOMPARE(idsOf(board.index.goalChildren().value("gone")), QStringList{"stray"});
        QVERIFY(board.index.childNodes("nobody").isEmpty());
    }

    void totalsCountOpenTaskDescendants()
    {
        // The note's own 15 counts, then a with 20 and b with 10, which makes 45. The done task's
        // 60 and the 30 of the note below are left out; counting either would give 105 or 75.
        Board board({estimated(task("note", "note"), 15), estimated(under(task("a"), "note"), 20),
                     estimated(under(task("b"), "a"), 10),
                     estimated(withStatus(under(task("c"), "note"), "done"), 60),
                     estimated(under(task("idea", "note"), "note"), 30)});
        QCOMPARE(board.index.totalEstimateMinutes(board.node("note")), 45);
    }

    void criticalRootsRankAboveHigherScores()
    {
        // A deadline today is worth 100 points, less than the busy task's total, so an order by
        // score alone would put busy first.
        Node critical = task("critical");
        critical.deadline = day(0);
        Board board({busyTask(), critical});
        const ContainerScoreRefs c = board.index.containerScore(board.node("critical"));
        const ContainerScoreRefs b = board.index.containerScore(board.node("busy"));
        QVERIFY(c.critical && !b.critical);
        QVERIFY2(c.score < b.score, qPrintable(QStringLiteral("%1 %2").arg(c.score).arg(b.score)));
        QCOMPARE(idsOf(board.index.rankedRoots({})), (QStringList{"critical", "busy"}));
    }

    // The clock moves within the same day here, so the recomputing on a new day that the next test
    // covers plays no part.
    void filtersRerankWithoutRescoring()
    {
        // Due at 01:00 tomorrow: critical once two hours or less are left.
        Node soon = task("soon");
        soon.deadline = day(1, QTime(1, 0));
        soon.deadlineTime = QStringLiteral("01:00");
        Board board({soon, task("other")});
        QVERIFY(!board.index.containerScore(board.node("soon")).critical);
        const quint64 generation = board.index.rankingGeneration();
        // Now 90 minutes are left, so scoring the node again would find it critical. That makes a
        // kept score visible: it still says not critical after the ranking is dropped.
        _clock->setNow(day(0, QTime(23, 30)));
        board.index.invalidateRanking();
        QVERIFY(board.index.rankingGeneration() > generation);
        QCOMPARE(idsOf(board.index.rankedRoots({.search = QStringLiteral("oth")})),
                 QStringList{"other"});
        QVERIFY(!board.index.containerScore(board.node("soon")).critical);
        // Installing the same list again is enough to discard the scores, even though no node
        // changed.
        board.index.install(board.index.nodes());
        QVERIFY(board.index.containerScore(board.node("soon")).critical);
    }

    void firstReadOnANewDayRecomputes()
    {
        Node tomorrow = task("tomorrow");
        tomorrow.deadline = day(1);
        Node goal = task("goal", "goal");
        goal.goalStart = day(-10);
        goal.goalEnd = day(1);
        Board board({tomorrow, busyTask(), goal});
        QVERIFY(!board.index.containerScore(board.node("tomorrow")).critical);
        QCOMPARE(idsOf(board.index.rankedRoots({})).first(), QStringLiteral("busy"));
        QCOMPARE(board.index.goalProgress(board.node("goal")).daysLeft, 1);
        // One minute past midnight, with no install or invalidateRanking in between: the reads
        // themselves have to notice the new day. The deadline that was tomorrow is now today, so
        // the node turns critical and passes busy, and the goal's days left go from 1 to 0.
        _clock->setNow(day(1, QTime(0, 1)));
        QVERIFY(board.index.containerScore(board.node("tomorrow")).critical);
        QCOMPARE(idsOf(board.index.rankedRoots({})).first(), QStringLiteral("tomorrow"));
        QCOMPARE(board.index.goalProgress(board.node("goal")).daysLeft, 0);
    }

    // The board lays out by lanes alone: held nodes (a container's lane follows its next
    // step's estimate) and a node the index does not hold read as containerScore gives them.
    void lanesReadAsTheScores()
    {
        QList<Node> nodes = warmBoard();
        // Estimates of 600 and 240 minutes lie above the 90 where the longest lane begins, while
        // the small ones stay in the shortest, so the lanes differ.
        nodes.append(estimated(task("long"), 600));
        Board board(nodes);
        // Kept outside the board on purpose. Its address is asked for along with the held ones,
        // and the answer must come at the same position as the question.
        const Node absent = estimated(task("absent"), 240);
        QList<const Node *> asked = addressesOf(board.nodes);
        asked.append(&absent);
        const QStringList lanes = board.index.lanes(asked);
        QCOMPARE(lanes.size(), asked.size());
        for (qsizetype i = 0; i < asked.size(); ++i)
            QCOMPARE(lanes.at(i), board.index.containerScore(*asked.at(i)).lane);
        // Guards the loop above: if both reads gave one constant lane, the comparisons would pass
        // without proving anything.
        QVERIFY(QSet<QString>(lanes.cbegin(), lanes.cend()).size() > 1);
    }

    void goalSubtasks_data()
    {
        QTest::addColumn<QList<Node>>("nodes");
        QTest::addColumn<QStringList>("counted");
        QTest::addColumn<qint64>("done");
        const Node goal = task("g", "goal");
        // "own" has the goal as its parent but no link, so it does not count. b is done and still
        // belongs to the total: 3 subtasks, 1 done.
        QTest::newRow("linked task and its subnodes")
            << QList<Node>{goal, linkedTo(task("t"), "g"), under(task("a"), "t"),
                           withStatus(under(task("b"), "t"), "done"), under(task("own"), "g")}
            << QStringList{"t", "a", "b"} << qint64(1);
        QTest::newRow("a task reached twice counts once")
            << QList<Node>{goal, linkedTo(task("t"), "g"), linkedTo(under(task("a"), "t"), "g")}
            << QStringList{"t", "a"} << qint64(0);
        // The notes n and m are walked through but not counted, which leaves a alone.
        QTest::newRow("a linked note leads to its tasks")
            << QList<Node>{goal, linkedTo(task("n", "note"), "g"), under(task("a"), "n"),
                           under(task("m", "note"), "n")}
            << QStringList{"a"} << qint64(0);
        QTest::newRow("no subtasks") << QList<Node>{goal} << QStringList{} << qint64(0);
    }

    void goalSubtasks()
    {
        QFETCH(QList<Node>, nodes);
        QFETCH(QStringList, counted);
        QFETCH(qint64, done);
        Board board(nodes);
        // The order is compared as well: a linked task comes before the nodes below it.
        QCOMPARE(idsOf(board.index.subtaskDescendants("g")), counted);
        const GoalProgress progress = board.index.goalProgress(board.node("g"));
        QCOMPARE(progress.totalSubtasks, counted.size());
        QCOMPARE(progress.doneSubtasks, done);
    }

    // Each row replaces one record of the warm board and keeps its id, since the test finds the
    // place to swap by id. A row must also change at least one read, or the test's check that
    // before and after differ fails.
    void updateReadsLikeAFreshInstall_data()
    {
        QTest::addColumn<Node>("replacement");
        const QList<Node> board = warmBoard();
        // Returns a copy, so changing the result leaves the board list as it was for the rows that
        // follow.
        const auto from = [&](const char *id) {
            return *std::find_if(board.cbegin(), board.cend(),
                                 [&](const Node &n) { return n.id == QLatin1String(id); });
        };
        // Going from 10 to 90 minutes reaches up two levels: p's total rises from 35 to 115.
        Node leaf = from("b");
        leaf.title = QStringLiteral("renamed leaf");
        leaf.estimateMin = 90;
        QTest::newRow("a leaf's title and estimate") << leaf;
        QTest::newRow("a leaf done") << withStatus(from("b"), "done");
        Node due = from("c");
        due.deadline = day(0);
        QTest::newRow("a child turns critical") << due;
        QTest::newRow("a linked task done") << withStatus(from("t"), "done");
        QTest::newRow("a root's stars") << [&] {
            Node busy = from("busy");
            busy.stars = 0;
            return busy;
        }();
        QTest::newRow("moved under another parent") << under(from("c"), "p");
        // a stays below p and gains a goal link, so the goal now counts t, a and b.
        QTest::newRow("linked to the goal") << linkedTo(from("a"), "g");
    }

    void updateReadsLikeAFreshInstall()
    {
        // The index's caches are warm; one record is replaced, every other one stays where it is
        // held, as after an edit or an undo step. A copy made for the new list reads the same,
        // and the index it was made from still reads its own list (an undo puts that back).
        QFETCH(Node, replacement);
        Board board(warmBoard());
        const QString before = everyRead(board.index);
        QList<const Node *> next = board.index.nodes();
        // The loop swaps addresses in a copy of the list, so the board's index is untouched. The
        // replacement is declared before the indexes that take its address and so outlives them.
        for (const Node *&held : next)
            if (held->id == replacement.id)
                held = &replacement;
        NodeTreeIndex fresh;
        fresh.install(next);
        const QString after = everyRead(fresh);
        // Without a visible difference, an update that did nothing would pass the comparisons
        // below.
        QVERIFY(after != before);
        const std::unique_ptr<NodeTreeIndex> copy = board.index.updatedCopy(next);
        QCOMPARE(everyRead(*copy), after);
        QCOMPARE(everyRead(board.index), before);
        // Comes last because it changes the board's index in place; the check just above still
        // needs the old reads.
        board.index.update(next);
        QCOMPARE(everyRead(board.index), after);
    }

    void stepCopiesOfStepCopiesReadLikeFreshInstalls()
    {
        // Undo steps one after another: each copy shares the scores of the index before it,
        // and every index in the chain still reads its own list, also once those between go.
        Board board(warmBoard());
        const QString first = everyRead(board.index);
        Node renamed = board.node("b");
        renamed.estimateMin = 90;
        Node done = withStatus(board.node("c"), "done");
        QList<const Node *> second = board.index.nodes();
        QList<const Node *> third = second;
        // The second list gets the new estimate only; the third gets both changes, so each step
        // differs from the one before by a single record.
        for (qsizetype i = 0; i < second.size(); ++i) {
            if (second.at(i)->id == renamed.id)
                second[i] = third[i] = &renamed;
            if (second.at(i)->id == done.id)
                third[i] = &done;
        }
        std::unique_ptr<NodeTreeIndex> secondIndex = board.index.updatedCopy(second);
        // Fills the second index, so the third is made from one with warm caches.
        everyRead(*secondIndex);
        const std::unique_ptr<NodeTreeIndex> thirdIndex = secondIndex->updatedCopy(third);
        NodeTreeIndex fresh;
        fresh.install(third);
        QCOMPARE(everyRead(*thirdIndex), everyRead(fresh));
        fresh.install(second);
        QCOMPARE(everyRead(*secondIndex), everyRead(fresh));
        // The middle index is dropped first, then the board's own index must still read its first
        // list.
        secondIndex.reset();
        QCOMPARE(everyRead(board.index), first);
        // Jumps over the second step, so two records change in one update.
        board.index.update(third);
        fresh.install(third);
        QCOMPARE(everyRead(board.index), everyRead(fresh));
    }

    void updateWithNewNodesReadsLikeAFreshInstall_data()
    {
        QTest::addColumn<QList<Node>>("added");
        // The answer expected from patches. The reads after update must match a fresh install
        // whether it is true or false.
        QTest::addColumn<bool>("patched");
        QTest::newRow("a child under a held parent") << QList<Node>{under(task("n1"), "p")} << true;
        QTest::newRow("a root") << QList<Node>{task("n1")} << true;
        QTest::newRow("a task linked to the goal")
            << QList<Node>{linkedTo(task("n1"), "g")} << true;
        // A child may stand before its parent in the list, as long as the chain leads to a held
        // node: n2 to n1 to p.
        QTest::newRow("a new node's child before it")
            << QList<Node>{under(task("n2"), "n1"), under(task("n1"), "p")} << true;
        // These two only point at each other and never reach a root or a held node.
        QTest::newRow("a loop of new nodes")
            << QList<Node>{under(task("n2"), "n1"), under(task("n1"), "n2")} << false;
    }

    void updateWithNewNodesReadsLikeAFreshInstall()
    {
        // A completion's reload adds the next occurrence and its work after the held nodes.
        QFETCH(QList<Node>, added);
        QFETCH(bool, patched);
        Board board(warmBoard());
        everyRead(board.index);
        QList<const Node *> next = board.index.nodes();
        // The index gets addresses into the added list, and as_const keeps the loop from detaching
        // it.
        for (const Node &node : std::as_const(added))
            next.append(&node);
        NodeTreeIndex fresh;
        fresh.install(next);
        // Asked before update, while the index still holds the old list to compare with.
        QCOMPARE(board.index.patches(next), patched);
        board.index.update(next);
        QCOMPARE(everyRead(board.index), everyRead(fresh));
    }

    void aLeafDeepInAChainReadsLikeAFreshInstall()
    {
        // Its ancestors are scored again one by one until that walked as many nodes as the
        // board holds, the rest in a pass over the board: both kinds must agree.
        QList<Node> chain{estimated(task("c0"), 5)};
        // Each link hangs below the one before it, so c0 totals 5 + 5 x (1 + ... + 11) = 335
        // minutes.
        for (int i = 1; i < 12; ++i) {
            Node link = estimated(task(QStringLiteral("c%1").arg(i)), 5 * i);
            link.parentId = chain.last().id;
            chain.append(link);
        }
        chain.append(busyTask());
        Board board(chain);
        everyRead(board.index);
        Node leaf = chain.at(11);
        // A critical leaf at the bottom concerns its 11 ancestors. Their subtrees hold 2 to 12
        // nodes on a board of 13.
        leaf.deadline = day(0);
        QList<const Node *> next = board.index.nodes();
        next[11] = &leaf;
        NodeTreeIndex fresh;
        fresh.install(next);
        QVERIFY(board.index.patches(next));
        board.index.update(next);
        QCOMPARE(everyRead(board.index), everyRead(fresh));
    }

    void goalLinkLookups()
    {
        Board board({task("g", "goal"), linkedTo(task("top"), "g"), under(task("mid"), "top"),
                     linkedTo(under(task("leaf"), "mid"), "g"), linkedTo(task("own"), "g"),
                     linkedTo(task("dangling"), "deleted"), under(task("x"), "y"),
                     under(task("y"), "x")});
        // The node's own link is skipped and so is the unlinked mid; the search goes on up to top.
        QCOMPARE(board.index.goalLinkedAncestorOf(board.node("leaf"))->id, QStringLiteral("top"));
        // A link of its own is not an ancestor's link, so a root gives null. For x and y, each the
        // other's parent, the climb has to end with null as well.
        QVERIFY(!board.index.goalLinkedAncestorOf(board.node("own")));
        QVERIFY(!board.index.goalLinkedAncestorOf(board.node("x")));
        QCOMPARE(board.index.linkedGoalOf(board.node("own"))->id, QStringLiteral("g"));
        // The link names a goal that is not on the board, so there is no node to return, although
        // the task stays listed under that goal id.
        QVERIFY(!board.index.linkedGoalOf(board.node("dangling")));
        QCOMPARE(idsOf(board.index.goalChildren().value("deleted")), QStringList{"dangling"});
        QVERIFY(!board.index.findNodeById(QString()));
        QVERIFY(!board.index.findNodeById(std::nullopt));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeTreeIndex)
#include "tst_node_tree_index.moc"
