/*
 * Checks how errors become plain values. BackendFailure::of() takes an exception by its base class
 * and sorts it into status, code, message and a flag for a missing response; Result then carries
 * either a value or such a failure. A separate table settles which HTTP answers mean that the
 * session's token was refused, as opposed to a refusal with another cause. Exceptions and
 * responses are built by hand, so no network is involved.
 */
#include "client/data_api_error.h"
#include "client/edge_function_error.h"
#include "client/http_response.h"
#include "client/result.h"
#include "sign_in/auth_error.h"
#include "test_registry.h"
#include "json/json_type_error.h"

#include <QTest>

#include <functional>
#include <memory>

using Thrown = std::function<std::unique_ptr<std::exception>()>;
// Lets QTest store the type in a table column. The rows hold factories because column values must
// be copyable and a unique_ptr is not.
Q_DECLARE_METATYPE(Thrown)

class TestBackendFailure : public QObject
{
    Q_OBJECT

private slots:
    void readsEachKindOfError_data();
    void readsEachKindOfError();
    void resultHoldsValueOrFailure();
    void refusedTokensAreTold_data();
    void refusedTokensAreTold();
};

void TestBackendFailure::readsEachKindOfError_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("noResponse");

    QTest::newRow("refused by the data API") << Thrown([] {
        return std::make_unique<DataApiError>("JSON object requested", 406, "PGRST116");
    }) << 406 << "PGRST116"
                                             << "JSON object requested" << false;
    // Status 0 in an error of the data API or the sign-in means that no answer came, so noResponse
    // has to be set.
    QTest::newRow("data API out of reach")
        << Thrown([] { return std::make_unique<DataApiError>("Connection refused", 0, ""); }) << 0
        << ""
        << "Connection refused" << true;
    QTest::newRow("sign-in refused") << Thrown([] {
        return std::make_unique<AuthError>("Invalid login credentials", 400, "invalid_credentials");
    }) << 400 << "invalid_credentials"
                                     << "Invalid login credentials" << false;
    QTest::newRow("sign-in out of reach")
        << Thrown([] { return std::make_unique<AuthError>("Host not found", 0, ""); }) << 0 << ""
        << "Host not found" << true;
    // Found before sending: status 0 says nothing about the connection.
    QTest::newRow("no user") << Thrown([] {
        return std::make_unique<BackendError>("User is not logged in");
    }) << 0 << ""
                             << "User is not logged in" << false;
    // The word "refused" travels in the QVariant and has to come out as the message.
    QTest::newRow("server function unreachable") << Thrown([] {
        return std::make_unique<EdgeFunctionError>(EdgeFunctionError::Kind::Fetch, 0,
                                                   QVariant(QStringLiteral("refused")), "");
    }) << 0 << ""
                                                 << "refused" << true;
    QTest::newRow("malformed row")
        << Thrown([] { return std::make_unique<JsonTypeError>("id", "text"); }) << 0 << ""
        << "JSON key \"id\": expected text" << false;
}

void TestBackendFailure::readsEachKindOfError()
{
    QFETCH(Thrown, thrown);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, noResponse);
    // The pointer keeps the exception alive under its base type, so of() has to recognise the
    // concrete class at run time.
    const std::unique_ptr<std::exception> error = thrown();
    const BackendFailure failure = BackendFailure::of(*error);
    QCOMPARE(failure.status, status);
    QCOMPARE(failure.code, code);
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.noResponse, noResponse);
    // The table has no column for text, as it has to equal what() for every kind of error.
    QCOMPARE(failure.text, QString::fromUtf8(error->what()));
}

void TestBackendFailure::resultHoldsValueOrFailure()
{
    const Result<QStringList> loaded(QStringList{"a"});
    QVERIFY(loaded.hasValue());
    QCOMPARE(loaded.value(), QStringList{"a"});

    const Result<QStringList> failed(BackendFailure::local("User is not logged in"));
    QVERIFY(!failed);
    QCOMPARE(failed.error().message, QStringLiteral("User is not logged in"));
    // The empty answer is the caller's choice, never the result's.
    QCOMPARE(failed.valueOr({"fallback"}), QStringList{"fallback"});
    // Reading the value of a failure throws instead of returning an empty list, so callers must
    // test the result first or use valueOr().
    QVERIFY_THROWS_EXCEPTION(std::bad_variant_access, failed.value());

    // With no value to carry, a default-constructed Result<void> stands for success.
    QVERIFY(Result<void>());
    QVERIFY(!Result<void>(BackendFailure::local("x")));
}

void TestBackendFailure::refusedTokensAreTold_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::newRow("bad signature")
        << 401 << QByteArray("{\"code\":\"PGRST301\",\"message\":\"invalid JWT\"}") << true;
    QTest::newRow("expired") << 401
                             << QByteArray("{\"code\":\"PGRST303\",\"message\":\"JWT expired\"}")
                             << true;
    // The code sits under error_code here and not under code, so both keys have to be read.
    QTest::newRow("session ended")
        << 401 << QByteArray("{\"error_code\":\"session_not_found\",\"msg\":\"gone\"}") << true;
    // Here code is a number, not a string, and the body still counts as a refusal of the token.
    QTest::newRow("a gateway's words")
        << 401 << QByteArray("{\"code\":401,\"message\":\"Invalid JWT\"}") << true;
    // A function's own refusal (a calendar account to connect again) is no verdict on the session.
    QTest::newRow("a function's own 401")
        << 401 << QByteArray("{\"error\":\"reauth_required\"}") << false;
    // The message mentions JWT, yet with status 403 and code 42501, insufficient privilege in
    // PostgreSQL, it is no verdict on the token.
    QTest::newRow("row rules") << 403 << QByteArray("{\"code\":\"42501\",\"message\":\"JWT ok\"}")
                               << false;
    // A bare 401 does not count: without a body nothing points to the token.
    QTest::newRow("no body") << 401 << QByteArray() << false;
}

void TestBackendFailure::refusedTokensAreTold()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    HttpResponse response;
    response.arrived = true;
    response.status = status;
    response.body = body;
    QCOMPARE(response.refusesToken(), refused);
}

WEXO_TEST_GUILESS_MAIN(TestBackendFailure)
#include "tst_backend_failure.moc"
