/*
 * Checks how a chain of QueryBuilder calls becomes an HTTP request and how the body of a reply
 * becomes a JSON value. The first table needs no network: a row holds a function that builds the
 * query, and the test compares method, path, encoded query, headers and body of the request it
 * yields. The second table sends one fixed procedure call to a stub server and varies only the
 * reply, so it exercises execute() and its decoding. The expected strings follow PostgREST's URL
 * syntax.
 */
#include "await_task.h"
#include "client/backend_client.h"
#include "client/data_api_error.h"
#include "client/query_builder.h"
#include "preferences/preferences.h"
#include "stub_server.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Build = std::function<QueryBuilder()>;
// Lets a std::function be stored as a column value, so a row can carry a whole builder chain that
// runs only when request() calls it.
Q_DECLARE_METATYPE(Build)

class TestQueryBuilder : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void answers_data();
    void answers();
};

// The query column holds the percent-encoded form without the question mark. An empty prefer,
// accept or body means that the request must not carry that part.
void TestQueryBuilder::request_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("prefer");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("body");

    // select() without columns asks for "*", which is sent as %2A.
    QTest::newRow("select all") << Build([] { return QueryBuilder::from("workspaces").select(); })
                                << QByteArray("GET") << "/rest/v1/workspaces"
                                << "select=%2A" << QByteArray() << QByteArray() << QByteArray();
    // Filters appear in call order as column=operator.value, and only the value's special
    // characters are encoded: "ws 1" becomes ws%201 and each colon %3A. The large double must be
    // written out as 4278190080, since an exponent form such as 4.27819e+09 would lose digits.
    // is() takes null or a boolean and writes the bare word.
    QTest::newRow("filters of every kind")
        << Build([] {
               return QueryBuilder::from("nodes")
                   .select("id,title")
                   .eq("workspace_id", "ws 1")
                   .neq("status", "done")
                   .gt("stars", 2)
                   .gte("estimate_min", 1.5)
                   .lt("color", 4278190080.0)
                   .lte("due_date", "2024-03-01T00:00:00.000Z")
                   .is("parent_id", QJsonValue::Null)
                   .is("is_goal", true);
           })
        << QByteArray("GET") << "/rest/v1/nodes"
        << "select=id%2Ctitle&workspace_id=eq.ws%201&status=neq.done&stars=gt.2"
           "&estimate_min=gte.1.5&color=lt.4278190080&due_date=lte.2024-03-01T00%3A00%3A00.000Z"
           "&parent_id=is.null&is_goal=is.true"
        << QByteArray() << QByteArray() << QByteArray();
    // Quoting comes before percent-encoding. a and 7 stay bare; b,c would split into two items and
    // so becomes "b,c"; in d"e the quote is also escaped with a backslash, giving %22d%5C%22e%22.
    QTest::newRow("in quotes items with separators")
        << Build([] {
               return QueryBuilder::from("workspaces")
                   .select()
                   .in("id", QJsonArray{"a", "b,c", "d\"e", 7});
           })
        << QByteArray("GET") << "/rest/v1/workspaces"
        << "select=%2A&id=in.%28a%2C%22b%2Cc%22%2C%22d%5C%22e%22%2C7%29" << QByteArray()
        << QByteArray() << QByteArray();
    // Both ends of range() are inclusive: 10 to 19 gives limit 19 - 10 + 1 = 10 and offset 10. The
    // two order() calls share one parameter, and the place of nulls is written only when the third
    // argument is given. A raw plus could be read as a space and a raw ampersand would start a new
    // parameter, hence %2B and %26.
    QTest::newRow("order, range and a value with plus and ampersand")
        << Build([] {
               return QueryBuilder::from("workspace_members")
                   .select("workspace_id")
                   .eq("user_id", "a+b&c=d")
                   .order("created_at", true, false)
                   .order("id", false)
                   .range(10, 19);
           })
        << QByteArray("GET") << "/rest/v1/workspace_members"
        << "select=workspace_id&user_id=eq.a%2Bb%26c%3Dd"
           "&order=created_at.asc.nullslast%2Cid.desc&limit=10&offset=10"
        << QByteArray() << QByteArray() << QByteArray();
    // single() changes only the Accept header; the limit has to be set separately.
    QTest::newRow("limit and single object") << Build([] {
        return QueryBuilder::from("app_settings").select("app_version").limit(1).single();
    }) << QByteArray("GET") << "/rest/v1/app_settings"
                                             << "select=app_version&limit=1" << QByteArray()
                                             << QByteArray("application/vnd.pgrst.object+json")
                                             << QByteArray();
    // By default an upsert merges into the existing row and asks for no rows back. Both wishes
    // share one Prefer header, joined by a comma.
    QTest::newRow("upsert merges") << Build([] {
        return QueryBuilder::from("user_preferences").upsert(QJsonObject{{"user_id", "u"}});
    }) << QByteArray("POST") << "/rest/v1/user_preferences"
                                   << "" << QByteArray("resolution=merge-duplicates,return=minimal")
                                   << QByteArray() << QByteArray(R"({"user_id":"u"})");
    // The named columns decide what counts as a duplicate and go into on_conflict. The last
    // argument switches from merging to ignoring, and returning() asks for the rows without adding
    // a select parameter.
    QTest::newRow("upsert ignoring duplicates on named columns, rows back")
        << Build([] {
               return QueryBuilder::from("edges")
                   .upsert(QJsonArray{QJsonObject{{"from_node", "a"}}},
                           "workspace_id,from_node,to_node", true)
                   .returning();
           })
        << QByteArray("POST") << "/rest/v1/edges"
        << "on_conflict=workspace_id%2Cfrom_node%2Cto_node"
        << QByteArray("resolution=ignore-duplicates,return=representation") << QByteArray()
        << QByteArray(R"([{"from_node":"a"}])");
    // After insert(), select() doesn't turn the request into a GET: it stays a POST, asks for the
    // new rows and limits them to the named columns.
    QTest::newRow("insert with chosen columns back")
        << Build([] {
               return QueryBuilder::from("areas").insert(QJsonObject{{"name", "X"}}).select("id");
           })
        << QByteArray("POST") << "/rest/v1/areas"
        << "select=id" << QByteArray("return=representation") << QByteArray()
        << QByteArray(R"({"name":"X"})");
    // A filter added after update() goes into the query and not into the body. It is what limits
    // the PATCH to one row.
    QTest::newRow("update by id") << Build([] {
        return QueryBuilder::from("workspaces").update(QJsonObject{{"name", "N"}}).eq("id", "w1");
    }) << QByteArray("PATCH") << "/rest/v1/workspaces"
                                  << "id=eq.w1" << QByteArray("return=minimal") << QByteArray()
                                  << QByteArray(R"({"name":"N"})");
    QTest::newRow("delete by ids") << Build([] {
        return QueryBuilder::from("nodes").remove().in("id", QJsonArray{"n1", "n2"});
    }) << QByteArray("DELETE") << "/rest/v1/nodes"
                                   << "id=in.%28n1%2Cn2%29" << QByteArray("return=minimal")
                                   << QByteArray() << QByteArray();
    // Arguments travel in the body, and no Prefer header is sent, unlike for writes to a table.
    // QJsonObject keeps its keys sorted, so p_cascade_children comes first although it was given
    // second.
    QTest::newRow("procedure") << Build([] {
        return QueryBuilder::rpc("complete_node", {{"p_id", "n1"}, {"p_cascade_children", true}});
    }) << QByteArray("POST") << "/rest/v1/rpc/complete_node"
                               << "" << QByteArray() << QByteArray()
                               << QByteArray(R"({"p_cascade_children":true,"p_id":"n1"})");
    // Without arguments the body is still an empty object, so the request also carries the JSON
    // content type.
    QTest::newRow("procedure without parameters")
        << Build([] { return QueryBuilder::rpc("ensure_personal_workspace"); })
        << QByteArray("POST") << "/rest/v1/rpc/ensure_personal_workspace"
        << "" << QByteArray() << QByteArray() << QByteArray("{}");
}

void TestQueryBuilder::request()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, prefer);
    QFETCH(QByteArray, accept);
    QFETCH(QByteArray, body);

    const HttpRequest request = build().request();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.query, query);
    QCOMPARE(request.header("Prefer"), prefer);
    QCOMPARE(request.header("Accept"), accept);
    // An absent body and an empty one count as equal here; the check of the content type below
    // relies on the same reading.
    QCOMPARE(request.body.value_or(QByteArray()), body);
    QCOMPARE(request.header("Content-Type"),
             body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    // The encoded query survives the trip into a URL unchanged.
    QCOMPARE(request.urlOn(QUrl("http://127.0.0.1:1")).query(QUrl::FullyEncoded), query);
}

// The body is the only thing that varies; status and content type are the same for each row. The
// value column is ignored where fails is true.
void TestQueryBuilder::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("rows") << QByteArray(R"([{"id":"a"}])") << false
                          << QJsonValue(QJsonArray{QJsonObject{{"id", "a"}}});
    QTest::newRow("bare number of a procedure") << QByteArray("3") << false << QJsonValue(3);
    // An empty body is a success with JSON null, unlike in edge_invoke, where it gives an empty
    // string.
    QTest::newRow("empty body") << QByteArray() << false << QJsonValue(QJsonValue::Null);
    // Two arrays side by side must fail as a whole, not yield the first one or a merged list.
    QTest::newRow("two values are no JSON")
        << QByteArray(R"([{"id":"a"}],[{"id":"b"}])") << true << QJsonValue();
}

void TestQueryBuilder::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    QFETCH(QJsonValue, value);

    // Stub, directory, preferences and client are made anew for each row and destroyed in reverse
    // order, so the client is gone before the server and the preferences it was given.
    test_support::StubServer stub;
    stub.answer =
        test_support::StubServer::http("200 OK", "Content-Type: application/json\r\n", body);
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("prefs.ini"));
    BackendConfig config;
    config.backendUrl = stub.url();
    config.anonKey = QStringLiteral("anon-key");
    BackendClient client(config, prefs);
    const QueryBuilder query = QueryBuilder::rpc("seed_guest_board", {{"p_lang", "en"}});
    const Result<QJsonValue> answer = test_support::awaitTask(query.execute(client));
    QCOMPARE(answer.hasValue(), !fails);
    // A failed result holds no value, so value() may be read only on the successful rows.
    if (!fails)
        QCOMPARE(answer.value(), value);
}

WEXO_TEST_GUILESS_MAIN(TestQueryBuilder)
#include "tst_query_builder.moc"
