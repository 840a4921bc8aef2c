// The CalDAV service: iCalendar dates, cleaning, the function's answers scripted on a loopback
// port, and the direct PROPFIND fallback.
#include "await_task.h"
#include "calendar_mail/caldav_service.h"
#include "calendar_mail/function_answer.h"
#include "function_stub.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTest>

using test_support::awaitTask;
using test_support::functionAnswer;

namespace {

// Noon in Berlin winter time, which is 11:00 UTC. The fetch window counted from here runs past the
// change to summer time on 29 March.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), berlin);
// Far from every date in the rows below, so a result equal to it can come from the fallback and
// not from a misread value.
const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0), berlin);

} // namespace

// Most tests here run in the same three steps: set the canned answer on the stub, call the service
// and wait for its task, then compare both the result and the request that was sent. The slots
// ending in _data supply the rows for the slot of the same name.
class TestCaldavService : public QObject
{
    Q_OBJECT

private:
    // One stub serves all test functions, so its canned answer and the last request outlive a
    // test. A test must set its own answer first, and must call forget() before it can claim that
    // nothing was sent.
    test_support::FunctionStub _fx;
    // Keeps the rows that reach the direct test quick: half a second for either limit.
    const CaldavService::DirectTimeouts _short{500, 500};

private slots:
    void parseDateTime_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected");
        // Berlin is one hour ahead of UTC on 1 March, so 09:30Z is expected as 10:30 local time.
        QTest::newRow("date-time with Z is UTC")
            << QJsonValue("20260301T093000Z")
            << QDateTime(QDate(2026, 3, 1), QTime(10, 30), berlin);
        QTest::newRow("date-time without Z is local")
            << QJsonValue("20260301T093000") << QDateTime(QDate(2026, 3, 1), QTime(9, 30), berlin);
        // The blanks around the digits must not push the value to the fallback.
        QTest::newRow("date is local midnight")
            << QJsonValue(" 20260301 ") << QDateTime(QDate(2026, 3, 1), QTime(0, 0), berlin);
        // A bare JSON number is read by its digits as year, month and day, not as a count of
        // seconds.
        QTest::newRow("date as number")
            << QJsonValue(20260301) << QDateTime(QDate(2026, 3, 1), QTime(0, 0), berlin);
        // 09:30 at +02:00 is 07:30 UTC, and that is 08:30 in Berlin: the offset in the text
        // counts, not the local zone.
        QTest::newRow("iso with offset") << QJsonValue("2026-03-01T09:30:00+02:00")
                                         << QDateTime(QDate(2026, 3, 1), QTime(8, 30), berlin);
        // The shape is right but month 13 and day 40 do not exist, so a check of the pattern alone
        // would not do.
        QTest::newRow("impossible date") << QJsonValue("20261340T093000Z") << fallback;
        QTest::newRow("garbage") << QJsonValue("soon") << fallback;
        QTest::newRow("blank") << QJsonValue("  ") << fallback;
        QTest::newRow("null") << QJsonValue() << fallback;
    }

    void parseDateTime()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        ScopedClock clock(now, berlin);
        const QDateTime read = CaldavService::_parseDateTime(value, fallback);
        QCOMPARE(read, expected);
        // QDateTime compares moments, so the check before this one would also pass for the same
        // instant in UTC. The zone needs its own check.
        QCOMPARE(read.timeZone(), berlin);
    }

    void parseTentative_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<bool>("tentative");
        QTest::newRow("status any case") << QJsonObject{{"status", "tentative"}} << true;
        QTest::newRow("partstat") << QJsonObject{{"partstat", "TENTATIVE"}} << true;
        // A boolean is_tentative decides by itself; status and partstat count when there is no
        // such flag.
        QTest::newRow("flag false wins")
            << QJsonObject{{"is_tentative", false}, {"status", "TENTATIVE"}} << false;
        QTest::newRow("flag true") << QJsonObject{{"is_tentative", true}} << true;
        // The text "true" is no boolean, so the flag is passed over and CONFIRMED decides. Reading
        // it loosely would give true here.
        QTest::newRow("flag as text ignored")
            << QJsonObject{{"is_tentative", "true"}, {"status", "CONFIRMED"}} << false;
        QTest::newRow("none") << QJsonObject{} << false;
    }

    void parseTentative()
    {
        QFETCH(QJsonObject, event);
        QFETCH(bool, tentative);
        QCOMPARE(CaldavService::_parseTentative(event), tentative);
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        // Calendar links with webcal become https, and the blank in front goes first; otherwise
        // the scheme would not be found at the start of the text.
        QTest::newRow("webcal") << " webcal://cal.x/a "
                                << "https://cal.x/a";
        QTest::newRow("webcals") << "webcals://cal.x"
                                 << "https://cal.x";
        QTest::newRow("http") << "http://cal.x"
                              << "https://cal.x";
        // The scheme is matched in any case. Without that, this address would count as one without
        // a scheme and get a second one in front.
        QTest::newRow("upper-case http") << "HTTP://cal.x"
                                         << "https://cal.x";
        QTest::newRow("https kept") << "https://cal.x"
                                    << "https://cal.x";
        QTest::newRow("no scheme") << "cal.x/dav"
                                   << "https://cal.x/dav";
        QTest::newRow("empty") << ""
                               << "https://";
    }

    void cleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(CaldavService::_cleanUrl(typed), cleaned);
        // Blanks inside the password go as well as those at its ends, so one typed in groups of
        // four is joined. This check does not depend on the row.
        QCOMPARE(CaldavService::_cleanPassword(" abcd efgh ijkl mnop "),
                 QStringLiteral("abcdefghijklmnop"));
    }

    // An empty failure column means the fetch must succeed with count events; otherwise it must
    // fail with exactly that text, and count is not looked at.
    void fetchAnswers_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("failure");
        const QJsonArray events{QJsonObject{{"uid", "u1"}, {"title", "Review"}}};
        QTest::newRow("events") << QJsonValue(functionAnswer(true, {{"events", events}})) << 1
                                << "";
        QTest::newRow("empty list")
            << QJsonValue(functionAnswer(true, {{"events", QJsonArray()}})) << 0 << "";
        // The first element has a number as its title and the last is no object. Both are dropped,
        // each with a debug message, and the good one between them survives: count 1, no failure.
        QTest::newRow("wrong-typed element skipped")
            << QJsonValue(functionAnswer(
                   true, {{"events", QJsonArray{QJsonObject{{"title", 5}}, events.at(0), "x"}}}))
            << 1 << "";
        // Success without an events key is a failure, unlike the empty list above, so an
        // incomplete answer cannot pass for a calendar with no events.
        QTest::newRow("no events") << QJsonValue(functionAnswer(true)) << 0 << "conn_failed_caldav";
        QTest::newRow("failure with message")
            << QJsonValue(functionAnswer(false, {{"message", "conn_auth_failed_401"}})) << 0
            << "conn_auth_failed_401";
        QTest::newRow("failure without message")
            << QJsonValue(functionAnswer(false)) << 0 << "conn_failed_caldav";
        // The status stays with its message; words the message does not show stay out.
        QTest::newRow("failure with a status")
            << QJsonValue(functionAnswer(
                   false,
                   {{"message", "conn_http_status"}, {"detail", "503"}, {"cause", "not_found"}}))
            << 0 << "conn_http_status(503)|not_found";
        // conn_error has no place for a detail, so "connection refused" is left out and the cause
        // follows the bar directly. In the row above, the detail 503 stands in parentheses.
        QTest::newRow("failure with words of the connection")
            << QJsonValue(functionAnswer(false, {{"message", "conn_error"},
                                                 {"detail", "connection refused"},
                                                 {"cause", "refused"}}))
            << 0 << "conn_error|refused";
        // Success must be the JSON value true. The text "true" makes the whole answer a failure,
        // even though a usable event comes with it.
        QTest::newRow("success as text") << QJsonValue(functionAnswer("true", {{"events", events}}))
                                         << 0 << "conn_failed_caldav";
        QTest::newRow("no object") << QJsonValue("ok") << 0 << "conn_failed_caldav";
    }

    void fetchAnswers()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(int, count);
        QFETCH(QString, failure);
        ScopedClock clock(now, berlin);
        _fx.answerJson(reply);
        // QTest fails a test when an announced message does not arrive, so these two are announced
        // for this one row. The first belongs to the number given as title, the second to the
        // element "x".
        if (QTest::currentDataTag() == QLatin1String("wrong-typed element skipped")) {
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression("^Edge function fetchEvents error: .*title"));
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression("^Edge function fetchEvents error: .*events"));
        }
        const auto read = awaitTask(CaldavService::fetchEvents(*_fx.client, "acc-1"));
        QCOMPARE(_fx.path(), QByteArray("/functions/v1/caldav-proxy"));
        // 11:00 UTC on 10 March less 30 days is 8 February, and plus 60 days is 9 May, both still
        // at 11:00 UTC. By then noon in Berlin would be 10:00 UTC, so counting local days would
        // give another end.
        QCOMPARE(_fx.sent(), (QJsonObject{{"action", "fetch_events"},
                                          {"accountId", "acc-1"},
                                          // Elapsed seconds, not calendar days: the
                                          // summer-time change lies in the window.
                                          {"startDate", "2026-02-08T11:00:00.000Z"},
                                          {"endDate", "2026-05-09T11:00:00.000Z"}}));
        if (failure.isEmpty()) {
            QVERIFY(read);
            QCOMPARE(read.value().size(), count);
        } else {
            QVERIFY(!read);
            QCOMPARE(read.error().text, failure);
        }
    }

    // Two events without any keys are still accepted, and each field gets its default. There are
    // two of them so that their made-up uids can be compared.
    void eventsFallBackToTheWindow()
    {
        ScopedClock clock(now, berlin);
        _fx.answerJson(
            functionAnswer(true, {{"events", QJsonArray{QJsonObject{}, QJsonObject{}}}}));
        const QList<CaldavEventItem> events =
            awaitTask(CaldavService::fetchEvents(*_fx.client, "acc-1")).value();
        const CaldavEventItem &e = events.first();
        // A missing start becomes the start of the fetch window and a missing end becomes its end,
        // so the event spans all 90 days.
        QCOMPARE(e.startTime, now.addSecs(-30 * 24 * 3600));
        QCOMPARE(e.endTime, now.addSecs(60 * 24 * 3600));
        QCOMPARE(e.title, QStringLiteral("Kalendertermin"));
        // Each event without a uid gets its own. With a shared one, anything keyed by uid would
        // merge the two.
        QVERIFY(e.uid.startsWith("evt-") && e.uid != events.last().uid);
        QVERIFY(!e.isAllDay && !e.isTentative && !e.description);
    }

    // An HTTP error must come back as a failure carrying its status. An empty list would look the
    // same as a calendar whose events were all deleted.
    void failedFetchIsNoEmptyCalendar()
    {
        _fx.answerStatus("503 Service Unavailable");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Edge function fetchEvents error: "));
        const auto read = awaitTask(CaldavService::fetchEvents(*_fx.client, "a"));
        QCOMPARE(read.error().status, 503);
        // The account keeps words, not the error's debug form.
        QCOMPARE(function_answer::storedFailure(read.error()),
                 QStringLiteral("conn_edge_function_error(HTTP 503)"));
        // With noResponse set there is no status to show, and the stored words come from that
        // flag: the technical text put in here must not appear in the result.
        BackendFailure unanswered;
        unanswered.noResponse = true;
        unanswered.text = QStringLiteral("EdgeFunctionError(fetch)");
        QCOMPARE(function_answer::storedFailure(unanswered),
                 QStringLiteral("conn_service_unavailable"));
    }

    // A stored error in the words of the account row: its detail filled in, its cause after
    // it, a text that is no key as it was stored; never a placeholder left standing.
    void storedErrorWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("status") << "conn_http_status(403)"
                                << "Der Server antwortete mit HTTP-Status 403. URL und "
                                   "Zugangsdaten prüfen."
                                << "The server responded with HTTP status 403. Check the URL and "
                                   "credentials.";
        // The bar inside the parentheses belongs to the detail, and the one after them starts the
        // cause. Splitting at the first bar would give "a" as the detail and break the sentence.
        QTest::newRow("detail with a bar, and a cause")
            << "conn_unknown_action(a|b)|not_found"
            << "Unbekannte Aktion: a|b Unter dieser Adresse wurde nichts gefunden."
            << "Unknown action: a|b Nothing was found at this address.";
        QTest::newRow("cause") << "conn_error|refused"
                               << "Verbindung fehlgeschlagen. Der Server hat die Verbindung "
                                  "abgelehnt. Stimmt der Port?"
                               << "Connection failed. The server refused the connection. Is the "
                                  "port right?";
        // Without a detail the placeholder is replaced by nothing, which leaves the blank before
        // the full stop in the expected sentence.
        QTest::newRow("stored before the detail was kept")
            << "conn_http_status"
            << "Der Server antwortete mit HTTP-Status . URL und Zugangsdaten prüfen."
            << "The server responded with HTTP status . Check the URL and credentials.";
        // This text has parentheses and a bar like a stored error but does not begin with a known
        // key, so it must come through whole in both languages.
        QTest::newRow("no key") << "Mailbox (INBOX) locked|x1"
                                << "Mailbox (INBOX) locked|x1"
                                << "Mailbox (INBOX) locked|x1";
    }

    void storedErrorWords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, german);
        QFETCH(QString, english);
        QCOMPARE(connection_cause::words(stored, Translator::german()), german);
        QCOMPARE(connection_cause::words(stored, Translator::english()), english);
        // Taking the text apart and joining it again must give back the same characters in every
        // row, the one without a key included, so reading a stored error loses nothing.
        const connection_cause::Stored parts = connection_cause::read(stored);
        QCOMPARE(connection_cause::join(parts.message, parts.detail, parts.cause), stored);
    }

    void testAnswers_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << QJsonValue(functionAnswer(true)) << true << "conn_ok";
        QTest::newRow("failed") << QJsonValue(functionAnswer(false)) << false << "conn_error";
        QTest::newRow("own message")
            << QJsonValue(functionAnswer(false, {{"message", "conn_server_not_allowed"}})) << false
            << "conn_server_not_allowed";
        // An object whose success is no boolean counts as a plain failure of the function. It does
        // not lead to the direct test.
        QTest::newRow("success as text")
            << QJsonValue(functionAnswer("true")) << false << "conn_error";
        // These go on to the direct test, here against a closed port.
        QTest::newRow("no object, direct") << QJsonValue(3) << false << "conn_error";
        // The function reports success, but a detail of the wrong type makes the whole answer
        // unusable. The direct test then runs into the closed port, which is why success is false
        // here.
        QTest::newRow("detail no text, direct")
            << QJsonValue(functionAnswer(true, {{"detail", 1}})) << false << "conn_error";
    }

    void testAnswers()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(bool, success);
        QFETCH(QString, message);
        _fx.answerJson(reply);
        const auto result = awaitTask(CaldavService::testConnectionDetailed(
            *_fx.client, "http://127.0.0.1:1/dav", " me ", "abcd efgh", _short));
        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        // The request holds the cleaned input: https for http, no blanks around the name, none in
        // the password. It stays readable after the direct test too, because that one goes to port
        // 1 and not to the stub.
        QCOMPARE(_fx.sent(), (QJsonObject{{"action", "test"},
                                          {"serverUrl", "https://127.0.0.1:1/dav"},
                                          {"username", "me"},
                                          {"password", "abcdefgh"}}));
    }

    void testNeedsUserAndPasswordOnly()
    {
        // The stub still holds the request of an earlier test. Without clearing it, the check for
        // an empty head would fail even if nothing was sent.
        _fx.forget();
        // The password is empty once its blank is removed, so the call ends before any request.
        auto result = awaitTask(CaldavService::testConnectionDetailed(*_fx.client, "x", "me", " "));
        QCOMPARE(result.message, QStringLiteral("conn_missing_credentials"));
        QVERIFY(_fx.stub.requestHead.isEmpty());
        _fx.answerJson(functionAnswer(true));
        // A missing address does not stop the test: the bare scheme is sent, and judging it is
        // left to the function.
        result = awaitTask(CaldavService::testConnectionDetailed(*_fx.client, "", "me", "pw"));
        QCOMPARE(result.message, QStringLiteral("conn_ok"));
        QCOMPARE(_fx.sent().value("serverUrl").toString(), QStringLiteral("https://"));
    }

    void directTest_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("207") << test_support::StubServer::http("207 Multi-Status", "", "<x/>")
                             << true << "conn_ok";
        QTest::newRow("401") << test_support::StubServer::http("401 Unauthorized", "", "") << false
                             << "conn_failed_caldav";
        // The target is a closed port. Following the redirect would end in conn_error, as
        // directTestWithoutAnswer shows, so conn_failed_caldav proves that the 301 itself was
        // taken as the answer.
        QTest::newRow("redirect not followed")
            << test_support::StubServer::http("301 Moved Permanently",
                                              "Location: http://127.0.0.1:1/\r\n", "")
            << false << "conn_failed_caldav";
    }

    void directTest()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, success);
        QFETCH(QString, message);
        // A second stub plays the CalDAV server. _propfind is called directly, so no server
        // function is involved and _fx is not needed.
        test_support::StubServer dav;
        dav.answer = reply;
        const auto result = awaitTask(
            CaldavService::_propfind(dav.url(), "me", QStringLiteral("pässword"), _short));
        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        QVERIFY(dav.requestHead.startsWith("PROPFIND "));
        QCOMPARE(dav.requestHeader("User-Agent"), QByteArray("Murta/1.0 CalDAV/1.0"));
        // The umlaut checks the encoding: name and password are turned into UTF-8 before Base64,
        // where "ä" takes two bytes. Latin-1 would give one byte and another header.
        QCOMPARE(dav.requestHeader("Authorization"),
                 "Basic " + QStringLiteral("me:pässword").toUtf8().toBase64());
    }

    void directTestWithoutAnswer()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const QUrl quiet(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^CalDAV test connection error: "));
        QElapsedTimer took;
        took.start();
        // The connection succeeds, so the first limit of 5 seconds is not the one that should end
        // the wait. The 300 ms for the answer must, and the elapsed time below tells the two
        // apart.
        auto result = awaitTask(CaldavService::_propfind(quiet, "me", "pw", {5000, 300}));
        QCOMPARE(result.message, QStringLiteral("conn_error"));
        QVERIFY(took.elapsed() < 5000);

        // Each announced message is used up by one match, so the second attempt needs its own.
        // This time the port is closed and no connection comes about, yet the result is the same
        // conn_error.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^CalDAV test connection error: "));
        result =
            awaitTask(CaldavService::_propfind(QUrl("http://127.0.0.1:1/"), "me", "pw", _short));
        QCOMPARE(result.message, QStringLiteral("conn_error"));
        QVERIFY(!result.success);
    }
};

WEXO_TEST_GUILESS_MAIN(TestCaldavService)
#include "tst_caldav_service.moc"
