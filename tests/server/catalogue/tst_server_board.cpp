/*
 * Drives a TestServer the way a board client would, through its REST tables and its procedures,
 * and compares the answers, the stored rows and sometimes the SQLite file or the data folder with
 * expected values. Qt Test calls init() before each test function and again before each data row,
 * so each run starts with an empty board, two signed-in users and the clock at serverStart.
 * Requests go through BoardClient, or straight through the server where a test needs its own
 * headers or the whole reply. Expected times come from _now, which setNow() moves together with
 * the server's clock. States that the interface refuses to write, such as parent loops, are put
 * into the store with SQL before the procedure under test runs. A slot ending in _data fills the
 * table from which the slot of the same name fetches its values.
 */
#include "api/api_error.h"
#include "app_translations.h"
#include "board_client.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/server_catalogue.h"
#include "procedure_cases.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "test_registry.h"
#include "users/account_vault.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace wexo::server;

namespace {

// The instant a new TestServer is taken to stand at. setNow() moves the server by the difference
// from _now, which begins here, so a different start time in the server would shift every expected
// timestamp.
const QDateTime serverStart(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);

// Writes an instant as the server's answers spell it, since the tests compare timestamps as plain
// text: serverStart becomes 2025-03-10T09:00:00.000+00:00. The offset is a fixed suffix, so the
// conversion to UTC has to come first. An invalid date would leave just the suffix, which is why
// callers test isValid() where a date may be missing.
QString utc(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+00:00");
}

// Text that is no ISO date gives an invalid QDateTime rather than an error. The trailing Z in the
// literals makes the result UTC; without it the time would be read in the machine's own zone.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Collects one text column of the rows in sorted order, so a comparison does not depend on the
// order the server answered in. Duplicates stay in the list, and a row without the key adds an
// empty string, so the list is as long as the answer.
QStringList ids(const QJsonArray &rows, const QString &key = QStringLiteral("id"))
{
    QStringList out;
    for (const QJsonValue &row : rows)
        out.append(row.toObject().value(key).toString());
    out.sort();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init() and the _data slots. The helpers
// therefore sit in the plain private section; moved below the slots marker, one without arguments
// would be run as a test itself.
class TestServerBoard : public QObject
{
    Q_OBJECT

private:
    // Declared before the clients, which are built on a reference to it: members are destroyed in
    // reverse order, so the clients go first.
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<BoardClient> _ann;
    std::unique_ptr<BoardClient> _bob;
    // The test's own copy of the server's clock. It changes in setNow() and init(); assigning it
    // elsewhere would make the next setNow() move the server by a wrong amount.
    QDateTime _now = serverStart;
    // Runs on across tests and data rows, since init() does not reset it; nextId() raises it
    // first, so the first id is n1. A test can rely on a new id, but not on a particular number.
    int _count = 0;

    // Moves the server's clock to an instant by telling it the difference in whole seconds: from
    // 09:00:00 to 09:01:00 it advances by 60, and an earlier instant gives a negative step.
    // Sessions opened before a long jump may be stale afterwards, so tests that jump to a case's
    // own time sign in again.
    void setNow(const QDateTime &instant)
    {
        // The difference is taken from the old _now, so this must run before the assignment below.
        _server->advance(_now.secsTo(instant));
        _now = instant;
    }
    QString nextId() { return QStringLiteral("n%1").arg(++_count); }

    // Five nodes with ties in the board order, which the id breaks; answers the view's rows of
    // them in that order.
    QJsonArray fiveNodesInBoardOrder()
    {
        // All five share one created_at, so equal sort orders are settled by id alone. The board
        // order is p-e (0), then p-a, p-c and p-d (1), then p-b (2), which is neither the order of
        // insertion nor that of the ids.
        for (const auto &[id, order] :
             {std::pair{"p-c", 1}, {"p-a", 1}, {"p-e", 0}, {"p-b", 2}, {"p-d", 1}}) {
            const int status = _ann->insert(
                QStringLiteral("nodes"),
                _ann->node(QString::fromLatin1(id), {{QStringLiteral("sort_order"), order},
                                                     {QStringLiteral("created_at"), utc(_now)}}));
            // QCOMPARE leaves its function with a bare return, which does not compile in one that
            // answers a value. A failed insert gives an empty array instead, so callers must check
            // for five rows before using the result.
            if (status != 201)
                return {};
        }
        return _ann->rows(QStringLiteral("node_scores?workspace_id=eq.") + _ann->workspace +
                          QStringLiteral("&order=sort_order,created_at,id"));
    }

    // Calls the paging procedure and hands back the raw answer, with the HTTP status in *status.
    // The limit has three forms: a number, a JSON null that is sent as null, and an undefined
    // value that leaves the parameter out of the request.
    QJsonValue nodeScoresPage(int offset, const QJsonValue &limit, int *status)
    {
        QJsonObject params{{QStringLiteral("p_workspace_id"), _ann->workspace},
                           {QStringLiteral("p_offset"), offset}};
        if (!limit.isUndefined())
            params.insert(QStringLiteral("p_limit"), limit);
        return _ann->rpc(QStringLiteral("node_scores_page"), params, status);
    }

private slots:
    void init()
    {
        // The server comes first because both clients sign in to it. Between this line and the
        // next two, clients left from the previous test still refer to the server just destroyed,
        // so nothing may use them here.
        _server = std::make_unique<TestServer>();
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("ann@example.com"));
        _bob = std::make_unique<BoardClient>(*_server, QStringLiteral("bob@example.com"));
        // The new server's clock is back at the start, so the copy must be too; a value left by
        // the previous test would make the first setNow() move by the wrong distance.
        _now = serverStart;
    }

    // Turns the shared table of recurrence cases into data rows. Dates become QDateTime columns in
    // which an invalid value means none, while the anchor, end date and zone stay text because
    // they are sent as they stand.
    void completeNodeMovesRecurringDates_data()
    {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("completedAt");
        QTest::addColumn<QDateTime>("nextDue"); // invalid: no occurrence
        QTest::addColumn<QDateTime>("nextDeadline");

        // An empty string in the case table means no date. It is told by its first character and
        // becomes an invalid QDateTime, which the test later checks with isValid().
        const auto instant = [](const char *iso) { return *iso ? at(iso) : QDateTime(); };
        for (const auto &c : procedure_cases::recurrences)
            QTest::newRow(c.name) << QString::fromLatin1(c.freq) << c.interval
                                  << QString::fromLatin1(c.anchor) << instant(c.due)
                                  << instant(c.deadline) << QString::fromLatin1(c.until)
                                  << QString::fromLatin1(c.zone) << instant(c.completedAt)
                                  << instant(c.nextDue) << instant(c.nextDeadline);
    }

    // Completes one recurring task at the time its case names and checks both halves of the
    // result: the task itself is done and keeps its id, and the next occurrence is a separate open
    // row whose series_id is the id of the first.
    void completeNodeMovesRecurringDates()
    {
        QFETCH(QString, freq);
        QFETCH(int, interval);
        QFETCH(QString, anchor);
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, deadline);
        QFETCH(QString, until);
        QFETCH(QString, zone);
        QFETCH(QDateTime, completedAt);
        QFETCH(QDateTime, nextDue);
        QFETCH(QDateTime, nextDeadline);

        // complete_node takes no time of its own; it stamps the server's now, which is compared
        // with completedAt below. The clock therefore has to be right before the call.
        setNow(completedAt);
        // Signed in at the completion time, so the session is fresh whatever the row's hour.
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("carl@example.com"));
        // The id is kept in a variable because it is also the key to the series: the next
        // occurrence is looked up by it.
        const QString id = nextId();
        // A missing deadline or end date is sent as an explicit null, not as empty text. The due
        // date has no such guard, so each case must give one.
        QCOMPARE(
            _ann->insert(
                QStringLiteral("nodes"),
                _ann->node(id, {{QStringLiteral("recurrence_freq"), freq},
                                {QStringLiteral("recurrence_interval"), interval},
                                {QStringLiteral("recurrence_anchor"), anchor},
                                {QStringLiteral("due_date"), utc(due)},
                                {QStringLiteral("deadline"),
                                 deadline.isValid() ? QJsonValue(utc(deadline)) : QJsonValue()},
                                {QStringLiteral("recurrence_until"),
                                 until.isEmpty() ? QJsonValue() : QJsonValue(until)}})),
            201);
        int status = 0;
        const QJsonValue answer = _ann->rpc(QStringLiteral("complete_node"),
                                            {{QStringLiteral("p_id"), id},
                                             {QStringLiteral("p_tz"), zone},
                                             {QStringLiteral("p_cascade_children"), true}},
                                            &status);
        QCOMPARE(status, 200);
        // The task has no parent, so the answer names none and offers nothing to complete.
        // Comparing the whole object also catches an additional field.
        QCOMPARE(answer.toObject(), (QJsonObject{{QStringLiteral("parent_now_complete"), false},
                                                 {QStringLiteral("parent_id"), QJsonValue()}}));

        const QJsonObject done = _ann->row(QStringLiteral("nodes"), id);
        QCOMPARE(done.value(QStringLiteral("status")).toString(), QStringLiteral("done"));
        QCOMPARE(done.value(QStringLiteral("completed_at")).toString(), utc(completedAt));
        // Asking for open rows keeps the completed task out, whether or not it carries the series
        // id itself.
        const QJsonArray series = _ann->rows(QStringLiteral("nodes?series_id=eq.") + id +
                                             QStringLiteral("&status=eq.open"));
        // An invalid nextDue says that the series ends with this completion, so no open row may be
        // left. The checks after this need a next occurrence.
        if (!nextDue.isValid()) {
            QCOMPARE(series.size(), 0);
            return;
        }
        QCOMPARE(series.size(), 1);
        const QJsonObject next = series.first().toObject();
        // The next occurrence must be a new row. Reopening the old one with later dates would lose
        // the record of its completion.
        QVERIFY(next.value(QStringLiteral("id")).toString() != id);
        QCOMPARE(next.value(QStringLiteral("due_date")).toString(), utc(nextDue));
        // Without an expected deadline the column has to be null; a deadline worked out for a task
        // that had none would fail here.
        QCOMPARE(next.value(QStringLiteral("deadline")),
                 nextDeadline.isValid() ? QJsonValue(utc(nextDeadline)) : QJsonValue());
        QCOMPARE(next.value(QStringLiteral("completed_at")), QJsonValue());
        QCOMPARE(next.value(QStringLiteral("recurrence_freq")).toString(), freq);
    }

    // The dates of a goal are calendar days without a time, so the expected columns are text and
    // are compared as such. Only the anchor and the due date vary; the window itself is fixed in
    // the test.
    void completeNodeMovesAGoalsWindow_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("due"); // empty: none
        QTest::addColumn<QString>("nextStart");
        QTest::addColumn<QString>("nextEnd");

        for (const auto &c : procedure_cases::goalWindows)
            QTest::newRow(c.name) << QString::fromLatin1(c.anchor) << QString::fromLatin1(c.due)
                                  << QString::fromLatin1(c.nextStart)
                                  << QString::fromLatin1(c.nextEnd);
    }

    // Checks how a recurring goal hands its window on to the next occurrence. The clock stays at
    // serverStart, so each case is completed at the same instant, and the zone is UTC, which
    // leaves the day free of any shift.
    void completeNodeMovesAGoalsWindow()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, due);
        QFETCH(QString, nextStart);
        QFETCH(QString, nextEnd);

        // A monthly goal over March, completed on 10 March with half of it reported done.
        QCOMPARE(
            _ann->insert(QStringLiteral("nodes"),
                         _ann->node(QStringLiteral("g"),
                                    {{QStringLiteral("kind"), QStringLiteral("goal")},
                                     {QStringLiteral("recurrence_freq"), QStringLiteral("monthly")},
                                     {QStringLiteral("recurrence_anchor"), anchor},
                                     {QStringLiteral("due_date"),
                                      due.isEmpty() ? QJsonValue() : QJsonValue(due)},
                                     {QStringLiteral("goal_start"), QStringLiteral("2025-03-01")},
                                     {QStringLiteral("goal_end"), QStringLiteral("2025-03-31")},
                                     {QStringLiteral("goal_mode"), QStringLiteral("manual")},
                                     {QStringLiteral("goal_current"), 50},
                                     {QStringLiteral("goal_target"), 100}})),
            201);
        _ann->rpc(QStringLiteral("complete_node"),
                  {{QStringLiteral("p_id"), QStringLiteral("g")},
                   {QStringLiteral("p_tz"), QStringLiteral("UTC")}});
        const QJsonArray next = _ann->rows(QStringLiteral("nodes?series_id=eq.g&status=eq.open"));
        // One open row in the series is the next occurrence; the goal just completed is done and
        // does not count.
        QCOMPARE(next.size(), 1);
        const QJsonObject goal = next.first().toObject();
        QCOMPARE(goal.value(QStringLiteral("goal_start")).toString(), nextStart);
        QCOMPARE(goal.value(QStringLiteral("goal_end")).toString(), nextEnd);
        // The new occurrence starts without the old one's progress; its target stays.
        QCOMPARE(goal.value(QStringLiteral("goal_current")), QJsonValue());
        QCOMPARE(goal.value(QStringLiteral("goal_target")), QJsonValue(100.0));
        QCOMPARE(goal.value(QStringLiteral("goal_mode")).toString(), QStringLiteral("manual"));
    }

    // The row carries an index into the case table and the test looks the case up again, so the
    // struct's fields need no columns of their own.
    void completeNodeBringsTheWorkBelow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(procedure_cases::workBelow.size()); ++i)
            QTest::newRow(procedure_cases::workBelow.at(size_t(i)).name) << i;
    }

    // Stores the rows of a case, completes the ids it lists one after another, and compares the
    // whole workspace before and after in three ways: which nodes are done, how many completions
    // were recorded, and what new rows were made.
    void completeNodeBringsTheWorkBelow()
    {
        QFETCH(int, index);
        const procedure_cases::WorkBelow &c = procedure_cases::workBelow.at(size_t(index));
        // The clock is set before signing in, so that the session starts at the case's own time
        // and not at serverStart.
        setNow(at(c.completedAt));
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("carl@example.com"));
        const QJsonArray before = procedure_cases::rowsBefore(c);
        for (const QJsonValue &value : before) {
            QJsonObject row = value.toObject();
            // The case table cannot know the workspace id, which exists only once the user has
            // signed in, so it is added to each row here.
            row.insert(QStringLiteral("workspace_id"), _ann->workspace);
            // Any answer but 201 takes the path below, whatever the reason for the refusal: the
            // row is stored without its parent and the parent is then written by SQL.
            if (_ann->insert(QStringLiteral("nodes"), row) == 201)
                continue;
            // A parent that closes a loop is refused now; such rows come from older stores.
            const QJsonValue parent = row.take(QStringLiteral("parent_id"));
            // take() has removed parent_id from the row, so this insert names no parent and has no
            // loop to close.
            QCOMPARE(_ann->insert(QStringLiteral("nodes"), row), 201);
            execInStore(*_server, QStringLiteral("UPDATE nodes SET parent_id = ? WHERE id = ?"),
                        {parent.toString(), row.value(QStringLiteral("id")).toString()});
        }
        // The ids are parted by single spaces and completed in that order, all at the same server
        // time. An empty list would still make one call, with an empty id, because split() keeps
        // empty parts.
        for (const QString &id : QString::fromLatin1(c.calls).split(QLatin1Char(' '))) {
            int status = 0;
            _ann->rpc(QStringLiteral("complete_node"),
                      {{QStringLiteral("p_id"), id},
                       {QStringLiteral("p_tz"), QString::fromLatin1(c.zone)},
                       {QStringLiteral("p_cascade_children"), c.cascade}},
                      &status);
            QCOMPARE(status, 200);
        }
        // Reads the whole workspace rather than the nodes named by the case, so a change to a node
        // that should have been left alone shows as well.
        const QJsonArray after =
            _ann->rows(QStringLiteral("nodes?workspace_id=eq.") + _ann->workspace);
        QCOMPARE(procedure_cases::doneIds(before, after), QString::fromLatin1(c.done));
        QCOMPARE(_ann->rows(QStringLiteral("task_completions")).size(), c.completions);
        QCOMPARE(procedure_cases::describeMade(before, after).join(QLatin1Char('\n')),
                 QString::fromLatin1(c.made));
    }

    // The node late is the one open child of a finished parent. Completing it leaves no open
    // child, which for an open parent would answer true; here the answer is false, though it still
    // names the parent.
    void completeNodeUnderAFinishedParentOffersNothing()
    {
        QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                              _ann->node(QStringLiteral("top"),
                                         {{QStringLiteral("status"), QStringLiteral("done")}})),
                 201);
        QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                              _ann->node(QStringLiteral("late"),
                                         {{QStringLiteral("parent_id"), QStringLiteral("top")}})),
                 201);
        // The parent is finished already: offering to complete it would reopen it.
        const QJsonValue answer = _ann->rpc(QStringLiteral("complete_node"),
                                            {{QStringLiteral("p_id"), QStringLiteral("late")}});
        QCOMPARE(answer.toObject(),
                 (QJsonObject{{QStringLiteral("parent_now_complete"), false},
                              {QStringLiteral("parent_id"), QStringLiteral("top")}}));
    }

    // Saves overlapping days twice and expects the earlier value to stand. 4 March is first saved
    // as 300 and then sent as 10, so it stays 300; 5 March comes only in the second write and is
    // stored as 360.
    void workdayCapacityKeepsTheFirstValueOfADay()
    {
        // Each day is a pair of date and minutes. No user_id is sent, although it is part of the
        // conflict key; the check further down finds the caller's id there, so the server fills it
        // in.
        const auto save = [&](BoardClient &who, const QJsonArray &days) {
            QJsonArray rows;
            for (const QJsonValue &day : days)
                rows.append(QJsonObject{{QStringLiteral("workspace_id"), who.workspace},
                                        {QStringLiteral("day"), day.toArray().at(0)},
                                        {QStringLiteral("free_minutes"), day.toArray().at(1)}});
            // The conflict target names the three columns that identify a day. Together with the
            // ignore-duplicates preference it makes the server skip a row that already exists
            // instead of failing the whole write.
            const QString path =
                QStringLiteral("/rest/v1/workday_capacity?on_conflict=workspace_id,user_id,day");
            const TestServer::Reply reply =
                _server->post(path, rows, who.token, {{"Prefer", "resolution=ignore-duplicates"}});
            return reply.status;
        };
        QVERIFY(save(*_ann, {QJsonArray{QStringLiteral("2025-03-03"), 240},
                             QJsonArray{QStringLiteral("2025-03-04"), 300}}) == 201);
        // One of these two rows is skipped, and the answer is still 201. The status alone does not
        // tell whether a value was taken, hence the read below.
        QVERIFY(save(*_ann, {QJsonArray{QStringLiteral("2025-03-04"), 10},
                             QJsonArray{QStringLiteral("2025-03-05"), 360}}) == 201);
        const QJsonArray rows = _ann->rows(
            QStringLiteral("workday_capacity?select=day,free_minutes,user_id&workspace_id=eq.") +
            _ann->workspace + QStringLiteral("&day=gte.2025-03-04&order=day"));
        // The query starts at 4 March, which leaves out the 3 March row of the first write; of the
        // three stored days two remain.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("free_minutes")), QJsonValue(300));
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("user_id")).toString(), _ann->id);
        QCOMPARE(rows.at(1).toObject().value(QStringLiteral("free_minutes")), QJsonValue(360));
    }

    // Walks one tree through completion, reopening and refusals. Under goal are p and sibling;
    // under p are c1, c2 (done already) and a note without status; g1 is below c2. The steps build
    // on each other, so moving one changes what the later ones should find.
    void completeNodeCascadesAndRecordsCompletions()
    {
        // A failed QCOMPARE returns from this lambda only: the failure is recorded, but the test
        // goes on with the node missing.
        const auto add = [&](const QString &id, const QJsonObject &extra) {
            QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(id, extra)), 201);
        };
        add(QStringLiteral("goal"), {{QStringLiteral("kind"), QStringLiteral("goal")}});
        add(QStringLiteral("p"), {{QStringLiteral("parent_id"), QStringLiteral("goal")},
                                  {QStringLiteral("estimate_min"), 30},
                                  {QStringLiteral("project_id"), QStringLiteral("proj-1")}});
        add(QStringLiteral("c1"), {{QStringLiteral("parent_id"), QStringLiteral("p")},
                                   {QStringLiteral("estimate_min"), 15}});
        // A finished node with an open child, g1, below it. The cascade has to pass through c2 to
        // reach g1, so it must not stop at nodes that are already done.
        add(QStringLiteral("c2"), {{QStringLiteral("parent_id"), QStringLiteral("p")},
                                   {QStringLiteral("status"), QStringLiteral("done")}});
        add(QStringLiteral("g1"), {{QStringLiteral("parent_id"), QStringLiteral("c2")}});
        // A null status marks something that is neither open nor done. The note must not hold its
        // parent open, and the cascade must not give it a status.
        add(QStringLiteral("note"), {{QStringLiteral("parent_id"), QStringLiteral("p")},
                                     {QStringLiteral("kind"), QStringLiteral("note")},
                                     {QStringLiteral("status"), QJsonValue()}});
        // Keeps goal from running out of open children when p is completed; it is the last one
        // left towards the end.
        add(QStringLiteral("sibling"), {{QStringLiteral("parent_id"), QStringLiteral("goal")}});

        // Without the cascade only the node itself is done.
        QJsonValue answer = _ann->rpc(QStringLiteral("complete_node"),
                                      {{QStringLiteral("p_id"), QStringLiteral("c1")},
                                       {QStringLiteral("p_tz"), QStringLiteral("UTC")},
                                       {QStringLiteral("p_cascade_children"), false}});
        // Its parent has no open child left: the other is done and the note has no status.
        QCOMPARE(answer.toObject(),
                 (QJsonObject{{QStringLiteral("parent_now_complete"), true},
                              {QStringLiteral("parent_id"), QStringLiteral("p")}}));
        // The answer only reports that p could be completed now. The server does not do it by
        // itself, so p is still open.
        QCOMPARE(
            _ann->row(QStringLiteral("nodes"), QStringLiteral("p")).value(QStringLiteral("status")),
            QJsonValue(QStringLiteral("open")));
        // Leaves c1 with a completion that has been taken back. Later checks expect one row for
        // c1, that of the cascade, so reopening must have removed this one.
        _ann->rpc(QStringLiteral("reopen_node"), {{QStringLiteral("p_id"), QStringLiteral("c1")}});

        // A minute's step sets the cascade's completion time apart from that of the earlier
        // completion of c1, so the filter on completed_at below finds the cascade's nodes alone.
        setNow(_now.addSecs(60));
        // With sibling still open, goal is named as the parent but not offered.
        answer = _ann->rpc(QStringLiteral("complete_node"),
                           {{QStringLiteral("p_id"), QStringLiteral("p")},
                            {QStringLiteral("p_tz"), QStringLiteral("UTC")},
                            {QStringLiteral("p_cascade_children"), true}});
        QCOMPARE(answer.toObject().value(QStringLiteral("parent_id")).toString(),
                 QStringLiteral("goal"));
        QCOMPARE(answer.toObject().value(QStringLiteral("parent_now_complete")).toBool(), false);
        // The plus sign of the offset has to be percent-encoded, because a query string may read a
        // bare one as a space. c2 is missing from the expected ids: it was done before and does
        // not get the new time.
        QCOMPARE(ids(_ann->rows(QStringLiteral("nodes?status=eq.done&completed_at=eq.") +
                                QString::fromLatin1(QUrl::toPercentEncoding(utc(_now))))),
                 (QStringList{QStringLiteral("c1"), QStringLiteral("g1"), QStringLiteral("p")}));
        QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("note"))
                     .value(QStringLiteral("status")),
                 QJsonValue());

        // One completion row per completed task, none from the earlier, reopened completion.
        const QJsonArray completions =
            _ann->rows(QStringLiteral("task_completions?workspace_id=eq.") + _ann->workspace +
                       QStringLiteral("&order=node_id"));
        // No row for c2, which was stored as done and was passed over by the cascade, and none for
        // the note.
        QCOMPARE(ids(completions, QStringLiteral("node_id")),
                 (QStringList{QStringLiteral("c1"), QStringLiteral("g1"), QStringLiteral("p")}));
        // The rows are ordered by node_id, c1, g1, p, so the third is p. It is the one with an
        // estimate of 30 and a project to compare.
        const QJsonObject p = completions.at(2).toObject();
        QCOMPARE(p.value(QStringLiteral("estimate_min")), QJsonValue(30));
        // p is the node the call named, but it has a parent, so it does not count as a root.
        QCOMPARE(p.value(QStringLiteral("is_root")), QJsonValue(false));
        QCOMPARE(p.value(QStringLiteral("project_id")).toString(), QStringLiteral("proj-1"));
        QCOMPARE(p.value(QStringLiteral("completed_at")).toString(), utc(_now));

        // Completing it again writes nothing more; the last open child completes the parent.
        _ann->rpc(QStringLiteral("complete_node"), {{QStringLiteral("p_id"), QStringLiteral("p")},
                                                    {QStringLiteral("p_cascade_children"), true}});
        // Still the three rows of the cascade: completing a finished node adds none.
        QCOMPARE(_ann->rows(QStringLiteral("task_completions")).size(), 3);
        // p is done by now, so sibling was the last open child of goal and the answer turns to
        // true.
        answer = _ann->rpc(QStringLiteral("complete_node"),
                           {{QStringLiteral("p_id"), QStringLiteral("sibling")}});
        QCOMPARE(answer.toObject(),
                 (QJsonObject{{QStringLiteral("parent_now_complete"), true},
                              {QStringLiteral("parent_id"), QStringLiteral("goal")}}));

        // Reopening clears the completion and its row.
        int status = 0;
        // reopen_node answers 204 and has no content, so its effect is read back from the tables.
        _ann->rpc(QStringLiteral("reopen_node"), {{QStringLiteral("p_id"), QStringLiteral("p")}},
                  &status);
        QCOMPARE(status, 204);
        const QJsonObject reopened = _ann->row(QStringLiteral("nodes"), QStringLiteral("p"));
        QCOMPARE(reopened.value(QStringLiteral("status")).toString(), QStringLiteral("open"));
        QCOMPARE(reopened.value(QStringLiteral("completed_at")), QJsonValue());
        // Reopening p takes back its own completion alone: c1 and g1, completed by the same
        // cascade, keep theirs. The third row is that of sibling.
        QCOMPARE(
            ids(_ann->rows(QStringLiteral("task_completions")), QStringLiteral("node_id")),
            (QStringList{QStringLiteral("c1"), QStringLiteral("g1"), QStringLiteral("sibling")}));

        // Bad input and other people's nodes.
        _ann->rpc(QStringLiteral("complete_node"),
                  {{QStringLiteral("p_id"), QStringLiteral("p")},
                   {QStringLiteral("p_tz"), QStringLiteral("Mars/Base")}},
                  &status);
        // An unknown zone name is refused instead of being read as UTC. p is open again at this
        // point, so the refusal is not about its state.
        QCOMPARE(status, 400);
        _bob->rpc(QStringLiteral("complete_node"), {{QStringLiteral("p_id"), QStringLiteral("p")}},
                  &status);
        // Another user's node is answered as not found, not as forbidden.
        QCOMPARE(status, 404);
        _bob->rpc(QStringLiteral("reopen_node"), {{QStringLiteral("p_id"), QStringLiteral("c1")}},
                  &status);
        QCOMPARE(status, 404);
        // c1 was done before Bob tried to reopen it and has to be done still; the status of his
        // call alone would not prove that.
        QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("c1"))
                     .value(QStringLiteral("status")),
                 QJsonValue(QStringLiteral("done")));
    }

    // Uses a working zone file in a place where zones must not be read from, so that a server
    // following the path would succeed and the test would notice. A missing or broken file could
    // be refused for other reasons.
    void zoneNamesNeverLeaveTheZoneFolder()
    {
        // A zone file of the caller's choosing, outside the system's zone folder, named by a
        // path that climbs out of it: it must not be opened as a zone.
        const QString planted = _server->dataDir() + QStringLiteral("/planted-zone");
        // copy() fails if the machine has no such zone file; the test is then skipped, since it
        // would have nothing to point at.
        if (!QFile::copy(QStringLiteral("/usr/share/zoneinfo/Pacific/Kiritimati"), planted))
            QSKIP("no zone data on this machine");
        // Builds a relative path to the planted file: sixteen steps up, then the absolute path
        // without its leading slash. Going above the root stays at the root, so surplus steps do
        // no harm and the depth of the zone folder need not be known.
        const QString climbing = QStringLiteral("../").repeated(16) + planted.mid(1);
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("z1"))), 201);
        int status = 0;
        _ann->rpc(
            QStringLiteral("complete_node"),
            {{QStringLiteral("p_id"), QStringLiteral("z1")}, {QStringLiteral("p_tz"), climbing}},
            &status);
        QCOMPARE(status, 400);

        // A zone saved in the preferences dates the guest board; a climbing one counts as none.
        BoardClient cat(*_server, QStringLiteral("cat@example.com"));
        // The preference is stored as it was sent. The name is judged when it is used, so the
        // check has to be made on the seeded board below and not on this write.
        QCOMPARE(cat.insert(QStringLiteral("user_preferences"),
                            QJsonObject{{QStringLiteral("time_zone"), climbing}}),
                 201);
        // Seeds the demo board for a user and returns the due date of its third node by sort
        // order, a date that depends on the user's day and thus on the zone.
        const auto todayDue = [](BoardClient &who) {
            who.rpc(QStringLiteral("seed_guest_board"));
            return who.rows(QStringLiteral("nodes?order=sort_order"))
                .at(2)
                .toObject()
                .value(QStringLiteral("due_date"));
        };
        // Seeded in the same instant as bob's: the two boards' ids must not collide.
        const QJsonValue fallback = todayDue(*_bob);
        // The test saves no zone for Bob. Equal dates therefore show that the climbing name had no
        // more effect than having none; the zone of the planted file is 14 hours ahead of UTC.
        QCOMPARE(todayDue(cat), fallback);
    }

    // Gives Ann a row in each table of the loop below, then looks at the same tables as Bob.
    // Completing a1 is what puts a row into task_completions.
    void membersOfOtherWorkspacesSeeNothing()
    {
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("a1"))), 201);
        QCOMPARE(_ann->insert(QStringLiteral("edges"),
                              QJsonObject{{QStringLiteral("workspace_id"), _ann->workspace},
                                          {QStringLiteral("from_node"), QStringLiteral("a1")},
                                          {QStringLiteral("to_node"), QStringLiteral("a1")},
                                          {QStringLiteral("type"), QStringLiteral("related")}}),
                 201);
        _ann->rpc(QStringLiteral("complete_node"),
                  {{QStringLiteral("p_id"), QStringLiteral("a1")}});
        for (const char *table : {"nodes", "node_scores", "edges", "task_completions"}) {
            const QString query =
                QString::fromLatin1(table) + QStringLiteral("?workspace_id=eq.") + _ann->workspace;
            // Ann must see something first, or Bob's empty answer would prove nothing. The table
            // name is the message, as a failure inside a loop does not say which round it came
            // from.
            QVERIFY2(!_ann->rows(query).isEmpty(), table);
            QVERIFY2(_bob->rows(query).isEmpty(), table);
        }
        // Bob cannot put rows into Ann's workspace either.
        QJsonObject planted = _ann->node(QStringLiteral("b1"));
        // The row carries Ann's workspace id but is sent with Bob's session, and such a write is
        // refused outright.
        QCOMPARE(_bob->insert(QStringLiteral("nodes"), planted), 403);
        // A change to a row the caller cannot see matches nothing and still answers 204, so the
        // title has to be read back by Ann to show that it stood.
        QCOMPARE(
            _bob->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.a1"), R"({"title":"taken"})")
                .status,
            204);
        QCOMPARE(
            _ann->row(QStringLiteral("nodes"), QStringLiteral("a1")).value(QStringLiteral("title")),
            QJsonValue(QStringLiteral("a1")));
        // Scores are only read: a POST to them is refused for its method, before any question of
        // whose rows they are.
        QCOMPARE(_bob->send("POST", QStringLiteral("/rest/v1/node_scores"), "{}").status, 405);
    }

    // Reads the board in pages of two and compares the joined pages with the view read in one go.
    // The five rows hold ties in sort_order, so an unstable order between requests would show as a
    // repeated or missing row.
    void nodeScoresPageAnswersTheViewInPages()
    {
        const QJsonArray whole = fiveNodesInBoardOrder();
        QCOMPARE(whole.size(), 5);
        QJsonArray paged;
        QList<qsizetype> sizes;
        // Offsets 0, 2, 4 and 6 are asked for. The loop has no other end than an empty page, so
        // the procedure must answer one once the offset is past the last row.
        for (int offset = 0;; offset += 2) {
            int status = 0;
            const QJsonArray page = nodeScoresPage(offset, 2, &status).toArray();
            QCOMPARE(status, 200);
            // The size is noted before the check for an empty page, so the closing 0 becomes part
            // of the expected list.
            sizes.append(page.size());
            if (page.isEmpty())
                break;
            for (const QJsonValue &row : page)
                paged.append(row);
        }
        // The same rows with the same values, in order, none twice or left out.
        QCOMPARE(paged, whole);
        QCOMPARE(sizes, (QList<qsizetype>{2, 2, 1, 0}));

        // One object asked for: the single row itself, or refused when there are more.
        const QList<QPair<QByteArray, QByteArray>> objectWanted{
            {"Accept", "application/vnd.pgrst.object+json"}};
        // Goes to the server directly because the Accept header decides the form of the answer
        // here.
        const auto asObject = [&](int offset, int limit) {
            return _server->post(QStringLiteral("/rest/v1/rpc/node_scores_page"),
                                 QJsonObject{{QStringLiteral("p_workspace_id"), _ann->workspace},
                                             {QStringLiteral("p_offset"), offset},
                                             {QStringLiteral("p_limit"), limit}},
                                 _ann->token, objectWanted);
        };
        // Offset 4 of five rows leaves one, so a limit of 2 still yields a single object. What
        // counts is the number of rows found, not the limit asked for.
        const auto one = asObject(4, 2);
        QCOMPARE(one.status, 200);
        QCOMPARE(one.object(), whole.last().toObject());
        // Two rows do not fit into one object, and neither does none: offset 5 below is past the
        // end and is refused in the same way.
        QCOMPARE(asObject(0, 2).status, 406);
        QCOMPARE(asObject(5, 2).status, 406);

        // Another's workspace answers no rows, as the view does.
        int status = 0;
        const QJsonValue foreign = _bob->rpc(
            QStringLiteral("node_scores_page"),
            {{QStringLiteral("p_workspace_id"), _ann->workspace}, {QStringLiteral("p_offset"), 0}},
            &status);
        QCOMPARE(status, 200);
        // An empty array with status 200, neither null nor an error, so a caller needs no special
        // case.
        QCOMPARE(foreign, QJsonValue(QJsonArray()));
    }

    // Offsets and limits out of range are read as the nearest range, never refused.
    void nodeScoresPageBoundsItsRange_data()
    {
        // The columns first and count describe the expected slice of the five rows in board order,
        // not the range that is sent.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QJsonValue>("limit"); // undefined: not sent
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // Undefined differs from the null of QJsonValue(): it leaves the parameter out of the
        // request, while null is sent. Both must give the largest page.
        const QJsonValue unsent(QJsonValue::Undefined);
        // The offset of -3 is read as 0 and the limit keeps its full 2. Were the range cut
        // instead, the two rows before the start would use up the limit and nothing would come.
        QTest::newRow("negative offset reads from the start") << -3 << QJsonValue(2) << 0 << 2;
        QTest::newRow("no limit is the largest page") << 0 << unsent << 0 << 5;
        QTest::newRow("null limit is the largest page") << 0 << QJsonValue() << 0 << 5;
        // With offset 1, four of the five rows remain, and the excessive limit is lowered without
        // an error.
        QTest::newRow("limit past the largest page") << 1 << QJsonValue(5000) << 1 << 4;
        // A limit below one is raised to one, so the third row comes back and not an empty page,
        // which a reader would take for the end.
        QTest::newRow("zero limit reads one") << 2 << QJsonValue(0) << 2 << 1;
        QTest::newRow("negative limit reads one") << 2 << QJsonValue(-4) << 2 << 1;
        // The slice from 5 with a count of 0 is the empty array the server has to answer.
        QTest::newRow("offset past the end") << 9 << QJsonValue(2) << 5 << 0;
    }

    void nodeScoresPageBoundsItsRange()
    {
        QFETCH(int, offset);
        QFETCH(QJsonValue, limit);
        QFETCH(int, first);
        QFETCH(int, count);
        const QJsonArray whole = fiveNodesInBoardOrder();
        QCOMPARE(whole.size(), 5);
        int status = 0;
        const QJsonValue page = nodeScoresPage(offset, limit, &status);
        QCOMPARE(status, 200);
        // QJsonArray cannot be sliced directly, so the expected part is cut from a variant list
        // and turned back.
        QCOMPARE(page,
                 QJsonValue(QJsonArray::fromVariantList(whole.toVariantList().mid(first, count))));
    }

    // Names each column that refers to another row. The target is the kind of row it refers to,
    // which the test uses as a key to find the caller's own row and the other user's.
    void referencesStayInsideTheWorkspace_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("target");
        QTest::newRow("parent") << "nodes"
                                << "parent_id"
                                << "node";
        QTest::newRow("goal") << "nodes"
                              << "goal_id"
                              << "node";
        QTest::newRow("group") << "nodes"
                               << "group_id"
                               << "node";
        QTest::newRow("project") << "nodes"
                                 << "project_id"
                                 << "project";
        QTest::newRow("area") << "nodes"
                              << "area_id"
                              << "area";
        QTest::newRow("meeting") << "nodes"
                                 << "meeting_id"
                                 << "meeting";
        QTest::newRow("edge start") << "edges"
                                    << "from_node"
                                    << "node";
        QTest::newRow("edge end") << "edges"
                                  << "to_node"
                                  << "node";
        QTest::newRow("comment") << "node_comments"
                                 << "node_id"
                                 << "node";
        // The one reference to an account; the base row in the test fixes its kind to email, to
        // match the email account made there.
        QTest::newRow("account link") << "workspace_account_links"
                                      << "account_id"
                                      << "account";
    }

    // Each row moves a node of the chain l1 > l2 > l3 below itself or below one of its
    // descendants.
    void parentsThatCloseALoopAreRefused_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("parent");
        // The shortest loop there is, which a search that starts at the parent's parent would
        // miss.
        QTest::newRow("its own parent") << QStringLiteral("l1") << QStringLiteral("l1");
        QTest::newRow("below its child") << QStringLiteral("l1") << QStringLiteral("l2");
        QTest::newRow("below its grandchild") << QStringLiteral("l1") << QStringLiteral("l3");
        // Here the loop would leave out the root: l2 and l3 would hold each other while l1 stood
        // apart.
        QTest::newRow("a child below its own child")
            << QStringLiteral("l2") << QStringLiteral("l3");
    }

    // Sends each move as a change to a stored node and expects a check violation, then reads the
    // chain back. The chain is built in a single write in which l2 and l3 name parents from the
    // same array, so rows of one write can refer to each other.
    void parentsThatCloseALoopAreRefused()
    {
        QFETCH(const QString, node);
        QFETCH(const QString, parent);
        // l1 > l2 > l3, made once; a refused write leaves it as it was.
        const auto under = [&](const char *id, const char *up) {
            // A null pointer stands for a root and is sent as an explicit null parent.
            return _ann->node(QString::fromLatin1(id),
                              {{QStringLiteral("parent_id"),
                                up ? QJsonValue(QString::fromLatin1(up)) : QJsonValue()}});
        };
        if (_ann->row(QStringLiteral("nodes"), QStringLiteral("l1")).isEmpty())
            QCOMPARE(_ann->insert(
                         QStringLiteral("nodes"),
                         QJsonArray{under("l1", nullptr), under("l2", "l1"), under("l3", "l2")}),
                     201);
        const TestServer::Reply reply =
            _ann->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.") + node,
                       QJsonDocument(QJsonObject{{QStringLiteral("parent_id"), parent}}).toJson());
        // The refusal takes the form of a failed check: 23514 is the code PostgreSQL gives for a
        // check violation. The message has to speak of the ancestor so that the reason can be told
        // from other checks.
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.object().value(QStringLiteral("code")).toString(), QStringLiteral("23514"));
        QVERIFY(reply.object().value(QStringLiteral("message")).toString().contains("ancestor"));
        // The links of l1 and l2 are read back, since a refusal that came after the write would
        // leave the chain changed.
        QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("l1")).value("parent_id"),
                 QJsonValue());
        QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("l2")).value("parent_id"),
                 QJsonValue(QStringLiteral("l1")));
        // Two new nodes naming each other in one write: neither is kept.
        QCOMPARE(
            _ann->insert(QStringLiteral("nodes"), QJsonArray{under("m1", "m2"), under("m2", "m1")}),
            400);
        // The first of the two could have been stored before the second closed the loop. That it
        // is missing shows that the write as a whole was undone.
        QVERIFY(_ann->row(QStringLiteral("nodes"), QStringLiteral("m1")).isEmpty());
    }

    // Checks the bound on depth from both sides, for a new node and for one that is moved with
    // work below it. The chain runs from deep0, the root, to deep1000, so the number in an id is
    // its level; SQL builds it in one statement instead of 1,001 requests.
    void parentChainsStayWithinTheDepthBound()
    {
        // A chain whose deepest node is 1,000 levels below its root, as the bound allows.
        execInStore(*_server,
                    QStringLiteral(
                        "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < "
                        "1000) INSERT INTO nodes (id, workspace_id, parent_id, sort_order, "
                        "created_at) SELECT 'deep' || i, ?, CASE WHEN i > 0 THEN 'deep' || (i - 1) "
                        "END, i, '2025-03-10T09:00:00.000Z' FROM c"),
                    {_ann->workspace});
        const auto under = [&](const char *id, const char *up) {
            return _ann->node(QString::fromLatin1(id),
                              {{QStringLiteral("parent_id"), QString::fromLatin1(up)}});
        };
        // Below deep999 the new node is on level 1000, the last one allowed; below deep1000, in
        // the next request, it would be on level 1001.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), under("level1000", "deep999")), 201);
        const TestServer::Reply reply =
            _ann->send("POST", QStringLiteral("/rest/v1/nodes"),
                       QJsonDocument(under("level1001", "deep1000")).toJson());
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.object().value(QStringLiteral("code")).toString(), QStringLiteral("23514"));
        // The bound uses the same code as a loop, so the number in the message is what tells the
        // two apart.
        QVERIFY(reply.object().value(QStringLiteral("message")).toString().contains("1000"));
        // A node with work below it counts that work's levels too.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                              QJsonArray{_ann->node(QStringLiteral("movable"),
                                                    {{QStringLiteral("parent_id"), QJsonValue()}}),
                                         under("movable-kid", "movable")}),
                 201);
        // movable lands on level 999 and its child on 1000, which just fits.
        QCOMPARE(_ann->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.movable"),
                            R"({"parent_id":"deep998"})")
                     .status,
                 204);
        // One step lower movable itself would still fit on level 1000, but its child would be on
        // 1001. A check that looked only at the moved node would let this pass.
        QCOMPARE(_ann->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.movable"),
                            R"({"parent_id":"deep999"})")
                     .status,
                 400);
        // Below a loop an older store holds, which readers cut, a new node closes none.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"),
                              QJsonArray{_ann->node(QStringLiteral("z1"),
                                                    {{QStringLiteral("parent_id"), QJsonValue()}}),
                                         under("z2", "z1")}),
                 201);
        // Makes z1 and z2 parents of each other, which the interface would refuse.
        execInStore(*_server, QStringLiteral("UPDATE nodes SET parent_id = 'z2' WHERE id = 'z1'"));
        // Counting the levels above z2 never meets a root, so the walk has to end on its own. The
        // new node has nothing below it and is not part of the loop, so it is accepted.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), under("below-loop", "z2")), 201);
    }

    // Tries one reference column in four ways: a new row with another user's target, one with the
    // caller's own, an upsert that turns it away, and for nodes a plain change. Bob is the caller,
    // so mine holds his ids and theirs holds Ann's.
    void referencesStayInsideTheWorkspace()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, target);
        // Each user has one row of every kind a reference can name, and Bob a second node.
        QHash<QString, QString> mine;
        QHash<QString, QString> theirs;
        for (BoardClient *user : {_bob.get(), _ann.get()}) {
            // Inside this loop ids is the hash being filled and hides the function of that name.
            QHash<QString, QString> &ids = user == _bob.get() ? mine : theirs;
            // The prefix keeps the two users' ids apart and makes them predictable; b-node and
            // b-other are written out in the base rows below.
            const QString prefix = user == _bob.get() ? QStringLiteral("b-") : QStringLiteral("a-");
            ids.insert(QStringLiteral("node"), prefix + QStringLiteral("node"));
            QCOMPARE(user->insert(QStringLiteral("nodes"), user->node(prefix + "node")), 201);
            const auto made = [&](const QString &kind, const QString &tableName,
                                  const QJsonObject &row) {
                // Asks for the stored row back, because projects, areas and accounts are sent
                // without an id and the one the server gave is needed as a target.
                const auto reply =
                    _server->post(QStringLiteral("/rest/v1/") + tableName, row, user->token,
                                  {{"Prefer", "return=representation"}});
                QCOMPARE(reply.status, 201);
                ids.insert(kind, reply.array().first().toObject().value("id").toString());
            };
            const QJsonObject inWorkspace{{QStringLiteral("workspace_id"), user->workspace}};
            made(QStringLiteral("project"), QStringLiteral("projects"),
                 {{"workspace_id", user->workspace}, {"name", "P"}});
            made(QStringLiteral("area"), QStringLiteral("areas"),
                 {{"workspace_id", user->workspace}, {"name", "A"}});
            made(QStringLiteral("meeting"), QStringLiteral("meetings"),
                 {{"id", prefix + "meeting"}, {"workspace_id", user->workspace}, {"title", "M"}});
            made(QStringLiteral("account"), QStringLiteral("email_accounts"), {{"name", "Mail"}});
        }
        // The other end for the edges' base row, so that replacing one end leaves a valid node at
        // the other.
        QCOMPARE(_bob->insert(QStringLiteral("nodes"), _bob->node(QStringLiteral("b-other"))), 201);
        // One complete, valid row for each table. The test replaces a single column in it, so a
        // refusal can only come from that reference.
        const QHash<QString, QJsonObject> bases{
            {QStringLiteral("nodes"), _bob->node(QStringLiteral("b-new"))},
            {QStringLiteral("edges"),
             {{"workspace_id", _bob->workspace}, {"from_node", "b-node"}, {"to_node", "b-other"}}},
            {QStringLiteral("node_comments"),
             {{"id", "b-comment"}, {"workspace_id", _bob->workspace}, {"node_id", "b-node"}}},
            {QStringLiteral("workspace_account_links"),
             {{"workspace_id", _bob->workspace},
              {"account_kind", "email"},
              {"account_id", mine.value("account")}}}};
        // For the edge start with Ann's node this gives a row from a-node to b-other, in Bob's
        // workspace.
        const auto with = [&](const QString &value) {
            QJsonObject row = bases.value(table);
            row.insert(column, value);
            return row;
        };
        // Reads with Bob's session and thus counts what he can see in the table, which includes
        // the rows made above. Later counts are compared with the first one, not with fixed
        // numbers.
        const auto count = [&] { return _bob->rows(table + QStringLiteral("?select=*")).size(); };

        // Another user's row is refused without being named, and nothing is stored.
        const qsizetype before = count();
        const auto reply = _server->post(QStringLiteral("/rest/v1/") + table,
                                         with(theirs.value(target)), _bob->token);
        QCOMPARE(reply.status, 400);
        // 23503 is PostgreSQL's code for a foreign key violation, so clients see the same refusal
        // as for a row that does not exist.
        QCOMPARE(reply.object().value("code").toString(), QStringLiteral("23503"));
        // The raw body is searched, so the id may not turn up in any field, be it the message or
        // the details.
        QVERIFY(!reply.body.contains(theirs.value(target).toUtf8()));
        QCOMPARE(count(), before);

        // The caller's own row is taken; changing it to point away is refused, by an upsert
        // and by a change alike, and leaves the row as it was.
        QCOMPARE(_bob->insert(table, with(mine.value(target))), 201);
        // For nodes and comments this is the id just stored, now with a foreign target. An upsert
        // takes a different path from a plain insert and must check references as well.
        const auto merged =
            _server->post(QStringLiteral("/rest/v1/") + table, with(theirs.value(target)),
                          _bob->token, {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(merged.status, 400);
        // The plain change is tried on nodes alone, where the row has the fixed id b-new to
        // address.
        if (table == QLatin1String("nodes")) {
            const QJsonObject change{{column, theirs.value(target)}};
            QCOMPARE(_bob->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.b-new"),
                                QJsonDocument(change).toJson())
                         .status,
                     400);
            QCOMPARE(_bob->row(QStringLiteral("nodes"), QStringLiteral("b-new")).value(column),
                     QJsonValue(mine.value(target)));
        }
        // One row more than at the start: the accepted insert. Neither refused write may have
        // added another.
        QCOMPARE(count(), before + 1);
    }

    // Completion follows parent links both upwards, to offer the parent, and downwards, to
    // cascade. Each direction gets a link that leads into the other user's workspace, and neither
    // may be followed.
    void proceduresStayInsideTheWorkspace()
    {
        // Rows that point across workspaces, as a store written before references were checked
        // may hold them: Bob's child under Ann's node, Ann's node under Bob's.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("a-top"))), 201);
        QCOMPARE(_bob->insert(QStringLiteral("nodes"), _bob->node(QStringLiteral("b-top"))), 201);
        QCOMPARE(_bob->insert(QStringLiteral("nodes"), _bob->node(QStringLiteral("b-child"))), 201);
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("a-child"))), 201);
        // Both links are written by SQL, because the interface refuses a parent from another
        // workspace.
        execInStore(*_server,
                    QStringLiteral("UPDATE nodes SET parent_id = 'a-top' WHERE id = 'b-child'"));
        execInStore(*_server,
                    QStringLiteral("UPDATE nodes SET parent_id = 'b-top' WHERE id = 'a-child'"));

        // b-child is the only child of a-top, so completing it would normally offer the parent.
        // a-top belongs to Ann and must not be offered to Bob.
        const QJsonObject answer =
            _bob->rpc(QStringLiteral("complete_node"), {{QStringLiteral("p_id"), "b-child"}})
                .toObject();
        QCOMPARE(answer.value(QStringLiteral("parent_now_complete")), QJsonValue(false));
        // The cascade starts at b-top, and the only node below it is Ann's a-child.
        _bob->rpc(QStringLiteral("complete_node"), {{QStringLiteral("p_id"), "b-top"},
                                                    {QStringLiteral("p_cascade_children"), true}});
        QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("a-child")).value("status"),
                 QJsonValue(QStringLiteral("open")));
    }

    void deletingANodeTakesItsSubtreeAlong()
    {
        // a > b > c > d > a: deleting b takes the whole loop along, and the walk ends.
        const auto child = [&](const char *id, const char *parent) {
            return _ann->node(QString::fromLatin1(id),
                              {{QStringLiteral("parent_id"), QString::fromLatin1(parent)}});
        };
        // a names d as its parent although d does not exist yet, and the write is taken. That is
        // what lets d, when it comes with c as its parent, close a loop as a new node.
        QCOMPARE(
            _ann->insert(QStringLiteral("nodes"),
                         QJsonArray{child("a", "d"), child("b", "a"), child("c", "b"),
                                    _ann->node(QStringLiteral("keep"),
                                               {{QStringLiteral("parent_id"), QJsonValue()}})}),
            201);
        // The write closing the loop is refused; an older store may hold one all the same.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), child("d", "c")), 400);
        // d is stored without a parent first; the link that closes the loop is then set by SQL.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("d"))), 201);
        execInStore(*_server, QStringLiteral("UPDATE nodes SET parent_id = 'c' WHERE id = 'd'"));
        const auto edge = [&](const char *from, const char *to, const char *type) {
            return QJsonObject{{QStringLiteral("workspace_id"), _ann->workspace},
                               {QStringLiteral("from_node"), QString::fromLatin1(from)},
                               {QStringLiteral("to_node"), QString::fromLatin1(to)},
                               {QStringLiteral("type"), QString::fromLatin1(type)}};
        };
        // Two types between the same nodes are two rows.
        QCOMPARE(_ann->insert(QStringLiteral("edges"),
                              QJsonArray{edge("keep", "c", "blocks"), edge("keep", "c", "related"),
                                         edge("d", "keep", "blocks")}),
                 201);
        const auto comment = [&](const char *id, const char *node) {
            return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                               {QStringLiteral("workspace_id"), _ann->workspace},
                               {QStringLiteral("node_id"), QString::fromLatin1(node)},
                               {QStringLiteral("content"), QStringLiteral("x")}};
        };
        // One comment sits on a node of the loop and one on keep, to show that comments go with
        // their node and only with it.
        QCOMPARE(_ann->insert(QStringLiteral("node_comments"),
                              QJsonArray{comment("c1", "c"), comment("c2", "keep")}),
                 201);
        // All three edges have one end in the loop and the other at keep, so all of them have to
        // go while keep itself stays.
        QCOMPARE(_ann->rows(QStringLiteral("edges")).size(), 3);

        // Bob's delete matches no row he can see and still answers 204. The five nodes counted
        // next show that it did nothing.
        QCOMPARE(_bob->send("DELETE", QStringLiteral("/rest/v1/nodes?id=eq.b")).status, 204);
        QCOMPARE(ids(_ann->rows(QStringLiteral("nodes"))).size(), 5);
        QCOMPARE(_ann->send("DELETE", QStringLiteral("/rest/v1/nodes?id=eq.b")).status, 204);
        // Below b are c, then d, then a, whose child is b again. A walk that did not remember
        // where it had been would go round forever.
        QCOMPARE(ids(_ann->rows(QStringLiteral("nodes"))), QStringList{"keep"});
        QVERIFY(_ann->rows(QStringLiteral("edges")).isEmpty());
        QCOMPARE(ids(_ann->rows(QStringLiteral("node_comments"))), QStringList{"c2"});
    }

    // Takes a workspace from creation to deletion with a member, a node, a project and a file in
    // it. Both refused deletions come before the successful one, because they need the workspace
    // to be there still.
    void workspaceProceduresCreateAndDeleteWithEverything()
    {
        int status = 0;
        // Calling this for a user who has a personal workspace answers the id of that one and
        // makes no second.
        QCOMPARE(_ann->rpc(QStringLiteral("ensure_personal_workspace")).toString(),
                 _ann->workspace);
        const QJsonObject made = _ann->rpc(QStringLiteral("create_workspace"),
                                           {{QStringLiteral("p_name"), QStringLiteral("Side")},
                                            {QStringLiteral("p_color"), QStringLiteral("#112233")},
                                            {QStringLiteral("p_icon"), QJsonValue()}})
                                     .toObject();
        const QString side = made.value(QStringLiteral("id")).toString();
        QCOMPARE(made.value(QStringLiteral("name")).toString(), QStringLiteral("Side"));
        QCOMPARE(made.value(QStringLiteral("color")).toString(), QStringLiteral("#112233"));
        // The creator is a member from the start; without that row the inserts below would be
        // refused.
        QCOMPARE(_ann->rows(QStringLiteral("workspace_members?workspace_id=eq.") + side).size(), 1);

        QJsonObject inSide = _ann->node(QStringLiteral("s1"));
        // node() fills in Ann's personal workspace, so the value is replaced before the row is
        // sent.
        inSide.insert(QStringLiteral("workspace_id"), side);
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), inSide), 201);
        QCOMPARE(_ann->insert(QStringLiteral("projects"),
                              QJsonObject{{QStringLiteral("id"), QStringLiteral("proj-1")},
                                          {QStringLiteral("workspace_id"), side},
                                          {QStringLiteral("name"), QStringLiteral("P")}}),
                 201);
        // The path of a file starts with its workspace and node. On disk it lies under the same
        // path in the data folder, which the test relies on to find it.
        const QString file = side + QStringLiteral("/s1/f.txt");
        QCOMPARE(_ann->send("POST", QStringLiteral("/storage/v1/object/node-files/") + file, "x",
                            {{"Content-Type", "text/plain"}})
                     .status,
                 200);
        const QString onDisk = _server->dataDir() + QStringLiteral("/storage/node-files/") + file;
        // Checked before the deletion, so that its absence afterwards cannot come from a wrong
        // path.
        QVERIFY(QFile::exists(onDisk));

        _bob->rpc(QStringLiteral("delete_workspace"), {{QStringLiteral("p_id"), side}}, &status);
        // To someone who is not a member the workspace does not exist.
        QCOMPARE(status, 404);
        _ann->rpc(QStringLiteral("delete_workspace"), {{QStringLiteral("p_id"), _ann->workspace}},
                  &status);
        // A personal workspace cannot be deleted, not even by its owner.
        QCOMPARE(status, 400);
        _ann->rpc(QStringLiteral("delete_workspace"), {{QStringLiteral("p_id"), side}}, &status);
        QCOMPARE(status, 204);
        QVERIFY(_ann->rows(QStringLiteral("workspaces?id=eq.") + side).isEmpty());
        QVERIFY(_ann->rows(QStringLiteral("nodes?id=eq.s1")).isEmpty());
        QVERIFY(_ann->rows(QStringLiteral("projects?id=eq.proj-1")).isEmpty());
        // Removing the rows is not enough: the file lies outside the database and has to be
        // deleted separately.
        QVERIFY(!QFile::exists(onDisk));
    }

    // Accounts homed in a deleted workspace move to their owners' personal workspaces, and a
    // calendar sync afterwards writes its meetings there.
    void deletingAWorkspaceRehomesItsAccounts()
    {
        const QString side = _ann->rpc(QStringLiteral("create_workspace"),
                                       {{QStringLiteral("p_name"), QStringLiteral("Side")}})
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();
        setNow(serverStart.addSecs(60));
        // Bob joins by SQL, so that accounts of two different owners can have their home in the
        // workspace that goes away.
        execInStore(*_server,
                    QStringLiteral("INSERT INTO workspace_members (workspace_id, user_id, role, "
                                   "created_at) VALUES (?, ?, 'member', ?)"),
                    {side, _bob->id, utc(_now)});
        // The cases name homes by a word, because the real ids are made at run time; the same
        // words describe where an account is before the deletion and after it.
        const QHash<QString, QString> homes{{QStringLiteral("side"), side},
                                            {QStringLiteral("ann"), _ann->workspace},
                                            {QStringLiteral("bob"), _bob->workspace}};
        // The reference in the return type matters: without it the lambda would return by value.
        // Any owner other than ann is taken for Bob.
        const auto clientOf = [&](const char *owner) -> BoardClient & {
            return qstrcmp(owner, "ann") == 0 ? *_ann : *_bob;
        };
        // qstrcmp compares the characters, where == on two plain C strings would compare their
        // addresses. Any kind other than calendar is an email account.
        const auto tableOf = [](const char *kind) {
            return qstrcmp(kind, "calendar") == 0 ? QStringLiteral("calendar_accounts")
                                                  : QStringLiteral("email_accounts");
        };
        // A table name cannot be bound as a parameter, so it is put into the text; it can only be
        // one of the two names tableOf returns. The values are bound.
        for (const auto &c : procedure_cases::rehomings)
            execInStore(*_server,
                        QStringLiteral("INSERT INTO %1 (id, user_id, workspace_id, name, "
                                       "created_at, updated_at) VALUES (?, ?, ?, 'Account', ?, ?)")
                            .arg(tableOf(c.kind)),
                        {QString::fromLatin1(c.id), clientOf(c.owner).id,
                         homes.value(QString::fromLatin1(c.home)), utc(_now), utc(_now)});

        int status = 0;
        _ann->rpc(QStringLiteral("delete_workspace"), {{QStringLiteral("p_id"), side}}, &status);
        QCOMPARE(status, 204);
        // Each account is read with its owner's own session, since the other user would not see
        // it. Cases whose home is not the deleted workspace go through the same check.
        for (const auto &c : procedure_cases::rehomings)
            QVERIFY2(clientOf(c.owner)
                             .row(tableOf(c.kind), QString::fromLatin1(c.id))
                             .value(QStringLiteral("workspace_id"))
                             .toString() == homes.value(QString::fromLatin1(c.after)),
                     c.name);

        // The account re-cal-ann comes from the case table and must stay there under that id, as
        // the meeting refers to it and carries it in its own id.
        const QJsonObject meeting{
            {QStringLiteral("id"), QStringLiteral("cal-re-cal-ann-e1")},
            {QStringLiteral("workspace_id"), _ann->workspace},
            {QStringLiteral("calendar_account_id"), QStringLiteral("re-cal-ann")},
            {QStringLiteral("title"), QStringLiteral("Stand-up")},
            {QStringLiteral("start_time"), QStringLiteral("2025-03-11T10:00:00Z")}};
        _ann->rpc(QStringLiteral("replace_calendar_meetings"),
                  {{QStringLiteral("p_workspace_id"), _ann->workspace},
                   {QStringLiteral("p_calendar_account_id"), QStringLiteral("re-cal-ann")},
                   {QStringLiteral("p_rows"), QJsonArray{meeting}}},
                  &status);
        // Any success will do, with or without content; that the meeting was written is shown by
        // the row read next.
        QCOMPARE(status / 100, 2);
        QCOMPARE(_ann->row(QStringLiteral("meetings"), QStringLiteral("cal-re-cal-ann-e1"))
                     .value(QStringLiteral("workspace_id"))
                     .toString(),
                 _ann->workspace);
    }

    // Deletes Ann's account and looks for what she leaves behind. Her personal workspace goes with
    // everything in it, while the one she shared with Bob stays, along with the node she put
    // there.
    void deleteUserAccountRemovesWhatIsTheirs()
    {
        const QJsonObject shared = _ann->rpc(QStringLiteral("create_workspace"),
                                             {{QStringLiteral("p_name"), QStringLiteral("Shared")}})
                                       .toObject();
        const QString sharedId = shared.value(QStringLiteral("id")).toString();
        execInStore(*_server,
                    QStringLiteral("INSERT INTO workspace_members (workspace_id, user_id, role, "
                                   "created_at) VALUES (?, ?, 'member', ?)"),
                    {sharedId, _bob->id, utc(_now)});
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("mine"))), 201);
        QJsonObject kept = _ann->node(QStringLiteral("kept"));
        // Moves the node to the shared workspace. Apart from its id, this is all that sets it
        // apart from mine, which is to be deleted.
        kept.insert(QStringLiteral("workspace_id"), sharedId);
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), kept), 201);
        QCOMPARE(_ann->insert(QStringLiteral("calendar_accounts"),
                              QJsonObject{{QStringLiteral("name"), QStringLiteral("Cal")}}),
                 201);
        const QString avatar = _ann->id + QStringLiteral("/avatar_1.png");
        QCOMPARE(_ann->send("POST", QStringLiteral("/storage/v1/object/avatars/") + avatar, "png",
                            {{"Content-Type", "image/png"}})
                     .status,
                 200);

        int status = 0;
        _ann->rpc(QStringLiteral("delete_user_account"), {}, &status);
        QCOMPARE(status, 204);
        // As with a workspace's files, the picture has to go from the disk and not just from the
        // table.
        QVERIFY(!QFile::exists(_server->dataDir() + QStringLiteral("/storage/avatars/") + avatar));
        QVERIFY(_bob->rows(QStringLiteral("nodes?id=eq.kept")).size() == 1);
        QCOMPARE(_bob->rows(QStringLiteral("workspaces?id=eq.") + sharedId).size(), 1);
        const auto signIn =
            _server->post(QStringLiteral("/auth/v1/token?grant_type=password"),
                          QJsonObject{{QStringLiteral("email"), QStringLiteral("ann@example.com")},
                                      {QStringLiteral("password"), QStringLiteral("secret-pw")}});
        // The user can no longer sign in, so the account itself is gone and not only its data.
        QCOMPARE(signIn.status, 400);

        // Nothing of Ann's is left in the store; Bob keeps his personal workspace.
        Database store;
        QString error;
        // Ann's session is of no use any more and Bob sees only his own rows, so the store is
        // opened directly for a view of everything.
        QVERIFY(store.open(_server->dataDir() + QStringLiteral("/wexo.sqlite3"), &error));
        // The counts span all users. Ann had the only calendar account and the only picture, so
        // none may be left; of the two personal workspaces Bob's remains.
        const QList<QPair<const char *, int>> counts{
            {"SELECT COUNT(*) FROM nodes WHERE id = 'mine'", 0},
            {"SELECT COUNT(*) FROM calendar_accounts", 0},
            {"SELECT COUNT(*) FROM storage_objects WHERE bucket = 'avatars'", 0},
            {"SELECT COUNT(*) FROM workspaces WHERE is_personal", 1}};
        for (const auto &[sql, expected] : counts)
            QCOMPARE(store.scalar(QString::fromLatin1(sql)).toInt(), expected);
    }

    // Follows an account's secret from the refused attempts through saving and renewing to the
    // deletion of the account, looking at the answers, the key file, the store's raw bytes and the
    // vault.
    void accountSecretsAreSealedAndOwnAccountsOnly()
    {
        const auto reply =
            _server->post(QStringLiteral("/rest/v1/email_accounts"),
                          QJsonObject{{QStringLiteral("name"), QStringLiteral("Mail")}},
                          _ann->token, {{"Prefer", "return=representation"}});
        const QString account =
            reply.array().first().toObject().value(QStringLiteral("id")).toString();
        QVERIFY(!account.isEmpty());
        const QJsonObject params{{QStringLiteral("p_kind"), QStringLiteral("email")},
                                 {QStringLiteral("p_account_id"), account},
                                 {QStringLiteral("p_secret"), QStringLiteral("hunter2-password")}};
        int status = 0;
        _bob->rpc(QStringLiteral("set_account_secret"), params, &status);
        QCOMPARE(status, 404);
        // The id belongs to an email account. Asking for it as a calendar account must find
        // nothing, so kind and id are looked up together.
        QJsonObject wrongKind = params;
        wrongKind.insert(QStringLiteral("p_kind"), QStringLiteral("calendar"));
        _ann->rpc(QStringLiteral("set_account_secret"), wrongKind, &status);
        QCOMPARE(status, 404);

        // The answer is the id of the stored secret, and the account row points to it. The secret
        // itself does not come back.
        const QString secretId = _ann->rpc(QStringLiteral("set_account_secret"), params).toString();
        QVERIFY(!secretId.isEmpty());
        QCOMPARE(_ann->row(QStringLiteral("email_accounts"), account)
                     .value(QStringLiteral("password_secret_id")),
                 QJsonValue(secretId));
        QJsonObject renewed = params;
        renewed.insert(QStringLiteral("p_secret"), QStringLiteral("correct-horse"));
        // Renewing makes a new secret with a new id rather than changing the old one in place.
        QVERIFY(_ann->rpc(QStringLiteral("set_account_secret"), renewed).toString() != secretId);

        // The key file is the owner's alone, the store never holds the clear text, and the
        // vault gives the newest secret back to its owner only.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask drops the owner's bits, so the owner may have any rights, but group and others
        // must have none at all.
        QCOMPARE(QFile::permissions(AccountVault::keyPath(_server->dataDir())) & others,
                 QFile::Permissions());
        // In write-ahead mode SQLite appends fresh changes to this file before they reach the main
        // one, so the secrets just written are looked for here.
        QFile store(_server->dataDir() + QStringLiteral("/wexo.sqlite3-wal"));
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray raw = store.readAll();
        // Both texts are searched for: the replaced secret must not have been written in clear
        // either.
        QVERIFY(!raw.contains("correct-horse") && !raw.contains("hunter2-password"));
        Database serverStore;
        QString error;
        QVERIFY(serverStore.open(_server->dataDir() + QStringLiteral("/wexo.sqlite3"), &error));
        // The vault is built on its own connection but on the same data folder, where the key
        // lies; with another folder it could not open what the server sealed.
        AccountVault vault(serverStore, _server->dataDir());
        QCOMPARE(vault.secretFor(_ann->id, QStringLiteral("email"), account),
                 std::optional<QString>(QStringLiteral("correct-horse")));
        // A wrong owner gets no value, not an error, although the kind and the account are right.
        QCOMPARE(vault.secretFor(_bob->id, QStringLiteral("email"), account), std::nullopt);

        // The secret goes with its account.
        _ann->send("DELETE", QStringLiteral("/rest/v1/email_accounts?id=eq.") + account);
        // The whole table is counted, so the secret that was replaced has to be gone as well as
        // the newest one.
        QCOMPARE(serverStore.scalar(QStringLiteral("SELECT COUNT(*) FROM account_secrets")).toInt(),
                 0);
    }

    // Four announcements differ in time and state: first (two days old), second (one day), off
    // (three days, inactive) and future (in 30 minutes). The test follows which one each user is
    // given as they are marked seen and time passes.
    void announcementsComeOneAtATimeUntilSeen()
    {
        BoardClient admin(*_server, QStringLiteral("admin@example.com"));
        // The id also serves as the title, and the status is returned so that the caller can
        // compare it.
        const auto add = [&](const QString &id, const QDateTime &published, bool active) {
            return admin.insert(QStringLiteral("announcements"),
                                QJsonObject{{QStringLiteral("id"), id},
                                            {QStringLiteral("title"), id},
                                            {QStringLiteral("is_active"), active},
                                            {QStringLiteral("published_at"), utc(published)}});
        };
        // The newer one is stored first, so that the order the users see must come from the
        // publication time and not from the insertion.
        QCOMPARE(add(QStringLiteral("second"), _now.addDays(-1), true), 201);
        QCOMPARE(add(QStringLiteral("first"), _now.addDays(-2), true), 201);
        QCOMPARE(add(QStringLiteral("off"), _now.addDays(-3), false), 201);
        QCOMPARE(add(QStringLiteral("future"), _now.addSecs(1800), true), 201);
        QCOMPARE(_ann->insert(QStringLiteral("announcements"),
                              QJsonObject{{QStringLiteral("id"), QStringLiteral("mine")}}),
                 403);

        const auto next = [&](BoardClient &who) {
            const QJsonArray list = who.rpc(QStringLiteral("next_announcement")).toArray();
            // No announcement is an empty list, told here by an empty string.
            return list.isEmpty() ? QString()
                                  : list.first().toObject().value(QStringLiteral("id")).toString();
        };
        // The oldest that is active and published comes first. off would be older, but is not
        // active.
        QCOMPARE(next(*_ann), QStringLiteral("first"));
        // Marks up to exactly the time first was published. That second follows shows that the
        // bound itself counts as seen.
        _ann->rpc(QStringLiteral("mark_announcements_seen"),
                  {{QStringLiteral("p_until"), utc(_now.addDays(-2))}});
        QCOMPARE(next(*_ann), QStringLiteral("second"));
        // What Ann has seen does not change what Bob is shown.
        QCOMPARE(next(*_bob), QStringLiteral("first"));
        _ann->rpc(QStringLiteral("mark_announcements_seen"),
                  {{QStringLiteral("p_until"), utc(_now)}});
        // Nothing is left for now: second is seen and future is not yet published.
        QCOMPARE(next(*_ann), QString());
        // future is published 1,800 seconds after the start, so the clock goes one second beyond
        // that. Having been marked seen up to an earlier time does not hide it.
        setNow(_now.addSecs(1801));
        QCOMPARE(next(*_ann), QStringLiteral("future"));
        // Bob has marked nothing and is still given first. Its count of 1 is Ann alone.
        QCOMPARE(_bob->rpc(QStringLiteral("next_announcement"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QStringLiteral("seen_count")),
                 QJsonValue(1));
    }

    // Turns a calendar event into a task and then seeds the demo board. The board is seeded for
    // Bob because Ann already has the task, and the unfiltered query has to return the five demo
    // nodes and nothing else.
    void taskFromEventAndGuestBoard()
    {
        execInStore(*_server,
                    QStringLiteral("INSERT INTO calendar_events (id, user_id, source, subject, "
                                   "starts_at, ends_at) VALUES ('ev1', ?, 'm365', 'Review', ?, ?)"),
                    {_ann->id, utc(at("2025-03-11T10:00:00Z")), utc(at("2025-03-11T10:45:00Z"))});
        const QJsonObject params{{QStringLiteral("p_event_id"), QStringLiteral("ev1")},
                                 {QStringLiteral("p_workspace_id"), _ann->workspace}};
        int status = 0;
        _bob->rpc(QStringLiteral("create_task_from_event"), params, &status);
        QCOMPARE(status, 404);
        const QString task = _ann->rpc(QStringLiteral("create_task_from_event"), params).toString();
        QVERIFY(task.startsWith(QStringLiteral("task-")));
        const QJsonObject node = _ann->row(QStringLiteral("nodes"), task);
        QCOMPARE(node.value(QStringLiteral("title")).toString(), QStringLiteral("Review"));
        QCOMPARE(node.value(QStringLiteral("due_date")).toString(),
                 utc(at("2025-03-11T10:00:00Z")));
        // The estimate is the length of the event: 10:00 to 10:45 gives 45 minutes, and its start
        // becomes the due date.
        QCOMPARE(node.value(QStringLiteral("estimate_min")), QJsonValue(45));
        // The event points back to its task, which is how a later call can find it.
        QCOMPARE(_ann->rows(QStringLiteral("calendar_events?id=eq.ev1"))
                     .first()
                     .toObject()
                     .value(QStringLiteral("task_id")),
                 QJsonValue(task));
        // A second call answers the existing task and makes no other, so repeating it does no
        // harm.
        QCOMPARE(_ann->rpc(QStringLiteral("create_task_from_event"), params).toString(), task);
        QJsonObject foreign = params;
        foreign.insert(QStringLiteral("p_workspace_id"), _bob->workspace);
        // The event already has a task here, yet a workspace that is not the caller's is still
        // refused. The check must not be skipped just because the task is known.
        _ann->rpc(QStringLiteral("create_task_from_event"), foreign, &status);
        QCOMPARE(status, 404);

        // The procedure answers how many nodes it made.
        QCOMPARE(_bob->rpc(QStringLiteral("seed_guest_board"),
                           {{QStringLiteral("p_lang"), QStringLiteral("de")}}),
                 QJsonValue(5));
        const QJsonArray board = _bob->rows(QStringLiteral("nodes?order=sort_order"));
        QCOMPARE(board.size(), 5);
        // The expected title is looked up in the same translations, so rewording it does not break
        // the test while a wrong language does.
        QCOMPARE(board.first().toObject().value(QStringLiteral("title")).toString(),
                 AppTranslations::get(QStringLiteral("demo_overdue_title"), QStringLiteral("de")));
        // Positions follow sort_order: the second node has been deferred three times, the fourth
        // has a hard start and the fifth is on hold.
        QCOMPARE(board.at(1).toObject().value(QStringLiteral("defer_count")), QJsonValue(3));
        QCOMPARE(board.at(3).toObject().value(QStringLiteral("hard_start")), QJsonValue(true));
        QCOMPARE(board.at(4).toObject().value(QStringLiteral("hold")), QJsonValue(true));
    }

    // Numbers the program turns into things drawn or counted: a write beyond what the program
    // sets is refused as the platform refuses a check constraint, naming it; the edges pass.
    void nodeNumbersOutsideTheirRangeAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        // Wider than int, because the first row holds 99,999,999,999, which does not fit into 32
        // bits.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("constraint"); // empty: accepted
        QTest::newRow("stars of a peer") << "stars" << 99'999'999'999LL << "nodes_stars_range";
        // Just past the edge, where the row named three stars is the largest value that passes;
        // most columns below are tried in the same way on both sides of a bound.
        QTest::newRow("four stars") << "stars" << 4LL << "nodes_stars_range";
        QTest::newRow("negative stars") << "stars" << -1LL << "nodes_stars_range";
        QTest::newRow("three stars") << "stars" << 3LL << "";
        QTest::newRow("postponed beyond counting")
            << "defer_count" << 10'001LL << "nodes_defer_count_range";
        QTest::newRow("postponed 10,000 times") << "defer_count" << 10'000LL << "";
        // The interval is the column whose lowest value is not zero: 0 is refused here, as is 100
        // at the upper end, and 99 passes.
        QTest::newRow("interval of 0")
            << "recurrence_interval" << 0LL << "nodes_recurrence_interval_range";
        QTest::newRow("interval of 100")
            << "recurrence_interval" << 100LL << "nodes_recurrence_interval_range";
        QTest::newRow("interval of 99") << "recurrence_interval" << 99LL << "";
        QTest::newRow("reminder 8 days ahead")
            << "reminder_days" << 8LL << "nodes_reminder_days_range";
        QTest::newRow("reminder a week ahead") << "reminder_days" << 7LL << "";
        QTest::newRow("negative effort") << "estimate_min" << -5LL << "nodes_estimate_min_range";
        // 365 days of 1,440 minutes are 525,600, which is still accepted.
        QTest::newRow("effort of a year") << "estimate_min" << 525'600LL << "";
    }

    // Sends the value twice, in a new row and as a change to a stored one, because the two writes
    // take different paths and both must keep the range. An accepted value is only inserted and
    // read back.
    void nodeNumbersOutsideTheirRangeAreRefused()
    {
        QFETCH(QString, column);
        QFETCH(qint64, value);
        QFETCH(QString, constraint);
        const QJsonObject row = _ann->node(QStringLiteral("n1"), {{column, value}});
        const TestServer::Reply inserted =
            _ann->send("POST", QStringLiteral("/rest/v1/nodes"), QJsonDocument(row).toJson());
        if (constraint.isEmpty()) {
            QCOMPARE(inserted.status, 201);
            // Read as a 64-bit integer, like the column of the data table.
            QCOMPARE(_ann->row(QStringLiteral("nodes"), QStringLiteral("n1"))[column].toInteger(),
                     value);
            return;
        }
        QCOMPARE(inserted.status, 400);
        QCOMPARE(inserted.object()[u"code"].toString(), QStringLiteral("23514"));
        // The whole message is compared, so the constraint's name is part of what clients can rely
        // on; renaming one breaks this.
        QCOMPARE(inserted.object()[u"message"].toString(),
                 QStringLiteral("new row violates check constraint \"%1\"").arg(constraint));
        // This also leaves the id n1 free for the valid row stored next.
        QVERIFY(_ann->rows(QStringLiteral("nodes?id=eq.n1")).isEmpty());
        // Nor by changing a stored row, which keeps its value.
        QCOMPARE(_ann->insert(QStringLiteral("nodes"), _ann->node(QStringLiteral("n1"))), 201);
        const TestServer::Reply patched =
            _ann->send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.n1"),
                       QJsonDocument(QJsonObject{{column, value}}).toJson());
        QCOMPARE(patched.status, 400);
        QCOMPARE(patched.object()[u"code"].toString(), QStringLiteral("23514"));
        // The row's own value depends on defaults that differ by column, so the test asks only
        // that the refused value is not there.
        QVERIFY(_ann->row(QStringLiteral("nodes"), QStringLiteral("n1"))[column] !=
                QJsonValue(value));
    }

    // A store written before the bounds: its rows are brought into range when it is opened.
    void storedNodeNumbersAreBroughtIntoRangeOnOpen()
    {
        Schema schema;
        RpcRegistry rpc;
        buildCatalogue(schema, rpc);
        // The store as it stood just before the bound came: every step before it, none after.
        int bounded = 0;
        // The step is found by its name, so its number may change. If it were renamed, bounded
        // would stay 0 and the check below would stop the test instead of letting it migrate a
        // store without any steps.
        for (const Migration &step : schema.migrations())
            if (step.name == QLatin1String("bounded node counts"))
                bounded = step.version;
        QVERIFY(bounded > 0);
        QList<Migration> earlier;
        for (const Migration &step : schema.migrations())
            if (step.version < bounded)
                earlier.append(step);
        // Deletes the folder when it goes out of scope. It is declared before both databases, so
        // their files are closed by then.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite3"));
        QString error;
        {
            // The inner block closes this database before the same file is opened again below, as
            // a restart of the program would.
            Database db;
            QVERIFY(db.open(path, &error));
            // With the earlier steps alone there are no bounds yet, so the rows below can be
            // stored with values that would be refused later.
            QVERIFY2(db.migrate(earlier, &error), qPrintable(error));
            db.exec(
                QStringLiteral("INSERT INTO workspaces (id, name, created_at) VALUES ('w', 'W', "
                               "'now')"));
            const QString insert = QStringLiteral(
                "INSERT INTO nodes (id, workspace_id, created_at, stars, defer_count, "
                "recurrence_interval, reminder_days, estimate_min) VALUES (?, 'w', 'now', ?, ?, "
                "?, ?, ?)");
            // The values stand in the order of the columns: stars, defer_count,
            // recurrence_interval, reminder_days, estimate_min. The estimate of 90 lies within its
            // range and must come through unchanged.
            db.exec(insert, {QStringLiteral("beyond"), 99'999'999'999LL, 99'999'999'999LL,
                             1'000'000LL, 365LL, 90LL});
            db.exec(insert, {QStringLiteral("below"), -7LL, -1LL, 0LL, -2LL, -30LL});
            // An empty QVariant is stored as NULL, for columns where nothing was set.
            db.exec(insert, {QStringLiteral("within"), 2LL, 4LL, 3LL, QVariant(), QVariant()});
        }
        Database db;
        QVERIFY(db.open(path, &error));
        // The full list this time, so the bounding step and those after it meet the rows stored
        // above.
        QVERIFY2(db.migrate(schema.migrations(), &error), qPrintable(error));
        QVERIFY2(schema.verify(db, &error), qPrintable(error));
        // Joins the five columns of a node with spaces. NULL is spelled out, so it cannot be
        // mistaken for 0 or for empty text; an unknown id gives an empty string, which matches
        // none of the expected ones.
        const auto stored = [&db](const char *id) {
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT stars, defer_count, recurrence_interval, "
                                       "reminder_days, estimate_min FROM nodes WHERE id = ?"),
                        {QString::fromLatin1(id)});
            QStringList values;
            if (q.next())
                for (int i = 0; i < 5; ++i)
                    values.append(q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
            return values.join(u' ');
        };
        // Each value too large falls to the upper bound: 3 stars, 10,000 deferrals, an interval of
        // 99 and 7 reminder days.
        QCOMPARE(stored("beyond"), QStringLiteral("3 10000 99 7 90"));
        // Values too small rise to the lower bound, which is 1 for the interval and 0 for the
        // others.
        QCOMPARE(stored("below"), QStringLiteral("0 0 1 0 0"));
        // Values in range stay as they are, and NULL is not turned into a number.
        QCOMPARE(stored("within"), QStringLiteral("2 4 3 null null"));
        // Writes with SQL, past the interface, to show that the store itself now keeps the bound.
        // exec() reports the refusal by throwing, so reaching the line after it is the failure.
        try {
            db.exec(QStringLiteral("UPDATE nodes SET stars = 4 WHERE id = 'within'"));
            QFAIL("stored four stars");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 400);
            QCOMPARE(e.code(), QStringLiteral("23514"));
        }
    }
};

// The include that follows brings in moc's output for the class. It is needed because the class
// with Q_OBJECT is defined in this source file and not in a header, and it has to come after the
// definition.
WEXO_TEST_GUILESS_MAIN(TestServerBoard)
#include "tst_server_board.moc"
