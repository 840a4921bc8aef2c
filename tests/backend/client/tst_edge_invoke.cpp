/*
 * Drives edge_invoke::invokeEdgeFunction over real HTTP against a local stub server and checks
 * both the request that arrives there and the response or failure that comes back. A test that
 * expects a reply puts a canned one into the stub first, awaits the call, then unwraps the result
 * with test_support::ok or test_support::failureOf, depending on the outcome it wants. The client,
 * its preferences and the main stub are shared by the tests, so a reply set by one stays in place
 * until the next sets its own. Two tests build a client of their own because they need another
 * address.
 */
#include "await_task.h"
#include "client/backend_client.h"
#include "client/edge_function_error.h"
#include "client/edge_invoke.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "stub_server.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;
using test_support::StubServer;

class TestEdgeInvoke : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the client goes first, then the stub, then the
    // preferences the client was built with, and last the directory that holds prefs.ini. Keep
    // this order when adding members.
    QTemporaryDir _dir;
    std::unique_ptr<Preferences> _prefs;
    StubServer _stub;
    std::unique_ptr<BackendClient> _client;

    // Leaves functionsUrl unset, so function calls go below the given address; the test for a
    // separate address sets that field on the returned copy. The key and region chosen here are
    // the values requestWithAndWithoutBody expects in the request headers.
    BackendConfig configFor(const QUrl &url)
    {
        BackendConfig config;
        config.backendUrl = url;
        config.anonKey = QStringLiteral("anon-key");
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        return config;
    }

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void errors_data();
    void errors();
    void requestWithAndWithoutBody();
    void successWithBrokenJsonFails_data();
    void successWithBrokenJsonFails();
    void noAnswerIsAFetchError();
    void functionsAnswerAtTheirOwnAddressWhenOneIsSet();
};

// Qt Test runs this once before the first test. The preferences must exist before the client,
// whose constructor takes them by reference.
void TestEdgeInvoke::initTestCase()
{
    _prefs = std::make_unique<Preferences>(_dir.filePath("prefs.ini"));
    _client = std::make_unique<BackendClient>(configFor(_stub.url()), *_prefs);
}

// The data column holds the type as well as the value: a JSON content type must give a QJsonValue,
// octet-stream a QByteArray and plain text a QString.
void TestEdgeInvoke::answers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QVariant>("data");

    QTest::newRow("json object") << StubServer::http(
                                        "200 OK",
                                        "Content-Type: application/json; charset=utf-8\r\n",
                                        R"({"success":true,"events":[]})")
                                 << QVariant::fromValue(QJsonValue(
                                        QJsonObject{{"success", true}, {"events", QJsonArray()}}));
    QTest::newRow("json scalar") << StubServer::http("201 Created",
                                                     "Content-Type: application/json\r\n", "42")
                                 << QVariant::fromValue(QJsonValue(42));
    // An empty body under a JSON content type is accepted and gives an empty JSON string, neither
    // null nor a decoding failure.
    QTest::newRow("empty json body is the empty text")
        << StubServer::http("200 OK", "Content-Type: application/json\r\n", "")
        << QVariant::fromValue(QJsonValue(QString()));
    // The length is passed explicitly because the first byte is NUL: built from the bare literal,
    // the array would end there and be empty.
    QTest::newRow("bytes") << StubServer::http("200 OK",
                                               "Content-Type: application/octet-stream\r\n",
                                               QByteArray("\x00\x01\xff", 3))
                           << QVariant(QByteArray("\x00\x01\xff", 3));
    // The header names no charset, yet the body must be decoded as UTF-8, so that the two bytes of
    // ü and of ß each become one character.
    QTest::newRow("text") << StubServer::http("200 OK", "Content-Type: text/plain\r\n", "grüß")
                          << QVariant(QStringLiteral("grüß"));
}

void TestEdgeInvoke::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QVariant, data);
    _stub.answer = answer;
    const FunctionResponse response = test_support::ok(
        awaitTask(edge_invoke::invokeEdgeFunction(*_client, QStringLiteral("caldav-proxy"))));
    // Comparing the types on their own first makes a wrongly chosen decoding, say text instead of
    // bytes, show up as a type mismatch rather than as two unequal values.
    QCOMPARE(response.data.metaType(), data.metaType());
    QCOMPARE(response.data, data);
    QVERIFY(response.status == 200 || response.status == 201);
}

// Each row pairs a raw reply with the failure it must turn into. The kind is stored as an int, so
// errors() casts its own value in the same way before comparing.
void TestEdgeInvoke::errors_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("reason");

    // The header alone makes this a failure: the status is 200 and stays 200 in the error, with
    // "OK" as the reason.
    QTest::newRow("relay header on a success")
        << StubServer::http("200 OK", "Content-Type: application/json\r\nx-relay-error: true\r\n",
                            R"({"error":"relay"})")
        << int(EdgeFunctionError::Kind::Relay) << 200 << R"({"error":"relay"})"
        << "OK";
    QTest::newRow("status with json details")
        << StubServer::http("500 Internal Server Error", "Content-Type: application/json\r\n",
                            R"({"error":"boom"})")
        << int(EdgeFunctionError::Kind::Status) << 500 << R"({"error":"boom"})"
        << "Internal Server Error";
    QTest::newRow("status with text details")
        << StubServer::http("502 Bad Gateway", "Content-Type: text/plain\r\n", "upstream down")
        << int(EdgeFunctionError::Kind::Status) << 502 << "upstream down"
        << "Bad Gateway";
    // A body that can't be parsed must not hide the HTTP error behind a decoding error. The status
    // stays 400 and "{oops" is handed on as it came.
    QTest::newRow("status with broken json keeps the raw text")
        << StubServer::http("400 Bad Request", "Content-Type: application/json\r\n", "{oops")
        << int(EdgeFunctionError::Kind::Status) << 400 << "{oops"
        << "Bad Request";
    // "1,2" begins with a valid value but isn't one JSON text. A parser that put brackets around
    // the body to admit scalars would read it as an array of two, and this row rules that out.
    QTest::newRow("status with two json values keeps the raw text")
        << StubServer::http("409 Conflict", "Content-Type: application/json\r\n", "1,2")
        << int(EdgeFunctionError::Kind::Status) << 409 << "1,2"
        << "Conflict";
    // The header's value counts, not its presence: with "false" the failure is an ordinary 404 of
    // kind Status, here with empty details.
    QTest::newRow("relay header set to false is no error on an error status")
        << StubServer::http("404 Not Found", "Content-Type: text/plain\r\nx-relay-error: false\r\n",
                            "")
        << int(EdgeFunctionError::Kind::Status) << 404 << ""
        << "Not Found";
}

void TestEdgeInvoke::errors()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, details);
    QFETCH(QString, reason);
    _stub.answer = answer;
    const BackendFailure error = test_support::failureOf(awaitTask(edge_invoke::invokeEdgeFunction(
        *_client, QStringLiteral("google-sync"), QJsonObject{{"connection_id", "c1"}})));
    // The failure carries flags instead of a kind. Since noResponse is ruled out just below,
    // relayError is enough to tell apart the two kinds this table uses.
    const auto errorKind =
        error.relayError ? EdgeFunctionError::Kind::Relay : EdgeFunctionError::Kind::Status;
    QVERIFY(!error.noResponse);
    QCOMPARE(int(errorKind), kind);
    QCOMPARE(error.status, status);
    // detailsText brings parsed JSON and raw text to one string form, so the 500 row compares as
    // compact JSON and the 502 row as the plain body.
    QCOMPARE(EdgeFunctionError::detailsText(error.details), details);
    QCOMPARE(error.message, reason);
    // The readable text must name the kind, the status, the details and the reason together. For
    // the 404 row the details are empty, and contains() is true for an empty string, so that part
    // then checks nothing.
    QVERIFY2(error.text.contains(EdgeFunctionError::kindName(errorKind)) &&
                 error.text.contains(QString::number(status)) && error.text.contains(details) &&
                 error.text.contains(reason),
             qPrintable(error.text));
}

// The stub shows the request it received last, so everything about the first call is checked
// before the second call is made.
void TestEdgeInvoke::requestWithAndWithoutBody()
{
    _stub.answer = StubServer::http("200 OK", "Content-Type: application/json\r\n", "{}");

    test_support::ok(
        awaitTask(edge_invoke::invokeEdgeFunction(*_client, QStringLiteral("m365-sync"))));
    QVERIFY(_stub.requestHead.startsWith("POST /functions/v1/m365-sync HTTP/1.1"));
    QCOMPARE(_stub.requestHeader("x-region"), QByteArray("eu-central-1"));
    QCOMPARE(_stub.requestHeader("apikey"), QByteArray("anon-key"));
    // Nobody has signed in here, so the bearer token is the anon key itself, the same value as in
    // the apikey header.
    QCOMPARE(_stub.requestHeader("authorization"), QByteArray("Bearer anon-key"));
    // A call without a body argument is still a POST, but it must announce no content type and
    // send no bytes, not even an empty JSON object.
    QCOMPARE(_stub.requestHeader("content-type"), QByteArray());
    QCOMPARE(_stub.requestBody, QByteArray());

    test_support::ok(awaitTask(
        edge_invoke::invokeEdgeFunction(*_client, QStringLiteral("email-proxy"),
                                        QJsonObject{{"action", "fetch_inbox"}, {"limit", 25}})));
    QVERIFY(_stub.requestHead.startsWith("POST /functions/v1/email-proxy HTTP/1.1"));
    QCOMPARE(_stub.requestHeader("x-region"), QByteArray("eu-central-1"));
    QCOMPARE(_stub.requestHeader("content-type"), QByteArray("application/json"));
    // Compared as parsed objects, so neither key order nor white space in the sent bytes matters.
    QCOMPARE(QJsonDocument::fromJson(_stub.requestBody).object(),
             QJsonObject({{"action", "fetch_inbox"}, {"limit", 25}}));
}

// Both bodies start like valid JSON. The second would pass as an array if it were parsed between
// added brackets, so it checks that exactly one value is accepted.
void TestEdgeInvoke::successWithBrokenJsonFails_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("cut off") << QByteArray("{\"a\":");
    QTest::newRow("two values") << QByteArray("{\"a\":1},{\"b\":2}");
}

void TestEdgeInvoke::successWithBrokenJsonFails()
{
    QFETCH(QByteArray, body);
    _stub.answer = StubServer::http("200 OK", "Content-Type: application/json\r\n", body);
    // A decoding failure is not an answer of the function: it carries the success status.
    const BackendFailure error = test_support::failureOf(
        awaitTask(edge_invoke::invokeEdgeFunction(*_client, QStringLiteral("admin-dashboard"))));
    QCOMPARE(error.status, 200);
    // Under an error status a broken body is kept as raw details; under a success status there
    // must be none.
    QVERIFY(!error.details.isValid());
}

void TestEdgeInvoke::noAnswerIsAFetchError()
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Its number has to be read before close(), after
    // which connections to it are refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();

    BackendClient client(configFor(closed), *_prefs);
    const BackendFailure error = test_support::failureOf(awaitTask(edge_invoke::invokeEdgeFunction(
        client, QStringLiteral("userjot"), QJsonObject{{"action", "identify"}})));
    QVERIFY(error.noResponse);
    // No status line ever arrived, so the status is 0 and noResponse is what marks this failure.
    QCOMPARE(error.status, 0);
    QVERIFY(error.text.contains(EdgeFunctionError::kindName(EdgeFunctionError::Kind::Fetch)));
}

// Both servers would answer successfully, each with its own name as a JSON string, so the data of
// the response tells which one was called. With functionsUrl set it must be that server and not
// the one at backendUrl.
void TestEdgeInvoke::functionsAnswerAtTheirOwnAddressWhenOneIsSet()
{
    StubServer functions;
    functions.answer =
        StubServer::http("200 OK", "Content-Type: application/json\r\n", "\"functions\"");
    _stub.answer = StubServer::http("200 OK", "Content-Type: application/json\r\n", "\"backend\"");
    BackendConfig config = configFor(_stub.url());
    config.functionsUrl = functions.url();
    BackendClient client(config, *_prefs);
    const FunctionResponse response = test_support::ok(
        awaitTask(edge_invoke::invokeEdgeFunction(client, QStringLiteral("caldav-proxy"))));
    QCOMPARE(response.data, QVariant::fromValue(QJsonValue(QStringLiteral("functions"))));
}

WEXO_TEST_GUILESS_MAIN(TestEdgeInvoke)
#include "tst_edge_invoke.moc"
