/*
 * Pins down how the scoring functions choose a container's next step, its score, estimates and
 * lane, and how root nodes are filtered and ranked. The container tests pass
 * computeContainerScoreInfo the direct children, the container and the open nodes at every depth
 * below it, then read the choice from the returned info. Expected scores are fixed numbers for
 * dates relative to the current day, so init pins the clock before each test and cleanup releases
 * it. isCandidateMoreUrgent is also tested by itself with scores handed in, and the root filters
 * are checked both directly and through rankRootNodes.
 */
#include "node_ids.h"
#include "scoring_fixture.h"
#include "test_registry.h"
#include "urgency/scoring.h"

#include <QHash>
#include <QTest>

using namespace scoring_fixture;

namespace {

// Only the parent's id is copied. A deadline or due date that a child is scored with but does not
// carry comes from the scoring code, so the container may be changed after its children are built.
Node childOf(const Node &parent, const QString &id, const QString &kind = QStringLiteral("task"))
{
    Node node = task(id, kind);
    node.parentId = parent.id;
    return node;
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and, in data-driven ones, before each row, so
    // no test sees the clock object of an earlier one.
    void init() { _clock = pinClock(); }
    // Destroys the clock before the next init. Assigning over it instead would build the new clock
    // while the old one still exists, since the right-hand side is evaluated first.
    void cleanup() { _clock.reset(); }

    void leafIsItsOwnNextStep()
    {
        Node leaf = task(QStringLiteral("leaf"));
        leaf.dueDate = day(0);
        leaf.estimateMin = 30;
        // Without children the container itself is the only candidate, so fromSubtask stays false
        // and its own estimate serves as both next-step and total estimate.
        auto info = scoring::computeContainerScoreInfo({}, leaf, {});
        QCOMPARE(info.nextStep.id, leaf.id);
        QVERIFY(!info.fromSubtask);
        QVERIFY(info.openChildren.isEmpty());
        QCOMPARE(info.score, 55.0);
        QCOMPARE(info.breakdown.daysToDue, std::optional<qint64>(0));
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(30));
        QCOMPARE(info.totalEstimate, qint64(30));
        QCOMPARE(info.lane, QStringLiteral("s"));

        // Without an own estimate the read view's next-step estimate stands.
        leaf.estimateMin.reset();
        leaf.nextStepEstimate = 50;
        // The fallback of 50 sets the lane but not the total: lane m comes from the next-step
        // estimate, while totalEstimate stays 0 because the leaf has no estimate of its own.
        info = scoring::computeContainerScoreInfo({}, leaf, {});
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(50));
        QCOMPARE(info.totalEstimate, qint64(0));
        QCOMPARE(info.lane, QStringLiteral("m"));
    }

    // A subtask that only inherits the container's urgency is preferred to the container.
    void childInheritingTheDeadlineIsTheNextStep()
    {
        Node container = task(QStringLiteral("c"));
        container.deadline = day(0);
        const Node child = childOf(container, QStringLiteral("a"));
        // The child has no deadline of its own: the 0 days to deadline in its breakdown is the
        // container's value, and container and child tie at 100.
        const auto info = scoring::computeContainerScoreInfo({child}, container, {child});
        QCOMPARE(info.nextStep.id, child.id);
        QVERIFY(info.fromSubtask);
        QVERIFY(info.critical);
        QCOMPARE(info.score, 100.0);
        QCOMPARE(info.breakdown.daysToDeadline, std::optional<qint64>(0));
        QCOMPARE(idsOf(info.openChildren), QStringList{"a"});
    }

    // Every depth is scored with the root container's values; a held intermediate container
    // hands neither its hold nor anything else down.
    void nextStepThroughNestedContainers()
    {
        Node root = task(QStringLiteral("root"));
        root.deadline = day(3);
        Node a = childOf(root, QStringLiteral("a"));
        // Were a's values handed down, b and d would be held, or critical with 0 days to the
        // deadline; the root's day(3) must reach them instead.
        a.hold = true;
        a.deadline = day(0);
        // Held work still counts towards the total, so this 10 is part of the 80 expected below.
        a.estimateMin = 10;
        Node c = childOf(root, QStringLiteral("c"), QStringLiteral("goal"));
        c.estimateMin = 20;
        Node done = childOf(root, QStringLiteral("done"));
        done.status = QStringLiteral("done");
        Node b = childOf(a, QStringLiteral("b"));
        b.estimateMin = 30;
        Node d = childOf(b, QStringLiteral("d"));
        d.stars = 2;
        d.estimateMin = 40;

        const auto info = scoring::computeContainerScoreInfo({a, c, done}, root, {a, c, b, d});
        QCOMPARE(info.nextStep.id, QStringLiteral("d"));
        QVERIFY(info.fromSubtask);
        QVERIFY(!info.critical);
        // 61.4125 comes from the root's deadline in three days and 24 from d's own two stars.
        // QCOMPARE compares doubles with a tolerance, so the sum need not match to the last bit.
        QCOMPARE(info.score, 61.4125 + 24.0);
        QVERIFY(!info.breakdown.held);
        QCOMPARE(info.breakdown.daysToDeadline, std::optional<qint64>(3));
        QCOMPARE(info.breakdown.effectiveStars, qint64(2));
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(40));
        QCOMPARE(info.lane, QStringLiteral("s"));
        // The goal's estimate is not task work.
        QCOMPARE(info.totalEstimate, qint64(10 + 30 + 40));
        QCOMPARE(idsOf(info.openChildren), (QStringList{"a", "c"}));

        // Without d, b and c tie with the root's own score; the later candidate wins the tie.
        const auto tie = scoring::computeContainerScoreInfo({a, c, done}, root, {a, c, b});
        // The open descendants are passed as a, c, b, so b is the last of the tied nodes although
        // it lies deeper than c.
        QCOMPARE(tie.nextStep.id, QStringLiteral("b"));
        QCOMPARE(tie.score, 61.4125);
    }

    void ties_data()
    {
        // In both day columns 99 stands for no date; it is never passed to day().
        QTest::addColumn<int>("firstDeadlineDays");
        QTest::addColumn<int>("firstDueDays");
        QTest::addColumn<QString>("chosen");
        // Container without dates: both children score 0 and the later one wins.
        QTest::newRow("neither critical nor overripe") << 99 << 99 << "second";
        // Container due 8 days ago: both score 79; an overripe pick of its own keeps the tie.
        QTest::newRow("earlier overripe on its own") << 99 << -8 << "first";
    }
    void ties()
    {
        QFETCH(int, firstDeadlineDays);
        QFETCH(int, firstDueDays);
        QFETCH(QString, chosen);
        Node container = task(QStringLiteral("container"));
        // The first child's due date goes on the container too, so that second inherits it. With
        // -8 both reach 79 and only first has a due date of its own; by position alone the later
        // second would win.
        if (firstDueDays != 99)
            container.dueDate = day(firstDueDays);
        Node first = childOf(container, QStringLiteral("first"));
        if (firstDeadlineDays != 99)
            first.deadline = day(firstDeadlineDays);
        if (firstDueDays != 99)
            first.dueDate = day(firstDueDays);
        const Node second = childOf(container, QStringLiteral("second"));
        const auto info =
            scoring::computeContainerScoreInfo({first, second}, container, {first, second});
        QCOMPARE(info.nextStep.id, chosen);
    }

    // An own critical deadline keeps the pick against a child that only inherits criticality.
    void ownCriticalDeadlineWinsTie()
    {
        Node container = task(QStringLiteral("container"));
        container.deadline = day(0);
        Node first = childOf(container, QStringLiteral("first"));
        first.deadline = day(0);
        // second has no deadline but is scored with the container's, so both reach 100. By
        // position alone second would win as the later one.
        const Node second = childOf(container, QStringLiteral("second"));
        const auto info =
            scoring::computeContainerScoreInfo({first, second}, container, {first, second});
        QCOMPARE(info.nextStep.id, QStringLiteral("first"));
        QVERIFY(info.critical);
    }

    void criticalClassComesFirst()
    {
        Node container = task(QStringLiteral("container"));
        // Overdue but held: never critical, and scores a twentieth.
        Node held = childOf(container, QStringLiteral("held"));
        held.deadline = day(-5);
        held.hold = true;
        // Late, stale and deferred: 125 without being critical.
        const auto pressing = [&](const QString &id) {
            Node node = childOf(container, id);
            node.dueDate = day(-14);
            node.deferCount = 6;
            node.touchedAt = DomainClock::now().addDays(-35);
            return node;
        };
        Node critical = childOf(container, QStringLiteral("critical"));
        critical.deadline = day(0);
        // critical stands between two nodes that outscore it, 125 to 100, so neither position nor
        // score can explain the pick.
        const QList<Node> all{held, pressing("before"), critical, pressing("after")};

        const auto info = scoring::computeContainerScoreInfo(all, container, all);
        QCOMPARE(info.nextStep.id, QStringLiteral("critical"));
        QVERIFY(info.critical);
        QCOMPARE(info.score, 100.0);

        // held would score 125 without the hold; 125 / 20 = 6.25 still beats the 0 of a container
        // without dates, so it becomes the next step.
        const auto withoutCritical = scoring::computeContainerScoreInfo({held}, container, {held});
        QCOMPARE(withoutCritical.nextStep.id, QStringLiteral("held"));
        QVERIFY(!withoutCritical.critical);
        QVERIFY(withoutCritical.breakdown.held);
        QCOMPARE(withoutCritical.score, 6.25);
    }

    // Inactive nodes (-1000) never win a tie, so a note container yields to any task below it.
    void noteContainer()
    {
        const Node note = task(QStringLiteral("note"), QStringLiteral("note"));
        const Node n1 = childOf(note, QStringLiteral("n1"), QStringLiteral("note"));
        const Node t1 = childOf(note, QStringLiteral("t1"));
        const Node n2 = childOf(note, QStringLiteral("n2"), QStringLiteral("note"));
        // t1 scores 0 and sits between two notes at -1000, so it has to replace what comes before
        // it and survive what comes after.
        auto info = scoring::computeContainerScoreInfo({n1, t1, n2}, note, {n1, t1, n2});
        QCOMPARE(info.nextStep.id, QStringLiteral("t1"));
        QCOMPARE(info.score, 0.0);

        // All three nodes score -1000 now. Equal scores would normally favour the later candidate,
        // but here the container has to remain its own next step.
        info = scoring::computeContainerScoreInfo({n1, n2}, note, {n1, n2});
        QCOMPARE(info.nextStep.id, QStringLiteral("note"));
        QCOMPARE(info.score, -1000.0);
        QVERIFY(info.breakdown.inactive);
    }

    // The estimate is looked up in steps: the chosen node, the first open task or else the first
    // open child, the best-scored task that has one, and last the container's nextStepEstimate.
    // The lane is then taken from the result unless laneOverride is set.
    void nextStepEstimate()
    {
        Node container = task(QStringLiteral("container"));
        // The first open task falls back to the first open child of any kind.
        Node note = childOf(container, QStringLiteral("note"), QStringLiteral("note"));
        note.estimateMin = 15;
        // The container scores 0 and its note child -1000, so the container is chosen, yet its
        // missing estimate is filled with the note's 15. The note adds nothing to the total.
        auto info = scoring::computeContainerScoreInfo({note}, container, {note});
        QCOMPARE(info.nextStep.id, QStringLiteral("container"));
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(15));
        QCOMPARE(info.totalEstimate, qint64(0));
        QCOMPARE(info.lane, QStringLiteral("xs"));

        // Chosen step and first task without estimates: the best-scored task with one.
        Node top = childOf(container, QStringLiteral("top"));
        // Two stars outscore one, so top is the chosen step. It is also the first open task, so
        // neither of the first two lookups finds an estimate.
        top.stars = 2;
        Node small = childOf(container, QStringLiteral("small"));
        small.estimateMin = 25;
        Node starred = childOf(container, QStringLiteral("starred"));
        starred.stars = 1;
        starred.estimateMin = 50;
        // Same score as `starred` but later: the first one wins.
        Node starredLater = childOf(container, QStringLiteral("starredLater"));
        starredLater.stars = 1;
        starredLater.estimateMin = 80;
        Node bigNote = childOf(container, QStringLiteral("bigNote"), QStringLiteral("note"));
        bigNote.estimateMin = 200;
        const QList<Node> kids{top, small, starred, starredLater, bigNote};
        // small comes before starred and has an estimate, but its lower score rules out 25.
        // bigNote's 200 is left out of both the next-step estimate and the total of 155.
        info = scoring::computeContainerScoreInfo(kids, container, kids);
        QCOMPARE(info.nextStep.id, QStringLiteral("top"));
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(50));
        QCOMPARE(info.totalEstimate, qint64(25 + 50 + 80));
        QCOMPARE(info.lane, QStringLiteral("m"));

        // Nothing anywhere: the read view's value, else none; the override still decides.
        const Node bare = childOf(container, QStringLiteral("bare"));
        info = scoring::computeContainerScoreInfo({bare}, container, {bare});
        // A missing estimate is reported as an unset optional, not as 0, and still gets lane xs.
        QVERIFY(!info.nextStepEstimate);
        QCOMPARE(info.lane, QStringLiteral("xs"));
        container.nextStepEstimate = 7;
        // The override wins over the estimate: 7 is below the 15 that gave xs above, yet the lane
        // is l.
        container.laneOverride = QStringLiteral("l");
        info = scoring::computeContainerScoreInfo({bare}, container, {bare});
        QCOMPARE(info.nextStepEstimate, std::optional<qint64>(7));
        QCOMPARE(info.lane, QStringLiteral("l"));
    }

    // Covers the order of the classes, critical before overripe before plain, with each row set
    // against a current node that scores 50. The score decides only between nodes of the same
    // class, where an equal score is enough to replace.
    void candidateMoreUrgent_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<double>("candidateScore");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("critical over plain") << "critical"
                                             << "plain" << 1.0 << true;
        QTest::newRow("plain under critical") << "plain"
                                              << "critical" << 99.0 << false;
        QTest::newRow("both critical, equal") << "critical"
                                              << "critical" << 50.0 << true;
        QTest::newRow("both critical, lower") << "critical"
                                              << "critical" << 49.0 << false;
        QTest::newRow("critical over overripe") << "critical"
                                                << "overripe" << 1.0 << true;
        QTest::newRow("overripe over plain") << "overripe"
                                             << "plain" << 1.0 << true;
        QTest::newRow("plain under overripe") << "plain"
                                              << "overripe" << 99.0 << false;
        QTest::newRow("both plain, equal") << "plain"
                                           << "plain" << 50.0 << true;
        QTest::newRow("both plain, lower") << "plain"
                                           << "plain" << 49.0 << false;
        QTest::newRow("both overripe, higher") << "overripe"
                                               << "overripe" << 51.0 << true;
    }
    void candidateMoreUrgent()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, current);
        QFETCH(double, candidateScore);
        QFETCH(bool, replaces);
        // Both scores are passed in separately, so a row can give a plain node 99 or a critical
        // one 1. Three deferrals are enough for overripe, as a due date eight days past is in
        // ties.
        const auto make = [](const QString &what) {
            Node node = task(what);
            if (what == QLatin1String("critical"))
                node.deadline = day(0);
            else if (what == QLatin1String("overripe"))
                node.deferCount = 3;
            return node;
        };
        // The current node's score, 50, comes before the candidate's, the reverse of the order of
        // the two nodes.
        QCOMPARE(
            scoring::isCandidateMoreUrgent(make(candidate), make(current), 50.0, candidateScore),
            replaces);
    }

    void rankingKeepsTheOrderOfEqualScores()
    {
        // b and d share 10, and a, c and e share 5, interleaved in the input so that a sort that
        // reorders equals could show. f comes first in the input and last in the result: a
        // negative score ranks low but is not dropped.
        const QHash<QString, double> scores{{"a", 5}, {"b", 10}, {"c", 5}, {"d", 10},
                                            {"e", 5}, {"f", -3}, {"g", 5}};
        QList<Node> roots;
        for (const char *id : {"f", "a", "b", "c", "d", "e", "g"})
            roots.append(task(QString::fromLatin1(id)));
        roots[6].status = QStringLiteral("done");
        int calls = 0;
        const auto ranked = scoring::rankRootNodes(
            QStringLiteral("all"), {}, roots,
            [&](const Node &node) {
                // Six calls for seven roots mean that the done g is filtered out before scoring
                // and that sorting reuses the scores instead of asking again.
                ++calls;
                return scores.value(node.id);
            },
            QString());
        QCOMPARE(idsOf(ranked), (QStringList{"b", "d", "a", "c", "e", "f"}));
        QCOMPARE(calls, 6);
    }

    void rootFilters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("projectId");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("facet");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("passes");
        // Hides the function task() for the rest of this slot; the rows need only the facet list.
        const QStringList task{"task"};
        const QStringList none;
        QTest::newRow("open task, no filters") << "task" << task << "open"
                                               << ""
                                               << ""
                                               << "all" << none << "" << true;
        QTest::newRow("done task") << "task" << task << "done"
                                   << ""
                                   << ""
                                   << "all" << none << "" << false;
        // The facet "all" does not cover every kind: a note is rejected even though it is open.
        QTest::newRow("note") << "note" << QStringList{"note"} << "open"
                              << ""
                              << ""
                              << "all" << none << "" << false;
        QTest::newRow("goal for goal facet") << "goal" << QStringList{"goal"} << "open"
                                             << ""
                                             << ""
                                             << "goal" << none << "" << true;
        // The kind stays task, so the match comes from the list of facets.
        QTest::newRow("task with goal facet") << "task" << QStringList{"task", "goal"} << "open"
                                              << ""
                                              << ""
                                              << "goal" << none << "" << true;
        QTest::newRow("task for goal facet") << "task" << task << "open"
                                             << ""
                                             << ""
                                             << "goal" << none << "" << false;
        QTest::newRow("project id") << "task" << task << "open"
                                    << "p1"
                                    << ""
                                    << "all" << QStringList{"p1"} << "" << true;
        // A filter entry is compared with the project name as well as with the project id.
        QTest::newRow("legacy project name") << "task" << task << "open"
                                             << ""
                                             << "p1"
                                             << "all" << QStringList{"p1"} << "" << true;
        QTest::newRow("other project") << "task" << task << "open"
                                       << "p2"
                                       << "Home"
                                       << "all" << QStringList{"p1"} << "" << false;
        QTest::newRow("empty text filter keeps unassigned")
            << "task" << task << "open"
            << ""
            << ""
            << "all" << QStringList{""} << "" << true;
        QTest::newRow("search in title, any case") << "task" << task << "open"
                                                   << ""
                                                   << ""
                                                   << "all" << none << "PLAN" << true;
        QTest::newRow("search in body") << "task" << task << "open"
                                        << ""
                                        << ""
                                        << "all" << none << "agenda" << true;
        // The title ends in "trip" with no blank after it, so the search text is neither trimmed
        // nor matched across a blank between title and body.
        QTest::newRow("search with trailing blank") << "task" << task << "open"
                                                    << ""
                                                    << ""
                                                    << "all" << none << "trip " << false;
        QTest::newRow("search misses") << "task" << task << "open"
                                       << ""
                                       << ""
                                       << "all" << none << "budget" << false;
    }
    void rootFilters()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(QString, status);
        QFETCH(QString, projectId);
        QFETCH(QString, project);
        QFETCH(QString, facet);
        QFETCH(QStringList, projects);
        QFETCH(QString, search);
        QFETCH(bool, passes);

        Node node(QStringLiteral("n"), QStringLiteral("Plan the trip"), kind);
        node.facets = facets;
        node.status = status;
        node.body = QStringLiteral("Set the Agenda");
        if (!projectId.isEmpty())
            node.projectId = projectId;
        if (!project.isEmpty())
            node.project = project;
        const QSet<QString> filters(projects.begin(), projects.end());
        // The same node goes through the filter and through the ranking with a constant score, so
        // a difference between the two shows up here. rankRootNodes takes facet and filters before
        // the nodes, rootPassesFilters after the node.
        QCOMPARE(scoring::rootPassesFilters(node, facet, filters, search), passes);
        const auto ranked = scoring::rankRootNodes(
            facet, filters, {node}, [](const Node &) { return 1.0; }, search);
        QCOMPARE(ranked.size(), passes ? 1 : 0);
    }

private:
    // Held by pointer because its life spans one test, from init to cleanup; between tests it is
    // null.
    std::unique_ptr<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
