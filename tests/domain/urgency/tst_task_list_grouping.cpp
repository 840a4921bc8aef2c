/*
 * Checks, as Qt data-driven tests, how a task is sorted into a date group, when it counts as
 * aging, and whether it passes the status filter and the base filter of kind, project and search
 * text. Each slot ending in _data fills a table, and Qt runs the slot of the same name once per
 * row, which builds a fresh node, fills in what the row calls for and compares one call's answer
 * with the last column. init() and cleanup() surround every row, so no row inherits the clock of
 * another.
 */
#include "scoring_fixture.h"
#include "test_registry.h"
#include "urgency/task_list_grouping.h"

#include <QTest>

using namespace scoring_fixture;

namespace {

// Marks a date column as unset, because 0 and negative numbers are real day offsets here. A row
// can therefore not test a date 99 days ahead.
constexpr int groupingNone = 99;

} // namespace

class TestTaskListGrouping : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls this before every data row. cleanup() has emptied the pointer by then; assigning
    // over a live clock would build the new one before destroying the old.
    void init() { _clock = pinClock(); }
    void cleanup() { _clock.reset(); }

    void group_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("deadlineDays");
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<QString>("group");
        const QDate monday(2025, 3, 10);
        const QDate wednesday(2025, 3, 12);
        const QDate saturday(2025, 3, 15);
        const QDate sunday(2025, 3, 16);
        QTest::newRow("no dates") << wednesday << groupingNone << groupingNone << "no_date";
        QTest::newRow("deadline yesterday, due tomorrow") << wednesday << -1 << 1 << "overdue";
        // Only a missed deadline makes a task overdue; a due date seven days back lands in today's
        // group instead.
        QTest::newRow("due last week") << wednesday << groupingNone << -7 << "today";
        QTest::newRow("deadline today") << wednesday << 0 << groupingNone << "today";
        // With both dates set and neither past, the nearer one decides: here the due date at 0
        // beats the deadline at 1, and in the next row 1 beats 5.
        QTest::newRow("deadline tomorrow, due today") << wednesday << 1 << 0 << "today";
        QTest::newRow("due tomorrow, deadline later") << wednesday << 5 << 1 << "tomorrow";
        // The week ends on Sunday: 12 March plus 4 days is Sunday the 16th, while plus 5 is Monday
        // the 17th and already later.
        QTest::newRow("Wednesday to Sunday") << wednesday << groupingNone << 4 << "this_week";
        QTest::newRow("Wednesday to next Monday") << wednesday << 5 << groupingNone << "later";
        QTest::newRow("Monday to Sunday") << monday << groupingNone << 6 << "this_week";
        QTest::newRow("Monday to next Monday") << monday << 7 << groupingNone << "later";
        QTest::newRow("Saturday, two days ahead") << saturday << 2 << groupingNone << "later";
        QTest::newRow("Saturday to Sunday") << saturday << 1 << groupingNone << "tomorrow";
        // Monday belongs to the next week, yet being one day ahead takes precedence over the end
        // of the week.
        QTest::newRow("Sunday to Monday") << sunday << groupingNone << 1 << "tomorrow";
    }
    void group()
    {
        QFETCH(QDate, today);
        QFETCH(int, deadlineDays);
        QFETCH(int, dueDays);
        QFETCH(QString, group);
        // Late in the evening: only calendar days count, not the hours left.
        const QDateTime now(today, QTime(23, 50), zone());
        Node node = task(QStringLiteral("n"));
        // At 00:05 today's deadline is already 23 hours 45 minutes past, and tomorrow's is only 15
        // minutes away, so comparing instants or elapsed hours would give the wrong group.
        if (deadlineDays != groupingNone)
            node.deadline = QDateTime(today.addDays(deadlineDays), QTime(0, 5), zone());
        if (dueDays != groupingNone)
            node.dueDate = QDateTime(today.addDays(dueDays), QTime(0, 5), zone());
        QCOMPARE(task_list_grouping::taskListGroupOf(node, now), group);
    }

    void aging_data()
    {
        QTest::addColumn<qint64>("ageMinutes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("aging");
        // One hour short of the limit: 43,140 minutes against the 43,200 of 30 full days, which
        // the next row shows to be included.
        QTest::newRow("29 days 23 hours") << qint64(29 * 1440 + 23 * 60) << "open" << false;
        QTest::newRow("30 days") << qint64(30 * 1440) << "open" << true;
        QTest::newRow("done after 40 days") << qint64(40 * 1440) << "done" << false;
    }
    void aging()
    {
        QFETCH(qint64, ageMinutes);
        QFETCH(QString, status);
        QFETCH(bool, aging);
        Node node = task(QStringLiteral("n"));
        node.status = status;
        const QDateTime now = node.createdAt.addSecs(ageMinutes * 60);
        QCOMPARE(task_list_grouping::taskListIsAging(node, now), aging);
    }

    void status_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("stars");
        QTest::addColumn<int>("deadlineDays");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("passes");
        QTest::newRow("done task, done filter") << "done" << 2 << groupingNone << "done" << true;
        QTest::newRow("done task with stars, starred")
            << "done" << 2 << groupingNone << "starred" << false;
        QTest::newRow("open task with a star, starred")
            << "open" << 1 << groupingNone << "starred" << true;
        QTest::newRow("open task without stars, starred")
            << "open" << 0 << groupingNone << "starred" << false;
        QTest::newRow("deadline today, due soon") << "open" << 0 << 0 << "due_soon" << true;
        // Due soon reaches back as well: three days overdue passes, while tomorrow is already too
        // far ahead.
        QTest::newRow("overdue, due soon") << "open" << 0 << -3 << "due_soon" << true;
        QTest::newRow("deadline tomorrow, due soon") << "open" << 0 << 1 << "due_soon" << false;
        QTest::newRow("open task, open filter") << "open" << 0 << groupingNone << "open" << true;
        // An unrecognised filter lets an open task through instead of emptying the list.
        QTest::newRow("open task, unknown filter")
            << "open" << 0 << groupingNone << "whatever" << true;
        QTest::newRow("done task, open filter") << "done" << 0 << groupingNone << "open" << false;
        QTest::newRow("dropped, done filter") << "dropped" << 0 << groupingNone << "done" << false;
        QTest::newRow("dropped, open filter") << "dropped" << 0 << groupingNone << "open" << false;
    }
    void status()
    {
        QFETCH(QString, status);
        QFETCH(int, stars);
        QFETCH(int, deadlineDays);
        QFETCH(QString, filter);
        QFETCH(bool, passes);
        Node node = task(QStringLiteral("n"));
        node.status = status;
        node.stars = stars;
        if (deadlineDays != groupingNone)
            node.deadline = day(deadlineDays);
        QCOMPARE(task_list_grouping::taskListMatchesStatus(node, filter, DomainClock::now()),
                 passes);
    }

    void base_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("subtask");
        QTest::addColumn<QString>("facet");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("passes");
        QTest::newRow("root task") << "task" << false << "all" << QStringList() << "" << true;
        QTest::newRow("subtask") << "task" << true << "all" << QStringList() << "" << false;
        QTest::newRow("note") << "note" << false << "all" << QStringList() << "" << false;
        QTest::newRow("goal facet") << "goal" << false << "goal" << QStringList() << "" << true;
        QTest::newRow("task for goal facet")
            << "task" << false << "goal" << QStringList() << "" << false;
        // The empty project set in other rows means no restriction; a filled one must contain the
        // node's project, p1.
        QTest::newRow("project") << "task" << false << "all" << QStringList{"p1"} << "" << true;
        QTest::newRow("other project")
            << "task" << false << "all" << QStringList{"p2"} << "" << false;
        QTest::newRow("blank search") << "task" << false << "all" << QStringList() << "   " << true;
        QTest::newRow("search, any case, blanks around")
            << "task" << false << "all" << QStringList() << " TRIP " << true;
        QTest::newRow("search in body")
            << "task" << false << "all" << QStringList() << "agenda" << true;
        QTest::newRow("search misses")
            << "task" << false << "all" << QStringList() << "budget" << false;
    }
    void base()
    {
        QFETCH(QString, kind);
        QFETCH(bool, subtask);
        QFETCH(QString, facet);
        QFETCH(QStringList, projects);
        QFETCH(QString, search);
        QFETCH(bool, passes);
        // One node serves all rows: "trip" occurs only in the title and "agenda" only in the body,
        // so each of those searches proves one field, and "budget" is in neither.
        Node node(QStringLiteral("n"), QStringLiteral("Plan the Trip"), kind);
        node.body = QStringLiteral("Set the agenda");
        node.projectId = QStringLiteral("p1");
        if (subtask)
            node.parentId = QStringLiteral("parent");
        const QSet<QString> filters(projects.begin(), projects.end());
        QCOMPARE(task_list_grouping::taskListMatchesBase(node, facet, filters, search), passes);
    }

private:
    std::unique_ptr<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestTaskListGrouping)
#include "tst_task_list_grouping.moc"
