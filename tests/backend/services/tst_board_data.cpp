// The board's tables through the backend service and the node writer, against a real local
// backend.
#include "backend_fixture.h"
#include "client/query_builder.h"
#include "services/record_rows.h"
#include "sync/guarded_node_writer.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

// The tests share one signed-up user and one workspace, and they run in the order of the slots
// below. Rows that a test leaves behind are still there for the next ones, so a test either
// deletes what it added, filters by an id prefix of its own, or relies on a table that the tests
// before it have emptied.
class TestBoardData : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and not in a constructor, so that an exception while it starts can
    // be reported as a failed test.
    std::unique_ptr<BackendFixture> _fx;
    QString _ws;

    SupabaseService &service() { return _fx->service(); }
    GuardedNodeWriter &writer() { return _fx->backend->nodeWriter(); }

    // Rows straight from a table, past the service, to see what it stored.
    QJsonArray stored(const QString &table, const QString &select = QStringLiteral("*"))
    {
        return awaitTask(QueryBuilder::from(table)
                             .select(select)
                             .eq("workspace_id", _ws)
                             .execute(_fx->client()))
            .value()
            .toArray();
    }

    // Adds count nodes in a single request, past the node writer. The ids run from prefix0 to
    // prefix(count - 1) and sort_order is the same number, so the order in which they must load is
    // known: "bad-" with 3 gives bad-0, bad-1 and bad-2.
    void insertNodes(const QString &prefix, int count)
    {
        QJsonArray rows;
        for (int i = 0; i < count; ++i)
            rows.append(QJsonObject{{"id", prefix + QString::number(i)},
                                    {"workspace_id", _ws},
                                    {"title", prefix},
                                    {"sort_order", i}});
        QVERIFY(awaitTask(QueryBuilder::from("nodes").insert(rows).execute(_fx->client())));
    }

    // The ids with the given prefix, in the order they were loaded. The prefix keeps out nodes
    // left by other tests. A failed load has no value to read, so pass a result that is expected
    // to have succeeded.
    QStringList nodeIds(const Result<QList<Node>> &loaded, const QString &prefix)
    {
        QStringList ids;
        for (const Node &node : loaded.value())
            if (node.id.startsWith(prefix))
                ids.append(node.id);
        return ids;
    }

    // Changes rows past the backend's API, which refuses such values; a damaged database is the
    // only way to get them.
    void plant(const QStringList &statements)
    {
        {
            // The inner block is needed: the database handle and the query must be gone before
            // removeDatabase, or Qt warns that the connection is still in use and its queries stop
            // working.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "plant");
            db.setDatabaseName(_fx->server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString &statement : statements)
                QVERIFY2(q.exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase("plant");
    }

    Node node(const QString &id, const QString &title)
    {
        Node task(id, title);
        task.workspaceId = _ws;
        return task;
    }

private slots:
    void initTestCase();
    void nodesArePagedPastAThousand();
    void pagedNodesEqualOneRead_data();
    void pagedNodesEqualOneRead();
    void malformedRowIsSkipped();
    void nodeWrites();
    void deleteOfTwoHundredIdsGoesInChunks();
    void retriedInsertsDoNotDuplicate();
    void edgesProjectsAndComments();
    void foldersRenameAndDelete();
    void completeAndReopen();
    void workdayCapacityKeepsRecordedDays();
    // Has to stay last, because it stops the server the other tests need, and Qt Test runs the
    // slots in the order they are declared.
    void failedReadsAreToldFromEmptyOnes();
};

// Signs up a fresh user and then asks for that user's workspace, in this order because the
// workspace is a personal one. The catch turns an exception into a failed test with its message,
// and a failed initTestCase keeps the others from running.
void TestBoardData::initTestCase()
{
    try {
        _fx = std::make_unique<BackendFixture>(true);
        ok(awaitTask(service().signUp(BackendFixture::uniqueEmail("board"), "board-pass-1", "en")));
        // An answer without a workspace becomes an empty id, which the check after the try block
        // reports. Otherwise the tests would run on with no workspace.
        _ws = ok(awaitTask(service().ensurePersonalWorkspace())).value_or(QString());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QVERIFY(!_ws.isEmpty());
}

void TestBoardData::nodesArePagedPastAThousand()
{
    // With reads of at most a thousand rows, 2001 rows take three of them, the last holding a
    // single row. That shows a loop that stops too early as well as one that drops a short page.
    insertNodes("page-", 2001);
    const Result<QList<Node>> rows = awaitTask(service().loadNodes(_ws));
    const QStringList ids = nodeIds(rows, "page-");
    QCOMPARE(ids.size(), 2001);
    // In "sort_order": no page was skipped or read twice.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(ids.at(i), QStringLiteral("page-") + QString::number(i));
    // Rows of the scoring view carry the server's score.
    QVERIFY(rows.value().first().dbScore.has_value());

    // Besides testing a long delete, this empties the board again. The next test counts on that,
    // since its page limits are reached only if no other nodes are in the workspace.
    ok(awaitTask(writer().deleteNodes(ids)));
    const auto result = awaitTask(service().loadNodes(_ws));
    // Checked on its own because nodeIds reads the value, and an empty list must not come from a
    // failed load.
    QVERIFY(result);
    QVERIFY(nodeIds(result, "page-").isEmpty());
}

void TestBoardData::pagedNodesEqualOneRead_data()
{
    QTest::addColumn<int>("count");
    // The next page is asked for before the current one is read: a board that fills its last
    // page exactly ends with an empty page, one a row short or over with a short one.
    QTest::newRow("a page less one") << SupabaseService::nodePageSize - 1;
    QTest::newRow("one full page") << SupabaseService::nodePageSize;
    QTest::newRow("a page and one") << SupabaseService::nodePageSize + 1;
}

// Reads the same board twice, once in a single request and once through the service's pages, and
// compares the two record by record. A page limit that loses, repeats or reorders a row shows up
// as a difference at that index.
void TestBoardData::pagedNodesEqualOneRead()
{
    QFETCH(int, count);
    // The count is part of the prefix, so the ids of one data row cannot clash with those of
    // another.
    const QString prefix = QStringLiteral("whole%1-").arg(count);
    insertNodes(prefix, count);
    // The view is read directly, without paging. The order ends with the id, which settles ties in
    // the first two columns; without a complete order, rows with equal keys could change places
    // between two requests and the comparison by index would mean nothing.
    const QByteArray whole = ok(awaitTask(QueryBuilder::from(QStringLiteral("node_scores"))
                                              .select()
                                              .eq("workspace_id", _ws)
                                              .order(QStringLiteral("sort_order"))
                                              .order(QStringLiteral("created_at"))
                                              .order(QStringLiteral("id"))
                                              .executeText(_fx->client())));
    // The raw text goes through the record parser, so both sides are Node objects and differ only
    // in how they were fetched.
    QList<Node> expected = ok(record_rows::nodes(whole, QStringLiteral("node_scores"))).records;
    expected.removeIf([&](const Node &node) { return !node.id.startsWith(prefix); });
    QCOMPARE(expected.size(), count);

    QList<Node> paged = ok(awaitTask(service().loadNodes(_ws)));
    paged.removeIf([&](const Node &node) { return !node.id.startsWith(prefix); });
    // Must come before the loop below, which reads paged at each index up to count.
    QCOMPARE(paged.size(), count);
    // The record's fields and what the view scored, as the board reads them.
    const auto seen = [](const Node &node) {
        QJsonObject fields = node.toJson();
        // The rows leave these empty, which each read takes as its own now.
        fields.remove("updated_at");
        fields.remove("touched_at");
        fields.insert("path", node.path ? QJsonValue(*node.path) : QJsonValue());
        fields.insert("lane", node.dbLane ? QJsonValue(*node.dbLane) : QJsonValue());
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the bare braces after it are converted to that type.
        for (const auto &[key, value] : {std::pair{"score", node.dbScore},
                                         {"percentile", node.scorePercentile},
                                         {"min", node.minScore},
                                         {"max", node.maxScore}})
            fields.insert(QLatin1String(key), value ? QJsonValue(*value) : QJsonValue());
        fields.insert("next",
                      node.nextStepEstimate ? QJsonValue(*node.nextStepEstimate) : QJsonValue());
        fields.insert("total", node.totalEstimate ? QJsonValue(*node.totalEstimate) : QJsonValue());
        return fields;
    };
    for (qsizetype i = 0; i < count; ++i)
        QCOMPARE(seen(paged.at(i)), seen(expected.at(i)));

    // Removes the nodes before the next data row. Left there, they would add to its count, and the
    // board would no longer end just at, before or after a page limit.
    QStringList ids;
    for (const Node &node : paged)
        ids.append(node.id);
    ok(awaitTask(writer().deleteNodes(ids)));
}

void TestBoardData::malformedRowIsSkipped()
{
    // Gives bad-0, bad-1 and bad-2, so the damaged row lies between two good ones and reading has
    // to go on after it. The comment gets a node of its own to hang on.
    insertNodes("bad-", 3);
    insertNodes("comment-host-", 1);
    const QJsonObject comment{
        {"id", "c-bad"}, {"workspace_id", _ws}, {"node_id", "comment-host-0"}, {"content", "x"}};
    ok(awaitTask(service().upsertNodeComment(comment)));
    // The rows are first stored in good order and then lose their ids here. The damaged node can
    // no longer be found by an id, so it stays in the workspace and later loads meet it again.
    plant({"UPDATE nodes SET id = NULL WHERE id = 'bad-1'",
           "UPDATE node_comments SET id = NULL WHERE id = 'c-bad'"});

    // Must be set before the load. It is also a check: Qt Test fails the test if the announced
    // message never comes. Nodes report a skipped row as a warning, comments further down as a
    // debug line.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^row \\d+ skipped: \"id\" must be"));
    QCOMPARE(nodeIds(awaitTask(service().loadNodes(_ws)), "bad-"), (QStringList{"bad-0", "bad-2"}));

    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^Skipping a malformed row of node_comments: "));
    const auto comments = awaitTask(service().loadNodeComments(_ws));
    // Skipping the only row still counts as a successful read. Success and emptiness are checked
    // apart, so a failed load cannot pass as an empty one.
    QVERIFY(comments);
    QVERIFY(comments.value().isEmpty());
}

// Writes the same id twice, so the second upsert has to change the stored row and not add another,
// then deletes it.
void TestBoardData::nodeWrites()
{
    const Node first = node("n-1", "First");
    ok(awaitTask(writer().upsertNode(first)));
    // An edit keeps the record's creation stamp, which the server does not let change.
    ok(awaitTask(writer().upsertNode(first.copyWith({.title = QStringLiteral("Renamed")}))));
    const QList<Node> rows = ok(awaitTask(service().loadNodes(_ws)));
    // Searched by id, because the workspace still holds nodes of earlier tests and the position of
    // n-1 is not fixed.
    auto found =
        std::find_if(rows.cbegin(), rows.cend(), [](const Node &n) { return n.id == "n-1"; });
    QVERIFY(found != rows.cend());
    QCOMPARE(found->title, QStringLiteral("Renamed"));

    ok(awaitTask(writer().deleteNode("n-1")));
    QVERIFY(nodeIds(awaitTask(service().loadNodes(_ws)), "n-1").isEmpty());

    // Without a list nothing is sent and nothing fails.
    ok(awaitTask(writer().deleteNodes({})));
}

// Deletes chunk-0 to chunk-199 out of 201 rows. That chunk-200 alone is left proves two things: no
// id was lost between chunks, and nothing outside the list was deleted.
void TestBoardData::deleteOfTwoHundredIdsGoesInChunks()
{
    insertNodes("chunk-", 201);
    QStringList ids;
    for (int i = 0; i < 200; ++i)
        ids.append(QStringLiteral("chunk-") + QString::number(i));
    ok(awaitTask(writer().deleteNodes(ids)));
    QCOMPARE(nodeIds(awaitTask(service().loadNodes(_ws)), "chunk-"),
             QStringList{QStringLiteral("chunk-200")});
}

// Sends each insert twice and expects one row. The edge carries no id, so a repeat can be known
// only by its contents: both ends, the type and the workspace.
void TestBoardData::retriedInsertsDoNotDuplicate()
{
    // The second call is what the guard's retry sends after an answer that got lost.
    const QJsonObject edge{
        {"from_node", "r-a"}, {"to_node", "r-b"}, {"type", "blocks"}, {"workspace_id", _ws}};
    ok(awaitTask(service().insertEdge(edge)));
    ok(awaitTask(service().insertEdge(edge)));
    QCOMPARE(ok(awaitTask(service().loadEdges(_ws))).size(), 1);

    ok(awaitTask(service().insertArea(_ws, "Inbox")));
    ok(awaitTask(service().insertArea(_ws, "Inbox")));
    QCOMPARE(ok(awaitTask(service().loadAreas(_ws))), QStringList{"Inbox"});

    // Clears both tables again. edgesProjectsAndComments expects exactly one edge and
    // foldersRenameAndDelete an exact list of names, so a row left here would break them.
    ok(awaitTask(service().deleteEdge("r-a", "r-b", "blocks", _ws)));
    ok(awaitTask(service().deleteArea(_ws, "Inbox")));
    QVERIFY(ok(awaitTask(service().loadEdges(_ws))).isEmpty());
    QVERIFY(ok(awaitTask(service().loadAreas(_ws))).isEmpty());
}

void TestBoardData::edgesProjectsAndComments()
{
    const QJsonObject project{
        {"id", "proj-1"}, {"workspace_id", _ws}, {"name", "Launch"}, {"color", "#112233"}};
    // The upsert answers with the saved record, so the name and id checked below come from the
    // backend's answer and not from the object sent.
    const Project savedProject = ok(awaitTask(service().upsertProject(project)));
    QCOMPARE(savedProject.name, QStringLiteral("Launch"));
    QCOMPARE(savedProject.id, QStringLiteral("proj-1"));
    const QJsonObject second{{"id", "proj-2"}, {"workspace_id", _ws}, {"name", "Later"}};
    ok(awaitTask(service().upsertProject(second)));
    QList<Project> projects = ok(awaitTask(service().loadProjects(_ws)));
    // An exact count works because no earlier test adds projects. The first one saved is also
    // expected first in the list.
    QCOMPARE(projects.size(), 2);
    QCOMPARE(projects.first().id, QStringLiteral("proj-1"));
    ok(awaitTask(service().deleteProject("proj-1")));
    projects = ok(awaitTask(service().loadProjects(_ws)));
    QCOMPARE(projects.size(), 1);

    insertNodes("talk-", 1);
    const QJsonObject comment{{"id", "comm-1"},
                              {"workspace_id", _ws},
                              {"node_id", "talk-0"},
                              {"content", "Looks good"},
                              {"author_name", "Ann"}};
    const NodeComment savedComment = ok(awaitTask(service().upsertNodeComment(comment)));
    QCOMPARE(savedComment.content, QStringLiteral("Looks good"));
    // The comment sent names an author but no user id, so the id of the signed-in user must have
    // been filled in on the way.
    QCOMPARE(savedComment.userId, _fx->client().currentUser()->id);
    QList<NodeComment> comments = ok(awaitTask(service().loadNodeComments(_ws)));
    QVERIFY(std::any_of(comments.cbegin(), comments.cend(),
                        [](const NodeComment &c) { return c.id == "comm-1"; }));
    ok(awaitTask(service().deleteNodeComment("comm-1")));
    comments = ok(awaitTask(service().loadNodeComments(_ws)));
    QVERIFY(std::none_of(comments.cbegin(), comments.cend(),
                         [](const NodeComment &c) { return c.id == "comm-1"; }));

    // The target "x" is never inserted as a node: storing and loading an edge does not depend on
    // both ends being there.
    const QJsonObject edge{
        {"from_node", "talk-0"}, {"to_node", "x"}, {"type", "related"}, {"workspace_id", _ws}};
    ok(awaitTask(service().insertEdge(edge)));
    const QList<Edge> edges = ok(awaitTask(service().loadEdges(_ws)));
    QCOMPARE(edges.size(), 1);
    QCOMPARE(edges.first().type, QStringLiteral("related"));
}

void TestBoardData::foldersRenameAndDelete()
{
    ok(awaitTask(service().insertArea(_ws, "Ideas")));
    ok(awaitTask(service().insertArea(_ws, "Work")));
    // The new name comes first and the old one second: this renames "Ideas" to "Thoughts".
    // Swapped, the call would look for a folder that does not exist.
    ok(awaitTask(service().updateArea("Thoughts", "Ideas", _ws)));
    QStringList names = ok(awaitTask(service().loadAreas(_ws)));
    // Sorted here so that the check does not depend on the order in which the folders are loaded.
    names.sort();
    QCOMPARE(names, (QStringList{"Thoughts", "Work"}));
    ok(awaitTask(service().deleteArea(_ws, "Work")));
    QCOMPARE(ok(awaitTask(service().loadAreas(_ws))), QStringList{"Thoughts"});
}

void TestBoardData::completeAndReopen()
{
    // A minute in the past, so that a completion stamped by the server still falls after it if the
    // two clocks differ a little.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    ok(awaitTask(writer().upsertNode(node("parent", "Parent"))));
    Node child = node("child", "Child");
    // The only child of its parent. Completing it leaves no open child, which is why the answer
    // below must say that the parent is complete now and name it.
    child.parentId = "parent";
    ok(awaitTask(writer().upsertNode(child)));

    const auto answer = ok(awaitTask(service().completeNode("child", true, "Europe/Berlin")));
    QVERIFY(answer);
    QCOMPARE(answer->value("parent_now_complete"), QJsonValue(true));
    QCOMPARE(answer->value("parent_id").toString(), QStringLiteral("parent"));

    QList<Node> completions = ok(awaitTask(service().loadTaskCompletions(_ws, before)));
    // Just the child is listed. The parent, though reported as complete, does not count as a
    // completion of its own here.
    QCOMPARE(completions.size(), 1);
    QCOMPARE(completions.first().id, QStringLiteral("child"));
    QVERIFY(completions.first().completedAt.has_value());
    // Completions before the given instant are left out.
    QVERIFY(ok(awaitTask(service().loadTaskCompletions(_ws, before.addDays(1)))).isEmpty());

    // Reopening takes the completion back: the same query that found the child a moment ago must
    // now find nothing.
    ok(awaitTask(service().reopenNode("child")));
    completions = ok(awaitTask(service().loadTaskCompletions(_ws, before)));
    QVERIFY(completions.isEmpty());
}

void TestBoardData::workdayCapacityKeepsRecordedDays()
{
    // Saving no days at all is a success, not an error.
    QVERIFY(awaitTask(service().saveWorkdayCapacity(_ws, {})));
    QVERIFY(awaitTask(service().saveWorkdayCapacity(
        _ws, QMap<QString, int>{{"2025-03-03", 90}, {"2025-03-04", 30}})));
    // A recorded day keeps its minutes; a new day is added.
    QVERIFY(awaitTask(service().saveWorkdayCapacity(
        _ws, QMap<QString, int>{{"2025-03-03", 10}, {"2025-03-05", 0}})));
    // The second save sent 10 minutes for 3 March, but 90 must come back, as recorded first. The 0
    // for 5 March is a real value and has to be kept, not treated as missing.
    const auto minutes = awaitTask(service().loadWorkdayCapacity(_ws, "2025-03-03"));
    QVERIFY(minutes);
    QCOMPARE(minutes.value(),
             (QMap<QString, int>{{"2025-03-03", 90}, {"2025-03-04", 30}, {"2025-03-05", 0}}));
    // The start day is included: loading from 4 March returns the 4th and the 5th.
    const auto later = awaitTask(service().loadWorkdayCapacity(_ws, "2025-03-04"));
    QCOMPARE(later.value().keys(), (QStringList{"2025-03-04", "2025-03-05"}));

    // A day without a number is left out rather than read as no free time.
    plant({"UPDATE workday_capacity SET free_minutes = NULL WHERE day = '2025-03-04'"});
    const auto withoutMinutes = awaitTask(service().loadWorkdayCapacity(_ws, "2025-03-03"));
    QVERIFY(withoutMinutes);
    QCOMPARE(withoutMinutes.value(), (QMap<QString, int>{{"2025-03-03", 90}, {"2025-03-05", 0}}));
}

// Holds an empty workspace against a stopped server. Both have no rows to show, and only the
// result tells them apart: the first has a value that is empty, the second an error.
void TestBoardData::failedReadsAreToldFromEmptyOnes()
{
    // An empty workspace loads as loaded and empty.
    const QString empty = ok(awaitTask(service().createWorkspace("#123456", "Empty")))->id;
    const auto none = awaitTask(service().loadNodes(empty));
    QVERIFY(none);
    QVERIFY(none.value().isEmpty());

    // From here on requests get no answer, so whatever needs the server, such as creating the
    // workspace above, has to be done before.
    _fx->server.stop();
    const QRegularExpression nodesLine("^Error loading nodes: ");
    // One call covers one message, so it is repeated before each read that is going to fail. Every
    // read has a text of its own, which shows that the right one reported.
    QTest::ignoreMessage(QtDebugMsg, nodesLine);
    const auto failed = awaitTask(service().loadNodes(empty));
    QVERIFY(!failed);
    QVERIFY(failed.error().noResponse);
    QVERIFY(!failed.error().text.isEmpty());
    // A caller that shows nothing for a failed read says so, from the result.
    QTest::ignoreMessage(QtDebugMsg, nodesLine);
    // valueOr replaces the error with an empty list, and after that a failure looks like an empty
    // board. The log line is then the one trace left of it.
    QVERIFY(awaitTask(service().loadNodes(_ws)).valueOr({}).isEmpty());

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading edges: "));
    QVERIFY(!awaitTask(service().loadEdges(_ws)));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading projects from Supabase: "));
    QVERIFY(!awaitTask(service().loadProjects(_ws)));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading areas: "));
    QVERIFY(!awaitTask(service().loadAreas(_ws)));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading node comments: "));
    QVERIFY(!awaitTask(service().loadNodeComments(_ws)));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading task completions: "));
    QVERIFY(!awaitTask(service().loadTaskCompletions(_ws, QDateTime::currentDateTimeUtc())));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading workday capacity: "));
    QVERIFY(!awaitTask(service().loadWorkdayCapacity(_ws, "2025-01-01")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error saving workday capacity: "));
    QVERIFY(!awaitTask(service().saveWorkdayCapacity(_ws, QMap<QString, int>{{"2025-01-01", 5}})));

    // A guarded write gives up after its retry, logs once and answers the failure.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error deleting edge: "));
    QVERIFY(failureOf(awaitTask(service().deleteEdge("a", "b", "related", _ws))).noResponse);
}

WEXO_TEST_GUILESS_MAIN(TestBoardData)
#include "tst_board_data.moc"
