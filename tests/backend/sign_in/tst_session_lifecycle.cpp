// The session over time: renewal before expiry and on demand, a restart from the stored
// session, and stored sessions that cannot be used. Each client here has its own clock.
#include "await_task.h"
#include "client/backend_client.h"
#include "client/query_builder.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "server_process.h"
#include "stub_server.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using test_support::awaitTask;
using test_support::ok;
using Event = AuthState::Event;

// Each test builds its own clients on one shared server. Preference files and stored session texts
// are what pass from client to client: opening the same file again plays a restart of the program,
// and writing one client's session into another's preferences plays a second device. Time passes
// only when a test assigns a client's now.
class TestSessionLifecycle : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test_support::ServerProcess> _server;
    QTemporaryDir _dir;
    // Numbers the preference files, so clients made without a file name don't share a stored
    // session.
    int _files = 0;

    // A client with a settable clock that records what its listeners hear.
    struct Client
    {
        // Declared before client, which is built on it: members are destroyed in reverse order, so
        // the preferences outlive the client.
        std::unique_ptr<Preferences> prefs;
        std::unique_ptr<BackendClient> client;
        // The clock callback reads this at each call, and it stands still until a test assigns it.
        // Starting at the real time keeps the sessions issued by the real server unexpired until
        // then.
        QDateTime now = QDateTime::currentDateTimeUtc();
        QList<AuthState> heard;
        // Context object of the listener. Being the last member it is destroyed first, ahead of
        // the list the callback appends to.
        QObject context;

        // The cast gives QCOMPARE an int to hold against int literals, where std::count_if returns
        // a wider difference type.
        int count(Event event) const
        {
            return int(std::count_if(heard.begin(), heard.end(),
                                     [event](const AuthState &s) { return s.event == event; }));
        }
    };

    // Returns a client that is not started yet, so a caller can first place a session in its
    // preferences or move its clock. A given prefsFile reopens that file; an empty one means a new
    // file.
    std::unique_ptr<Client> makeClient(const QString &prefsFile = {})
    {
        auto c = std::make_unique<Client>();
        // The counter goes up before it is used: the first two clients get p1.ini and p2.ini.
        c->prefs = std::make_unique<Preferences>(
            prefsFile.isEmpty() ? _dir.filePath(QStringLiteral("p%1.ini").arg(++_files))
                                : prefsFile);
        BackendConfig config;
        config.backendUrl = _server->url();
        config.anonKey = _server->anonKey();
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        c->client = std::make_unique<BackendClient>(config, *c->prefs);
        // The callbacks keep the address of the heap object, which stays the same when the
        // unique_ptr is handed to the caller. A reference to the local c would dangle after the
        // return.
        Client *raw = c.get();
        c->client->setClock([raw] { return raw->now; });
        // Listening begins before start(), so that InitialSession is recorded too.
        c->client->listen(&c->context, [raw](const AuthState &state) { raw->heard.append(state); });
        return c;
    }

    // Signs up a new account at each call, so the tests don't disturb each other's sessions.
    // Callers dereference currentSession() at once, which relies on this server giving a session
    // at sign-up without a mailed link.
    std::unique_ptr<Client> signedInClient()
    {
        auto c = makeClient();
        awaitTask(c->client->start());
        const QString email =
            QStringLiteral("life-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128));
        ok(awaitTask(c->client->signUp(email, "life-pass-1", {}, {})));
        return c;
    }

    // The probe for a usable session: a request made as the signed-in user. The coroutine holds
    // only a reference, so the client must live until the task is done.
    static QCoro::Task<Result<QJsonValue>> ownPreferences(BackendClient &client)
    {
        co_return co_await QueryBuilder::from("user_preferences").select().execute(client);
    }

private slots:
    void initTestCase();
    void renewsShortlyBeforeExpiry();
    void anExpiredTokenIsRenewedOnceForConcurrentRequests();
    void restartFromTheStoredSession();
    void unreadableStoredSessionIsDropped_data();
    void unreadableStoredSessionIsDropped();
    void refusedRenewalSignsOut();
    void aRenewalAnsweredAfterSignOutIsDropped();
    void aRefusedTokenIsRenewedOnceOrEndsTheSession();
};

// An exception from the server start becomes a failure here. Qt Test then runs none of the test
// functions, so makeClient() doesn't meet an empty _server.
void TestSessionLifecycle::initTestCase()
{
    try {
        _server = std::make_unique<test_support::ServerProcess>(true);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void TestSessionLifecycle::renewsShortlyBeforeExpiry()
{
    auto c = signedInClient();
    // A copy, because the renewal replaces the client's current session.
    const AuthSession first = *c->client->currentSession();

    awaitTask(c->client->refreshIfExpiring()); // an hour left: nothing to do
    QCOMPARE(c->client->currentSession()->accessToken, first.accessToken);

    // One minute before expiry the token is still good, so a renewal at this point comes from the
    // safety margin and not from an expired token.
    c->now = QDateTime::fromSecsSinceEpoch(first.expiresAt - 60, Qt::UTC);
    awaitTask(c->client->refreshIfExpiring());
    QCOMPARE(c->count(Event::TokenRefreshed), 1);
    const AuthSession renewed = *c->client->currentSession();
    QVERIFY(renewed.refreshToken != first.refreshToken);
    QCOMPARE(renewed.user.id, first.user.id);
    // The stored text has to follow the renewal. With the old, spent refresh token left in it, the
    // next start of the program could not renew.
    QVERIFY(c->prefs->getString(c->client->sessionKey())->contains(renewed.refreshToken));
}

void TestSessionLifecycle::anExpiredTokenIsRenewedOnceForConcurrentRequests()
{
    auto c = signedInClient();
    // Five seconds past expiry, so each of the two requests needs a new token before it can go
    // out.
    c->now = QDateTime::fromSecsSinceEpoch(c->client->currentSession()->expiresAt + 5, Qt::UTC);

    // Refresh tokens are good for one use, so two renewals at once would sign the user out.
    QCoro::Task<Result<QJsonValue>> first = ownPreferences(*c->client);
    // A QCoro task starts running when it is called, so both requests are under way before either
    // is awaited. Awaited one after the other, the second would simply find the new token and the
    // test would show nothing.
    QCoro::Task<Result<QJsonValue>> second = ownPreferences(*c->client);
    QVERIFY(ok(awaitTask(std::move(first))).isArray());
    QVERIFY(ok(awaitTask(std::move(second))).isArray());
    QCOMPARE(c->count(Event::TokenRefreshed), 1);
    QCOMPARE(c->count(Event::SignedOut), 0);
}

void TestSessionLifecycle::restartFromTheStoredSession()
{
    QString file;
    AuthSession stored;
    {
        // The scope destroys the first client before the second opens the same file, so nothing
        // but the file carries over. The session and the path are copied out for that reason.
        auto before = signedInClient();
        stored = *before->client->currentSession();
        file = before->prefs->filePath();
    } // the program ends

    // Starting again an hour later: the stored session comes back and is renewed at once.
    auto after = makeClient(file);
    // Set before start(): makeClient() begins at the real time, when the stored token would still
    // have most of its hour left.
    after->now = QDateTime::fromSecsSinceEpoch(stored.expiresAt + 3600, Qt::UTC);
    awaitTask(after->client->start());
    // QTRY_COMPARE keeps the event loop running while it waits, as the event may be delivered
    // after start() has returned.
    QTRY_COMPARE(after->count(Event::InitialSession), 1);
    // The user is restored from the expired session itself.
    QCOMPARE(after->heard.first().session->user.id, stored.user.id);
    QTRY_COMPARE(after->count(Event::TokenRefreshed), 1);
    QVERIFY(after->client->currentSession()->refreshToken != stored.refreshToken);
    QVERIFY(awaitTask(ownPreferences(*after->client)).value().isArray());
}

void TestSessionLifecycle::unreadableStoredSessionIsDropped_data()
{
    QTest::addColumn<QVariant>("stored");
    // Three ways to be unusable: text that doesn't parse, valid JSON with a user but without
    // tokens, and a value that was not stored as text at all.
    QTest::newRow("not JSON") << QVariant("{half");
    QTest::newRow("no tokens") << QVariant(R"({"user":{"id":"u1"}})");
    QTest::newRow("a number, not a text") << QVariant(42);
}

void TestSessionLifecycle::unreadableStoredSessionIsDropped()
{
    QFETCH(QVariant, stored);
    auto c = makeClient();
    // The variant's type picks the setter, so 42 is stored as a number and not as the text "42".
    if (stored.typeId() == QMetaType::Int)
        c->prefs->setInt(c->client->sessionKey(), stored.toInt());
    else
        c->prefs->setString(c->client->sessionKey(), stored.toString());

    // Must come before start(): it announces the expected message, and the test fails if the
    // message is not logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Dropping the stored session: "));
    awaitTask(c->client->start());
    QVERIFY(!c->client->currentSession());
    // The entry is removed as well, so the next start doesn't stumble over it again.
    QVERIFY(!c->prefs->containsKey(c->client->sessionKey()));
    // Listeners still get their first event, only without a session.
    QTRY_COMPARE(c->count(Event::InitialSession), 1);
    QVERIFY(!c->heard.first().session);
}

void TestSessionLifecycle::refusedRenewalSignsOut()
{
    auto c = signedInClient();
    // Another device renewed with the same token first: the server refuses this one.
    const AuthSession session = *c->client->currentSession();
    auto other = makeClient();
    AuthSession copy = session;
    other->prefs->setString(other->client->sessionKey(),
                            QString::fromUtf8(QJsonDocument(copy.toJson()).toJson()));
    // The other client takes over the same session from its preferences, and its renewal uses up
    // the refresh token that c still holds.
    awaitTask(other->client->start());
    QVERIFY(awaitTask(other->client->refreshSession()));

    // Only c's clock moves. Its request finds the access token expired and has to renew with the
    // spent refresh token first.
    c->now = QDateTime::fromSecsSinceEpoch(session.expiresAt + 5, Qt::UTC);
    const Result<QJsonValue> refused = awaitTask(ownPreferences(*c->client));
    QVERIFY2(!refused, "a request went out with a session the server refused");
    // A 4xx status shows that the server answered and refused. A request without an answer has
    // status 0 and would say nothing about the session.
    QVERIFY(refused.error().status >= 400 && refused.error().status < 500);
    QCOMPARE(c->count(Event::SignedOut), 1);
    QVERIFY(!c->client->currentSession());
    QVERIFY(!c->prefs->containsKey(c->client->sessionKey()));
}

void TestSessionLifecycle::aRenewalAnsweredAfterSignOutIsDropped()
{
    // The stub answers every request with a fresh session, the renewal too.
    const qint64 now = 1'700'000'000;
    // Builds a session in its JSON form. For "renewed" the refresh token is "renewed-r", and
    // expires_at is 1700000000 + 3600 = 1700003600.
    const auto session = [now](const char *token) {
        return QJsonObject{{"access_token", QString::fromLatin1(token)},
                           {"refresh_token", QString::fromLatin1(token) + QStringLiteral("-r")},
                           {"token_type", "bearer"},
                           {"expires_in", 3600},
                           {"expires_at", now + 3600},
                           {"user", QJsonObject{{"id", "u1"}}}};
    };
    test_support::StubServer stub;
    stub.answer = test_support::StubServer::http(
        "200 OK", "Content-Type: application/json\r\n",
        QJsonDocument(session("renewed")).toJson(QJsonDocument::Compact));
    BackendConfig config;
    config.backendUrl = stub.url();
    config.anonKey = QStringLiteral("anon-key");
    Preferences prefs(_dir.filePath(QStringLiteral("stub.ini")));
    BackendClient client(config, prefs);
    // The clock stands an hour before the stored session's expiry, so start() has no reason to
    // renew and the only renewal is the one below.
    client.setClock([now] { return QDateTime::fromSecsSinceEpoch(now, Qt::UTC); });
    prefs.setString(client.sessionKey(),
                    QString::fromUtf8(QJsonDocument(session("first")).toJson()));
    awaitTask(client.start());
    QVERIFY(client.currentSession());

    // Started but not awaited, so that the sign-out overtakes it.
    QCoro::Task<Result<AuthSession>> renewal = client.refreshSession();
    QVERIFY(awaitTask(client.signOut()));
    // The stub did answer the renewal with a valid session. The result must still be a failure,
    // and neither memory nor the preferences may get that session back.
    QVERIFY(!awaitTask(std::move(renewal)));
    QVERIFY(!client.currentSession());
    QVERIFY(!prefs.containsKey(client.sessionKey()));
}

void TestSessionLifecycle::aRefusedTokenIsRenewedOnceOrEndsTheSession()
{
    // A token the server cannot verify (another signing key) beside a refresh token it knows:
    // one renewal, and the request goes again.
    auto first = signedInClient();
    AuthSession forged = *first->client->currentSession();
    // Keeps everything up to and including the last dot and replaces only the signature: for
    // "h.p.s" the last dot is at 3, so left(4) keeps "h.p.". The expiry is unchanged, so the
    // client learns of the problem only when the server refuses the token.
    forged.accessToken = forged.accessToken.left(forged.accessToken.lastIndexOf(u'.') + 1) +
                         QStringLiteral("c2lnbmVkIGVsc2V3aGVyZQ");
    auto restarted = makeClient();
    restarted->prefs->setString(restarted->client->sessionKey(),
                                QString::fromUtf8(QJsonDocument(forged.toJson()).toJson()));
    awaitTask(restarted->client->start());
    QVERIFY(ok(awaitTask(ownPreferences(*restarted->client))).isArray());
    // Exactly one renewal: the repeated request succeeded with the new token and did not start
    // another round.
    QCOMPARE(restarted->count(Event::TokenRefreshed), 1);
    QCOMPARE(restarted->count(Event::SignedOut), 0);

    // The session signed out on another device is gone on the server: the request is refused
    // and the session ends here too, with the server's reason.
    auto ended = signedInClient();
    auto otherDevice = makeClient();
    otherDevice->prefs->setString(
        otherDevice->client->sessionKey(),
        QString::fromUtf8(QJsonDocument(ended->client->currentSession()->toJson()).toJson()));
    awaitTask(otherDevice->client->start());
    // Both clients hold the same server session, so signing out here ends it for the client in
    // ended too.
    ok(awaitTask(otherDevice->client->signOut()));
    // The spy has to exist before the request, because it records only signals sent after its
    // construction.
    QSignalSpy signingOut(ended->client.get(), &BackendClient::signingOut);
    const Result<QJsonValue> refused = awaitTask(ownPreferences(*ended->client));
    QVERIFY(!refused);
    QCOMPARE(refused.error().status, 401);
    QCOMPARE(signingOut.size(), 1);
    QCOMPARE(ended->count(Event::SignedOut), 1);
    QVERIFY(ended->heard.last().error);
    QVERIFY(!ended->client->currentSession());
    // Nobody signed in any more: a later listener hears that, not why.
    auto later = std::make_unique<QObject>();
    QList<AuthState> heardLater;
    // Registered after the session ended, this listener still gets one event that tells it the
    // current state.
    ended->client->listen(later.get(), [&](const AuthState &state) { heardLater.append(state); });
    QTRY_COMPARE(heardLater.size(), 1);
    QVERIFY(!heardLater.first().session && !heardLater.first().error);
}

WEXO_TEST_GUILESS_MAIN(TestSessionLifecycle)
#include "tst_session_lifecycle.moc"
