/*
 * Calls the stored procedures of the hosted database over a PostgreSQL connection and compares
 * their answers, and the rows they leave behind, with expected values. One cluster serves the
 * whole run, so rows written by one test are still there for the next; init() restores only the
 * acting user and the pinned clock. Tests therefore use ids of their own or clear tables first. A
 * typical test writes rows with addNode() or plain SQL, goes through call() and json(), then reads
 * the tables back, often as the owner. A refusal arrives as "!" and an SQLSTATE, so it is compared
 * like any other answer.
 */
#include "app_translations.h"
#include "postgres_cluster.h"
#include "procedure_cases.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QTest>

namespace {

// The instant init() pins before each test: 09:00 UTC, which is 10:00 in Berlin. Expected texts
// further down are worked out from it, such as 09:01:00Z for start plus 60 seconds, so changing it
// means changing them too.
const QDateTime start(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);

// An instant as the cases write it.
QString iso(const QString &column)
{
    // Converting to UTC first makes the text independent of the session's time zone, and it stops
    // at whole seconds. The argument is put into the SQL as it stands, so it has to be a column
    // expression, not a value. A null column gives null, which is why some callers wrap the result
    // in coalesce.
    return QStringLiteral("to_char(%1 at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')")
        .arg(column);
}

// The cases write "no date" as an empty text, which is not a valid date for PostgreSQL. It becomes
// a null that still has the string type, so it can be bound like the other values. The pointer
// itself is read and must not be null.
QVariant orNull(const char *text)
{
    return *text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

// The procedures of the hosted database, run as the platform runs them: by a signed-in user
// under the "authenticated" role, with "now" pinned.
class TestHostedProcedures : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(); the helpers and tests in
    // between use it without checking it.
    std::unique_ptr<PostgresCluster> _pg;
    // Ann is the user init() signs in, and addNode() writes into her workspace. Bob is mostly the
    // other signed-in user, whose attempts on Ann's rows have to be refused.
    PostgresCluster::Member _ann;
    PostgresCluster::Member _bob;
    // Never reset, because nodes of earlier data rows may still be in the table when the next row
    // adds its own.
    int _count = 0;

    // Counts up before use, so the ids run n1, n2, n3 and so on over all data rows that ask for
    // one.
    QString nextId() { return QStringLiteral("n%1").arg(++_count); }

    // The procedure's answer as JSON text, or its SQLSTATE prefixed by "!".
    QString call(const QString &procedure, const QVariantList &args = {})
    {
        // One placeholder per argument: two arguments give "public.complete_node(?,?) r".
        // Arguments left out at the end are simply not in the call, so the procedure's own
        // defaults apply to them.
        QStringList marks;
        for (qsizetype i = 0; i < args.size(); ++i)
            marks.append(QStringLiteral("?"));
        // For a void result the case expression has no branch that matches and yields null, which
        // reads as an empty text. Tests of such procedures therefore compare a success with
        // QString().
        QSqlQuery q(_pg->db());
        // A procedure without an answer (void) answers an empty text.
        q.prepare(QStringLiteral("select case when pg_typeof(r)::text <> 'void' then "
                                 "to_jsonb(r)::text end from public.%1(%2) r")
                      .arg(procedure, marks.join(QLatin1Char(','))));
        // Values are bound by position, so they have to be added after prepare() and in the order
        // of the procedure's parameters.
        for (const QVariant &arg : args)
            q.addBindValue(arg);
        // No JSON text begins with "!", so a failure cannot be mistaken for an answer. A missing
        // row raised as P0002, for instance, comes back as "!P0002".
        if (!q.exec())
            return QLatin1Char('!') + q.lastError().nativeErrorCode();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Turns an answer of call() into a value that can be compared regardless of spacing or key
    // order.
    QJsonValue json(const QString &text)
    {
        // QJsonDocument parses only an object or an array at the top level, while a procedure may
        // answer a bare string or number. Wrapped in brackets, the answer "abc" becomes ["abc"]
        // and its first element is the value. An error text or an empty answer yields an undefined
        // value, so the comparison that follows fails instead of crashing.
        return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().first();
    }
    // Inserts a node into Ann's workspace as whichever user is acting at the moment. The columns
    // are spliced into the SQL and the values bound, so both lists need the same length and order.
    // Columns not named keep the table's defaults.
    void addNode(const QString &id, const QString &columns = {}, const QVariantList &values = {})
    {
        // Each extra value adds ", ?" after the two fixed placeholders. For the columns
        // "parent_id, estimate_min" the statement ends in "values (?, ?, ?, ?)", with id and
        // workspace bound first.
        QString marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id%1) values (?, ?%2)")
                     .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, marks),
                 QVariantList{id, _ann.workspace} + values);
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes Qt Test skip the test functions, so a cluster
        // that did not start is reported once, here, before anything uses its connection.
        _pg = std::make_unique<PostgresCluster>();
        QVERIFY2(_pg->error().isEmpty(), qPrintable(_pg->error()));
        _pg->pinNow(start);
        _ann = _pg->addMember(QStringLiteral("ann@example.com"));
        _bob = _pg->addMember(QStringLiteral("bob@example.com"));
        // Bob was added last and the session still acts as him, so the procedure answers for Bob.
        // It has to return the workspace he already has and not make a second one.
        QCOMPARE(json(call(QStringLiteral("ensure_personal_workspace"))).toString(),
                 _bob.workspace);
        // The refusals tested later only mean something if the two users really have separate
        // workspaces.
        QVERIFY(!_ann.workspace.isEmpty() && _ann.workspace != _bob.workspace);
    }

    void cleanupTestCase() { _pg.reset(); }

    // A deleted node takes its subtree, and the relations and comments of every node that
    // goes; a parent loop ends the walk and nothing outside the subtree is touched.
    void deletingANodeTakesItsSubtree()
    {
        // Builds a chain del-p, del-c, del-g, a pair del-x and del-y that are each other's parent,
        // and del-keep standing alone.
        _pg->actAs(_ann.id);
        addNode(QStringLiteral("del-p"));
        addNode(QStringLiteral("del-c"), QStringLiteral("parent_id"), {QStringLiteral("del-p")});
        addNode(QStringLiteral("del-g"), QStringLiteral("parent_id"), {QStringLiteral("del-c")});
        // Its parent does not exist yet; del-y closes the loop below.
        addNode(QStringLiteral("del-x"), QStringLiteral("parent_id"), {QStringLiteral("del-y")});
        // The write that closes the loop is refused now; older boards may hold one.
        _pg->actAsOwner();
        // In this mode PostgreSQL does not fire ordinary triggers, and foreign keys are enforced
        // by triggers too, so the looping row gets in. Changing the setting needs elevated rights,
        // hence the switch to the owner before it.
        _pg->run(QStringLiteral("set session_replication_role = replica"));
        addNode(QStringLiteral("del-y"), QStringLiteral("parent_id"), {QStringLiteral("del-x")});
        // Has to come before the delete below, or the triggers would stay silent for that as well.
        _pg->run(QStringLiteral("reset session_replication_role"));
        _pg->actAs(_ann.id);
        addNode(QStringLiteral("del-keep"));
        // Each pair has one end among the nodes that will go: del-g as the start, del-c and del-x
        // as the end. All three relations must vanish, although del-keep itself stays.
        for (const char *pair : {"del-g,del-keep", "del-keep,del-c", "del-keep,del-x"}) {
            const QStringList ends = QString::fromLatin1(pair).split(QLatin1Char(','));
            _pg->run(QStringLiteral("insert into public.edges (workspace_id, from_node, to_node) "
                                    "values (?, ?, ?)"),
                     {_ann.workspace, ends[0], ends[1]});
        }
        // One comment sits at the bottom of the chain, one on the node that stays and one inside
        // the loop, on a node the delete does not name.
        for (const char *node : {"del-g", "del-keep", "del-y"})
            _pg->run(QStringLiteral("insert into public.node_comments (workspace_id, node_id) "
                                    "values (?, ?)"),
                     {_ann.workspace, QString::fromLatin1(node)});

        // Names only the top of the chain and one half of the loop in a single statement; del-c,
        // del-g and del-y have to follow by themselves.
        _pg->run(QStringLiteral("delete from public.nodes where id in ('del-p', 'del-x')"));

        // Read as the owner, so the results do not depend on what Ann is allowed to see.
        _pg->actAsOwner();
        QCOMPARE(_pg->value(QStringLiteral("select string_agg(id, ',' order by id) from "
                                           "public.nodes where id like 'del-%'"))
                     .toString(),
                 QStringLiteral("del-keep"));
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.edges where from_node "
                                           "like 'del-%' or to_node like 'del-%'"))
                     .toInt(),
                 0);
        QCOMPARE(_pg->value(QStringLiteral("select string_agg(node_id, ',') from "
                                           "public.node_comments where node_id like 'del-%'"))
                     .toString(),
                 QStringLiteral("del-keep"));
    }

    // Qt Test runs this before each test function and each data row, also before tests written
    // above it. A test may thus end as another user, as the owner or with a moved clock without
    // disturbing the next one. Rows in the tables are not undone.
    void init()
    {
        _pg->actAs(_ann.id);
        _pg->pinNow(start);
    }

    void completeNodeMovesRecurringDates_data()
    {
        // The rows carry an index into the case table instead of the case itself, so the case type
        // need not be known to Qt's meta-type system. The case's name still labels the row in the
        // test output.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(procedure_cases::recurrences.size()); ++i)
            QTest::newRow(procedure_cases::recurrences.at(size_t(i)).name) << i;
    }

    void completeNodeMovesRecurringDates()
    {
        QFETCH(int, index);
        const procedure_cases::Recurrence &c = procedure_cases::recurrences.at(size_t(index));
        const QString id = nextId();
        // The node is written while the clock is still at the start; only then does the clock move
        // to the moment of completion. Due date, deadline and end of recurrence become null where
        // the case leaves them empty.
        addNode(id,
                QStringLiteral("recurrence_freq, recurrence_interval, recurrence_anchor, "
                               "due_date, deadline, recurrence_until"),
                {QString::fromLatin1(c.freq), c.interval, QString::fromLatin1(c.anchor),
                 orNull(c.due), orNull(c.deadline), orNull(c.until)});
        _pg->pinNow(QDateTime::fromString(QString::fromLatin1(c.completedAt), Qt::ISODate));
        // The node has no parent, so the answer must carry parent_id as an explicit JSON null. An
        // object without that key would not compare equal.
        QCOMPARE(
            json(call(QStringLiteral("complete_node"), {id, QString::fromLatin1(c.zone), true})),
            QJsonValue(QJsonObject{{QStringLiteral("parent_now_complete"), false},
                                   {QStringLiteral("parent_id"), QJsonValue()}}));

        // Completing a recurring node must not reuse its row: the old one stays, done and stamped
        // with the pinned instant. The stamp is compared as text, so the case has to write
        // completedAt in the exact form iso() produces.
        QSqlQuery done = _pg->run(QStringLiteral("select status, %1 from public.nodes where id = ?")
                                      .arg(iso("completed_at")),
                                  {id});
        QVERIFY(done.next());
        QCOMPARE(done.value(0).toString(), QStringLiteral("done"));
        QCOMPARE(done.value(1).toString(), QString::fromLatin1(c.completedAt));

        // The following occurrence is a separate open node that points back to the completed one
        // through series_id. A missing deadline is read as an empty text, the way the cases write
        // it.
        QSqlQuery next =
            _pg->run(QStringLiteral("select id, %1, coalesce(%2, ''), completed_at is null, "
                                    "recurrence_freq from public.nodes where series_id = ? and "
                                    "status = 'open'")
                         .arg(iso("due_date"), iso("deadline")),
                     {id});
        // An empty nextDue in a case means the series ends here, so no open successor may exist at
        // all.
        if (!*c.nextDue) {
            QVERIFY(!next.next());
            return;
        }
        QVERIFY(next.next());
        QVERIFY(next.value(0).toString() != id);
        QCOMPARE(next.value(1).toString(), QString::fromLatin1(c.nextDue));
        QCOMPARE(next.value(2).toString(), QString::fromLatin1(c.nextDeadline));
        // The successor must not inherit the completion stamp of the node it was made from.
        QVERIFY(next.value(3).toBool());
        QCOMPARE(next.value(4).toString(), QString::fromLatin1(c.freq));
        // Exactly one successor: a second one would mean the completion was carried on twice.
        QVERIFY(!next.next());
    }

    void completeNodeMovesAGoalsWindow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(procedure_cases::goalWindows.size()); ++i)
            QTest::newRow(procedure_cases::goalWindows.at(size_t(i)).name) << i;
    }

    void completeNodeMovesAGoalsWindow()
    {
        QFETCH(int, index);
        const procedure_cases::GoalWindow &c = procedure_cases::goalWindows.at(size_t(index));
        const QString id = nextId();
        // Each case starts from the same monthly goal, running from 1 to 31 March 2025 with 50 of
        // 100 reached. Only the anchor and the due date differ, so a difference in the next window
        // comes from those two.
        addNode(id,
                QStringLiteral("kind, recurrence_freq, recurrence_anchor, due_date, goal_start, "
                               "goal_end, goal_mode, goal_current, goal_target"),
                {QStringLiteral("goal"), QStringLiteral("monthly"), QString::fromLatin1(c.anchor),
                 orNull(c.due), QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"),
                 QStringLiteral("manual"), 50.0, 100.0});
        // Only success matters here, since the new window is read from the table below. The third
        // argument is left to the procedure's default.
        QVERIFY(!call(QStringLiteral("complete_node"), {id, QStringLiteral("UTC")})
                     .startsWith(QLatin1Char('!')));
        // The dates are cast to text in SQL, so they are compared as written, without a conversion
        // by the driver.
        QSqlQuery next = _pg->run(QStringLiteral("select goal_start::text, goal_end::text, "
                                                 "goal_current, goal_target, goal_mode from "
                                                 "public.nodes where series_id = ? and status = "
                                                 "'open'"),
                                  {id});
        QVERIFY(next.next());
        QCOMPARE(next.value(0).toString(), QString::fromLatin1(c.nextStart));
        QCOMPARE(next.value(1).toString(), QString::fromLatin1(c.nextEnd));
        // The new occurrence starts without the old one's progress; its target stays.
        QVERIFY(next.value(2).isNull());
        QCOMPARE(next.value(3).toDouble(), 100.0);
        QCOMPARE(next.value(4).toString(), QStringLiteral("manual"));
    }

    void completeNodeCascadesAndRecordsCompletions()
    {
        // Counted over the whole board: the earlier cases' nodes go first.
        _pg->actAsOwner();
        _pg->run(QStringLiteral("delete from public.nodes"));
        _pg->run(QStringLiteral("delete from public.task_completions"));
        _pg->actAs(_ann.id);
        // The tree: goal holds p and sibling; p holds c1, c2 and note; c2 holds g1. At first c2 is
        // done although its child g1 is still open, and note has no status at all.
        addNode(QStringLiteral("goal"), QStringLiteral("kind"), {QStringLiteral("goal")});
        addNode(QStringLiteral("p"), QStringLiteral("parent_id, estimate_min, project_id"),
                {QStringLiteral("goal"), 30, QStringLiteral("proj-1")});
        addNode(QStringLiteral("c1"), QStringLiteral("parent_id, estimate_min"),
                {QStringLiteral("p"), 15});
        addNode(QStringLiteral("c2"), QStringLiteral("parent_id, status"),
                {QStringLiteral("p"), QStringLiteral("done")});
        addNode(QStringLiteral("g1"), QStringLiteral("parent_id"), {QStringLiteral("c2")});
        // The null is given explicitly, because leaving the column out would let a default apply.
        addNode(QStringLiteral("note"), QStringLiteral("parent_id, kind, status"),
                {QStringLiteral("p"), QStringLiteral("note"),
                 QVariant(QMetaType::fromType<QString>())});
        addNode(QStringLiteral("sibling"), QStringLiteral("parent_id"), {QStringLiteral("goal")});
        // The expected answer of complete_node for a node with a parent: whether that parent has
        // just run out of open children, and its id.
        const auto answer = [](bool complete, const char *parent) {
            return QJsonValue(QJsonObject{{QStringLiteral("parent_now_complete"), complete},
                                          {QStringLiteral("parent_id"), QLatin1String(parent)}});
        };
        // Despite its name it lists the ids of whatever rows match the condition, sorted and
        // joined by spaces, so a whole set can be compared as one text. Table and condition are
        // spliced into the SQL; task_completions holds the node's id in another column than nodes
        // does.
        const auto doneIds = [&](const QString &table, const QString &where) {
            QStringList found;
            QSqlQuery q = _pg->run(
                QStringLiteral("select %1 from public.%2 where %3 order by 1")
                    .arg(table == QLatin1String("nodes") ? "id" : "node_id", table, where));
            while (q.next())
                found.append(q.value(0).toString());
            return found.join(QLatin1Char(' '));
        };

        // Without the cascade only the node itself is done; its parent has no open child left:
        // the other is done and the note has no status.
        QCOMPARE(json(call(QStringLiteral("complete_node"),
                           {QStringLiteral("c1"), QStringLiteral("UTC"), false})),
                 answer(true, "p"));
        // Next to c1 only c2 is listed, and that one was done from the start; p, the parent, is
        // not completed along with its last child.
        QCOMPARE(doneIds(QStringLiteral("nodes"), QStringLiteral("status = 'done'")),
                 QStringLiteral("c1 c2"));
        // Puts c1 back to open, so that the cascade below has it to complete again.
        QCOMPARE(call(QStringLiteral("reopen_node"), {QStringLiteral("c1")}), QString());

        // A minute later, so the rows stamped by the cascade can be told from the first completion
        // of c1 at 09:00.
        _pg->pinNow(start.addSecs(60));
        // The parent goal is not complete yet, because sibling is still open.
        QCOMPARE(json(call(QStringLiteral("complete_node"),
                           {QStringLiteral("p"), QStringLiteral("UTC"), true})),
                 answer(false, "goal"));
        // c2 is missing because it was done before and must not be stamped again. Its open child
        // g1 is there, so the walk has to pass through finished nodes and not stop at them.
        QCOMPARE(doneIds(QStringLiteral("nodes"),
                         QStringLiteral("completed_at = '2025-03-10T09:01:00Z'")),
                 QStringLiteral("c1 g1 p"));
        // The cascade leaves a node without a status as it is, although it lies in the subtree.
        QVERIFY(_pg->value(QStringLiteral("select status from public.nodes where id = 'note'"))
                    .isNull());
        // One completion row per completed task, none from the earlier, reopened completion.
        QCOMPARE(doneIds(QStringLiteral("task_completions"), QStringLiteral("true")),
                 QStringLiteral("c1 g1 p"));
        // The completion row takes the estimate and the project from the node. is_root is false
        // for p even though the cascade started there.
        QSqlQuery p = _pg->run(QStringLiteral("select estimate_min, is_root, project_id, %1 from "
                                              "public.task_completions where node_id = 'p'")
                                   .arg(iso("completed_at")));
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toLongLong(), 30);
        QCOMPARE(p.value(1).toBool(), false);
        QCOMPARE(p.value(2).toString(), QStringLiteral("proj-1"));
        QCOMPARE(p.value(3).toString(), QStringLiteral("2025-03-10T09:01:00Z"));

        // Completing it again writes nothing more; the last open child completes the parent.
        call(QStringLiteral("complete_node"), {QStringLiteral("p"), QStringLiteral("UTC"), true});
        // Still the three rows of c1, g1 and p: completing a node that is already done must not
        // record it a second time.
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.task_completions")).toInt(),
                 3);
        // Called with the id alone, so the defaults for zone and cascade are used. With p done,
        // sibling was the last open child of goal.
        QCOMPARE(json(call(QStringLiteral("complete_node"), {QStringLiteral("sibling")})),
                 answer(true, "goal"));

        // Reopening clears the completion and its row.
        QCOMPARE(call(QStringLiteral("reopen_node"), {QStringLiteral("p")}), QString());
        // The condition names p as well as its new state, so a single id comes back only if status
        // and stamp were both reset.
        QCOMPARE(
            doneIds(QStringLiteral("nodes"), QStringLiteral("completed_at is null and id = 'p' "
                                                            "and status = 'open'")),
            QStringLiteral("p"));
        // Only the row of p is gone. c1 and g1 keep theirs, so reopening does not travel down the
        // tree the way completing does.
        QCOMPARE(doneIds(QStringLiteral("task_completions"), QStringLiteral("true")),
                 QStringLiteral("c1 g1 sibling"));

        // Bad input and other people's nodes.
        for (const QString &zone : {QStringLiteral("Mars/Base"), QStringLiteral("../etc/passwd"),
                                    QStringLiteral("/usr/share/zoneinfo/UTC")})
            QCOMPARE(call(QStringLiteral("complete_node"), {QStringLiteral("g1"), zone}),
                     QStringLiteral("!22023"));
        // Bob is signed in but has no part in Ann's workspace. He gets "no data found" and not
        // "insufficient privilege", so the answer does not tell him that the node exists.
        _pg->actAs(_bob.id);
        QCOMPARE(call(QStringLiteral("complete_node"), {QStringLiteral("sibling")}),
                 QStringLiteral("!P0002"));
        QCOMPARE(call(QStringLiteral("reopen_node"), {QStringLiteral("c1")}),
                 QStringLiteral("!P0002"));
        // Without a signed-in user the call fails earlier and differently, with 42501, the state
        // for insufficient privilege.
        _pg->actAs(QString());
        QCOMPARE(call(QStringLiteral("reopen_node"), {QStringLiteral("c1")}),
                 QStringLiteral("!42501"));
        // The refused calls must not have changed anything, so c1 is read again as its owner and
        // has to be done still.
        _pg->actAs(_ann.id);
        QCOMPARE(_pg->value(QStringLiteral("select status from public.nodes where id = 'c1'"))
                     .toString(),
                 QStringLiteral("done"));
    }

    void completeNodeBringsTheWorkBelow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(procedure_cases::workBelow.size()); ++i)
            QTest::newRow(procedure_cases::workBelow.at(size_t(i)).name) << i;
    }

    void completeNodeBringsTheWorkBelow()
    {
        QFETCH(int, index);
        const procedure_cases::WorkBelow &c = procedure_cases::workBelow.at(size_t(index));
        // The test compares the whole workspace before and after, and counts its completions, so
        // what earlier rows left there has to go first.
        _pg->actAsOwner();
        _pg->run(QStringLiteral("delete from public.nodes where workspace_id = ?"),
                 {_ann.workspace});
        _pg->run(QStringLiteral("delete from public.task_completions where workspace_id = ?"),
                 {_ann.workspace});
        _pg->actAs(_ann.id);
        // Pinned before the nodes are written, so the inserts and the calls below share the same
        // "now".
        _pg->pinNow(QDateTime::fromString(QString::fromLatin1(c.completedAt), Qt::ISODate));
        const QJsonArray before = procedure_cases::rowsBefore(c);
        // Written as an older board holds them: a loop, where a case has one, is refused now.
        _pg->actAsOwner();
        // Lets a looping parent chain be written, as in deletingANodeTakesItsSubtree().
        _pg->run(QStringLiteral("set session_replication_role = replica"));
        for (const QJsonValue &value : before) {
            QJsonObject row = value.toObject();
            // The case rows know nothing of the workspace created for this run, so its id is added
            // to each copy here.
            row.insert(QStringLiteral("workspace_id"), _ann.workspace);
            // Only the row's own columns, so the others keep their defaults.
            const QString columns = row.keys().join(QStringLiteral(", "));
            // jsonb_populate_record() gives a record with every column of the table, null where
            // the JSON has no key. Selecting all of them would write those nulls over the
            // defaults. The same list serves the insert and the select, so a row with id, status
            // and workspace_id fills exactly these three.
            _pg->run(QStringLiteral("insert into public.nodes (%1) select %1 from "
                                    "jsonb_populate_record(null::public.nodes, ?::jsonb)")
                         .arg(columns),
                     {QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))});
        }
        // The procedure has to run with the triggers in force again, as it does for a real user.
        _pg->run(QStringLiteral("reset session_replication_role"));
        _pg->actAs(_ann.id);
        // A case may complete several nodes, one after another in the order written. Each call has
        // to succeed, with the same zone and cascade setting.
        for (const QString &id : QString::fromLatin1(c.calls).split(QLatin1Char(' ')))
            QVERIFY(
                !call(QStringLiteral("complete_node"), {id, QString::fromLatin1(c.zone), c.cascade})
                     .startsWith(QLatin1Char('!')));
        // Reads the whole workspace back as one JSON array in a single query. jsonb_agg() over no
        // rows is null, hence the fallback to an empty array.
        const QJsonArray after =
            json(_pg->value(QStringLiteral("select coalesce(jsonb_agg(to_jsonb(n)), '[]')::text "
                                           "from public.nodes n where workspace_id = ?"),
                            {_ann.workspace})
                     .toString())
                .toArray();
        // The result is checked from three sides: which nodes became done, how many completion
        // rows exist and which nodes were newly made. A task completed twice or an extra copy
        // would show in one of them.
        QCOMPARE(procedure_cases::doneIds(before, after), QString::fromLatin1(c.done));
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.task_completions where "
                                           "workspace_id = ?"),
                            {_ann.workspace})
                     .toInt(),
                 c.completions);
        // Joined into one text, so a mismatch prints the complete description and not just a
        // difference in length.
        QCOMPARE(procedure_cases::describeMade(before, after).join(QLatin1Char('\n')),
                 QString::fromLatin1(c.made));
    }

    void completeNodeUnderAFinishedParentOffersNothing()
    {
        // late is the only child of top and gets completed, but top is done already. The answer
        // must not announce it as newly complete, though it still names it as the parent.
        addNode(QStringLiteral("top"), QStringLiteral("status"), {QStringLiteral("done")});
        addNode(QStringLiteral("late"), QStringLiteral("parent_id"), {QStringLiteral("top")});
        QCOMPARE(json(call(QStringLiteral("complete_node"), {QStringLiteral("late")})),
                 QJsonValue(QJsonObject{{QStringLiteral("parent_now_complete"), false},
                                        {QStringLiteral("parent_id"), QStringLiteral("top")}}));
    }

    void workspaceProceduresCreateAndDeleteWithEverything()
    {
        // The blanks around the name are there to be trimmed: "  Side  " has to come back as
        // "Side".
        const QJsonObject made = json(call(QStringLiteral("create_workspace"),
                                           {QStringLiteral("  Side  "), QStringLiteral("#12ab34"),
                                            QStringLiteral("star")}))
                                     .toObject();
        const QString side = made.value(QStringLiteral("id")).toString();
        QCOMPARE(made.value(QStringLiteral("name")).toString(), QStringLiteral("Side"));
        QCOMPARE(made.value(QStringLiteral("is_personal")).toBool(), false);
        QCOMPARE(made.value(QStringLiteral("owner_id")).toString(), _ann.id);
        // A name of blanks only has nothing left after trimming and is refused as an invalid
        // parameter, 22023.
        QCOMPARE(call(QStringLiteral("create_workspace"), {QStringLiteral(" ")}),
                 QStringLiteral("!22023"));
        // A colour has to be given in hex form, like "#12ab34" above; a colour name is refused.
        QCOMPARE(
            call(QStringLiteral("create_workspace"), {QStringLiteral("W"), QStringLiteral("red")}),
            QStringLiteral("!22023"));
        // With only a name given, the colour falls back to the default.
        QCOMPARE(json(call(QStringLiteral("create_workspace"), {QStringLiteral("Plain")}))
                     .toObject()
                     .value(QStringLiteral("color"))
                     .toString(),
                 QStringLiteral("#0284C7"));

        // Written as Ann, which also shows that the creator can use the new workspace straight
        // away.
        _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id) values ('side-n', ?)"),
                 {side});
        _pg->actAsOwner();
        // The object's name begins with the workspace id, which ties the stored file to the
        // workspace being deleted.
        _pg->run(QStringLiteral("insert into storage.objects (bucket_id, name) values "
                                "('node-files', ? || '/side-n/a.pdf')"),
                 {side});
        _pg->actAs(_bob.id);
        // Bob is no member, so for him the workspace counts as not found.
        QCOMPARE(call(QStringLiteral("delete_workspace"), {side}), QStringLiteral("!P0002"));
        _pg->actAs(_ann.id);
        // A personal workspace cannot be deleted, not even by its owner. That is a different
        // refusal, P0001, since the workspace itself is found.
        QCOMPARE(call(QStringLiteral("delete_workspace"), {_ann.workspace}),
                 QStringLiteral("!P0001"));
        QCOMPARE(call(QStringLiteral("delete_workspace"), {side}), QString());
        _pg->actAsOwner();
        // Asking for the node's id as well catches a node that was moved to another workspace
        // instead of being deleted.
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.nodes where workspace_id = "
                                           "? or id = 'side-n'"),
                            {side})
                     .toInt(),
                 0);
        // Counts the whole table, so it relies on no earlier test having left a stored object
        // behind.
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from storage.objects")).toInt(), 0);
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.workspace_members where "
                                           "workspace_id = ?"),
                            {side})
                     .toInt(),
                 0);
    }

    void deleteUserAccountRemovesWhatIsTheirs()
    {
        // A user of its own for this test, since the account is gone afterwards while Ann and Bob
        // are needed further on. Cat's personal workspace is made by the procedure call just
        // below.
        const QString cat = _pg->addUser(QStringLiteral("cat@example.com"));
        _pg->actAs(cat);
        const QString own = json(call(QStringLiteral("ensure_personal_workspace"))).toString();
        const QString shared =
            json(call(QStringLiteral("create_workspace"), {QStringLiteral("Shared")}))
                .toObject()
                .value(QStringLiteral("id"))
                .toString();
        // Two statements in one text, which works only without bound values: PostgreSQL takes a
        // single command in a prepared statement.
        _pg->run(QStringLiteral("insert into public.user_preferences (display_name) values "
                                "('Cat');"
                                "insert into public.email_accounts (id) values ('cat-mail')"));
        _pg->actAsOwner();
        // With Bob in it, the shared workspace is the one that has to outlive Cat's account; the
        // personal one has nobody else.
        _pg->run(QStringLiteral("insert into public.workspace_members (workspace_id, user_id, "
                                "role) values (?, ?::uuid, 'member')"),
                 {shared, _bob.id});
        // Stored objects are found by the first part of their name: the user's id for an avatar,
        // the workspace's id for a node's file. Both kinds have to go with the account.
        _pg->run(QStringLiteral("insert into storage.objects (bucket_id, name) values "
                                "('avatars', ? || '/a.png'), ('node-files', ? || '/n/f.txt')"),
                 {cat, own});
        _pg->actAs(cat);
        QCOMPARE(call(QStringLiteral("delete_user_account")), QString());
        _pg->actAsOwner();
        // Binds Cat's id to the one placeholder in each query; the id is a text here, hence the
        // casts to uuid.
        const auto left = [&](const QString &sql) { return _pg->value(sql, {cat}).toInt(); };
        QCOMPARE(left(QStringLiteral("select count(*) from auth.users where id = ?::uuid")), 0);
        QCOMPARE(left(QStringLiteral("select count(*) from public.user_preferences where user_id "
                                     "= ?::uuid")),
                 0);
        QCOMPARE(left(QStringLiteral("select count(*) from public.email_accounts where user_id = "
                                     "?::uuid")),
                 0);
        // Nobody but Cat belonged to this workspace, so it goes with the account.
        QCOMPARE(
            _pg->value(QStringLiteral("select count(*) from public.workspaces where id = ?"), {own})
                .toInt(),
            0);
        // A workspace someone else belongs to stays, with them in it.
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.workspace_members where "
                                           "workspace_id = ?"),
                            {shared})
                     .toInt(),
                 1);
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from storage.objects")).toInt(), 0);
    }

    void accountSecretsGoToTheVaultForOwnAccountsOnly()
    {
        // Written as Ann, with a password in the old column, so that moving it to the vault can be
        // seen to clear that column.
        _pg->run(QStringLiteral("insert into public.email_accounts (id, encrypted_password) "
                                "values ('mail-1', 'legacy')"));
        const QVariantList params{QStringLiteral("email"), QStringLiteral("mail-1"),
                                  QStringLiteral("hunter2-password")};
        _pg->actAs(_bob.id);
        // The same arguments succeed for Ann further down, so it is only the user that makes them
        // fail here.
        QCOMPARE(call(QStringLiteral("set_account_secret"), params), QStringLiteral("!P0002"));
        _pg->actAs(_ann.id);
        // "calendar" is a valid kind, but mail-1 is not a calendar account, so the account is not
        // found. "imap" below is no valid kind at all, which is an invalid parameter instead.
        QCOMPARE(call(QStringLiteral("set_account_secret"),
                      {QStringLiteral("calendar"), QStringLiteral("mail-1"), QStringLiteral("x")}),
                 QStringLiteral("!P0002"));
        QCOMPARE(call(QStringLiteral("set_account_secret"),
                      {QStringLiteral("imap"), QStringLiteral("mail-1"), QStringLiteral("x")}),
                 QStringLiteral("!22023"));
        // A secret without any text is refused and does not clear the stored one.
        QCOMPARE(call(QStringLiteral("set_account_secret"),
                      {QStringLiteral("email"), QStringLiteral("mail-1"), QString()}),
                 QStringLiteral("!22023"));

        const QString secretId =
            json(call(QStringLiteral("set_account_secret"), params)).toString();
        QVERIFY(!secretId.isEmpty());
        // The account row keeps only the id of the secret, and the old column no longer holds
        // "legacy".
        QSqlQuery row = _pg->run(QStringLiteral("select password_secret_id, encrypted_password "
                                                "from public.email_accounts where id = 'mail-1'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), secretId);
        QCOMPARE(row.value(1).toString(), QString());
        const QString renewed = json(call(QStringLiteral("set_account_secret"),
                                          {QStringLiteral("email"), QStringLiteral("mail-1"),
                                           QStringLiteral("correct-horse")}))
                                    .toString();
        // Setting a secret again gives a new id, so an id read earlier must not be kept as if it
        // stayed valid.
        QVERIFY(renewed != secretId);
        // Clients never reach the vault; it holds the newest secret alone, until the account goes.
        QCOMPARE(_pg->tryRun(QStringLiteral("select * from vault.secrets")),
                 QStringLiteral("42501"));
        _pg->actAsOwner();
        // Joining all secrets into one text checks two things at once: the newest one can be read
        // back, and the replaced one is no longer there.
        QCOMPARE(_pg->value(QStringLiteral("select string_agg(decrypted_secret, ',') from "
                                           "vault.decrypted_secrets"))
                     .toString(),
                 QStringLiteral("correct-horse"));
        _pg->actAs(_ann.id);
        // A plain delete by the owner of the account, without a procedure, has to remove its
        // secret from the vault too.
        _pg->run(QStringLiteral("delete from public.email_accounts where id = 'mail-1'"));
        _pg->actAsOwner();
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from vault.secrets")).toInt(), 0);
    }

    void announcementsComeOneAtATimeUntilSeen()
    {
        _pg->actAsOwner();
        // The rows are written out of order on purpose for the sorting by publication. "off" is
        // the oldest and would come first if inactive ones were not skipped; "future" is due at
        // 09:30, half an hour after the pinned time.
        _pg->run(QStringLiteral("insert into public.announcements (id, title, is_active, "
                                "published_at) values "
                                "('second', 'second', true, ?), ('first', 'first', true, ?), "
                                "('off', 'off', false, ?), ('future', 'future', true, ?)"),
                 {start.addDays(-1), start.addDays(-2), start.addDays(-3), start.addSecs(1800)});
        // Switches the acting user and leaves it switched, so a call after next() runs as the user
        // asked for last. An empty list, meaning nothing left to show, becomes an empty id.
        const auto next = [&](const QString &user) {
            _pg->actAs(user);
            const QJsonArray list = json(call(QStringLiteral("next_announcement"))).toArray();
            return list.isEmpty() ? QString()
                                  : list.first().toObject().value(QStringLiteral("id")).toString();
        };
        QCOMPARE(next(_ann.id), QStringLiteral("first"));
        // The limit is the very instant "first" was published, so the procedure has to count that
        // instant as seen.
        QCOMPARE(call(QStringLiteral("mark_announcements_seen"), {start.addDays(-2)}), QString());
        QCOMPARE(next(_ann.id), QStringLiteral("second"));
        // What Ann has seen does not affect Bob, who still begins with the oldest one.
        QCOMPARE(next(_bob.id), QStringLiteral("first"));
        _pg->actAs(_ann.id);
        // Marks everything up to 09:00 as seen. "future" lies after that and has to appear later
        // all the same.
        call(QStringLiteral("mark_announcements_seen"), {start});
        QCOMPARE(next(_ann.id), QString());
        // One second past its publication at 09:30.
        _pg->pinNow(start.addSecs(1801));
        QCOMPARE(next(_ann.id), QStringLiteral("future"));
        _pg->actAs(_bob.id);
        // Bob still gets "first", which Ann has marked as seen. The count is 1 although Bob was
        // already shown it above, so being shown an announcement is not the same as having seen
        // it.
        QCOMPARE(json(call(QStringLiteral("next_announcement")))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QStringLiteral("seen_count")),
                 QJsonValue(1));
    }

    void taskFromEventAndGuestBoard()
    {
        _pg->actAsOwner();
        // The blanks around the subject and the length of 45 minutes are there to be found again
        // in the task's title and estimate.
        _pg->run(QStringLiteral("insert into public.calendar_events (id, user_id, subject, "
                                "starts_at, ends_at) values ('ev1', ?::uuid, ' Review ', "
                                "'2025-03-11T10:00:00Z', '2025-03-11T10:45:00Z')"),
                 {_ann.id});
        const QVariantList params{QStringLiteral("ev1"), _ann.workspace};
        _pg->actAs(_bob.id);
        // Bob can neither use Ann's event nor write into her workspace.
        QCOMPARE(call(QStringLiteral("create_task_from_event"), params), QStringLiteral("!P0002"));
        _pg->actAs(_ann.id);
        const QString task =
            json(call(QStringLiteral("create_task_from_event"), params)).toString();
        QVERIFY(task.startsWith(QLatin1String("task-")));
        // The task is due when the event starts, and its estimate is the event's length: 10:00 to
        // 10:45 gives 45.
        QSqlQuery node = _pg->run(QStringLiteral("select title, %1, estimate_min, meeting_id from "
                                                 "public.nodes where id = ?")
                                      .arg(iso("due_date")),
                                  {task});
        QVERIFY(node.next());
        QCOMPARE(node.value(0).toString(), QStringLiteral("Review"));
        QCOMPARE(node.value(1).toString(), QStringLiteral("2025-03-11T10:00:00Z"));
        QCOMPARE(node.value(2).toLongLong(), 45);
        QCOMPARE(node.value(3).toString(), QStringLiteral("ev1"));
        // The link goes both ways: the task names the event as its meeting, and the event names
        // the task. The query has no condition because the table holds just this one event.
        QCOMPARE(
            _pg->value(QStringLiteral("select task_id from public.calendar_events")).toString(),
            task);
        // Asking again returns the task already made, so repeating the call does not leave a
        // second one.
        QCOMPARE(json(call(QStringLiteral("create_task_from_event"), params)).toString(), task);
        // The event is Ann's own here, but the target workspace is not.
        QCOMPARE(
            call(QStringLiteral("create_task_from_event"), {QStringLiteral("ev1"), _bob.workspace}),
            QStringLiteral("!P0002"));

        // Dated from today in the guest's zone: 10 March in Berlin, whose midnight is 23:00 UTC.
        _pg->actAs(_bob.id);
        // No user is named, so the row has to be tied to the signed-in Bob by the database. The
        // dates below come out right only if his zone is found.
        _pg->run(QStringLiteral("insert into public.user_preferences (time_zone) values "
                                "('Europe/Berlin')"));
        QCOMPARE(json(call(QStringLiteral("seed_guest_board"), {QStringLiteral("de")})),
                 QJsonValue(5));
        // The sample texts are the client's catalogue entries, in the language asked for.
        const auto board = [&](int offset, const QString &lang) {
            // Takes five tasks from the given offset, so a second seeding can be checked apart
            // from the first. There is no condition on the workspace: Bob must see only his own
            // nodes for the positions to fit.
            QSqlQuery q = _pg->run(QStringLiteral("select title, body, defer_count, hard_start, "
                                                  "hold, coalesce(%1, '') from public.nodes "
                                                  "order by sort_order offset ? limit 5")
                                       .arg(iso("due_date")),
                                   {offset});
            QStringList rows;
            // The keys stand in the order in which the tasks are sorted on the board.
            for (const char *key : {"overdue", "deferred", "today", "hardstart", "hold"}) {
                const QString prefix = QStringLiteral("demo_") + QLatin1String(key);
                // A missing row or a differing text returns a single line naming the key, so the
                // failed comparison shows where it went wrong.
                if (!q.next() ||
                    q.value(0) != AppTranslations::get(prefix + QStringLiteral("_title"), lang) ||
                    q.value(1) != AppTranslations::get(prefix + QStringLiteral("_body"), lang))
                    return QStringList{QStringLiteral("texts differ at ") + prefix};
                rows.append(QStringLiteral("%1|%2|%3|%4")
                                .arg(q.value(2).toString(), q.value(3).toString(),
                                     q.value(4).toString(), q.value(5).toString()));
            }
            return rows;
        };
        // Each line is defer count, hard start, hold and due date. In Berlin's winter time a day
        // begins at 23:00 UTC of the day before, so 2025-03-08T23:00:00Z is 9 March there,
        // yesterday. The next two are today, 10 March, the fourth is 17 March, a week ahead, and
        // the task on hold has no date.
        const QStringList dated{QStringLiteral("0|false|false|2025-03-08T23:00:00Z"),
                                QStringLiteral("3|false|false|2025-03-09T23:00:00Z"),
                                QStringLiteral("0|false|false|2025-03-09T23:00:00Z"),
                                QStringLiteral("0|true|false|2025-03-16T23:00:00Z"),
                                QStringLiteral("0|false|true|")};
        QCOMPARE(board(0, QStringLiteral("de")), dated);
        // Without a language the texts are English. Seeding again adds five more tasks after the
        // first five and does not replace them.
        QCOMPARE(json(call(QStringLiteral("seed_guest_board"))), QJsonValue(5));
        QCOMPARE(board(5, QStringLiteral("en")), dated);
    }

    void replaceCalendarMeetingsSwapsOneAccountsMeetings()
    {
        _pg->run(QStringLiteral("insert into public.calendar_accounts (id) values ('cal-a')"));
        // An account's meetings come from its synchronisation, never from a client.
        _pg->actAsOwner();
        // "old" belongs to the account and has to disappear with the first sync; "hand" has no
        // account and has to survive each one. The workspace id is needed twice and is spliced in
        // through the same marker.
        _pg->run(QStringLiteral("insert into public.meetings (id, workspace_id, "
                                "calendar_account_id, title) values ('old', '%1', 'cal-a', 'Old'),"
                                " ('hand', '%1', null, 'By hand')")
                     .arg(_ann.workspace));
        _pg->actAs(_ann.id);
        // Leaves is_all_day out on purpose, so that titles() can show the default being filled in.
        const auto meeting = [&](const char *id, const char *title) {
            return QJsonObject{
                {QStringLiteral("id"), QLatin1String(id)},
                {QStringLiteral("workspace_id"), _ann.workspace},
                {QStringLiteral("calendar_account_id"), QStringLiteral("cal-a")},
                {QStringLiteral("title"), QLatin1String(title)},
                {QStringLiteral("start_time"), QStringLiteral("2025-03-11T10:00:00Z")}};
        };
        const auto rows = [](const QJsonArray &list) {
            return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        };
        // Sums up the meetings Ann can see in one text. Joining with a null gives null, which
        // string_agg() skips, so a meeting without a title or is_all_day would be missing from it.
        const auto titles = [&]() {
            return _pg
                ->value(QStringLiteral("select string_agg(id || '=' || title || '/' || "
                                       "is_all_day, ',' order by id) from public.meetings"))
                .toString();
        };
        // m1 comes twice with different titles, as the sync may deliver the same meeting more than
        // once.
        const QString valid =
            rows({meeting("m1", "One"), meeting("m2", "Two"), meeting("m1", "One again")});
        QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                      {_ann.workspace, QStringLiteral("cal-a"), valid}),
                 QString());
        // Collapsed by id, the later content kept; the defaults filled; other meetings stay.
        QCOMPARE(titles(), QStringLiteral("hand=By hand/false,m1=One again/false,m2=Two/false"));

        // One meeting points to Bob's workspace while the call names Ann's; the other carries a
        // key the procedure does not accept.
        QJsonObject stray = meeting("m3", "Stray");
        stray.insert(QStringLiteral("workspace_id"), _bob.workspace);
        QJsonObject unknown = meeting("m3", "Unknown");
        unknown.insert(QStringLiteral("owner"), QStringLiteral("x"));
        for (const QString &bad :
             {rows({meeting("m3", "Three"), stray}), rows({unknown}),
              rows({QJsonObject{{QStringLiteral("title"), 1}}}), QStringLiteral("{}")})
            QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                          {_ann.workspace, QStringLiteral("cal-a"), bad}),
                     QStringLiteral("!22023"));
        // The first refused list also held a valid m3. That it is not here shows that a list is
        // taken as a whole or not at all, and that the old meetings are not removed before a
        // failure.
        QCOMPARE(titles(), QStringLiteral("hand=By hand/false,m1=One again/false,m2=Two/false"));
        // Another user's meeting id is never taken over; nor is another user's account used.
        QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                      {_ann.workspace, QStringLiteral("cal-a"), rows({meeting("hand", "Mine")})}),
                 QStringLiteral("!23505"));
        // Bob names his own workspace but Ann's account, so the account is not found for him.
        _pg->actAs(_bob.id);
        QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                      {_bob.workspace, QStringLiteral("cal-a"), QStringLiteral("[]")}),
                 QStringLiteral("!P0002"));
        _pg->actAs(_ann.id);
        // An empty list is valid and clears the account's meetings. Only the one without an
        // account is left.
        QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                      {_ann.workspace, QStringLiteral("cal-a"), QStringLiteral("[]")}),
                 QString());
        QCOMPARE(titles(), QStringLiteral("hand=By hand/false"));
    }

    // Accounts homed in a deleted workspace move to their owners' personal workspaces, and a
    // calendar sync afterwards writes its meetings there.
    void deletingAWorkspaceRehomesItsAccounts()
    {
        const QString side =
            json(call(QStringLiteral("create_workspace"), {QStringLiteral("Side")}))
                .toObject()
                .value(QStringLiteral("id"))
                .toString();
        QVERIFY(!side.isEmpty());
        _pg->actAsOwner();
        // Sets the date of Bob's membership explicitly, an hour past the database's clock, so that
        // it is the later of the two memberships.
        _pg->run(QStringLiteral("insert into public.workspace_members (workspace_id, user_id, "
                                "role, created_at) values (?, ?::uuid, 'member', "
                                "clock_timestamp() + interval '1 hour')"),
                 {side, _bob.id});
        // The cases name workspaces by short words, because the real ids exist only once the test
        // runs.
        const QHash<QString, QString> homes{{QStringLiteral("side"), side},
                                            {QStringLiteral("ann"), _ann.workspace},
                                            {QStringLiteral("bob"), _bob.workspace}};
        // Anything but "calendar" is taken as a mail account.
        const auto tableOf = [](const char *kind) {
            return qstrcmp(kind, "calendar") == 0 ? QStringLiteral("public.calendar_accounts")
                                                  : QStringLiteral("public.email_accounts");
        };
        // Inserted as the owner, since the accounts belong to two different users and each has to
        // be placed in a given workspace.
        for (const auto &c : procedure_cases::rehomings)
            _pg->run(QStringLiteral("insert into %1 (id, user_id, workspace_id) "
                                    "values (?, ?::uuid, ?)")
                         .arg(tableOf(c.kind)),
                     {QString::fromLatin1(c.id), qstrcmp(c.owner, "ann") == 0 ? _ann.id : _bob.id,
                      homes.value(QString::fromLatin1(c.home))});

        _pg->actAs(_ann.id);
        QCOMPARE(call(QStringLiteral("delete_workspace"), {side}), QString());
        _pg->actAsOwner();
        // Each account is looked up in its own table and has to be in the workspace its case
        // expects afterwards. The case's name is printed if it is not.
        for (const auto &c : procedure_cases::rehomings)
            QVERIFY2(_pg->value(QStringLiteral("select workspace_id from %1 where id = ?")
                                    .arg(tableOf(c.kind)),
                                {QString::fromLatin1(c.id)})
                             .toString() == homes.value(QString::fromLatin1(c.after)),
                     c.name);

        _pg->actAs(_ann.id);
        // Sent for Ann's personal workspace, not the deleted one, because that is where her
        // calendar account lives now.
        const QJsonObject meeting{
            {QStringLiteral("id"), QStringLiteral("cal-re-cal-ann-e1")},
            {QStringLiteral("workspace_id"), _ann.workspace},
            {QStringLiteral("calendar_account_id"), QStringLiteral("re-cal-ann")},
            {QStringLiteral("title"), QStringLiteral("Stand-up")},
            {QStringLiteral("start_time"), QStringLiteral("2025-03-11T10:00:00Z")}};
        QCOMPARE(call(QStringLiteral("replace_calendar_meetings"),
                      {_ann.workspace, QStringLiteral("re-cal-ann"),
                       QString::fromUtf8(
                           QJsonDocument(QJsonArray{meeting}).toJson(QJsonDocument::Compact))}),
                 QString());
        _pg->actAsOwner();
        // The meeting must have been stored in the account's new home, which shows that the
        // account is usable after the move and not merely relabelled.
        QCOMPARE(_pg->value(QStringLiteral("select workspace_id from public.meetings where id = "
                                           "'cal-re-cal-ann-e1'"))
                     .toString(),
                 _ann.workspace);
    }

    // The functions' server reads the reminders as the service role: open tasks with a
    // deadline of confirmed owners, with the owner's zone; a finished task is left out.
    void reminderRowsForTheServiceRole()
    {
        _pg->actAsOwner();
        // Only owners with a confirmed address are listed, so Ann's is confirmed first.
        _pg->run(QStringLiteral("update auth.users set email_confirmed_at = now() where id = "
                                "?::uuid"),
                 {_ann.id});
        // The two tasks differ in status but share deadline and reminder days, so only the status
        // can keep "rem-done" out. The deadline lies a year after the pinned time, and the open
        // task is expected all the same.
        _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id, title, status, "
                                "deadline, reminder_days) values "
                                "('rem-open', ?, 'Taxes', 'open', '2026-03-30T10:00:00Z', 1), "
                                "('rem-done', ?, 'Filed', 'done', '2026-03-30T10:00:00Z', 1)"),
                 {_ann.workspace, _ann.workspace});
        // Ann may already have a preferences row, so an existing one is updated instead of failing
        // on the duplicate user.
        _pg->run(QStringLiteral("insert into public.user_preferences (user_id, time_zone) "
                                "values (?::uuid, 'Europe/Berlin') on conflict (user_id) do "
                                "update set time_zone = excluded.time_zone"),
                 {_ann.id});
        // The role stays set for the whole session until the switch back to the owner at the end
        // of the test.
        _pg->run(QStringLiteral("set role service_role"));
        // The condition on the id leaves out deadlines that earlier tests left in the table. The
        // deadline is expected as text with milliseconds and an explicit offset, which is not the
        // form iso() gives.
        QCOMPARE(_pg->value(QStringLiteral("select string_agg(node_id || ' ' || time_zone || ' ' "
                                           "|| deadline, ',') from internal.reminder_rows() "
                                           "where node_id like 'rem-%'"))
                     .toString(),
                 QStringLiteral("rem-open Europe/Berlin 2026-03-30T10:00:00.000+00:00"));
        _pg->actAsOwner();
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included at the end, after the class.
WEXO_TEST_GUILESS_MAIN(TestHostedProcedures)
#include "tst_hosted_procedures.moc"
