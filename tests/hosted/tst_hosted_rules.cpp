/*
 * Runs real SQL against one PostgresCluster that all the tests share, to check row access,
 * constraints, conflict targets and storage paths. A test picks its caller with actAs or
 * actAsOwner, runs statements, and compares a row count, a value or an SQLSTATE; count and changed
 * reduce results to numbers, and tryRun gives an empty string on success. Statements carry
 * placeholders such as {ws}, which fill replaces with ids that exist only once initTestCase has
 * added Ann and Bob. Rows a test leaves behind stay for the later ones, so ids must not clash and
 * the order of slots matters.
 */
#include "postgres_cluster.h"
#include "test_registry.h"

#include <QFile>
#include <QSqlError>
#include <QTest>

// Row rules of the hosted database: two users, each in a workspace of their own, under the
// platform's "authenticated" role with their own claims.
class TestHostedRules : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase; the tests between them use it
    // without a null check, which holds because Qt Test skips them when initTestCase fails.
    std::unique_ptr<PostgresCluster> _pg;
    PostgresCluster::Member _ann;
    PostgresCluster::Member _bob;

    // Takes its text by value, so the caller's string keeps its placeholders. Filling twice does
    // no harm, since the first pass leaves no placeholder behind; some callers fill a statement
    // that changed fills again.
    QString fill(QString sql) const
    {
        // The braces are part of each search text, so {ws} cannot match inside {bobws} and the
        // order of the replacements does not matter.
        return sql.replace(QLatin1String("{ws}"), _ann.workspace)
            .replace(QLatin1String("{bobws}"), _bob.workspace)
            .replace(QLatin1String("{ann}"), _ann.id)
            .replace(QLatin1String("{bob}"), _bob.id);
    }
    // Rows the caller sees; none when the table is closed to them altogether.
    qint64 count(const QString &table, const QString &where)
    {
        // Uses the cluster's own connection, so the count is taken as whichever caller was set
        // last.
        QSqlQuery q(_pg->db());
        // SQLSTATE 42501 is insufficient privilege, which counts as seeing nothing. Another error,
        // such as a misspelled column, gives -1, so it cannot pass for the 0 that a test expects
        // of a stranger.
        if (!q.exec(
                QStringLiteral("select count(*) from public.%1 where %2").arg(table, fill(where))))
            return q.lastError().nativeErrorCode() == QLatin1String("42501") ? 0 : -1;
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Rows a write reached, or -1 when it was refused outright.
    qint64 changed(const QString &statement)
    {
        QSqlQuery q(_pg->db());
        // PostgreSQL lets a data-modifying statement with a returning clause stand in a with
        // query, so the outer count is the number of rows written. 0 means the statement ran but
        // row rules hid its target; -1 means it raised an error of whatever kind. A test that
        // needs the exact reason calls tryRun instead.
        if (!q.exec(QStringLiteral("with w as (%1 returning 1) select count(*) from w")
                        .arg(fill(statement))))
            return -1;
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private slots:
    // Qt Test runs this once before the other tests. The cluster's error text is checked before
    // members are added, because QVERIFY2 returns from the function on failure and nothing after
    // it would have a database to work on.
    void initTestCase()
    {
        _pg = std::make_unique<PostgresCluster>();
        QVERIFY2(_pg->error().isEmpty(), qPrintable(_pg->error()));
        _ann = _pg->addMember(QStringLiteral("ann@example.com"));
        _bob = _pg->addMember(QStringLiteral("bob@example.com"));
        // The rules are about crossing from one workspace to another, so they would prove nothing
        // if both users shared one.
        QVERIFY(!_ann.workspace.isEmpty() && _ann.workspace != _bob.workspace);
        // Bob's rows that Ann's references must not reach.
        QCOMPARE(_pg->tryRun(fill(QStringLiteral(
                     "insert into public.nodes (id, workspace_id) values ('bob-node', '{bobws}');"
                     "insert into public.projects (id, workspace_id, name) values ('bob-project', "
                     "'{bobws}', 'B');"
                     "insert into public.meetings (id, workspace_id) values ('bob-meeting', "
                     "'{bobws}');"
                     "insert into public.email_accounts (id) values ('bob-mail')"))),
                 QString());
        // Rows only the server names: an event, and a folder's id.
        _pg->actAsOwner();
        _pg->run(fill(QStringLiteral("insert into public.calendar_events (id, user_id) values "
                                     "('bob-event', '{bob}')")));
        _pg->run(fill(QStringLiteral("insert into public.areas (id, workspace_id, name) values "
                                     "('bob-area', '{bobws}', 'B')")));
    }

    void cleanupTestCase() { _pg.reset(); }

    // Qt Test calls this before each test function and again before each data row, so a test
    // starts as the owner even if the one before ended as Ann or Bob. Setup that needs the owner's
    // rights can therefore come first in a test, without a switch.
    void init() { _pg->actAsOwner(); }

    // One row per table. The change must leave the columns in the key alone, or at their old
    // value, because the test looks the row up by the same key again when it deletes it.
    void everyTableKeepsItsRowsToItsUsers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");  // values for the columns before it
        QTest::addColumn<bool>("annInserts"); // else the server writes the row
        QTest::addColumn<QString>("key");     // finds the row
        QTest::addColumn<QString>("change");  // an update's set list
        QTest::addColumn<bool>("annChanges"); // Ann may update and delete it

        // newRow matches streamed values to columns by position, so the order here has to stay
        // that of the addColumn calls above.
        const auto row = [](const char *name, const char *table, const char *insert,
                            bool annInserts, const char *key, const char *change, bool annChanges) {
            QTest::newRow(name) << QString::fromLatin1(table) << QString::fromLatin1(insert)
                                << annInserts << QString::fromLatin1(key)
                                << QString::fromLatin1(change) << annChanges;
        };
        row("nodes", "nodes", "(id, workspace_id, title) values ('n1', '{ws}', 'T')", true,
            "id = 'n1'", "title = 'x'", true);
        row("edges", "edges", "(workspace_id, from_node, to_node) values ('{ws}', 'n1', 'n2')",
            true, "from_node = 'n1'", "type = 'related'", true);
        row("projects", "projects", "(id, workspace_id, name) values ('p1', '{ws}', 'P')", true,
            "id = 'p1'", "name = 'x'", true);
        // The id is left to the database, so the row is found by name. The update writes the same
        // name back: PostgreSQL still counts that as one changed row, and the delete that follows
        // can still find it.
        row("areas", "areas", "(workspace_id, name) values ('{ws}', 'Folder')", true,
            "name = 'Folder'", "name = 'Folder'", true);
        row("node_comments", "node_comments",
            "(id, workspace_id, node_id, content) values ('c1', '{ws}', 'n1', 'hi')", true,
            "id = 'c1'", "content = 'x'", true);
        row("meetings", "meetings", "(id, workspace_id, title) values ('m1', '{ws}', 'M')", true,
            "id = 'm1'", "title = 'x'", true);
        row("workday_capacity", "workday_capacity",
            "(workspace_id, user_id, day, free_minutes) values ('{ws}', '{ann}', '2025-03-10', 90)",
            true, "day = '2025-03-10'", "free_minutes = 1", true);
        row("workspace_account_links", "workspace_account_links",
            "(workspace_id, user_id, account_kind, account_id) values ('{ws}', '{ann}', 'email', "
            "'a1')",
            true, "account_id = 'a1'", "show_in_inbox = false", true);
        row("user_preferences", "user_preferences",
            "(user_id, display_name) values ('{ann}', 'Ann')", true, "user_id = '{ann}'",
            "display_name = 'x'", true);
        row("calendar_accounts", "calendar_accounts",
            "(id, user_id, name) values ('ca1', '{ann}', 'C')", true, "id = 'ca1'", "name = 'x'",
            true);
        row("email_accounts", "email_accounts", "(id, user_id, name) values ('ea1', '{ann}', 'E')",
            true, "id = 'ea1'", "name = 'x'", true);
        // From here the server writes the rows. Ann may still change and delete a message or a
        // connection, but the last two tables are read-only to her.
        row("email_messages", "email_messages",
            "(id, user_id, account_id) values ('em1', '{ann}', 'ea1')", false, "id = 'em1'",
            "is_read = true", true);
        row("google_connections", "google_connections", "(id, user_id) values ('g1', '{ann}')",
            false, "id = 'g1'", "use_for_availability = false", true);
        row("m365_connections", "m365_connections", "(id, user_id) values ('o1', '{ann}')", false,
            "id = 'o1'", "use_for_availability = false", true);
        row("calendar_events", "calendar_events", "(id, user_id) values ('ev1', '{ann}')", false,
            "id = 'ev1'", "subject = 'x'", false);
        row("task_completions", "task_completions",
            "(id, workspace_id, node_id, completed_at) values ('tc1', '{ws}', 'n1', now())", false,
            "id = 'tc1'", "estimate_min = 1", false);
    }

    // Follows one row through its life: Ann's insert, or the owner's where hers is refused;
    // attempts by Bob and by an anonymous caller; then Ann's own update and delete. Where Ann may
    // delete, the table is left without the row; a read-only row such as ev1 stays.
    void everyTableKeepsItsRowsToItsUsers()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(bool, annInserts);
        QFETCH(QString, key);
        QFETCH(QString, change);
        QFETCH(bool, annChanges);
        const QString insertSql = QStringLiteral("insert into public.%1 %2").arg(table, insert);

        _pg->actAs(_ann.id);
        // An empty state means the insert went through, so this one comparison covers both the
        // tables Ann may write and those she may not.
        QCOMPARE(_pg->tryRun(fill(insertSql)).isEmpty(), annInserts);
        if (!annInserts) {
            _pg->actAsOwner();
            _pg->run(fill(insertSql));
            _pg->actAs(_ann.id);
        }
        // Shows that the key finds exactly one row before the strangers try; otherwise their
        // counts of 0 could come from a key that matches nothing.
        QCOMPARE(count(table, key), 1);

        // Bob neither reads, changes, deletes nor writes into Ann's rows; no more does a
        // caller with only the anonymous key.
        for (const QString &other : {_bob.id, QString()}) {
            // An empty id stands for the anonymous caller.
            _pg->actAs(other);
            QCOMPARE(count(table, key), 0);
            // At most 0 accepts both ways of being kept out: 0 when the row is filtered from view,
            // -1 when the table refuses the statement.
            QVERIFY(changed(QStringLiteral("update public.%1 set %2 where %3")
                                .arg(table, change, key)) <= 0);
            QVERIFY(changed(QStringLiteral("delete from public.%1 where %2").arg(table, key)) <= 0);
            // The statement still names Ann's ids, so it tries to write into her space. With do
            // nothing, the key that already exists raises no duplicate error, which leaves 42501
            // to mean a refusal; if the insert were permitted, the state would be empty and the
            // comparison would fail.
            QCOMPARE(_pg->tryRun(fill(insertSql + QStringLiteral(" on conflict do nothing"))),
                     QStringLiteral("42501"));
        }

        _pg->actAs(_ann.id);
        // Still 1, so neither stranger's delete got through.
        QCOMPARE(count(table, key), 1);
        // For a read-only table the expected result is -1, not 0: the update has to be refused
        // with an error rather than quietly match no row.
        QCOMPARE(
            changed(QStringLiteral("update public.%1 set %2 where %3").arg(table, change, key)),
            annChanges ? 1 : -1);
        QCOMPARE(changed(QStringLiteral("delete from public.%1 where %2").arg(table, key)),
                 annChanges ? 1 : -1);
    }

    // Ann may rename her workspace directly, but direct inserts into either table and deletes of
    // workspaces are refused.
    void workspacesAndMembershipsChangeOnlyThroughProcedures()
    {
        _pg->actAs(_ann.id);
        QCOMPARE(count(QStringLiteral("workspaces"), QStringLiteral("true")), 1);
        QCOMPARE(count(QStringLiteral("workspace_members"), QStringLiteral("true")), 1);
        // There is no where clause on purpose: row rules alone must narrow the update to Ann's
        // workspace, and a result of 2 would mean Bob's was renamed as well.
        QCOMPARE(changed(QStringLiteral("update public.workspaces set name = 'x'")), 1);
        QCOMPARE(changed(QStringLiteral("delete from public.workspaces")), -1);
        QCOMPARE(_pg->tryRun(fill(QStringLiteral(
                     "insert into public.workspace_members (workspace_id) values ('{bobws}')"))),
                 QStringLiteral("42501"));
        QCOMPARE(_pg->tryRun(QStringLiteral("insert into public.workspaces (name) values ('W')")),
                 QStringLiteral("42501"));
        // Nor through the procedures' helpers, which act with the procedures' rights.
        QCOMPARE(_pg->tryRun(fill(QStringLiteral("select internal.drop_workspace('{bobws}')"))),
                 QStringLiteral("42501"));
        _pg->actAs(_bob.id);
        // 0 rather than -1: Bob holds the right to update workspaces, but Ann's row is not among
        // those he can reach.
        QCOMPARE(changed(fill(QStringLiteral("update public.workspaces set name = 'x' where id = "
                                             "'{ws}'"))),
                 0);
    }

    // Walks Ann towards being administrator one condition at a time and tries the same kind of
    // update after each, so that only the last step, with both the address configured and the
    // email confirmed, may succeed.
    void publishedVersionForAllAnnouncementsForTheAdministrator()
    {
        _pg->run(QStringLiteral("insert into public.app_settings (app_version) values ('1.2.0');"
                                "insert into public.announcements (id, title) values ('a1', 'A')"));
        for (const QString &caller : {QString(), _ann.id}) {
            _pg->actAs(caller);
            QCOMPARE(_pg->value(QStringLiteral("select app_version from public.app_settings"))
                         .toString(),
                     QStringLiteral("1.2.0"));
            QVERIFY(changed(QStringLiteral("update public.app_settings set app_version = 'x'")) <=
                    0);
            QVERIFY(count(QStringLiteral("announcements"), QStringLiteral("true")) == 0 ||
                    caller.isEmpty());
        }
        // Runs as Ann, the last caller of the loop.
        QCOMPARE(_pg->tryRun(QStringLiteral("select * from public.announcement_seen")),
                 QStringLiteral("42501"));
        // Claims a token carries name no administrator; the configured, confirmed address does.
        _pg->actAs(_ann.id, {{QStringLiteral("app_metadata"),
                              QJsonObject{{QStringLiteral("role"), QStringLiteral("admin")}}}});
        QVERIFY(changed(QStringLiteral("update public.app_settings set app_version = 'x'")) <= 0);
        _pg->actAsOwner();
        // Makes Ann's address the configured one while it is still unconfirmed, so the next
        // attempt must fail too.
        _pg->run(QStringLiteral("select internal.set_admin_email(email) from auth.users where "
                                "id = ?::uuid"),
                 {_ann.id});
        _pg->actAs(_ann.id);
        QVERIFY(changed(QStringLiteral("update public.app_settings set app_version = 'x'")) <= 0);
        _pg->actAsOwner();
        // Confirming the address is the only thing that changes between the refused update before
        // and the accepted one after.
        _pg->run(QStringLiteral("update auth.users set email_confirmed_at = now() where id = "
                                "?::uuid"),
                 {_ann.id});
        _pg->actAs(_ann.id);
        QCOMPARE(changed(QStringLiteral("update public.app_settings set app_version = '1.3.0'")),
                 1);
        QCOMPARE(count(QStringLiteral("announcements"), QStringLiteral("true")), 1);
        // Without this, Ann would stay administrator for the tests that follow and could pass
        // where an ordinary user must be refused.
        _pg->actAsOwner();
        _pg->run(QStringLiteral("delete from public.announcements"));
        _pg->run(QStringLiteral("delete from internal.admin_address"));
    }

    // The keys the client names as conflict targets of its upserts and ignore-duplicates inserts.
    void clientsConflictTargetsExist_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("row");     // columns and values, %1 the value written
        QTest::addColumn<QString>("target");  // the conflict target
        QTest::addColumn<QString>("merge");   // the column a merge takes, or none to ignore
        QTest::addColumn<QString>("written"); // the column read back, and the row's filter
        QTest::addColumn<QString>("kept");    // its value after writing 300, then 10

        // An ignored second write leaves the first value: 300 is stored, 10 is dropped, and 300 is
        // read back.
        QTest::newRow("a day's capacity keeps its first value")
            << "workday_capacity"
            << "(workspace_id, day, free_minutes) values ('{ws}', "
               "'2025-03-04', %1)"
            << "workspace_id, user_id, day"
            << ""
            << "free_minutes::text from "
               "public.workday_capacity where day = "
               "'2025-03-04'"
            << "300";
        QTest::newRow("a node merges")
            << "nodes"
            << "(id, workspace_id, estimate_min) values ('up', '{ws}', %1)"
            << "id"
            << "estimate_min"
            << "estimate_min::text from public.nodes where id = 'up'"
            << "10";
        // The row names no user, yet user_id is the conflict target. The second write can merge
        // only if the database fills in the same user both times. The read needs no filter because
        // Ann sees only her own row.
        QTest::newRow("the preferences row merges")
            << "user_preferences"
            << "(work_day_minutes) values (%1)"
            << "user_id"
            << "work_day_minutes"
            << "work_day_minutes::text from public.user_preferences"
            << "10";
        // Neither has a column a client writes besides its key: the second write is ignored.
        QTest::newRow("a folder once") << "areas"
                                       << "(workspace_id, name) select '{ws}', 'F' where %1 > 0"
                                       << "workspace_id, name"
                                       << ""
                                       << "count(*)::text from public.areas where name = 'F'"
                                       << "1";
        QTest::newRow("a relation once per type")
            << "edges"
            << "(workspace_id, from_node, to_node, type) select '{ws}', 'a', 'b', 'blocks' "
               "where %1 > 0"
            << "workspace_id, from_node, to_node, type"
            << ""
            << "count(*)::text from public.edges where from_node = 'a'"
            << "1";
    }

    // Writes the same key twice as Ann, first with 300 and then with 10, and reads back what
    // remained. For estimate_min the clause becomes "do update set estimate_min =
    // excluded.estimate_min", which ends at 10.
    void clientsConflictTargetsExist()
    {
        QFETCH(QString, table);
        QFETCH(QString, row);
        QFETCH(QString, target);
        QFETCH(QString, merge);
        QFETCH(QString, written);
        QFETCH(QString, kept);
        _pg->actAs(_ann.id);
        const QString resolution =
            merge.isEmpty() ? QStringLiteral("do nothing")
                            : QStringLiteral("do update set %1 = excluded.%1").arg(merge);
        // The value goes into the row text first, and the four-argument arg then replaces its
        // places in a single pass. The {ws} placeholder passes through both and is filled last.
        for (const int value : {300, 10})
            _pg->run(fill(QStringLiteral("insert into public.%1 %2 on conflict (%3) %4")
                              .arg(table, row.arg(value), target, resolution)));
        QCOMPARE(_pg->value(QStringLiteral("select ") + written).toString(), kept);
    }

    // Each statement is tried as Ann. The refused ones point at Bob's rows from initTestCase or
    // name his workspace, so the targets do exist and the refusal is about whose they are.
    void referencesStayInsideTheWorkspace_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");

        // A random id for each insert keeps a duplicate key from being the cause of a refusal. The
        // workspace is Ann's throughout, so only the reference in the given column can be at
        // fault.
        const auto node = [](const char *column, const char *value) {
            return QStringLiteral("insert into public.nodes (id, workspace_id, %1) values "
                                  "('r-' || md5(random()::text), '{ws}', '%2')")
                .arg(QLatin1String(column), QLatin1String(value));
        };
        QTest::newRow("parent in another workspace") << node("parent_id", "bob-node") << true;
        QTest::newRow("group in another workspace") << node("group_id", "bob-node") << true;
        QTest::newRow("goal in another workspace") << node("goal_id", "bob-node") << true;
        QTest::newRow("project in another workspace") << node("project_id", "bob-project") << true;
        QTest::newRow("area in another workspace") << node("area_id", "bob-area") << true;
        QTest::newRow("meeting in another workspace") << node("meeting_id", "bob-meeting") << true;
        // The event's id goes into the same column as a meeting's, so that column has to be
        // checked against both tables.
        QTest::newRow("another user's calendar event") << node("meeting_id", "bob-event") << true;
        // No node with this id exists, and the insert must still pass: a child may be stored
        // before its parent. An ordinary immediate foreign key on parent_id would break this.
        QTest::newRow("a parent not written yet") << node("parent_id", "later") << false;
        QTest::newRow("a parent of the same workspace") << node("parent_id", "own") << false;
        QTest::newRow("edge to another workspace")
            << QStringLiteral("insert into public.edges (workspace_id, from_node, to_node) values "
                              "('{ws}', 'own', 'bob-node')")
            << true;
        QTest::newRow("comment on another workspace's node")
            << QStringLiteral("insert into public.node_comments (workspace_id, node_id) values "
                              "('{ws}', 'bob-node')")
            << true;
        QTest::newRow("link to another user's account")
            << QStringLiteral("insert into public.workspace_account_links (workspace_id, "
                              "account_kind, account_id) values ('{ws}', 'email', 'bob-mail')")
            << true;
        // Starts from the node the test itself makes sure of, to show that the rule holds on
        // update as well as on insert.
        QTest::newRow("moving a reference out by update")
            << QStringLiteral("update public.nodes set parent_id = 'bob-node' where id = 'own'")
            << true;
        QTest::newRow("a row in another workspace itself")
            << QStringLiteral("insert into public.nodes (id, workspace_id) values ('x', '{bobws}')")
            << true;
    }

    void referencesStayInsideTheWorkspace()
    {
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        _pg->actAs(_ann.id);
        // Runs again for each data row, so the node may already be there; do nothing makes the
        // repeat harmless.
        _pg->run(fill(QStringLiteral("insert into public.nodes (id, workspace_id) values ('own', "
                                     "'{ws}') on conflict do nothing")));
        const QString state = _pg->tryRun(fill(statement));
        // 23503 is a foreign key violation and 42501 insufficient privilege. Either counts as a
        // refusal, but another error does not, so a mistake in the statement cannot pass as one.
        if (refused)
            QVERIFY2(state == QLatin1String("23503") || state == QLatin1String("42501"),
                     qPrintable(state));
        else
            QCOMPARE(state, QString());
    }

    // The numbers the program turns into things drawn or counted: what it never sets is refused
    // as a check constraint.
    void nodeNumbersHoldWhatTheProgramSets_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("state");
        // Larger than a 32-bit integer can hold. Expecting 23514 and not the out-of-range error
        // 22003 means the column's type must be wide enough for the value to reach the check.
        QTest::newRow("stars of a peer") << "stars = 99999999999"
                                         << "23514";
        QTest::newRow("negative stars") << "stars = -1"
                                        << "23514";
        QTest::newRow("three stars") << "stars = 3"
                                     << "";
        QTest::newRow("postponed beyond counting") << "defer_count = 10001"
                                                   << "23514";
        QTest::newRow("postponed 10,000 times") << "defer_count = 10000"
                                                << "";
        QTest::newRow("interval of 0") << "recurrence_interval = 0"
                                       << "23514";
        QTest::newRow("interval of 100") << "recurrence_interval = 100"
                                         << "23514";
        QTest::newRow("interval of 99") << "recurrence_interval = 99"
                                        << "";
        QTest::newRow("reminder 8 days ahead") << "reminder_days = 8"
                                               << "23514";
        // Null passes a check constraint, so a node can be without a reminder while 8 is refused.
        QTest::newRow("no reminder") << "reminder_days = null"
                                     << "";
        QTest::newRow("negative effort") << "estimate_min = -5"
                                         << "23514";
    }

    // All data rows update the same node, one column at a time. A refused update changes nothing
    // and an accepted one leaves a value in range, so no row disturbs the next.
    void nodeNumbersHoldWhatTheProgramSets()
    {
        QFETCH(QString, assignment);
        _pg->actAs(_ann.id);
        _pg->run(fill(QStringLiteral("insert into public.nodes (id, workspace_id) values "
                                     "('counted', '{ws}') on conflict do nothing")));
        // QTEST fetches the expected value from the state column by its name, which is why there
        // is no QFETCH for it above.
        QTEST(
            _pg->tryRun(
                QStringLiteral("update public.nodes set %1 where id = 'counted'").arg(assignment)),
            "state");
    }

    // Rows stored before the bounds are brought into range by the migration that adds them.
    void storedNodeNumbersAreBroughtIntoRange()
    {
        _pg->run(QStringLiteral(
            "alter table public.nodes drop constraint nodes_stars_range, drop constraint "
            "nodes_defer_count_range, drop constraint nodes_recurrence_interval_range, drop "
            "constraint nodes_reminder_days_range, drop constraint nodes_estimate_min_range"));
        // One row lies above the limits and one below, while the effort of 90 in the first is
        // already valid and has to come through unchanged.
        _pg->run(fill(QStringLiteral(
            "insert into public.nodes (id, workspace_id, stars, defer_count, recurrence_interval, "
            "reminder_days, estimate_min) values ('old-beyond', '{ws}', 99999999999, "
            "99999999999, 1000000, 365, 90), ('old-below', '{ws}', -7, -1, 0, -2, -30)")));
        // The directory macro must expand to a string literal, because it is joined to the file
        // name at compile time.
        QFile migration(
            QStringLiteral(WEXO_MIGRATIONS_DIR "/20250101001100_bounded_node_counts.sql"));
        QVERIFY(migration.open(QIODevice::ReadOnly));
        QCOMPARE(_pg->tryRun(QString::fromUtf8(migration.readAll())), QString());
        // Puts the five numbers into one string for a single comparison. concat_ws skips nulls, so
        // a number turned into null would shorten the string and fail the comparison.
        const auto stored = [this](const char *id) {
            return _pg
                ->value(QStringLiteral("select concat_ws(' ', stars, defer_count, "
                                       "recurrence_interval, reminder_days, estimate_min) from "
                                       "public.nodes where id = ?"),
                        {QString::fromLatin1(id)})
                .toString();
        };
        // Each number moves to the nearest bound: 99999999999 stars become 3, 1000000 becomes 99
        // and 365 days become 7.
        QCOMPARE(stored("old-beyond"), QStringLiteral("3 10000 99 7 90"));
        // The interval goes from 0 up to 1, since its lowest value is 1; the four negative numbers
        // become 0.
        QCOMPARE(stored("old-below"), QStringLiteral("0 0 1 0 0"));
        // Shows that the migration put the constraint back as well as correcting the rows: 4 is
        // just above the limit of 3.
        QCOMPARE(_pg->tryRun(QStringLiteral("update public.nodes set stars = 4 where id = "
                                            "'old-beyond'")),
                 QStringLiteral("23514"));
    }

    void storagePathsFollowTheirFolder_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("own avatar") << "avatars"
                                    << "{ann}/avatar.png" << true;
        QTest::newRow("another user's avatar") << "avatars"
                                               << "{bob}/avatar.png" << false;
        QTest::newRow("own workspace's file") << "node-files"
                                              << "{ws}/n1/a.pdf" << true;
        QTest::newRow("another workspace's file") << "node-files"
                                                  << "{bobws}/n1/a.pdf" << false;
        // The path begins with Ann's own workspace, so a check of the first segment alone would
        // let it through.
        QTest::newRow("climbing out") << "node-files"
                                      << "{ws}/../{bobws}/a.pdf" << false;
        QTest::newRow("empty segment") << "avatars"
                                       << "{ann}//a.png" << false;
        // The folder is Ann's own, so here it is the bucket that must cause the refusal.
        QTest::newRow("another bucket") << "public"
                                        << "{ann}/a.png" << false;
    }

    // Tries all four operations on one path as Ann. The owner puts the object there first, so that
    // a count of 0 means it is hidden and not that it is absent.
    void storagePathsFollowTheirFolder()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        _pg->run(QStringLiteral("insert into storage.buckets (id, name) values ('public', "
                                "'public') on conflict do nothing"));
        // Someone's file already at the path, for the reads, changes and deletes.
        _pg->run(QStringLiteral("insert into storage.objects (bucket_id, name) values (?, ?)"),
                 {bucket, fill(name)});
        _pg->actAs(_ann.id);
        // Keeps its placeholders: changed fills them itself, while the direct read through value
        // needs its own call of fill.
        const QString where = QStringLiteral("bucket_id = '%1' and name = '%2'").arg(bucket, name);
        QCOMPARE(
            _pg->value(fill(QStringLiteral("select count(*) from storage.objects where ") + where))
                .toLongLong(),
            allowed ? 1 : 0);
        QCOMPARE(
            changed(QStringLiteral("update storage.objects set metadata = '{}' where ") + where),
            allowed ? 1 : 0);
        // Comes before the insert because it frees an allowed path, which the insert then takes
        // again.
        QCOMPARE(changed(QStringLiteral("delete from storage.objects where ") + where),
                 allowed ? 1 : 0);
        QCOMPARE(_pg->tryRun(fill(QStringLiteral("insert into storage.objects (bucket_id, name) "
                                                 "values ('%1', '%2')")
                                      .arg(bucket, name))),
                 allowed ? QString() : QStringLiteral("42501"));
        // The owner clears up, since Ann cannot delete an object at a refused path. This also
        // removes the one she has just inserted.
        _pg->actAsOwner();
        _pg->run(QStringLiteral("delete from storage.objects"));
    }

    // Compares the whole list, so a bucket added to the schema fails here until it is listed with
    // its limit.
    void bucketsLimitObjectSizes()
    {
        // Ordering by id makes the joined text repeatable. The public bucket is left out because
        // the storage path test creates it, and it is no part of the schema under test.
        QCOMPARE(_pg->value(QStringLiteral("select string_agg(id || '=' || file_size_limit, ',' "
                                           "order by id) from storage.buckets where id <> "
                                           "'public'"))
                     .toString(),
                 QStringLiteral("announcement-images=3145728,avatars=10485760,"
                                "node-files=10485760"));
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is declared in a .cpp file,
// and its generated code must be compiled where the class is visible.
WEXO_TEST_GUILESS_MAIN(TestHostedRules)
#include "tst_hosted_rules.moc"
