/*
 * Runs the server's connection functions over HTTP against a fake provider, then checks what they
 * answered, what they stored and what the provider was asked. A sign-in has two halves:
 * browseBack() starts it and follows the redirects to a link with a ticket, and finish() redeems
 * that ticket; connect() joins the two. Most checks read tables through rows(), as a client would,
 * while storedCount() opens the database file for tables that clients cannot read. The fake
 * provider, the server and the signed-up owner are rebuilt by init(), so tests share no data.
 * Settings on the fake have to be made before the call that should meet them.
 */
#include "calendars/google_calendars.h"
#include "fake_oauth_provider.h"
#include "provider_fixtures.h"
#include "test_registry.h"
#include "test_server.h"
#include "users/jwt_signer.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using test_support::FakeOAuthProvider;
using Consent = FakeOAuthProvider::Consent;

// The Google and Microsoft 365 connection functions and the feedback identity, against fake
// providers on loopback; the test plays the browser between provider and server.
class TestConnectionFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each row of a data-driven one,
    // so a row never sees the connections or the moved clock of the row before it.
    void init();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row it adds.
    void connecting_data();
    void connecting();
    void stateIsSingleUseAndShortLived_data();
    void stateIsSingleUseAndShortLived();
    void onlyTheStartingProgramFinishes_data();
    void onlyTheStartingProgramFinishes();
    void reconnectingKeepsOneRowPerAccount();
    void googleSyncWritesOccurrences();
    void syncedRowsGroupUnderTheirConnection();
    void lapsedTokenIsRefreshedOnce();
    void refusedRefreshAsksToReconnect();
    void providerErrorKeepsStoredEvents();
    void listsCalendars();
    void disconnectRevokesAndRemovesEverything();
    void m365SyncFillsEventsAndTheRow();
    void m365Mail_data();
    void m365Mail();
    void onlyTheCallersConnections();
    void unconfigured_data();
    void unconfigured();
    void userjotToken();

private:
    // Starts the sign-in, lets the provider answer as set and follows the browser back:
    // answers the application link the server ends in.
    QUrl connect(const QString &provider, const QString &token);
    // The first half: the link the browser ends in, with the ticket of an agreed sign-in.
    QUrl browseBack(const QString &provider, const QString &token,
                    const QString &key = QStringLiteral("program-key"));
    // The second half: the program redeems the link's ticket; answers the outcome as a link.
    QUrl finish(const QString &provider, const QUrl &link, const QString &token,
                const QString &key = QStringLiteral("program-key"));
    // Takes one step of the browser: requests the address and answers where it redirects to,
    // without going there. The answer is empty if there is no Location header.
    QString browse(const QString &address);
    TestServer::Reply call(const QString &function, const QJsonObject &body,
                           const QString &token = {});
    QJsonArray rows(const QString &table, const QString &filter = {}, const QString &token = {});
    // Answers the first column of the first row as a number, or -1 if the query fails.
    int storedCount(const QString &sql);

    // Declared before _server, so it is destroyed after it: the server's options point at the
    // addresses of this provider.
    std::unique_ptr<FakeOAuthProvider> _fake;
    std::unique_ptr<TestServer> _server;
    // Session and id of the owner that init() signs up. call() and rows() fall back to this
    // session when no token is given.
    QString _token;
    QString _userId;
    QNetworkAccessManager _browser;
};

namespace {

// Points both providers at one fake: the base address is the same and only the path tells Google
// from Microsoft 365. The fake must exist already, because its address and client credentials are
// read here.
wexo::server::ConnectionOptions optionsFor(const FakeOAuthProvider &fake)
{
    wexo::server::ConnectionOptions options;
    const QString base = fake.url();
    options.google.clientId = options.m365.clientId = fake.clientId;
    options.google.clientSecret = options.m365.clientSecret = fake.clientSecret;
    options.google.authUrl = QUrl(base + QStringLiteral("/google/auth"));
    options.google.tokenUrl = QUrl(base + QStringLiteral("/google/token"));
    options.google.userinfoUrl = QUrl(base + QStringLiteral("/google/userinfo"));
    options.google.calendarUrl = QUrl(base + QStringLiteral("/google/calendar"));
    options.google.revokeUrl = QUrl(base + QStringLiteral("/google/revoke"));
    options.m365.authorityUrl = QUrl(base + QStringLiteral("/m365"));
    options.m365.graphUrl = QUrl(base + QStringLiteral("/m365/graph"));
    // userjotToken() relies on these two values: it expects the project id as the token's issuer
    // and verifies the signature with the same secret.
    options.userjot.projectId = QStringLiteral("wexo-feedback");
    options.userjot.secret = "userjot-test-secret";
    return options;
}

// Turns a stored time into UTC before it is compared, so that the same moment written with another
// offset or with milliseconds still matches. A missing or null value gives an invalid date-time.
QDateTime instant(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
}

// The expected side of the time comparisons; the text needs its own zone, such as the closing Z,
// or it would be read as local time.
QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

} // namespace

void TestConnectionFunctions::init()
{
    // The fake comes first, since optionsFor() below needs its address to configure the server.
    _fake = std::make_unique<FakeOAuthProvider>();
    // The keys are calendar ids. A connection starts with primary alone, so the team events show
    // up only after a test adds that calendar to it.
    _fake->googleEvents.insert(QStringLiteral("primary"), provider_fixtures::googlePrimary());
    _fake->googleEvents.insert(QStringLiteral("team"), provider_fixtures::googleTeam());
    _fake->googleCalendars = provider_fixtures::googleCalendars();
    _fake->graphEvents = provider_fixtures::graphEvents();
    _fake->graphMessages = provider_fixtures::graphMessages();
    wexo::server::OutboundOptions outbound;
    outbound.overallTimeoutMs = 5000;
    // The session comes from this very server. A test that replaces the server, as unconfigured()
    // does, has to sign up again.
    _server = std::make_unique<TestServer>(true, 30, outbound, optionsFor(*_fake));
    const QJsonObject session = _server->signUp(QStringLiteral("owner@example.com"));
    _token = session.value(u"access_token").toString();
    _userId = session.value(u"user")[u"id"].toString();
}

QString TestConnectionFunctions::browse(const QString &address)
{
    // The server's own address goes through the test client, with both key headers blanked. The
    // callback therefore has to work without a session, as it does for a real browser.
    if (address.startsWith(_server->url())) {
        // The browser has no keys of this server.
        const TestServer::Reply reply =
            _server->send("GET", address.mid(_server->url().size()), {}, {},
                          {{"apikey", QByteArray()}, {"Authorization", QByteArray()}});
        return QString::fromUtf8(reply.header("location"));
    }
    QNetworkRequest request{QUrl(address)};
    // Redirects are not followed, because the Location header is the result. Following it would
    // skip the callback address that some tests alter, and would end in a wexo link that no HTTP
    // client can open.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _browser.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The local loop runs until the reply is finished. The check before it matters: a reply that
    // had already finished would not emit the signal again, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    // Deletion waits for the event loop, so the header can still be read on the next line.
    reply->deleteLater();
    return QString::fromUtf8(reply->rawHeader("Location"));
}

// Uses the same session and the default key for both halves, which is the case where the ticket
// may be redeemed.
QUrl TestConnectionFunctions::connect(const QString &provider, const QString &token)
{
    return finish(provider, browseBack(provider, token), token);
}

QUrl TestConnectionFunctions::browseBack(const QString &provider, const QString &token,
                                         const QString &key)
{
    // The return_key sent here is tied to the sign-in; the ticket can later be redeemed only with
    // the same key.
    const TestServer::Reply started = call(provider + QStringLiteral("-auth-start"),
                                           QJsonObject{{QStringLiteral("return_key"), key}}, token);
    const QString authorize = started.object().value(u"authorize_url").toString();
    // Without an address to visit there is nothing to follow. The empty link makes the caller's
    // comparison of the status fail.
    if (started.status != 200 || authorize.isEmpty())
        return {};
    // Two steps: the provider's page redirects to the server's callback with its answer, and the
    // callback redirects to the application link. For Google the first step ends in
    // /functions/v1/google-auth-callback with a state parameter.
    const QString back = browse(authorize);
    return QUrl(browse(back));
}

QUrl TestConnectionFunctions::finish(const QString &provider, const QUrl &link,
                                     const QString &token, const QString &key)
{
    // A refused sign-in comes back without a ticket and with its status and reason in the link
    // already, so it is handed on unchanged. Callers can then read a refusal and a redeemed ticket
    // in the same way.
    const QString ticket = QUrlQuery(link).queryItemValue(QStringLiteral("ticket"));
    if (ticket.isEmpty())
        return link;
    // Starting and redeeming go through the same function; the ticket in the body is what makes
    // this call the second half.
    const QJsonObject outcome =
        call(provider + QStringLiteral("-auth-start"),
             QJsonObject{{QStringLiteral("ticket"), ticket}, {QStringLiteral("return_key"), key}},
             token)
            .object();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), outcome.value(u"status").toString());
    if (outcome.contains(u"reason"))
        query.addQueryItem(QStringLiteral("reason"), outcome.value(u"reason").toString());
    QUrl result(QStringLiteral("wexo://") + provider);
    result.setQuery(query);
    return result;
}

// An empty token means the owner's session, so this cannot be used to call without any session.
TestServer::Reply TestConnectionFunctions::call(const QString &function, const QJsonObject &body,
                                                const QString &token)
{
    return _server->post(QStringLiteral("/functions/v1/") + function, body,
                         token.isEmpty() ? _token : token);
}

// Reads through the REST interface with the given session, so the result holds what that user may
// see and not the whole table. The filter is appended to the query string as it stands, for
// example order=starts_at or id=eq. with an id.
QJsonArray TestConnectionFunctions::rows(const QString &table, const QString &filter,
                                         const QString &token)
{
    return _server
        ->get(QStringLiteral("/rest/v1/%1?select=*&%2").arg(table, filter),
              token.isEmpty() ? _token : token)
        .array();
}

int TestConnectionFunctions::storedCount(const QString &sql)
{
    // Tables no client may read (the vault, the pending sign-ins) are looked at directly.
    int count = -1;
    {
        // The connection has a name of its own, so it does not replace Qt's default one. The inner
        // block ends the life of db and query before removeDatabase(), which must not run while
        // either still uses the connection; removing it frees the name for the next call.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(_server->dataDir() + QStringLiteral("/wexo.sqlite3"));
        db.open();
        QSqlQuery query(db);
        if (query.exec(sql) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return count;
}

void TestConnectionFunctions::connecting_data()
{
    QTest::addColumn<QString>("provider");
    // The consent is what the fake provider answers on its sign-in page; connecting() sets it
    // before the sign-in starts.
    QTest::addColumn<Consent>("consent");
    QTest::addColumn<QString>("reason"); // empty: connected
    QTest::newRow("google granted") << "google" << Consent::Grant << "";
    QTest::newRow("google denied") << "google" << Consent::Deny << "access_denied";
    QTest::newRow("google without calendar")
        << "google" << Consent::NoCalendar << "calendar_scope_missing";
    // The same refusal by an administrator has a different reason for each provider:
    // admin_policy_enforced for Google and admin_consent_required for Microsoft 365. The other
    // reasons are shared.
    QTest::newRow("google admin policy")
        << "google" << Consent::AdminRefusal << "admin_policy_enforced";
    QTest::newRow("m365 granted") << "m365" << Consent::Grant << "";
    QTest::newRow("m365 denied") << "m365" << Consent::Deny << "access_denied";
    QTest::newRow("m365 without calendar")
        << "m365" << Consent::NoCalendar << "calendar_scope_missing";
    QTest::newRow("m365 admin consent")
        << "m365" << Consent::AdminRefusal << "admin_consent_required";
}

// Runs the whole sign-in for one row. On success there has to be one connection and one stored
// secret; after a refusal there must be neither, so a sign-in that fails halfway leaves nothing
// behind.
void TestConnectionFunctions::connecting()
{
    QFETCH(QString, provider);
    QFETCH(Consent, consent);
    QFETCH(QString, reason);
    _fake->consent = consent;
    const QUrl link = connect(provider, _token);
    QCOMPARE(link.scheme(), QStringLiteral("wexo"));
    QCOMPARE(link.host(), provider);
    const QUrlQuery query(link);
    QCOMPARE(query.queryItemValue(QStringLiteral("status")),
             reason.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error"));
    QCOMPARE(query.queryItemValue(QStringLiteral("reason")), reason);

    // The provider name is also the prefix of its table and the kind of its secret, so one test
    // body serves both.
    const QJsonArray connections = rows(provider + QStringLiteral("_connections"));
    QCOMPARE(connections.size(), reason.isEmpty() ? 1 : 0);
    QCOMPARE(
        storedCount(
            QStringLiteral("SELECT count(*) FROM account_secrets WHERE kind = '%1'").arg(provider)),
        reason.isEmpty() ? 1 : 0);
    // A refused sign-in has no row to look into, and first() must not be called on an empty array.
    if (!reason.isEmpty())
        return;
    const QJsonObject row = connections.first().toObject();
    QCOMPARE(row[u"user_id"].toString(), _userId);
    if (provider == QLatin1String("google")) {
        QCOMPARE(row[u"google_sub"].toString(), QStringLiteral("g-sub-1"));
        QCOMPARE(row[u"account_email"].toString(), QStringLiteral("ada@example.org"));
        QCOMPARE(row[u"hosted_domain"].toString(), QStringLiteral("example.org"));
        // A new Google connection syncs the primary calendar alone until the user picks others.
        QCOMPARE(row[u"calendar_ids"].toArray(), QJsonArray{QStringLiteral("primary")});
    } else {
        QCOMPARE(row[u"account_email"].toString(), QStringLiteral("grace@contoso.example"));
        QCOMPARE(row[u"tenant_id"].toString(), QStringLiteral("tenant-1"));
        // The granted scopes are kept with the row; m365Mail() covers the case where the mail
        // scope was not granted.
        QVERIFY(row[u"scope_granted"].toString().contains(QStringLiteral("Mail.Read")));
        QVERIFY(!row[u"refresh_token_secret_id"].toString().isEmpty());
    }
    // The tokens are sealed, never stored as they came.
    QCOMPARE(storedCount(QStringLiteral("SELECT count(*) FROM account_secrets WHERE"
                                        " CAST(sealed AS TEXT) LIKE '%refresh-%'")),
             0);
}

// Each row is a different way to present a state that must not be accepted; the expected answer is
// the same for all of them.
void TestConnectionFunctions::stateIsSingleUseAndShortLived_data()
{
    QTest::addColumn<QString>("misuse");
    QTest::newRow("unknown") << "unknown";
    QTest::newRow("replayed") << "replayed";
    QTest::newRow("expired") << "expired";
    QTest::newRow("other provider") << "other provider";
}

// Stops the browser between the provider and the callback, where the address with the state can be
// changed, repeated or delayed. The callback has to answer invalid_state every time.
void TestConnectionFunctions::stateIsSingleUseAndShortLived()
{
    QFETCH(QString, misuse);
    const QString authorize = call(QStringLiteral("google-auth-start"),
                                   QJsonObject{{QStringLiteral("return_key"), "program-key"}})
                                  .object()[u"authorize_url"]
                                  .toString();
    QString back = browse(authorize);
    // Makes sure that the address is the callback before it is altered. Otherwise the replacements
    // below could match nothing, and the test would measure something else.
    QVERIFY(back.contains(QStringLiteral("/functions/v1/google-auth-callback?")));
    // Only the value of the state is swapped, up to the next ampersand; the rest of the provider's
    // answer stays genuine.
    if (misuse == QLatin1String("unknown"))
        back.replace(QRegularExpression(QStringLiteral("state=[^&]+")),
                     QStringLiteral("state=made-up"));
    // The first use runs to its end and connects the account, so the second visit to the same
    // address meets a state that was already used.
    if (misuse == QLatin1String("replayed"))
        QCOMPARE(QUrlQuery(finish(QStringLiteral("google"), QUrl(browse(back)), _token))
                     .queryItemValue(QStringLiteral("status")),
                 QStringLiteral("ok"));
    // 601 seconds, one more than ten minutes.
    if (misuse == QLatin1String("expired"))
        _server->advance(10 * 60 + 1);
    // A state issued for Google is shown to the callback of Microsoft 365, so a state has to be
    // bound to its provider.
    if (misuse == QLatin1String("other provider"))
        back.replace(QStringLiteral("google-auth-callback"), QStringLiteral("m365-auth-callback"));
    const QUrlQuery query(QUrl(browse(back)));
    QCOMPARE(query.queryItemValue(QStringLiteral("status")), QStringLiteral("error"));
    QCOMPARE(query.queryItemValue(QStringLiteral("reason")), QStringLiteral("invalid_state"));
    // The one row after a replay comes from the valid first use; the repeated one must not add
    // another or take it away.
    QCOMPARE(rows(QStringLiteral("google_connections")).size(),
             misuse == QLatin1String("replayed") ? 1 : 0);
}

// One user starts a sign-in and hands its address to another, who agrees at the provider: the
// browser's return is only a ticket, which connects nothing unless the session and program
// instance that started redeem it; a ticket shown by anyone else is spent.
void TestConnectionFunctions::onlyTheStartingProgramFinishes_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("redeemer");
    for (const char *provider : {"google", "m365"}) {
        for (const char *redeemer : {"another user", "another session", "another program"})
            QTest::addRow("%s, %s", provider, redeemer) << provider << redeemer;
    }
    QTest::newRow("google, the program that started") << "google"
                                                      << "starter";
}

// Does the first half as the owner, then redeems the ticket with exactly one thing changed: the
// user, the session or the program key. Each of them alone has to be enough for a refusal.
void TestConnectionFunctions::onlyTheStartingProgramFinishes()
{
    QFETCH(QString, provider);
    QFETCH(QString, redeemer);
    // The status is ok at this point because the user agreed at the provider. It says nothing yet
    // about a connection, which the next check shows.
    const QUrl link = browseBack(provider, _token);
    QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("status")), QStringLiteral("ok"));
    // Nothing is connected by the browser's return alone.
    QCOMPARE(storedCount(QStringLiteral("SELECT count(*) FROM account_secrets")), 0);

    // Signed up in every row and not only where this user redeems, because the end of the test
    // also checks that this account has gained no connection.
    const QString victim =
        _server->signUp(QStringLiteral("victim@example.com")).value(u"access_token").toString();
    QString token = _token;
    QString key = QStringLiteral("program-key");
    if (redeemer == QLatin1String("another user"))
        token = victim;
    // Signs the owner in a second time. The user is the same and only the session is new, so
    // comparing user ids would not be enough to refuse this one.
    if (redeemer == QLatin1String("another session"))
        token = _server
                    ->post(QStringLiteral("/auth/v1/token?grant_type=password"),
                           QJsonObject{{QStringLiteral("email"), "owner@example.com"},
                                       {QStringLiteral("password"), "secret-pw"}})
                    .object()
                    .value(u"access_token")
                    .toString();
    if (redeemer == QLatin1String("another program"))
        key = QStringLiteral("another-program-key");
    const QUrlQuery outcome(finish(provider, link, token, key));
    // The right redeemer ends here, since the checks below are about refusals.
    if (redeemer == QLatin1String("starter")) {
        QCOMPARE(outcome.queryItemValue(QStringLiteral("status")), QStringLiteral("ok"));
        QCOMPARE(rows(provider + QStringLiteral("_connections")).size(), 1);
        return;
    }
    QCOMPARE(outcome.queryItemValue(QStringLiteral("status")), QStringLiteral("error"));
    QCOMPARE(outcome.queryItemValue(QStringLiteral("reason")), QStringLiteral("invalid_state"));
    // Spent: the starter cannot redeem it after.
    QCOMPARE(QUrlQuery(finish(provider, link, _token)).queryItemValue(QStringLiteral("reason")),
             QStringLiteral("invalid_state"));
    // Looked up once as the owner and once as the other user, since rows() shows each only their
    // own; the count of secrets then covers all accounts.
    QCOMPARE(rows(provider + QStringLiteral("_connections")).size(), 0);
    QCOMPARE(rows(provider + QStringLiteral("_connections"), {}, victim).size(), 0);
    QCOMPARE(storedCount(QStringLiteral("SELECT count(*) FROM account_secrets")), 0);
}

// Connects the same accounts repeatedly. The row has to be updated in place and keep its id,
// because stored events and workspace links refer to it.
void TestConnectionFunctions::reconnectingKeepsOneRowPerAccount()
{
    QCOMPARE(QUrlQuery(connect(QStringLiteral("google"), _token))
                 .queryItemValue(QStringLiteral("status")),
             QStringLiteral("ok"));
    const QString first = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    connect(QStringLiteral("google"), _token);
    connect(QStringLiteral("m365"), _token);
    connect(QStringLiteral("m365"), _token);
    QCOMPARE(rows(QStringLiteral("google_connections")).size(), 1);
    QCOMPARE(rows(QStringLiteral("google_connections")).first()[u"id"].toString(), first);
    QCOMPARE(rows(QStringLiteral("m365_connections")).size(), 1);
    // Only the Google subject changes here, and that alone makes it another account with a row of
    // its own.
    _fake->googleSub = QStringLiteral("g-sub-2");
    connect(QStringLiteral("google"), _token);
    QCOMPARE(rows(QStringLiteral("google_connections")).size(), 2);
    // Two Google accounts and one for Microsoft 365; a repeated sign-in replaces the secret and
    // does not leave the old one beside it.
    QCOMPARE(storedCount(QStringLiteral("SELECT count(*) FROM account_secrets")), 3);
}

// Follows one sync from the request sent to Google to the rows in calendar_events, then syncs
// again to check that rows are updated and not recreated.
void TestConnectionFunctions::googleSyncWritesOccurrences()
{
    // The zone has to be stored before the sync, since it decides where the all-day event starts.
    QCOMPARE(_server
                 ->post(QStringLiteral("/rest/v1/user_preferences"),
                        QJsonObject{{QStringLiteral("user_id"), _userId},
                                    {QStringLiteral("time_zone"), QStringLiteral("Europe/Berlin")}},
                        _token)
                 .status,
             201);
    connect(QStringLiteral("google"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    const QJsonObject answer =
        call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}}).object();
    // The answer holds a list with a result per connection; one connection was asked for, so the
    // first entry is the one to check.
    QCOMPARE(answer[u"results"][0][u"status"].toString(), QStringLiteral("ok"));

    // 30 days back and 90 ahead, one occurrence per instance of a series.
    const QUrlQuery asked = _fake->eventQueries.first();
    QCOMPARE(asked.queryItemValue(QStringLiteral("singleEvents")), QStringLiteral("true"));
    // Counted from the server's clock, 10 March 09:00 UTC: 30 days back is 8 February and 90 days
    // ahead is 8 June. Full decoding turns escaped characters such as %3A back into colons, so the
    // text can be parsed as a time.
    QCOMPARE(utc(qPrintable(asked.queryItemValue(QStringLiteral("timeMin"), QUrl::FullyDecoded))),
             utc("2025-02-08T09:00:00Z"));
    QCOMPARE(utc(qPrintable(asked.queryItemValue(QStringLiteral("timeMax"), QUrl::FullyDecoded))),
             utc("2025-06-08T09:00:00Z"));

    const QJsonArray events = rows(QStringLiteral("calendar_events"), "order=starts_at.asc");
    QCOMPARE(events.size(), 4); // the cancelled one is left out; three pages were read
    QHash<QString, QJsonObject> bySubject;
    // Stored ids have the form connection id, colon, Google's event id. The prefix keeps two
    // accounts apart that hold the same event, as in syncedRowsGroupUnderTheirConnection().
    for (const QJsonValue &event : events) {
        QCOMPARE(event[u"source"].toString(), QStringLiteral("google"));
        QVERIFY(event[u"graph_event_id"].toString().startsWith(id + QLatin1Char(':')));
        bySubject.insert(event[u"subject"].toString(), event.toObject());
    }
    const QJsonObject planning = bySubject.value(QStringLiteral("Planning"));
    QCOMPARE(planning[u"graph_event_id"].toString(), id + QStringLiteral(":planning"));
    QCOMPARE(planning[u"source_uid"].toString(), QStringLiteral("planning@google.com"));
    // Google sent 10:00+01:00, which is 09:00 UTC.
    QCOMPARE(instant(planning[u"starts_at"]), utc("2025-03-12T09:00:00Z"));
    QCOMPARE(planning[u"location"].toString(), QStringLiteral("Room 4"));
    QCOMPARE(planning[u"organizer_email"].toString(), QStringLiteral("boss@example.org"));
    // All day from midnight where the user lives.
    const QJsonObject holiday = bySubject.value(QStringLiteral("Holiday"));
    QVERIFY(holiday[u"is_all_day"].toBool());
    // Berlin is one hour ahead of UTC on this date, so midnight on the 14th is 23:00 UTC on the
    // 13th, and the event ends 24 hours later.
    QCOMPARE(instant(holiday[u"starts_at"]), utc("2025-03-13T23:00:00Z"));
    QCOMPARE(instant(holiday[u"ends_at"]), utc("2025-03-14T23:00:00Z"));
    const QJsonObject standup = bySubject.value(QStringLiteral("Standup"));
    // The occurrence was moved from 09:00 to 13:00. Its original time is kept apart from the new
    // start, so it can still be recognised within its series. It is tentative because the attendee
    // marked as self answered so.
    QCOMPARE(instant(standup[u"instance_start"]), utc("2025-03-17T09:00:00Z"));
    QCOMPARE(instant(standup[u"starts_at"]), utc("2025-03-17T13:00:00Z"));
    QVERIFY(standup[u"is_tentative"].toBool());

    // A task made from an event stays linked across the next sync, whose ids are the same.
    const QString workspace =
        QString::fromUtf8(_server
                              ->post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                                     QJsonObject{}, _token)
                              .body)
            .remove(QLatin1Char('"'));
    // The function answers the bare id of the new task as a JSON string, so the quotes are
    // stripped where it is compared below.
    const TestServer::Reply task =
        _server->post(QStringLiteral("/rest/v1/rpc/create_task_from_event"),
                      QJsonObject{{QStringLiteral("p_event_id"), planning[u"id"].toString()},
                                  {QStringLiteral("p_workspace_id"), workspace}},
                      _token);
    QCOMPARE(task.status, 200);
    call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}});
    // Looks the event up by its row id from before the second sync. Had the sync deleted and
    // reinserted the events, this would find nothing and the task link would be lost.
    const QJsonArray again = rows(QStringLiteral("calendar_events"),
                                  QStringLiteral("id=eq.") + planning[u"id"].toString());
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first()[u"task_id"].toString(),
             QString::fromUtf8(task.body).remove(QLatin1Char('"')));
    QVERIFY(!rows(QStringLiteral("google_connections")).first()[u"last_sync_at"].isNull());
}

// Checks server and client together: rows written by the sync are read into the client's own
// types, which have to assign each event to the right connection.
void TestConnectionFunctions::syncedRowsGroupUnderTheirConnection()
{
    connect(QStringLiteral("google"), _token);
    // The fake serves the same calendars to both accounts. The events are therefore identical
    // except for their connection, and a grouping that ignored it would mix them up.
    _fake->googleSub = QStringLiteral("g-sub-2");
    connect(QStringLiteral("google"), _token);
    // Ordered by creation, so the first row is the account connected first.
    const QJsonArray connections = rows(QStringLiteral("google_connections"), "order=created_at");
    QCOMPARE(connections.size(), 2);
    const QString work = connections[0][u"id"].toString();
    const QString home = connections[1][u"id"].toString();
    // The second account also syncs its team calendar.
    _server->send(
        "PATCH", QStringLiteral("/rest/v1/google_connections?id=eq.") + home,
        QJsonDocument(QJsonObject{{QStringLiteral("calendar_ids"),
                                   QJsonArray{QStringLiteral("primary"), QStringLiteral("team")}}})
            .toJson(),
        _token);
    // Synced one by one, because each call names a single connection.
    for (const QString &id : {work, home})
        call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}});

    QList<GoogleConnection> held;
    for (const QJsonValue &row : rows(QStringLiteral("google_connections"), "order=created_at"))
        held.append(GoogleConnection::fromMap(row.toObject()));
    QList<CalendarEventItem> events;
    for (const QJsonValue &row : rows(QStringLiteral("calendar_events"), "order=starts_at"))
        events.append(CalendarEventItem::fromMap(row.toObject()));
    GoogleCalendars calendars;
    // Takes connections and events together and sorts the events into eventsByConnection, which is
    // keyed by the connection id.
    calendars.replaceAll(held, events);
    QCOMPARE(calendars.eventsByConnection.size(), 2);
    QHash<QString, int> sizes;
    for (const auto &[id, group] : calendars.eventsByConnection)
        sizes.insert(id, int(group.size()));
    // Four from the primary calendar; the second account has the same four and the one event of
    // the team calendar.
    QCOMPARE(sizes.value(work), 4);
    QCOMPARE(sizes.value(home), 5);
}

// Counts how often the server asks for a new access token, in both ways a token can end: by its
// own lifetime and by the provider's refusal. The count of refreshes is the fake's and adds up
// over both providers.
void TestConnectionFunctions::lapsedTokenIsRefreshedOnce()
{
    // Set before connecting, so that the tokens handed out at sign-in last 600 seconds; the clock
    // then moves 900 seconds, which is past that.
    _fake->tokenSeconds = 600;
    connect(QStringLiteral("google"), _token);
    connect(QStringLiteral("m365"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    const QJsonObject google{{QStringLiteral("connection_id"), id}};
    // Past its time, the access token is renewed before use.
    _server->advance(900);
    QCOMPARE(call(QStringLiteral("google-sync"), google).object()[u"results"][0][u"status"],
             QJsonValue(QStringLiteral("ok")));
    QCOMPARE(_fake->refreshes, 1);
    // Refused by the API before its time: renewed once, then the sync goes on.
    _fake->dropAccessTokens();
    QCOMPARE(call(QStringLiteral("google-sync"), google).object()[u"results"][0][u"status"],
             QJsonValue(QStringLiteral("ok")));
    // One more and not several: the refused request is repeated with the renewed token, and the
    // rest of the sync uses that token too.
    QCOMPARE(_fake->refreshes, 2);
    // Microsoft hands out a new refresh token each time; the server keeps the newest.
    for (int round = 0; round < 2; ++round) {
        // Dropping the tokens before every round forces a refresh in each, so the second round
        // depends on what the first one stored.
        _fake->dropAccessTokens();
        QCOMPARE(call(QStringLiteral("m365-sync"), {}).object()[u"status"].toString(),
                 QStringLiteral("ok"));
    }
    // Two from Google above and one for each of the two rounds here.
    QCOMPARE(_fake->refreshes, 4);
    QVERIFY(rows(QStringLiteral("m365_connections")).first()[u"last_sync_error"].isNull());
}

// When the refresh token is refused as well, the server cannot recover on its own. The error
// reauth_required has to appear in the answer and in the row, where the client finds it later.
void TestConnectionFunctions::refusedRefreshAsksToReconnect()
{
    connect(QStringLiteral("google"), _token);
    connect(QStringLiteral("m365"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    _fake->refuseRefresh = true;
    // Without this the access tokens would still be valid and no refresh would be tried at all.
    _fake->dropAccessTokens();
    const QJsonObject result =
        call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}})
            .object()[u"results"][0]
            .toObject();
    QCOMPARE(result[u"status"].toString(), QStringLiteral("error"));
    QCOMPARE(result[u"error"].toString(), QStringLiteral("reauth_required"));
    QCOMPARE(rows(QStringLiteral("google_connections")).first()[u"last_sync_error"].toString(),
             QStringLiteral("reauth_required"));
    // Microsoft 365 answers a single object, without the list of results that Google's sync has.
    QCOMPARE(call(QStringLiteral("m365-sync"), {}).object()[u"error"].toString(),
             QStringLiteral("reauth_required"));
    QCOMPARE(rows(QStringLiteral("m365_connections")).first()[u"last_sync_error"].toString(),
             QStringLiteral("reauth_required"));
    // Reconnecting clears it.
    _fake->refuseRefresh = false;
    connect(QStringLiteral("google"), _token);
    QVERIFY(rows(QStringLiteral("google_connections")).first()[u"last_sync_error"].isNull());
}

// Syncs both providers once with success and then once with an error, and compares the stored rows
// before and after.
void TestConnectionFunctions::providerErrorKeepsStoredEvents()
{
    connect(QStringLiteral("google"), _token);
    connect(QStringLiteral("m365"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}});
    call(QStringLiteral("m365-sync"), {});
    const QJsonArray before = rows(QStringLiteral("calendar_events"), "order=id");
    // Four from Google and three from Microsoft 365.
    QCOMPARE(before.size(), 7);
    const QString syncedAt =
        rows(QStringLiteral("m365_connections")).first()[u"last_sync_at"].toString();

    // Both fail from here on. The Graph events are emptied too, so a server that took the failed
    // answer for an empty calendar would delete its rows and be caught below.
    _fake->failEvents = true;
    _fake->graphEvents = QJsonArray();
    // Moves the clock by a minute, so a last_sync_at wrongly stamped by the failed sync would
    // differ from the one saved above.
    _server->advance(60);
    const QJsonObject result =
        call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}})
            .object()[u"results"][0]
            .toObject();
    QCOMPARE(result[u"status"].toString(), QStringLiteral("error"));
    QCOMPARE(result[u"error"].toString(), QStringLiteral("ServiceUnavailable"));
    QCOMPARE(call(QStringLiteral("m365-sync"), {}).object()[u"error"].toString(),
             QStringLiteral("ServiceUnavailable"));
    // Compares whole rows, not just their number, so a changed field shows up as well.
    QCOMPARE(rows(QStringLiteral("calendar_events"), "order=id"), before);
    const QJsonObject m365 = rows(QStringLiteral("m365_connections")).first().toObject();
    QCOMPARE(m365[u"last_sync_error"].toString(), QStringLiteral("ServiceUnavailable"));
    // A failed sync records its error but leaves the time of the last good one, so the client can
    // still tell how old the events are.
    QCOMPARE(m365[u"last_sync_at"].toString(), syncedAt);
}

// Listing goes through google-sync with an action; without an action the same function syncs.
void TestConnectionFunctions::listsCalendars()
{
    connect(QStringLiteral("google"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    const TestServer::Reply reply =
        call(QStringLiteral("google-sync"),
             {{QStringLiteral("action"), QStringLiteral("list_calendars")},
              {QStringLiteral("connection_id"), id}});
    QCOMPARE(reply.status, 200);
    const QJsonArray calendars = reply.object()[u"calendars"].toArray();
    QCOMPARE(calendars.size(), 2);
    // The extra parentheses keep the macro from splitting the initialiser at its commas.
    QCOMPARE(calendars[0].toObject(), (QJsonObject{{"id", "primary"},
                                                   {"name", "ada@example.org"},
                                                   {"color", "#9fe1e7"},
                                                   {"primary", true}}));
    // The user's own name for the calendar wins over its summary. The colour is present but null,
    // and primary is false although Google sent neither.
    QCOMPARE(
        calendars[1].toObject(),
        (QJsonObject{
            {"id", "team"}, {"name", "Our team"}, {"color", QJsonValue()}, {"primary", false}}));
}

// Ends both connections in their two different ways: Google through the function's disconnect
// action, Microsoft 365 by deleting the row. Events, workspace links and secrets have to go with
// each, and the first must not touch the data of the second.
void TestConnectionFunctions::disconnectRevokesAndRemovesEverything()
{
    connect(QStringLiteral("google"), _token);
    connect(QStringLiteral("m365"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    const QString m365 = rows(QStringLiteral("m365_connections")).first()[u"id"].toString();
    call(QStringLiteral("google-sync"), {{QStringLiteral("connection_id"), id}});
    call(QStringLiteral("m365-sync"), {});
    const QString workspace =
        QString::fromUtf8(_server
                              ->post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                                     QJsonObject{}, _token)
                              .body)
            .remove(QLatin1Char('"'));
    // Links both accounts to the same workspace, so that after the first disconnect exactly one
    // link should remain.
    for (const auto &[kind, account] : {std::pair{"google", id}, std::pair{"m365", m365}})
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/workspace_account_links"),
                            QJsonObject{{QStringLiteral("workspace_id"), workspace},
                                        {QStringLiteral("account_kind"), QLatin1String(kind)},
                                        {QStringLiteral("account_id"), account}},
                            _token)
                     .status,
                 201);

    const TestServer::Reply reply = call(QStringLiteral("google-sync"),
                                         {{QStringLiteral("action"), QStringLiteral("disconnect")},
                                          {QStringLiteral("connection_id"), id}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(_fake->revoked.size(), 1);
    // The prefix shows that the refresh token was revoked and not the access token.
    QVERIFY(_fake->revoked.first().startsWith(QStringLiteral("refresh-")));
    QVERIFY(rows(QStringLiteral("google_connections")).isEmpty());
    QCOMPARE(rows(QStringLiteral("calendar_events"), "source=eq.google").size(), 0);
    // The three Microsoft 365 events and its link are still there, so the cleanup is limited to
    // the one connection.
    QCOMPARE(rows(QStringLiteral("calendar_events"), "source=eq.m365").size(), 3);
    QCOMPARE(rows(QStringLiteral("workspace_account_links")).size(), 1);

    // The client deletes the Microsoft 365 row itself; what hangs off it goes along.
    QCOMPARE(
        _server
            ->send("DELETE", QStringLiteral("/rest/v1/m365_connections?id=eq.") + m365, {}, _token)
            .status,
        204);
    QCOMPARE(rows(QStringLiteral("calendar_events")).size(), 0);
    QCOMPARE(rows(QStringLiteral("workspace_account_links")).size(), 0);
    // Nothing is left for either account, although no call here mentioned the secrets.
    QCOMPARE(storedCount(QStringLiteral("SELECT count(*) FROM account_secrets")), 0);
}

void TestConnectionFunctions::m365SyncFillsEventsAndTheRow()
{
    connect(QStringLiteral("m365"), _token);
    QVERIFY(rows(QStringLiteral("m365_connections")).first()[u"last_sync_at"].isNull());
    // Sent with an empty body, unlike the calls made through call(), which send an empty JSON
    // object; the function has to accept both.
    const TestServer::Reply reply =
        _server->send("POST", QStringLiteral("/functions/v1/m365-sync"), {}, _token);
    QCOMPARE(reply.status, 200);
    // Asks Graph to give its times in UTC, which fits times that carry no offset of their own.
    QCOMPARE(_fake->lastPrefer, QByteArray("outlook.timezone=\"UTC\""));
    QCOMPARE(_fake->eventQueries.size(), 2); // the second page through its next link
    const QJsonObject row = rows(QStringLiteral("m365_connections")).first().toObject();
    // The clock was not moved in this test, so the sync is stamped with the server's starting
    // time.
    QCOMPARE(instant(row[u"last_sync_at"]), utc("2025-03-10T09:00:00Z"));
    QVERIFY(row[u"last_sync_error"].isNull());

    // By start time this gives Budget on the 11th, Weekly on the 18th and Trip on the 21st, which
    // the indexes below rely on.
    const QJsonArray events = rows(QStringLiteral("calendar_events"), "order=starts_at");
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[0][u"graph_event_id"].toString(), QStringLiteral("AAMkAD-1"));
    QCOMPARE(events[0][u"source"].toString(), QStringLiteral("m365"));
    QCOMPARE(events[0][u"location"].toString(), QStringLiteral("Board room"));
    // Comes from showAs, where Google's version of the same flag comes from the user's answer as
    // an attendee.
    QVERIFY(events[0][u"is_tentative"].toBool());
    // Weekly was moved from 09:00 to 10:00: the original start identifies the occurrence, the
    // other is when it takes place.
    QCOMPARE(instant(events[1][u"instance_start"]), utc("2025-03-18T09:00:00Z"));
    QCOMPARE(instant(events[1][u"starts_at"]), utc("2025-03-18T10:00:00Z"));
    // No zone preference: an all-day event starts at midnight UTC.
    QVERIFY(events[2][u"is_all_day"].toBool());
    QCOMPARE(instant(events[2][u"starts_at"]), utc("2025-03-21T00:00:00Z"));
}

void TestConnectionFunctions::m365Mail_data()
{
    QTest::addColumn<bool>("mailScope");
    QTest::newRow("with Mail.Read") << true;
    QTest::newRow("without") << false;
}

// Reads the inbox once with and once without the mail scope. Without it the function reports the
// failure in the body, through success and message.
void TestConnectionFunctions::m365Mail()
{
    QFETCH(bool, mailScope);
    // Has to be set before connecting, because the scope is granted during the sign-in.
    _fake->grantMail = mailScope;
    connect(QStringLiteral("m365"), _token);
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                           {QStringLiteral("limit"), 25}};
    const QJsonObject answer = call(QStringLiteral("m365-mail"), body).object();
    QCOMPARE(answer[u"success"].toBool(), mailScope);
    if (!mailScope) {
        QCOMPARE(answer[u"message"].toString(), QStringLiteral("m365_mail_failed"));
        return;
    }
    // The order of the provider is kept, so the newest message comes first.
    const QJsonArray messages = answer[u"messages"].toArray();
    QCOMPARE(messages.size(), 2);
    const QJsonObject first = messages[0].toObject();
    // The provider's id msg-2 gets the prefix m365mail-. It is built from nothing that changes
    // between fetches, which the last check of this test confirms.
    QCOMPARE(first[u"id"].toString(), QStringLiteral("m365mail-msg-2"));
    QCOMPARE(first[u"sender_name"].toString(), QStringLiteral("Billing"));
    QCOMPARE(first[u"sender_email"].toString(), QStringLiteral("billing@example.com"));
    QCOMPARE(first[u"recipient"].toString(), QStringLiteral("grace@contoso.example"));
    QCOMPARE(first[u"subject"].toString(), QStringLiteral("Invoice"));
    QCOMPARE(first[u"snippet"].toString(), QStringLiteral("Please find attached"));
    QCOMPARE(instant(first[u"received_at"]), utc("2025-03-10T08:30:00Z"));
    // A message flagged in Outlook counts as starred; the flagStatus of the other message is
    // notFlagged.
    QVERIFY(first[u"is_starred"].toBool());
    QVERIFY(first[u"has_attachments"].toBool());
    // Missing fields stay missing, so the client shows its own stand-ins.
    QVERIFY(!messages[1].toObject().contains(QStringLiteral("subject")));
    QVERIFY(!messages[1].toObject().contains(QStringLiteral("sender_name")));
    // Ids are the same at every fetch.
    QCOMPARE(call(QStringLiteral("m365-mail"), body).object()[u"messages"][0][u"id"], first[u"id"]);
}

// Uses a real connection id with the session of another user. A signed-in stranger gets 404 for
// every action, and neither the row nor the provider may notice the attempt.
void TestConnectionFunctions::onlyTheCallersConnections()
{
    connect(QStringLiteral("google"), _token);
    const QString id = rows(QStringLiteral("google_connections")).first()[u"id"].toString();
    const QString other =
        _server->signUp(QStringLiteral("other@example.com")).value(u"access_token").toString();
    for (const QString &action :
         {QString(), QStringLiteral("list_calendars"), QStringLiteral("disconnect")}) {
        // The empty action leaves the field out, which is the plain sync.
        QJsonObject body{{QStringLiteral("connection_id"), id}};
        if (!action.isEmpty())
            body.insert(QStringLiteral("action"), action);
        QCOMPARE(call(QStringLiteral("google-sync"), body, other).status, 404);
    }
    QCOMPARE(call(QStringLiteral("m365-sync"), {}, other).status, 404);
    QCOMPARE(rows(QStringLiteral("google_connections")).size(), 1);
    // The status alone would not prove that nothing happened, so these check that no token was
    // revoked and no events were fetched before the refusal.
    QVERIFY(_fake->revoked.isEmpty());
    QVERIFY(_fake->eventQueries.isEmpty());
}

// What each function answers on a server with no provider set up: 503 and an error code, except
// for the mail function.
void TestConnectionFunctions::unconfigured_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("answer");
    const auto error = [](const char *code) {
        return QJsonObject{{QStringLiteral("error"), QLatin1String(code)}};
    };
    QTest::newRow("google-auth-start")
        << "google-auth-start" << QJsonObject{} << 503 << error("google_not_configured");
    QTest::newRow("m365-auth-start")
        << "m365-auth-start" << QJsonObject{} << 503 << error("m365_not_configured");
    // No connection has the id "any". The missing configuration is still what gets reported, so it
    // is checked ahead of the connection.
    QTest::newRow("list_calendars")
        << "google-sync" << QJsonObject{{"action", "list_calendars"}, {"connection_id", "any"}}
        << 503 << error("google_not_configured");
    QTest::newRow("m365-sync") << "m365-sync" << QJsonObject{} << 503
                               << error("m365_not_configured");
    // The mail function keeps its own form of answer here too: status 200 with success set to
    // false.
    QTest::newRow("m365-mail") << "m365-mail" << QJsonObject{{"action", "fetch_inbox"}} << 200
                               << QJsonObject{{"success", false},
                                              {"message", "conn_service_unavailable"}};
    QTest::newRow("userjot") << "userjot" << QJsonObject{{"action", "identify"}} << 503
                             << error("userjot_not_configured");
}

void TestConnectionFunctions::unconfigured()
{
    QFETCH(QString, function);
    QFETCH(QJsonObject, body);
    // Replaces the configured server from init() with one that has default options. The owner's
    // session belonged to the old server, so a new user signs up and that token is passed on
    // explicitly.
    _server = std::make_unique<TestServer>();
    const QString token =
        _server->signUp(QStringLiteral("plain@example.com")).value(u"access_token").toString();
    const TestServer::Reply reply = call(function, body, token);
    // QTEST compares with the column of that name in the current data row.
    QTEST(reply.status, "status");
    QTEST(reply.object(), "answer");
}

// Checks the signed identity for the feedback service by verifying it as the receiver would, with
// the shared secret from optionsFor().
void TestConnectionFunctions::userjotToken()
{
    const wexo::server::JwtSigner signer("userjot-test-secret");
    // Signing up with an empty body gives a guest session, which has a user but no address.
    const QString anonymous = _server->post(QStringLiteral("/auth/v1/signup"), QJsonObject{})
                                  .object()
                                  .value(u"access_token")
                                  .toString();
    for (const QString &token : {_token, anonymous}) {
        const TestServer::Reply reply =
            call(QStringLiteral("userjot"),
                 {{QStringLiteral("action"), QStringLiteral("identify")}}, token);
        QCOMPARE(reply.status, 200);
        // The token lasts 3600 seconds from the server's 09:00, so it is verified at 09:30, well
        // inside that hour. The time is given explicitly because the real clock is far from the
        // server's.
        const auto claims = signer.verify(reply.object()[u"token"].toString(),
                                          QDateTime(QDate(2025, 3, 10), QTime(9, 30), Qt::UTC));
        QVERIFY(claims);
        QCOMPARE((*claims)[u"iss"].toString(), QStringLiteral("wexo-feedback"));
        QCOMPARE((*claims)[u"aud"].toString(), QStringLiteral("userjot"));
        QVERIFY(!(*claims)[u"sub"].toString().isEmpty());
        QCOMPARE((*claims)[u"exp"].toInteger() - (*claims)[u"iat"].toInteger(), 3600);
        // A guest has no address to pass on.
        QCOMPARE((*claims)[u"email"].toString(),
                 token == _token ? QStringLiteral("owner@example.com") : QString());
    }
    // The same kind of token must fail with another secret at the same time of day, so the failure
    // comes from the signature and not from the expiry.
    QVERIFY(!wexo::server::JwtSigner("another secret")
                 .verify(call(QStringLiteral("userjot"),
                              {{QStringLiteral("action"), QStringLiteral("identify")}})
                             .object()[u"token"]
                             .toString(),
                         QDateTime(QDate(2025, 3, 10), QTime(9, 30), Qt::UTC)));
    // The public key of the server names no user, so there is no identity to sign.
    QCOMPARE(call(QStringLiteral("userjot"),
                  {{QStringLiteral("action"), QStringLiteral("identify")}}, _server->anonKey())
                 .status,
             401);
}

// Supplies main() for the test. The moc output has to be included after it because the class with
// Q_OBJECT is declared in this source file and not in a header.
WEXO_TEST_GUILESS_MAIN(TestConnectionFunctions)
#include "tst_connection_functions.moc"
