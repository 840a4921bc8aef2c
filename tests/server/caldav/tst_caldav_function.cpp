/*
 * Drives the caldav-proxy function over HTTP and checks what its actions test and fetch_events
 * answer for good, failing, silent and oversized calendar servers. initTestCase() starts a
 * Radicale server and a TestServer that trusts its certificate, adds one account and keeps the
 * events of one fetch in _events, which the tests on single occurrences, omissions and ids read.
 * Tests that need other calendars or other outbound limits start servers of their own, still with
 * the shared certificate. QtTest runs initTestCase() before the other slots, and they rely on what
 * it leaves behind.
 */
#include "calendar_fixtures.h"
#include "dav_stub_server.h"
#include "outbound/host_resolver.h"
#include "radicale_server.h"
#include "test_registry.h"
#include "test_server.h"
#include "tls_certificate.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <sys/resource.h>

using test_support::RadicaleServer;
using test_support::TlsCertificate;

// "caldav-proxy" against a real CalDAV server (Radicale over TLS on loopback).
class TestCaldavFunction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fetchedOccurrence_data();
    void fetchedOccurrence();
    void leavesOutCancelledExcludedAndOutOfWindow();
    void idsStayTheSameFromOneFetchToTheNext();
    void handledFailures_data();
    void handledFailures();
    void testAction_data();
    void testAction();
    void failedConnectionNamesItsCause_data();
    void failedConnectionNamesItsCause();
    void unreachableServerFailsWithinTheTimeOutWhileOthersAreServed();
    void denseZoneIsReadWithinTheTimeOutInLittleMemory();
    void oneUsersSilentServersDoNotHoldAnothersCall();
    void occurrencesBeyondWhatACallAnswersFailIt();
    void pastedControlCharactersLeaveTheOtherEvents();
    void unreadableAnswerFailsTheFetch_data();
    void unreadableAnswerFailsTheFetch();
    void digestServerIsReadOverOneConnection();
    void answerPastTheBoundFailsTheFetch();

private:
    QJsonObject call(const QJsonObject &body, const QString &token);
    QJsonObject fetch(const QString &accountId, const QString &token);
    QString addAccount(const QString &token, const QString &url, const QString &user,
                       const QString &password);

    // Members are destroyed in reverse order, so both servers go before the certificate they were
    // started with. Keep it declared first.
    std::unique_ptr<TlsCertificate> _tls;
    std::unique_ptr<RadicaleServer> _radicale;
    std::unique_ptr<TestServer> _server;
    QString _token;
    QString _accountId;
    // An occurrence of a series has a uid made of the series' UID and its original start in UTC,
    // such as standup-20260302T090000Z, so each occurrence gets its own entry. Events that do not
    // repeat keep the bare UID.
    QHash<QString, QJsonObject> _events; // by uid
};

namespace {

// The login on the calendar servers. The address is also the first part of the calendar's path on
// Radicale, and it is the attendee whose answer in the invited fixture makes that event tentative.
const QString user = QStringLiteral("alice@example.org");
const QString password = QStringLiteral("open sesame");

} // namespace

void TestCaldavFunction::initTestCase()
{
    using namespace calendar_fixtures;
    // An exception must not leave a test slot, so a server that cannot start becomes a failure
    // with its message. When initTestCase() fails, QtTest skips the other tests.
    try {
        _tls = std::make_unique<TlsCertificate>();
        _radicale = std::make_unique<RadicaleServer>(
            *_tls, user, password,
            QList<RadicaleServer::Item>{{QStringLiteral("weekly.ics"), weekly},
                                        {QStringLiteral("all-day.ics"), allDay},
                                        {QStringLiteral("night.ics"), acrossChange},
                                        {QStringLiteral("floating.ics"), floating},
                                        {QStringLiteral("tentative.ics"), tentative},
                                        {QStringLiteral("invited.ics"), invited},
                                        {QStringLiteral("cancelled.ics"), cancelled},
                                        {QStringLiteral("old.ics"), outOfWindow}});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // The calendar servers here listen on loopback with a certificate the system does not know, so
    // both the authority and private addresses have to be allowed. The short limits keep the tests
    // with silent servers quick, and the bounds of 1500, 3000 and 6000 ms in the timing tests are
    // chosen against the overall limit of 3000 ms. Change them together.
    wexo::server::OutboundOptions outbound;
    outbound.trustedCaFile = _tls->certPath();
    outbound.allowPrivateAddresses = true;
    outbound.connectTimeoutMs = 2000;
    outbound.overallTimeoutMs = 3000;
    _server = std::make_unique<TestServer>(true, 30, outbound);
    _token = _server->signUp(QStringLiteral("owner@example.com")).value(u"access_token").toString();
    _accountId = addAccount(_token, _radicale->url(), user, password);
    const QJsonObject answer = fetch(_accountId, _token);
    QCOMPARE(answer.value(u"success"), QJsonValue(true));
    // A uid that came twice would overwrite its first entry. The count of ten in
    // leavesOutCancelledExcludedAndOutOfWindow() would then come out too low.
    for (const QJsonValue &event : answer.value(u"events").toArray())
        _events.insert(event[u"uid"].toString(), event.toObject());
}

// Posts to the proxy of the shared _server and returns the answer's JSON object. Tests with a
// TestServer of their own therefore have to post by themselves.
QJsonObject TestCaldavFunction::call(const QJsonObject &body, const QString &token)
{
    const TestServer::Reply reply =
        _server->post(QStringLiteral("/functions/v1/caldav-proxy"), body, token);
    // A status other than 200 is logged but does not fail the test here. The caller's comparisons
    // decide, and the log line then shows what came back.
    if (reply.status != 200)
        qWarning() << reply.status << reply.body;
    return reply.object();
}

// The window is fixed to 1 March until 1 May 2026, 61 days and so below the proxy's limit of 400.
// It covers the six Mondays of the weekly series, 2 March to 6 April, and leaves out the event of
// January 2025.
QJsonObject TestCaldavFunction::fetch(const QString &accountId, const QString &token)
{
    return call(
        QJsonObject{{QStringLiteral("action"), QStringLiteral("fetch_events")},
                    {QStringLiteral("accountId"), accountId},
                    {QStringLiteral("startDate"), QStringLiteral("2026-03-01T00:00:00.000Z")},
                    {QStringLiteral("endDate"), QStringLiteral("2026-05-01T00:00:00.000Z")}},
        token);
}

// Adds an account in two steps: the row without its password, then the password through
// set_account_secret. An empty secret skips the second step and leaves an account without a
// password, which handledFailures() needs for one of its rows.
QString TestCaldavFunction::addAccount(const QString &token, const QString &url,
                                       const QString &username, const QString &secret)
{
    // The Prefer header asks for the inserted row in the answer. The id is read from there, so the
    // header cannot be dropped.
    const TestServer::Reply row =
        _server->post(QStringLiteral("/rest/v1/calendar_accounts"),
                      QJsonObject{{QStringLiteral("name"), QStringLiteral("Work")},
                                  {QStringLiteral("server_url"), url},
                                  {QStringLiteral("username"), username}},
                      token, {{"Prefer", "return=representation"}});
    const QString id = row.array().first()[u"id"].toString();
    if (!secret.isEmpty())
        _server->post(QStringLiteral("/rest/v1/rpc/set_account_secret"),
                      QJsonObject{{QStringLiteral("p_kind"), QStringLiteral("calendar")},
                                  {QStringLiteral("p_account_id"), id},
                                  {QStringLiteral("p_secret"), secret}},
                      token);
    return id;
}

// Each row names a uid in _events and the fields expected for it. Times keep the iCalendar form: a
// trailing Z for UTC, none for a floating time, and a date alone for a whole day.
void TestCaldavFunction::fetchedOccurrence_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<bool>("tentative");
    // Winter time: 10:00 Berlin is 09:00 UTC; summer time from 29 March: 08:00 UTC.
    QTest::newRow("first of series") << "standup-20260302T090000Z"
                                     << "Standup"
                                     << "20260302T090000Z"
                                     << "20260302T100000Z" << false << false;
    QTest::newRow("second of series") << "standup-20260309T090000Z"
                                      << "Standup"
                                      << "20260309T090000Z"
                                      << "20260309T100000Z" << false << false;
    // The id comes from RECURRENCE-ID, Monday 23 March 10:00 Berlin or 09:00 UTC, while start and
    // end are those of the new date, Tuesday 14:00 Berlin or 13:00 UTC.
    QTest::newRow("moved instance keeps its original id") << "standup-20260323T090000Z"
                                                          << "Standup (moved)"
                                                          << "20260324T130000Z"
                                                          << "20260324T140000Z" << false << false;
    // The series keeps its Berlin wall time, so the start in UTC, and with it the id, moves from
    // 09:00 to 08:00. Adding seven days in UTC would give 09:00 and miss this row.
    QTest::newRow("series after the change to summer time") << "standup-20260330T080000Z"
                                                            << "Standup"
                                                            << "20260330T080000Z"
                                                            << "20260330T090000Z" << false << false;
    // COUNT=6 includes the date that EXDATE takes out: 2, 9, 16, 23 and 30 March, then 6 April. A
    // count that skipped the excluded one would run on to 13 April.
    QTest::newRow("last of series") << "standup-20260406T080000Z"
                                    << "Standup"
                                    << "20260406T080000Z"
                                    << "20260406T090000Z" << false << false;
    // DTEND of a whole-day event is the day after the last one, so a single day on 10 March ends
    // on 11 March.
    QTest::newRow("all day") << "holiday"
                             << "Holiday"
                             << "20260310"
                             << "20260311" << true << false;
    // 22:00 at +01:00 is 21:00 UTC and 10:00 at +02:00 is 08:00 UTC. That makes eleven hours,
    // although the wall clock shows twelve.
    QTest::newRow("across the change: eleven hours") << "night-shift"
                                                     << "Night shift"
                                                     << "20260328T210000Z"
                                                     << "20260329T080000Z" << false << false;
    // The fixture gives neither a zone nor a Z, so no conversion to UTC is possible and the times
    // must come back without a Z.
    QTest::newRow("floating keeps its wall time") << "floating"
                                                  << "Wherever I am"
                                                  << "20260312T090000"
                                                  << "20260312T093000" << false << false;
    QTest::newRow("tentative by status") << "maybe"
                                         << "Maybe lunch"
                                         << "20260313T120000Z"
                                         << "20260313T130000Z" << false << true;
    // This event has no STATUS. It is tentative because alice, the account's user name, answered
    // TENTATIVE; the ACCEPTED of bob, listed before her, must not decide it.
    QTest::newRow("tentative by the user's own answer") << "invite"
                                                        << "Review"
                                                        << "20260314T120000Z"
                                                        << "20260314T130000Z" << false << true;
}

// Looks the occurrence up in the events kept by initTestCase(), so the rows cost no further fetch.
void TestCaldavFunction::fetchedOccurrence()
{
    QFETCH(QString, uid);
    // On a miss the message lists the uids that did arrive, which shows an id that is merely
    // formed differently.
    QVERIFY2(_events.contains(uid), qPrintable(QStringList(_events.keys()).join(u' ')));
    const QJsonObject event = _events.value(uid);
    QTEST(event[u"title"].toString(), "title");
    QTEST(event[u"start_time"].toString(), "start");
    QTEST(event[u"end_time"].toString(), "end");
    QTEST(event[u"is_all_day"].toBool(), "allDay");
    QTEST(event[u"is_tentative"].toBool(), "tentative");
}

void TestCaldavFunction::leavesOutCancelledExcludedAndOutOfWindow()
{
    // Five standups (six less the excluded one) plus holiday, night-shift, floating, maybe and
    // invite. The exact count also catches an unexpected extra, such as the moved standup showing
    // up at its old time as well.
    QCOMPARE(_events.size(), 10);
    QVERIFY(!_events.contains(QStringLiteral("called-off")));
    QVERIFY(!_events.contains(QStringLiteral("long-ago")));
    // The date in EXDATE, 16 March 10:00 Berlin, written as the id it would have had: 09:00 UTC,
    // still in winter time.
    QVERIFY(!_events.contains(QStringLiteral("standup-20260316T090000Z")));
    QCOMPARE(_events.value(QStringLiteral("invite"))[u"partstat"].toString(),
             QStringLiteral("TENTATIVE"));
    QCOMPARE(_events.value(QStringLiteral("maybe"))[u"status"].toString(),
             QStringLiteral("TENTATIVE"));
    QCOMPARE(_events.value(QStringLiteral("standup-20260302T090000Z"))[u"location"].toString(),
             QStringLiteral("Room 1"));
}

// Fetches the same account again and compares the ids with those of the first fetch, so an id made
// anew for each call would fail.
void TestCaldavFunction::idsStayTheSameFromOneFetchToTheNext()
{
    QStringList again;
    for (const QJsonValue &event : fetch(_accountId, _token).value(u"events").toArray())
        again.append(event[u"uid"].toString());
    // Both lists are sorted because a QHash returns its keys in no fixed order. Lists rather than
    // sets also reveal a uid that comes twice in the second fetch.
    again.sort();
    QStringList first = _events.keys();
    first.sort();
    QCOMPARE(again, first);
}

// Rows for calls the proxy must refuse with success false and a message key. The account ids
// "<account>" and "<no secret>" are placeholders that handledFailures() replaces, so the account
// without a password is created just for the row that needs it.
void TestCaldavFunction::handledFailures_data()
{
    QTest::addColumn<QString>("who"); // "owner", "stranger" or "nobody"
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    const auto fetchOf = [](const QString &id) {
        return QJsonObject{{QStringLiteral("action"), QStringLiteral("fetch_events")},
                           {QStringLiteral("accountId"), id},
                           {QStringLiteral("startDate"), QStringLiteral("2026-03-01T00:00:00Z")},
                           {QStringLiteral("endDate"), QStringLiteral("2026-04-01T00:00:00Z")}};
    };
    // The account exists, but it belongs to the owner. To another signed-in user it has to look as
    // if it were not found.
    QTest::newRow("another user's account")
        << "stranger" << fetchOf(QStringLiteral("<account>")) << "conn_calendar_account_not_found"
        << "";
    QTest::newRow("no password in the vault")
        << "owner" << fetchOf(QStringLiteral("<no secret>")) << "conn_missing_credentials"
        << "";
    // The key accountId is there but holds an empty string, which has to count as no id.
    QTest::newRow("no account id") << "owner" << fetchOf(QString()) << "conn_missing_account_id"
                                   << "";
    QTest::newRow("not signed in")
        << "nobody" << fetchOf(QStringLiteral("<account>")) << "conn_not_signed_in"
        << "";
    // The refused action's name comes back in detail, while message stays a fixed key.
    QTest::newRow("unknown action")
        << "owner" << QJsonObject{{QStringLiteral("action"), QStringLiteral("sync_all")}}
        << "conn_unknown_action"
        << "sync_all";
    // 1 March 2026 to 10 April 2027 is 405 days, five more than the limit. The account is a
    // working one, so the window is all that can fail.
    QJsonObject tooWide = fetchOf(QStringLiteral("<account>"));
    tooWide.insert(QStringLiteral("endDate"), QStringLiteral("2027-04-10T00:00:00Z"));
    QTest::newRow("window over 400 days") << "owner" << tooWide << "conn_error"
                                          << "the window may span at most 400 days";
}

void TestCaldavFunction::handledFailures()
{
    QFETCH(QString, who);
    QFETCH(QJsonObject, body);
    // body is this row's own copy, so putting in the real id does not touch the test data.
    if (body.value(u"accountId") == QLatin1String("<account>"))
        body.insert(QStringLiteral("accountId"), _accountId);
    if (body.value(u"accountId") == QLatin1String("<no secret>"))
        body.insert(QStringLiteral("accountId"),
                    addAccount(_token, _radicale->url(), user, QString()));
    QString token = _token;
    if (who == QLatin1String("stranger"))
        token = _server->signUp(QStringLiteral("stranger@example.com"))[u"access_token"].toString();
    // An empty token makes the call one without a signed-in user.
    if (who == QLatin1String("nobody"))
        token.clear();
    const QJsonObject answer = call(body, token);
    // Compared as a JSON value on purpose: a missing success would be Undefined and fail here,
    // while toBool() would turn it into false and pass.
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QTEST(answer.value(u"message").toString(), "message");
    QTEST(answer.value(u"detail").toString(), "detail");
}

// Rows for the test action, which gets the address and login in the call itself. Besides message
// and detail a row expects a cause, a short word for what went wrong; it is empty on success and
// when no password was given.
void TestCaldavFunction::testAction_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("cause");
    // The root path does not name a calendar, so the proxy has to find one from there. The next
    // row gives the calendar's address directly, and both must succeed.
    QTest::newRow("discovered from the bare address") << "/" << password << true << ""
                                                      << ""
                                                      << "";
    QTest::newRow("the calendar's own address")
        << "/alice@example.org/calendar/" << password << true << ""
        << ""
        << "";
    QTest::newRow("wrong password") << "/"
                                    << "guess" << false << "conn_auth_failed_401"
                                    << ""
                                    << "auth";
    // The login is right here, so the 404 concerns the path alone. The status goes into detail and
    // the cause tells it from a wrong password.
    QTest::newRow("wrong path") << "/alice@example.org/nowhere/" << password << false
                                << "conn_http_status"
                                << "404"
                                << "not_found";
    // The same message as for a stored account without a password in handledFailures(), here for a
    // password left empty in the call.
    QTest::newRow("no password") << "/"
                                 << "" << false << "conn_missing_credentials"
                                 << ""
                                 << "";
}

void TestCaldavFunction::testAction()
{
    QFETCH(QString, path);
    // This local hides the constant of the same name, so the row's password is sent below while
    // user is still the constant.
    QFETCH(QString, password);
    const QJsonObject answer = call(QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                                                {QStringLiteral("serverUrl"), _radicale->url(path)},
                                                {QStringLiteral("username"), user},
                                                {QStringLiteral("password"), password}},
                                    _token);
    QTEST(answer.value(u"success").toBool(), "success");
    QTEST(answer.value(u"message").toString(), "message");
    QTEST(answer.value(u"detail").toString(), "detail");
    QTEST(answer.value(u"cause").toString(), "cause");
}

namespace {

// Every name is this machine: the server's certificate names another.
class EveryNameHere : public wexo::server::HostResolver
{
public:
    // Ignores the name and never fails, so calendar.test reaches the local servers without any DNS
    // entry.
    QList<QHostAddress> resolve(const QString &, QString *) override
    {
        return {QHostAddress(QHostAddress::LocalHost)};
    }
};

} // namespace

// Each row makes a connection fail in one way and expects its own cause. The message is conn_error
// for all of them, so the cause is what tells them apart.
void TestCaldavFunction::failedConnectionNamesItsCause_data()
{
    QTest::addColumn<QString>("server");  // what the calling server trusts: "all", "system"
    QTest::addColumn<QString>("address"); // "<radicale>" and "<http>" stand for their ports
    QTest::addColumn<QString>("cause");
    // With "system" the test's own authority is not handed to the server, so the certificate's
    // chain leads to nobody it knows.
    QTest::newRow("certificate from an unknown authority") << "system"
                                                           << "https://localhost:<radicale>/"
                                                           << "tls_untrusted";
    // The authority is trusted in this row, so the name is the one thing left to object to.
    QTest::newRow("certificate for another name") << "all"
                                                  << "https://calendar.test:<radicale>/"
                                                  << "tls_name";
    // The address says https, but the port answers the first bytes of the TLS handshake with plain
    // HTTP, so the handshake cannot succeed.
    QTest::newRow("plain http on the port") << "all"
                                            << "https://localhost:<http>/"
                                            << "tls_failed";
    QTest::newRow("nothing listens") << "all"
                                     << "https://localhost:<closed>/"
                                     << "refused";
    // A port has 16 bits, so 99999 cannot be one. The address itself is at fault, hence bad_url
    // and not a cause found while connecting.
    QTest::newRow("port past 65535") << "all"
                                     << "https://localhost:99999/"
                                     << "bad_url";
}

void TestCaldavFunction::failedConnectionNamesItsCause()
{
    QFETCH(QString, server);
    QFETCH(QString, address);
    // A plain web server: it answers whatever comes in with plain HTTP.
    QTcpServer plainHttp;
    // Without a port given, listen() takes a free one, which serverPort() reports further down.
    QVERIFY(plainHttp.listen(QHostAddress::LocalHost));
    connect(&plainHttp, &QTcpServer::newConnection, &plainHttp, [&plainHttp] {
        QTcpSocket *client = plainHttp.nextPendingConnection();
        // disconnectFromHost() closes only after the pending bytes are written, so the client gets
        // the whole answer. The handlers run in this thread, whenever its event loop does.
        connect(client, &QTcpSocket::readyRead, client, [client] {
            client->readAll();
            client->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            client->disconnectFromHost();
        });
    });
    // An address holds at most one placeholder, so the other replacements change nothing.
    address.replace(QStringLiteral("<radicale>"), QString::number(_radicale->port()));
    address.replace(QStringLiteral("<http>"), QString::number(plainHttp.serverPort()));
    address.replace(QStringLiteral("<closed>"), QString::number(test_support::freePort()));
    wexo::server::OutboundOptions outbound;
    outbound.allowPrivateAddresses = true;
    outbound.connectTimeoutMs = 2000;
    outbound.overallTimeoutMs = 3000;
    outbound.resolver = std::make_shared<EveryNameHere>();
    // For a "system" row trustedCaFile stays unset. This choice and the resolver are why the test
    // cannot use _server, whose options were fixed in initTestCase().
    if (server == QLatin1String("all"))
        outbound.trustedCaFile = _tls->certPath();
    // This server has its own sign-up, as the calls below need a token that it issued itself.
    TestServer caller(true, 30, outbound);
    const QString token =
        caller.signUp(QStringLiteral("caller@example.com")).value(u"access_token").toString();
    const QJsonObject answer =
        caller
            .post(QStringLiteral("/functions/v1/caldav-proxy"),
                  QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                              {QStringLiteral("serverUrl"), address},
                              {QStringLiteral("username"), user},
                              {QStringLiteral("password"), password}},
                  token)
            .object();
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    QTEST(answer.value(u"cause").toString(), "cause");
}

// Starts two calls that cannot succeed, one to a silent server and one to a closed port, and makes
// an ordinary request while the first is still waiting. A server that handled outbound calls one
// after the other with everything else would hold that request up.
void TestCaldavFunction::unreachableServerFailsWithinTheTimeOutWhileOthersAreServed()
{
    // A listener that takes connections and never says a word.
    QTcpServer silent;
    // The TCP connection is made, but nothing answers the TLS handshake, so only a time limit can
    // end this call.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 closed = test_support::freePort();
    // Used directly because _server->post() returns a finished reply, whereas these two calls have
    // to stay open side by side. It is declared before the replies and so outlives them.
    QNetworkAccessManager network;
    const auto start = [&](quint16 port) {
        QNetworkRequest request(
            QUrl(_server->url() + QStringLiteral("/functions/v1/caldav-proxy")));
        request.setRawHeader("apikey", _server->anonKey().toLatin1());
        request.setRawHeader("Authorization", "Bearer " + _token.toLatin1());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QJsonObject body{
            {QStringLiteral("action"), QStringLiteral("test")},
            {QStringLiteral("serverUrl"), QStringLiteral("https://127.0.0.1:%1/").arg(port)},
            {QStringLiteral("username"), user},
            {QStringLiteral("password"), password}};
        return network.post(request, QJsonDocument(body).toJson());
    };
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> slow(start(silent.serverPort()));
    std::unique_ptr<QNetworkReply> refused(start(closed));
    // Served while the silent server is still being waited for.
    const TestServer::Reply other =
        _server->get(QStringLiteral("/rest/v1/calendar_accounts"), _token);
    QCOMPARE(other.status, 200);
    // Shows that the request above was answered during the wait and not after it. Without this
    // check, a server that first finished the slow call would pass as well.
    QVERIFY(!slow->isFinished());
    // Runs the event loop until both replies are in. The ten seconds only stop a hanging test; the
    // real bound is the next check, 6000 ms, twice the overall limit of 3000.
    QTRY_VERIFY_WITH_TIMEOUT(slow->isFinished() && refused->isFinished(), 10000);
    QVERIFY(clock.elapsed() < 6000);
    for (QNetworkReply *reply : {slow.get(), refused.get()}) {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(answer.value(u"success"), QJsonValue(false));
        QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    }
}

// The zone in this calendar has a rule that repeats every minute since 1970, which makes about
// 29.5 million onsets before the event in March 2026. At eight bytes each, a list of them would
// take some 236 MB, far over the 64 MiB allowed below.
void TestCaldavFunction::denseZoneIsReadWithinTheTimeOutInLittleMemory()
{
    std::unique_ptr<RadicaleServer> radicale;
    try {
        radicale = std::make_unique<RadicaleServer>(
            *_tls, user, password,
            QList<RadicaleServer::Item>{
                {QStringLiteral("dense.ics"), calendar_fixtures::denseZone}});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    const QString account = addAccount(_token, radicale->url(), user, password);
    // ru_maxrss is the peak so far and never falls, so the difference is how far this fetch pushed
    // it up. Linux counts it in kilobytes, which makes 64 * 1024 equal to 64 MiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long before = usage.ru_maxrss;
    QElapsedTimer clock;
    clock.start();
    const QJsonObject answer = fetch(account, _token);
    // 3000 ms is the overall limit given to _server, so the answer has to be there before the
    // limit would cut it off.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    getrusage(RUSAGE_SELF, &usage);
    QVERIFY2(usage.ru_maxrss - before < 64 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
    QCOMPARE(answer.value(u"success"), QJsonValue(true));
    const QJsonArray events = answer.value(u"events").toArray();
    QCOMPARE(events.size(), 1);
    // The zone is at +01:00 on both sides of every onset, so 10:00 is 09:00 UTC. The event has to
    // be placed correctly, not just returned quickly.
    QCOMPARE(events[0][u"start_time"].toString(), QStringLiteral("20260302T090000Z"));
}

// Not the first 20,000 minutes of the window as a success: the call fails.
void TestCaldavFunction::occurrencesBeyondWhatACallAnswersFailIt()
{
    // One event a minute from 1 March, the first day of the window that fetch() asks for. Its 61
    // days hold 87,840 starts, well over the 20,000 mentioned above.
    std::unique_ptr<RadicaleServer> radicale;
    try {
        radicale = std::make_unique<RadicaleServer>(
            *_tls, user, password,
            QList<RadicaleServer::Item>{
                {QStringLiteral("minutes.ics"), calendar_fixtures::everyMinute}});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    const QString account = addAccount(_token, radicale->url(), user, password);
    const QJsonObject answer = fetch(account, _token);
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    // The key must be absent, not just empty, so that no caller can take a shortened list for the
    // whole calendar.
    QVERIFY(!answer.contains(QStringLiteral("events")));
}

// The owner fills the proxy with 40 calls that hang on a silent server, then carol makes one call
// that fails quickly. Her answer has to come without waiting for the owner's calls to time out.
void TestCaldavFunction::oneUsersSilentServersDoNotHoldAnothersCall()
{
    const QString other =
        _server->signUp(QStringLiteral("carol@example.com"))[u"access_token"].toString();
    // Held by pointer because the test destroys it midway. That closes its port and its
    // connections and so ends the hanging calls.
    auto silent = std::make_unique<QTcpServer>();
    QVERIFY(silent->listen(QHostAddress::LocalHost));
    // More calls to the silent server than there are threads for outbound calls, each on a
    // connection of its own.
    const QByteArray body =
        QJsonDocument(
            QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                        {QStringLiteral("serverUrl"),
                         QStringLiteral("https://127.0.0.1:%1/").arg(silent->serverPort())},
                        {QStringLiteral("username"), user},
                        {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    const QUrl url(_server->url());
    // Plain sockets, since QNetworkAccessManager opens only a few connections to one host at a
    // time and would queue the rest on the client's side.
    std::vector<std::unique_ptr<QTcpSocket>> calls;
    for (int i = 0; i < 40; ++i) {
        calls.push_back(std::make_unique<QTcpSocket>());
        calls.back()->connectToHost(url.host(), quint16(url.port()));
        QVERIFY(calls.back()->waitForConnected(5000));
        // The request is written by hand, so Content-Length has to match the body exactly: too
        // large a number would leave the server waiting for more bytes.
        calls.back()->write("POST /functions/v1/caldav-proxy HTTP/1.1\r\nHost: x\r\napikey: " +
                            _server->anonKey().toLatin1() + "\r\nAuthorization: Bearer " +
                            _token.toLatin1() +
                            "\r\nContent-Type: application/json\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Pushes the request out before the next one is made, since no event loop runs in this
        // loop to do so.
        QVERIFY(calls.back()->waitForBytesWritten(5000));
    }
    // Another user's call fails at once on a closed port, instead of waiting for a thread.
    QElapsedTimer clock;
    // Started only after the 40 requests are sent, so it times carol's call alone. Its bound of
    // 1500 ms is half the limit of 3000 after which a silent server is given up.
    clock.start();
    const QJsonObject answer =
        call(QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                         {QStringLiteral("serverUrl"),
                          QStringLiteral("https://127.0.0.1:%1/").arg(test_support::freePort())},
                         {QStringLiteral("username"), user},
                         {QStringLiteral("password"), password}},
             other);
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    // The silent server goes away, and the first user's calls end.
    silent.reset();
    // With more calls than threads, some start only when others have ended, hence the generous 20
    // seconds. The macro also runs the event loop, without which the sockets would notice neither
    // data nor a close.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(calls.begin(), calls.end(),
                                         [](const auto &socket) {
                                             // Either an answer has arrived or the connection is
                                             // gone; both mean that the call no longer hangs.
                                             return socket->bytesAvailable() > 0 ||
                                                    socket->state() !=
                                                        QAbstractSocket::ConnectedState;
                                         }),
                             20000);
}

// Radicale passes control characters on into its XML; the calendar is read all the same, and
// the fields come without them.
void TestCaldavFunction::pastedControlCharactersLeaveTheOtherEvents()
{
    // Holds the weekly series next to the pasted event, so the test can tell whether one event
    // with odd characters costs the others.
    std::unique_ptr<RadicaleServer> radicale;
    try {
        radicale = std::make_unique<RadicaleServer>(
            *_tls, user, password,
            QList<RadicaleServer::Item>{{QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
                                        {QStringLiteral("pasted.ics"), calendar_fixtures::pasted}});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    const QJsonObject answer = fetch(addAccount(_token, radicale->url(), user, password), _token);
    QCOMPARE(answer.value(u"success"), QJsonValue(true));
    QHash<QString, QJsonObject> events;
    for (const QJsonValue &event : answer.value(u"events").toArray())
        events.insert(event[u"uid"].toString(), event.toObject());
    // Like the shared map, this one is keyed by uid, so six entries mean six different ids.
    QCOMPARE(events.size(), 6); // five standups and the pasted event
    const QJsonObject pasted = events.value(QStringLiteral("pasted"));
    // The bell and the escape character are dropped without a space in their place. The printable
    // rest of the escape sequence, [31m, is ordinary text and stays.
    QCOMPARE(pasted[u"title"].toString(), QStringLiteral("Planning [31mred"));
    // The vertical tab separated two lines, so it turns into a space; dropping it would join the
    // words into "linesecond".
    QCOMPARE(pasted[u"description"].toString(), QStringLiteral("first line second line"));
    // The NUL is dropped and the space after it was already there. The fixture is built with an
    // explicit size because a plain C string would end at that NUL.
    QCOMPARE(pasted[u"location"].toString(), QStringLiteral("Room 2"));
}

void TestCaldavFunction::unreadableAnswerFailsTheFetch_data()
{
    QTest::addColumn<QByteArray>("report");
    // One complete response with the weekly series in it. The rows below damage a report made from
    // two of these.
    const QByteArray event = "<D:response><D:href>/cal/a.ics</D:href><D:propstat><D:prop>"
                             "<C:calendar-data>" +
                             calendar_fixtures::weekly +
                             "</C:calendar-data></D:prop>"
                             "<D:status>HTTP/1.1 200 OK</D:status>"
                             "</D:propstat></D:response>";
    const QByteArray whole = test_support::DavStubServer::multistatus(event + event);
    // Half of the bytes, as when a transfer breaks off: the closing tags at the end are missing.
    QTest::newRow("cut off") << whole.left(whole.size() / 2);
    // Leaves propstat open where response closes. replace() works in place, so each row changes a
    // copy and whole stays as it is for the next one.
    QTest::newRow("tags that do not match")
        << QByteArray(whole).replace("</D:propstat></D:response>", "</D:response>");
    // The tags match here, but the answer is no multistatus at all. It must not pass for a
    // calendar without events.
    QTest::newRow("an error page") << QByteArray("<html><body>Internal error</body></html>");
    // In XML a bare ampersand starts an entity, so the text cannot be parsed. The capital S
    // matters: the titles change, while UID:standup stays.
    QTest::newRow("an unescaped ampersand") << QByteArray(whole).replace("Standup", "Q&A");
}

// A calendar read in part would replace the user's meetings with that part: the call fails
// and says why.
void TestCaldavFunction::unreadableAnswerFailsTheFetch()
{
    QFETCH(QByteArray, report);
    test_support::DavStubServer dav(*_tls);
    dav.serveCalendar("/cal/", {});
    // Put in after serveCalendar(), so this is the report that stands. The status 207 is the one
    // of a good answer, which leaves the body as the only sign of trouble.
    dav.answers.insert("REPORT /cal/", {207, report});
    const QJsonObject answer =
        fetch(addAccount(_token, dav.url(QStringLiteral("/cal/")), user, password), _token);
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    QCOMPARE(answer.value(u"cause").toString(), QStringLiteral("bad_answer"));
    // The wording depends on the kind of damage, so the test only asks that there is some.
    QVERIFY(!answer.value(u"detail").toString().isEmpty());
    QVERIFY(!answer.contains(QStringLiteral("events")));
}

// A server that asks for Digest: the test and a whole sync (discovery and the events) pass over
// one connection, each request answered with a valid Digest response.
void TestCaldavFunction::digestServerIsReadOverOneConnection()
{
    // The stub asks for a login because user and password are set on it; the other tests with a
    // stub leave them unset.
    test_support::DavStubServer dav(*_tls);
    dav.user = user;
    dav.password = password;
    dav.serveCalendar("/cal/", {calendar_fixtures::weekly, calendar_fixtures::allDay});
    const QString url = dav.url(QStringLiteral("/cal/"));
    const QJsonObject answer = fetch(addAccount(_token, url, user, password), _token);
    QCOMPARE(answer.value(u"success"), QJsonValue(true));
    // Five occurrences of the weekly series and the one whole day.
    QCOMPARE(answer.value(u"events").toArray().size(), 6);
    // Read right after the fetch, so it counts that fetch alone. The calls of the lambda below
    // come later and are not part of it.
    QCOMPARE(dav.connections, 1);
    QCOMPARE(dav.accepted, 2); // the calendar's PROPFIND and the REPORT
    // A request sent before the server has asked for a login carries no Authorization, so empty
    // values are fine. Any other value must be Digest: Basic would send the password itself,
    // merely encoded.
    for (const QByteArray &authorization : std::as_const(dav.authorizations))
        QVERIFY2(authorization.isEmpty() || authorization.startsWith("Digest "),
                 authorization.constData());

    // Only the password varies between the two calls, so the second can fail for no other reason.
    const auto test = [&](const QString &secret) {
        return call(QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                                {QStringLiteral("serverUrl"), url},
                                {QStringLiteral("username"), user},
                                {QStringLiteral("password"), secret}},
                    _token);
    };
    QCOMPARE(test(password).value(u"success"), QJsonValue(true));
    // A refused Digest login has to give the same message as the wrong password on Radicale in
    // testAction().
    QCOMPARE(test(QStringLiteral("guess")).value(u"message").toString(),
             QStringLiteral("conn_auth_failed_401"));
}

// The bound on what a server may answer holds for each answer as it arrives.
void TestCaldavFunction::answerPastTheBoundFailsTheFetch()
{
    test_support::DavStubServer dav(*_tls);
    dav.serveCalendar("/cal/", {});
    // The 200,000 spaces sit inside a proper multistatus, so nothing but the size of the answer
    // can fail the call.
    dav.answers.insert("REPORT /cal/",
                       {207, test_support::DavStubServer::multistatus(QByteArray(200'000, ' '))});
    // The limit is part of the options a TestServer is started with, so this test needs one of its
    // own. 100,000 bytes is half of what the stub sends.
    wexo::server::OutboundOptions outbound;
    outbound.trustedCaFile = _tls->certPath();
    outbound.allowPrivateAddresses = true;
    outbound.maxAnswerBytes = 100'000;
    TestServer small(true, 30, outbound);
    const QString token =
        small.signUp(QStringLiteral("small@example.com")).value(u"access_token").toString();
    // The same two steps as in addAccount(), written out because that method, like fetch(), always
    // talks to _server.
    const TestServer::Reply row =
        small.post(QStringLiteral("/rest/v1/calendar_accounts"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("Work")},
                               {QStringLiteral("server_url"), dav.url(QStringLiteral("/cal/"))},
                               {QStringLiteral("username"), user}},
                   token, {{"Prefer", "return=representation"}});
    const QString id = row.array().first()[u"id"].toString();
    small.post(QStringLiteral("/rest/v1/rpc/set_account_secret"),
               QJsonObject{{QStringLiteral("p_kind"), QStringLiteral("calendar")},
                           {QStringLiteral("p_account_id"), id},
                           {QStringLiteral("p_secret"), password}},
               token);
    const QJsonObject answer =
        small
            .post(QStringLiteral("/functions/v1/caldav-proxy"),
                  QJsonObject{
                      {QStringLiteral("action"), QStringLiteral("fetch_events")},
                      {QStringLiteral("accountId"), id},
                      {QStringLiteral("startDate"), QStringLiteral("2026-03-01T00:00:00.000Z")},
                      {QStringLiteral("endDate"), QStringLiteral("2026-05-01T00:00:00.000Z")}},
                  token)
            .object();
    // The detail names the size as the reason, so a fetch that failed for some other cause would
    // not pass.
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QCOMPARE(answer.value(u"detail").toString(), QStringLiteral("answer too large"));
}

// The class with Q_OBJECT is declared in a source file, so the code that moc generates for it has
// to be included at the end, once the class is known.
WEXO_TEST_GUILESS_MAIN(TestCaldavFunction)
#include "tst_caldav_function.moc"
