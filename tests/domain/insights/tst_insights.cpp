/*
 * Checks the statistics in the insights namespace: deadline adherence, weekly task flow, open
 * work, capacity outlook, postponed tasks, time per project and the day count between two moments.
 * The cases build nodes or outlook items with the small helpers, pass them to one function and
 * compare the plain result, often flattened to strings. They are laid out around one fixed moment,
 * noon on 2 April 2025 in Berlin, which the fixture installs as the clock and most calls also
 * receive as an argument. Many rows sit minutes from a midnight or across the clock change,
 * because the results go by local calendar dates rather than elapsed hours.
 */
#include "insights/insights.h"
#include "node_fixtures.h"
#include "optional_reals.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

// A Wednesday, three days after the clocks went forward; this week began on 31 March.
const QDate insightsToday(2025, 4, 2);
// Must stay below insightsToday: namespace-scope objects in a file are initialised in the order
// they are defined, and this one reads that date.
const QDateTime now(insightsToday, QTime(12, 0), berlin);

QDateTime insightsAt(const QDate &date, int hour = 12, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), berlin);
}

// An open task without parent, project, deadline or completion. The tests set further fields on
// the returned copy, so a case shows just what matters to it.
Node task(const QString &id, std::optional<qint64> estimate = {})
{
    Node node(id, id);
    node.estimateMin = estimate;
    return node;
}

// Sets the status as well as the completion time, because a node with a completion time but an
// open status does not count as completed.
Node doneTask(const QString &id, const QDateTime &completedAt, std::optional<qint64> estimate = {})
{
    Node node = task(id, estimate);
    node.status = QStringLiteral("done");
    node.completedAt = completedAt;
    return node;
}

Node doneWithDeadline(const QString &id, const QDateTime &completedAt, const QDateTime &deadline)
{
    Node node = doneTask(id, completedAt);
    node.deadline = deadline;
    return node;
}

} // namespace

// The expected numbers are tied to insightsToday; moving that date would break rows that name
// dates outright, such as those in taskFlow_data.
class TestInsights : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: init() creates it and cleanup() deletes it around each run of a test,
    // so one row's clock does not outlive that row. QTest calls a `_data` slot before init(), so
    // the tables have to name their zone themselves.
    ScopedClock *_clock = nullptr;

private slots:
    void init() { _clock = new ScopedClock(now, berlin); }
    void cleanup() { delete _clock; }

    void deadlineAdherence_data()
    {
        QTest::addColumn<QList<Node>>("nodes");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("onTime");
        QTest::addColumn<qint64>("lateDaysSum");
        QTest::addColumn<double>("averageLateDays");
        const QDate d = insightsToday.addDays(-10);

        QTest::newRow("nothing") << QList<Node>{} << 0ll << 0ll << 0ll << none;
        // Finished 14.5 hours after the deadline, but on the same date, so it is on time. With no
        // late task the average is absent, not 0.
        QTest::newRow("on the deadline's day, late in the evening")
            << QList<Node>{doneWithDeadline("t", insightsAt(d, 23, 30), insightsAt(d, 9))} << 1ll
            << 1ll << 0ll << none;
        QTest::newRow("early is on time")
            << QList<Node>{doneWithDeadline("t", insightsAt(d), insightsAt(d.addDays(5)))} << 1ll
            << 1ll << 0ll << none;
        // Just one hour lies between deadline and completion, but midnight falls in between, so it
        // is a full day late.
        QTest::newRow("a day late")
            << QList<Node>{doneWithDeadline("t", insightsAt(d, 0, 30),
                                            insightsAt(d.addDays(-1), 23, 30))}
            << 1ll << 0ll << 1ll << 1.0;
        // The average is taken over the late tasks alone: (2 + 4) / 2 = 3.0. Dividing by all three
        // would give 2.0.
        QTest::newRow("late ones average")
            << QList<Node>{doneWithDeadline("a", insightsAt(d), insightsAt(d.addDays(-2))),
                           doneWithDeadline("b", insightsAt(d), insightsAt(d.addDays(-4))),
                           doneWithDeadline("c", insightsAt(d), insightsAt(d))}
            << 3ll << 1ll << 6ll << 3.0;
        // The completion date decides, and day 84 back is included whole. At 00:30 this task is
        // more than 84 times 24 hours before noon today, so a cut-off in hours would drop it.
        QTest::newRow("84 days ago, just after local midnight, counts")
            << QList<Node>{doneWithDeadline("t", insightsAt(insightsToday.addDays(-84), 0, 30),
                                            insightsAt(insightsToday.addDays(-90)))}
            << 1ll << 0ll << 6ll << 6.0;
        // Just 31 minutes before the previous row's completion, but on the date before the first
        // one that counts.
        QTest::newRow("85 days ago, just before local midnight, does not")
            << QList<Node>{doneWithDeadline("t", insightsAt(insightsToday.addDays(-85), 23, 59),
                                            insightsAt(insightsToday.addDays(-90)))}
            << 0ll << 0ll << 0ll << none;
        // The range ends with today's date, not with the current moment: 23:59 tonight lies after
        // noon and still counts, while 00:01 tomorrow does not.
        QTest::newRow("today counts, tomorrow does not")
            << QList<Node>{doneWithDeadline("a", insightsAt(insightsToday, 23, 59),
                                            insightsAt(insightsToday)),
                           doneWithDeadline("b", insightsAt(insightsToday.addDays(1), 0, 1),
                                            insightsAt(insightsToday))}
            << 1ll << 1ll << 0ll << none;
        // Both would be three days late if they counted. The goal differs by kind and facets, the
        // open task by status alone, so these properties are what keeps them out.
        Node goal = doneWithDeadline("goal", insightsAt(d), insightsAt(d.addDays(-3)));
        goal.kind = QStringLiteral("goal");
        goal.facets = QStringList{"goal"};
        Node open = doneWithDeadline("open", insightsAt(d), insightsAt(d.addDays(-3)));
        open.status = QStringLiteral("open");
        QTest::newRow("only done tasks with a deadline")
            << QList<Node>{goal, open, doneTask("noDeadline", insightsAt(d))} << 0ll << 0ll << 0ll
            << none;
    }

    void deadlineAdherence()
    {
        QFETCH(QList<Node>, nodes);
        QFETCH(qint64, total);
        QFETCH(qint64, onTime);
        QFETCH(qint64, lateDaysSum);
        QFETCH(double, averageLateDays);
        const DeadlineAdherence a = insights::computeDeadlineAdherence(nodes, now);
        QCOMPARE(a.total, total);
        QCOMPARE(a.onTime, onTime);
        QCOMPARE(a.lateDaysSum, lateDaysSum);
        // averageLateDays() may hold no value, so the comparison has to cover absence as well as
        // the number.
        QVERIFY(same(a.averageLateDays(), averageLateDays));
    }

    // One task per row; the week index it lands in (-1: not counted).
    void taskFlow_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<Node>("node");
        QTest::addColumn<int>("createdWeek");
        QTest::addColumn<int>("completedWeek");
        const QDate sunday(2025, 4, 6);
        // Leaves the task open, so just its creation can be counted.
        const auto created = [](const QDateTime &when) {
            Node node = task("t");
            node.createdAt = when;
            return node;
        };
        const auto finished = [&](const QDateTime &createdAt, const QDateTime &completedAt) {
            Node node = created(createdAt);
            node.status = QStringLiteral("done");
            node.completedAt = completedAt;
            return node;
        };

        // Weeks start on Monday and index 0 is the week of `at`. Sunday 6 April still belongs to
        // the week of 31 March; two minutes after midnight it has become last week.
        QTest::newRow("created on Sunday, seen that Sunday")
            << insightsAt(sunday, 23, 59) << created(insightsAt(sunday, 10)) << 0 << -1;
        QTest::newRow("created on Sunday, seen the next Monday")
            << insightsAt(sunday.addDays(1), 0, 1) << created(insightsAt(sunday, 10)) << 1 << -1;
        // 10 February is the Monday seven weeks before 31 March, so its first minutes fall into
        // the oldest of the eight weeks. The next row, two minutes earlier, falls outside.
        QTest::newRow("seven weeks back counts")
            << now << created(insightsAt(QDate(2025, 2, 10), 0, 1)) << 7 << -1;
        QTest::newRow("eight weeks back does not")
            << now << created(insightsAt(QDate(2025, 2, 9), 23, 59)) << -1 << -1;
        QTest::newRow("future weeks do not")
            << now << created(insightsAt(QDate(2025, 4, 7))) << -1 << -1;
        // 22:30 UTC on Sunday 30 March is 00:30 on Monday in Berlin, which moves the task from
        // week 1 to week 0.
        QTest::newRow("by the local date, not UTC")
            << now << created(QDateTime(QDate(2025, 3, 30), QTime(22, 30), Qt::UTC)) << 0 << -1;
        // Created in the week of 24 February, five weeks back, and completed in the week of 24
        // March. 03:00 is the first clock time after the hour skipped that night.
        QTest::newRow("completed across the clock change")
            << now << finished(insightsAt(QDate(2025, 3, 1)), insightsAt(QDate(2025, 3, 30), 3))
            << 5 << 1;
        // The completion time stays set on purpose: the status has to rule it out, while the
        // creation still counts.
        Node reopened = finished(insightsAt(QDate(2025, 3, 1)), insightsAt(QDate(2025, 3, 30)));
        reopened.status = QStringLiteral("open");
        QTest::newRow("an open task is not completed") << now << reopened << 5 << -1;
        Node note = created(insightsAt(insightsToday));
        note.kind = QStringLiteral("note");
        note.facets = QStringList{"note"};
        QTest::newRow("notes do not flow") << now << note << -1 << -1;
    }

    void taskFlow()
    {
        QFETCH(QDateTime, at);
        QFETCH(Node, node);
        QFETCH(int, createdWeek);
        QFETCH(int, completedWeek);
        const QList<FlowWeek> weeks = insights::computeTaskFlow({node}, at);
        QCOMPARE(weeks.size(), 8);
        // Qt numbers Monday 1 and Sunday 7, so this steps back 0 to 6 days: Sunday 6 April minus 6
        // is 31 March.
        const QDate thisMonday = at.date().addDays(1 - at.date().dayOfWeek());
        // Checks the whole list, so a task counted in a second week fails too. An expected index
        // of -1 matches no week and therefore demands zeros throughout.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(weeks[i].weekStart, thisMonday.addDays(-7 * i));
            QCOMPARE(weeks[i].created, i == createdWeek ? 1 : 0);
            QCOMPARE(weeks[i].completed, i == completedWeek ? 1 : 0);
        }
    }

    void openWork()
    {
        Node child = task("child");
        child.parentId = QStringLiteral("parent");
        Node note = task("note", 90);
        note.kind = QStringLiteral("note");
        note.facets = QStringList{"note"};
        const QList<Node> nodes{
            task("lone"), // unestimated root without subnodes: 30
            task("estimated", 45),
            task("parent"), // unestimated, has a subnode: 0 but counted
            child,          // unestimated subnode: 0 but counted
            doneTask("done", now, 60),
            note,
        };
        // 30 + 45 + 0 + 0 = 75 minutes over four open tasks; the done task's 60 and the note's 90
        // stay out. The extra parentheses keep the macro from splitting its arguments at the comma
        // between the template arguments.
        QCOMPARE(insights::openWorkOf(nodes), (std::pair<qint64, qint64>(75, 4)));
    }

    void outlook_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<qint64>("openMinutes");
        QTest::addColumn<QList<OutlookItem>>("items");
        QTest::addColumn<QVariant>("daysNeeded");
        QTest::addColumn<QDate>("coveredOn");
        QTest::addColumn<QStringList>("risks");
        const auto item = [](const QString &id, const QDate &due, qint64 minutes) {
            return OutlookItem{
                .id = id, .title = id, .deadline = insightsAt(due, 18), .minutes = minutes};
        };
        const QList<OutlookItem> noItems;

        // With no capacity the open work is never covered, so both the day count and the date are
        // absent. A risk reads "id needed available".
        QTest::newRow("empty calendar")
            << "empty" << 100ll << QList<OutlookItem>{item("a", insightsToday.addDays(3), 60)}
            << QVariant() << QDate() << QStringList{"a 60 0"};
        QTest::newRow("empty calendar, nothing open")
            << "empty" << 0ll << noItems << QVariant(0) << insightsToday << QStringList{};
        // Days of 480 minutes add up to 480, 960, 1440, so 1000 is reached on the third. Today is
        // the first day, which puts the date two days ahead.
        QTest::newRow("full calendar") << "full" << 1000ll << noItems << QVariant(3)
                                       << insightsToday.addDays(2) << QStringList{};
        QTest::newRow("full calendar, exactly covered")
            << "full" << 960ll << noItems << QVariant(2) << insightsToday.addDays(1)
            << QStringList{};
        // Wednesday to Friday give 1440 minutes, and the missing 60 come from Monday. The count is
        // 4 because days without capacity do not add to it, though six dates have gone by.
        QTest::newRow("weekends are skipped")
            << "weekdays" << 1500ll << noItems << QVariant(4) << QDate(2025, 4, 7) << QStringList{};
        // One minute a day makes the horizon visible: 181 days including today cover 181 minutes,
        // with the last one at today + 180. One minute more and there is no answer.
        QTest::newRow("covered on the last day") << "trickle" << 181ll << noItems << QVariant(181)
                                                 << insightsToday.addDays(180) << QStringList{};
        QTest::newRow("not within 181 days")
            << "trickle" << 182ll << noItems << QVariant() << QDate() << QStringList{};
        QTest::newRow("due today beyond today's capacity")
            << "full" << 600ll << QList<OutlookItem>{item("today", insightsToday, 600)}
            << QVariant(2) << insightsToday.addDays(1) << QStringList{"today 600 480"};
        // Today and tomorrow offer 960 minutes. The first item takes 500, which leaves 460 for the
        // second, so just the second is at risk.
        QTest::newRow("two due the same day: the first takes its share first")
            << "full" << 1000ll
            << QList<OutlookItem>{item("one", insightsToday.addDays(1), 500),
                                  item("two", insightsToday.addDays(1), 500)}
            << QVariant(3) << insightsToday.addDays(2) << QStringList{"two 500 460"};
        // `fits` needs the whole of today's 480 minutes, so it would turn into a risk if the past
        // item were charged against that day.
        QTest::newRow("past, far and empty items take nothing")
            << "full" << 480ll
            << QList<OutlookItem>{item("past", insightsToday.addDays(-1), 5000),
                                  item("far", insightsToday.addDays(181), 5000),
                                  item("empty", insightsToday, 0), item("fits", insightsToday, 480)}
            << QVariant(1) << insightsToday << QStringList{};
        QTest::newRow("on the last day of the horizon")
            << "empty" << 0ll << QList<OutlookItem>{item("edge", insightsToday.addDays(180), 10)}
            << QVariant(0) << insightsToday << QStringList{"edge 10 0"};
    }

    void outlook()
    {
        QFETCH(QString, calendar);
        QFETCH(qint64, openMinutes);
        QFETCH(QList<OutlookItem>, items);
        QFETCH(QVariant, daysNeeded);
        QFETCH(QDate, coveredOn);
        QFETCH(QStringList, risks);
        // Records the days the computation asks about, so that the test can check the horizon
        // itself as well as the result.
        QList<QDate> asked;
        const auto capacityOf = [&](const QDate &day) -> qint64 {
            asked.append(day);
            if (calendar == QLatin1String("full"))
                return 480;
            if (calendar == QLatin1String("weekdays"))
                return day.dayOfWeek() <= 5 ? 480 : 0;
            if (calendar == QLatin1String("trickle"))
                return 1;
            return 0;
        };
        const Outlook o = insights::computeOutlook(items, capacityOf, openMinutes, 7, now);
        // The full 181 days are asked for even when nothing is open or the work is covered on the
        // first day; deadlines later on still need their capacity.
        QCOMPARE(asked.size(), 181);
        QCOMPARE(asked.first(), insightsToday);
        QCOMPARE(asked.last(), insightsToday.addDays(180));
        QCOMPARE(o.openMinutes, openMinutes);
        QCOMPARE(o.openTasks, 7);
        QCOMPARE(o.daysNeeded.has_value(), daysNeeded.isValid());
        if (o.daysNeeded)
            QCOMPARE(*o.daysNeeded, daysNeeded.toLongLong());
        // An absent date becomes an invalid QDate, the same value the rows use for "not covered".
        QCOMPARE(o.coveredOn.value_or(QDate()), coveredOn);
        QStringList found;
        for (const OutlookRisk &r : o.risks)
            found.append(QStringLiteral("%1 %2 %3")
                             .arg(r.item.id)
                             .arg(r.minutesNeeded)
                             .arg(r.minutesAvailable));
        QCOMPARE(found, risks);
    }

    void passedDeadlinesAreOverdueNotRisks()
    {
        const auto item = [](const char *id, int day, qint64 minutes) {
            return OutlookItem{.id = QString::fromLatin1(id),
                               .title = QString::fromLatin1(id),
                               .deadline = insightsAt(insightsToday.addDays(day), 9),
                               .minutes = minutes};
        };
        // This morning's deadline is still today's; an unestimated task is overdue all the same.
        const QList<OutlookItem> items{item("soon", 2, 60), item("yesterday", -1, 120),
                                       item("today", 0, 30), item("last week", -7, 0)};
        const Outlook o = insights::computeOutlook(
            items, [](const QDate &) -> qint64 { return 60; }, 210, 4, now);
        QStringList overdue;
        for (const OutlookItem &passed : o.overdue)
            overdue.append(passed.id);
        // Earliest deadline first, although the items were passed with yesterday's ahead of last
        // week's. The item with 0 minutes is listed too.
        QCOMPARE(overdue, (QStringList{"last week", "yesterday"}));
        // The overdue minutes take no capacity from the items still ahead.
        QVERIFY(o.risks.isEmpty());
    }

    void mostPostponed()
    {
        const auto postponed = [](const QString &id, qint64 count) {
            Node node = task(id);
            node.deferCount = count;
            return node;
        };
        // With 9 postponements each, the done task and the note would lead the list if they were
        // not filtered out.
        Node done = postponed("done", 9);
        done.status = QStringLiteral("done");
        Node note = postponed("note", 9);
        note.kind = QStringLiteral("note");
        note.facets = QStringList{"note"};
        const QList<Node> nodes{postponed("b", 3),
                                postponed("a", 3),
                                postponed("y", 1),
                                postponed("B", 3),
                                postponed("x", 5),
                                postponed("z", 2),
                                postponed("never", 0),
                                done,
                                note};
        // Highest count first. The three tied at 3 come in plain character order, where capital B
        // precedes a; ignoring case would put a first. Those with counts 1 and 0 do not appear.
        QCOMPARE(idsOf(insights::mostPostponed(nodes)), (QStringList{"x", "B", "a", "b", "z"}));
    }

    void projectTime()
    {
        const auto inProject = [](Node node, const QString &project) {
            node.projectId = project;
            return node;
        };
        Node child = doneTask("child", now);
        child.parentId = QStringLiteral("parent");
        // Completions count from 28 days back by local date: 00:05 on that day is in, 23:55 the
        // evening before is out, so p1 has 60 minutes and not 90.
        const QList<Node> nodes{
            inProject(doneTask("p1", insightsAt(insightsToday.addDays(-28), 0, 5), 60), "p1"),
            inProject(doneTask("p1old", insightsAt(insightsToday.addDays(-29), 23, 55), 30), "p1"),
            inProject(doneTask("p2", now, 45), "p2"),
            doneTask("lone",
                     insightsAt(insightsToday.addDays(-1))), // unestimated root: 30, no project
            inProject(doneTask("blank", now, 20), ""),
            child,                                    // unestimated subnode: skipped
            inProject(doneTask("parent", now), "p2"), // unestimated parent: skipped
            inProject(doneTask("p3a", now, 50), "p3"),
            inProject(doneTask("p3b", now, 20), "p3"),
            inProject(task("open", 500), "p3"),
        };
        // The caller chooses the grouping: the function sees just the key returned for a node,
        // here the project id.
        const auto keyOf = [](const Node &node) { return node.projectId; };
        QStringList found;
        for (const ProjectTime &t : insights::computeProjectTime(nodes, keyOf, now))
            found.append(QStringLiteral("%1 %2").arg(t.projectKey.value_or("-")).arg(t.minutes));
        // Sorted by minutes, largest first. The "-" group holds work without a project, 30 from
        // the unestimated root plus 20 from the task with a blank id. p2 stays at 45 because its
        // unestimated parent adds nothing, and p3 leaves out the open 500.
        QCOMPARE(found, (QStringList{"p3 70", "p1 60", "- 50", "p2 45"}));
    }

    void calendarDaysBetween_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<qint64>("days");
        // Two minutes apart, but on neighbouring dates, so the answer is 1.
        QTest::newRow("late evening to early morning")
            << insightsAt(insightsToday, 23, 59) << insightsAt(insightsToday.addDays(1), 0, 1)
            << 1ll;
        // These midnights are 47 hours apart. Dividing by 24 and rounding down would give 1
        // instead of 2.
        QTest::newRow("over the clock change")
            << insightsAt(QDate(2025, 3, 29), 0, 0) << insightsAt(QDate(2025, 3, 31), 0, 0) << 2ll;
        QTest::newRow("backwards over the year end")
            << insightsAt(QDate(2025, 1, 1)) << insightsAt(QDate(2024, 12, 30)) << -2ll;
        // 22:30 UTC on 1 April is 00:30 on 2 April in Berlin, so both moments share a date.
        // Comparing the dates as stored would give 1.
        QTest::newRow("by local dates") << QDateTime(QDate(2025, 4, 1), QTime(22, 30), Qt::UTC)
                                        << insightsAt(QDate(2025, 4, 2), 23) << 0ll;
    }

    void calendarDaysBetween()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(qint64, days);
        QCOMPARE(insights::calendarDaysBetween(from, to), days);
    }
};

WEXO_TEST_GUILESS_MAIN(TestInsights)
#include "tst_insights.moc"
