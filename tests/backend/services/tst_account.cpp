// Account calls against a server that confirms new accounts at once.
#include "backend_fixture.h"
#include "client/data_api_error.h"
#include "client/query_builder.h"
#include "test_registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;
using Event = AuthState::Event;

// The tests run in the order they are declared and work on one account. signUpSignsInAtOnce
// creates it, the later ones reuse or restore its session, and deleteAccount comes last because no
// sign-in works after it.
class TestAccount : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // Not const, unlike the password: accountData() changes the address, and later sign-ins need
    // the current one.
    QString _email = BackendFixture::uniqueEmail("account");
    const QString _password = QStringLiteral("account-pass-1");

    // Reads the user's row straight from the table, to compare it with what the service reports. A
    // user must be signed in. Without a row the result is an empty object, whose values are
    // undefined and not null.
    QJsonObject preferencesRow()
    {
        const QJsonValue row = awaitTask(QueryBuilder::from("user_preferences")
                                             .select()
                                             .eq("user_id", _fx->client().currentUser()->id)
                                             .maybeSingle()
                                             .execute(_fx->client()))
                                   .value();
        return row.toObject();
    }

    // Signs in again when an earlier test has ended the session. The account must already exist,
    // under the current _email.
    void ensureSignedIn()
    {
        if (!_fx->client().currentSession())
            ok(awaitTask(_fx->service().signIn(_email, _password)));
    }

private slots:
    void initTestCase();
    void signUpSignsInAtOnce();
    void secondInitializeChangesNothing();
    void newListenerHearsTheLatestState();
    void signOutClearsTheStoredKeys();
    void accountData();
    void accountCallsWithoutAUser();
    void avatarUploadSignedAddressAndRemoval();
    void avatarAddressesThatNeedNoRequest();
    void avatarRefusedUnlessAPictureWithinTheLimit_data();
    void avatarRefusedUnlessAPictureWithinTheLimit();
    void deleteAccount();
};

void TestAccount::initTestCase()
{
    try {
        _fx = std::make_unique<BackendFixture>(true);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void TestAccount::signUpSignsInAtOnce()
{
    const AuthResponse answer = ok(awaitTask(_fx->service().signUp(_email, _password, "en")));
    QVERIFY(answer.session);
    QCOMPARE(answer.user->email, _email);
    // The event may come a little after the answer, so this waits with the event loop running.
    QTRY_VERIFY(_fx->heardEvent(Event::SignedIn));
    QVERIFY(!_fx->service().isGuestSession());
    const auto stored = _fx->prefs().getString(_fx->client().sessionKey());
    QVERIFY(stored);
    // The stored session holds the refresh token as readable text, so a plain search finds it.
    QVERIFY(stored->contains(answer.session->refreshToken));
}

void TestAccount::secondInitializeChangesNothing()
{
    // The address of the client object is kept, because a second start() must neither build
    // another client nor exchange the access token.
    BackendClient *before = &_fx->client();
    const QString token = _fx->client().currentSession()->accessToken;
    ok(awaitTask(_fx->backend->start()));
    QCOMPARE(&_fx->client(), before);
    QCOMPARE(_fx->client().currentSession()->accessToken, token);
}

void TestAccount::newListenerHearsTheLatestState()
{
    QObject context;
    QList<AuthState> heard;
    _fx->client().listen(&context, [&](const AuthState &state) { heard.append(state); });
    QVERIFY(heard.isEmpty()); // told on the next turn, not inside listen()
    // Nothing happens between listen() and here, so the one state heard is the sign-in from the
    // earlier test, told to the newcomer.
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(heard.first().event, Event::SignedIn);
    QCOMPARE(heard.first().session->user.email, _email);
}

void TestAccount::signOutClearsTheStoredKeys()
{
    // Planted as if a sign-in were still waiting for its second half. Sign-out has to clear this
    // key as well as the session.
    _fx->prefs().setString(BackendClient::verifierKey, "pending-verifier");
    // Emptied so that the check below can only find an event of this sign-out. It is a plain
    // QVERIFY: the event must have arrived by the time the task ends.
    _fx->heard.clear();
    ok(awaitTask(_fx->service().signOut()));
    QVERIFY(_fx->heardEvent(Event::SignedOut));
    QVERIFY(!_fx->client().currentSession());
    QVERIFY(!_fx->prefs().containsKey(_fx->client().sessionKey()));
    QVERIFY(!_fx->prefs().containsKey(BackendClient::verifierKey));
    // Signing out twice is harmless.
    ok(awaitTask(_fx->service().signOut()));
}

void TestAccount::accountData()
{
    ensureSignedIn();
    // The address passed is the current one, so only the name changes. The name goes into three
    // metadata keys, and the client's own user and the preferences row must show it too.
    AuthUser user = ok(awaitTask(_fx->service().updateAccountData("Ada Lovelace", _email)));
    for (const char *key : {"display_name", "name", "full_name"})
        QCOMPARE(user.userMetadata.value(QLatin1String(key)).toString(),
                 QStringLiteral("Ada Lovelace"));
    QCOMPARE(user.email, _email);
    QCOMPARE(_fx->client().currentUser()->userMetadata.value(u"name").toString(),
             QStringLiteral("Ada Lovelace"));
    QCOMPARE(preferencesRow().value(u"display_name").toString(), QStringLiteral("Ada Lovelace"));

    // A new address is sent; this server confirms it at once.
    const QString newEmail = BackendFixture::uniqueEmail("renamed");
    user = ok(awaitTask(_fx->service().updateAccountData("Ada", newEmail)));
    QCOMPARE(user.email, newEmail);
    // Without this, ensureSignedIn() and the sign-in in deleteAccount() would go on using the old
    // address.
    _email = newEmail;
    QCOMPARE(preferencesRow().value(u"display_name").toString(), QStringLiteral("Ada"));
}

void TestAccount::accountCallsWithoutAUser()
{
    // This leaves the account signed out, so each later test that needs a user calls
    // ensureSignedIn() first.
    ok(awaitTask(_fx->service().signOut()));
    // The expected log line is announced before the call. The test fails if the line does not
    // appear, so the logging is checked along with the returned error.
    QTest::ignoreMessage(QtDebugMsg, "Error updating account data: User is not logged in");
    QCOMPARE(failureOf(awaitTask(_fx->service().updateAccountData("X", ""))).message,
             QStringLiteral("User is not logged in"));
    QTest::ignoreMessage(QtDebugMsg, "Error uploading avatar: User is not logged in");
    QCOMPARE(failureOf(awaitTask(_fx->service().uploadAvatar("x", "a.png", ""))).message,
             QStringLiteral("User is not logged in"));
    // A preference write without a user writes nothing and succeeds.
    ok(awaitTask(_fx->service().saveUserPreferences(QJsonObject{{"display_name", "nobody"}})));
    // Sign-in calls need a session and log nothing.
    QCOMPARE(failureOf(awaitTask(_fx->service().updatePassword("whatever-1"))).code,
             QStringLiteral("session_missing"));
}

void TestAccount::avatarUploadSignedAddressAndRemoval()
{
    ensureSignedIn();
    const QString userId = _fx->client().currentUser()->id;
    // The 8-byte PNG signature and 20 bytes of text make the 28. The signature is enough for the
    // upload to accept it as a picture.
    const QByteArray picture("\x89PNG\r\n\x1a\nnot really a picture", 28);
    const QString address = ok(awaitTask(_fx->service().uploadAvatar(picture, "Me.PNG", "")));
    const QString path = _fx->client().currentUser()->userMetadata.value(u"avatar_path").toString();
    // The object lies in a folder named after the user, and the extension of "Me.PNG" is stored in
    // lower case.
    QVERIFY2(QRegularExpression("^" + userId + "/avatar_\\d+\\.png$").match(path).hasMatch(),
             qPrintable(path));
    QCOMPARE(preferencesRow().value(u"avatar_path").toString(), path);

    // The signed address serves the picture without a session.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(address))));
    // Wraps the wait for the reply in a task that awaitTask can run. The reply is passed as a
    // parameter and not captured, because the lambda object may be gone while its coroutine still
    // waits.
    awaitTask([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply.get()));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), picture);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
             QStringLiteral("image/png"));

    const auto again = ok(awaitTask(_fx->service().getAvatarSignedUrl(path)));
    QVERIFY(again && again->contains("/storage/v1/object/sign/avatars/"));

    ok(awaitTask(_fx->service().removeAvatar(path)));
    // The metadata key may be missing or null after the removal; both count as cleared.
    QVERIFY(!_fx->client().currentUser()->userMetadata.contains(u"avatar_path") ||
            _fx->client().currentUser()->userMetadata.value(u"avatar_path").isNull());
    // isNull() is false for a missing value, so the row has to be there still, with its path set
    // to null.
    QVERIFY(preferencesRow().value(u"avatar_path").isNull());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error getting avatar signed url: "));
    QCOMPARE(failureOf(awaitTask(_fx->service().getAvatarSignedUrl(path))).status, 404);
}

// An empty code marks a row that must be accepted, and storedExtension is then what the path must
// end with. A filled code is the expected refusal.
void TestAccount::avatarRefusedUnlessAPictureWithinTheLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("storedExtension");
    const QByteArray jpeg("\xff\xd8\xff\xe0 a jpeg", 10);
    QTest::newRow("text named .png")
        << QByteArray("plain words") << "notes.png" << SupabaseService::avatarTypeNotAllowed << "";
    // 8 + 6291456 bytes is well over the limit of 5 MiB, which is 5242880. The PNG signature in
    // front makes the size the only reason to refuse it.
    QTest::newRow("6 MiB") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(6 << 20, 'x')
                           << "big.png" << SupabaseService::avatarTooLarge << "";
    // The stored extension follows what the bytes are, not the name.
    QTest::newRow("jpeg named .png") << jpeg << "photo.png"
                                     << ""
                                     << "jpg";
    // The filler is 5242880 minus the length of the JPEG start, so the whole is exactly 5242880
    // bytes: the limit itself is still allowed. The name has no extension, so "jpg" can only come
    // from the bytes.
    QTest::newRow("exactly 5 MiB") << jpeg + QByteArray((5 << 20) - jpeg.size(), 'x') << "me"
                                   << ""
                                   << "jpg";
}

void TestAccount::avatarRefusedUnlessAPictureWithinTheLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, storedExtension);
    ensureSignedIn();
    // Rows that were accepted leave their path behind, so a refusal is measured against the path
    // found here and not against an empty one.
    const QString before =
        _fx->client().currentUser()->userMetadata.value(u"avatar_path").toString();
    if (!code.isEmpty()) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error uploading avatar: "));
        // Each row claims image/png, even the plain text, so a refusal shows that the claimed type
        // does not decide.
        QCOMPARE(failureOf(awaitTask(_fx->service().uploadAvatar(bytes, name, "image/png"))).code,
                 code);
        // Nothing was stored or recorded.
        QCOMPARE(_fx->client().currentUser()->userMetadata.value(u"avatar_path").toString(),
                 before);
        // Ends a refused row, since the lines below expect the upload to succeed.
        return;
    }
    ok(awaitTask(_fx->service().uploadAvatar(bytes, name, "image/png")));
    const QString path = _fx->client().currentUser()->userMetadata.value(u"avatar_path").toString();
    QVERIFY2(path.endsWith("." + storedExtension), qPrintable(path));
}

void TestAccount::avatarAddressesThatNeedNoRequest()
{
    // An empty path is no error: the call succeeds without an address. A full address comes back
    // unchanged.
    QCOMPARE(ok(awaitTask(_fx->service().getAvatarSignedUrl(""))), std::nullopt);
    QCOMPARE(ok(awaitTask(_fx->service().getAvatarSignedUrl("https://cdn.example.org/me.png"))),
             std::optional<QString>("https://cdn.example.org/me.png"));

    // An outside address is never removed from storage, but the stored path is cleared.
    ensureSignedIn();
    // Plants the outside address first. The row was already null after the earlier removal, so
    // without this the last check would prove nothing.
    ok(awaitTask(
        _fx->service().saveUserPreferences(QJsonObject{{"avatar_path", "https://x.org/a.png"}})));
    ok(awaitTask(_fx->service().removeAvatar("https://x.org/a.png")));
    QVERIFY(preferencesRow().value(u"avatar_path").isNull());
}

void TestAccount::deleteAccount()
{
    ensureSignedIn();
    ok(awaitTask(_fx->service().deleteAccount()));
    QVERIFY(!_fx->client().currentSession());
    // The same address and password are now refused, which shows that the account itself is gone
    // and not just its session.
    QCOMPARE(failureOf(awaitTask(_fx->service().signIn(_email, _password))).code,
             QStringLiteral("invalid_credentials"));
}

WEXO_TEST_GUILESS_MAIN(TestAccount)
#include "tst_account.moc"
