// Sign-in flows that finish through a mailed link, against a server that confirms nothing by
// itself: sign-up and resend, the guest upgrade, password recovery.
#include "backend_fixture.h"
#include "test_registry.h"

#include <QTest>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;
using Event = AuthState::Event;

// The tests share one fixture and one account and depend on their order, which in Qt Test is the
// order of declaration. The first creates and confirms the account, the second signs in with its
// password, and the last recovery replaces "first-pass-1" with "second-pass-2". Most of them start
// by signing out what the test before left behind.
class TestSignInLinks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // Made once per run, so the later tests find the account the first one signed up.
    const QString _email = BackendFixture::uniqueEmail("links");

    // QVERIFY2 returns only from this helper, so after a failure the calling test goes on to its
    // next line.
    void openLatestMail(const QString &to, const QString &kind)
    {
        QVERIFY2(_fx->openLatestMail(to, kind), qPrintable("no usable " + kind + " mail to " + to));
    }

private slots:
    void initTestCase();
    void signUpWaitsForTheMailedLink();
    void wrongPasswordKeepsThePlatformsCode();
    void guestTurnsIntoAnAccountThroughTheMail();
    void passwordRecoveryThroughTheMail();
    void aLinkThatIsNotASignInResultIsLeftAlone();
};

void TestSignInLinks::initTestCase()
{
    QCOMPARE(Backend::instance(), nullptr); // the test registers no program backend
    try {
        _fx = std::make_unique<BackendFixture>(false);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    // Waits until the start is over, so that its event doesn't arrive in the middle of a test.
    QTRY_VERIFY(_fx->heardEvent(Event::InitialSession));
    QVERIFY(!_fx->client().currentSession());
}

void TestSignInLinks::signUpWaitsForTheMailedLink()
{
    const AuthResponse answer = ok(awaitTask(_fx->service().signUp(_email, "first-pass-1", "de")));
    // A user without a session: the account exists but is not signed in before the link is opened.
    QVERIFY(!answer.session);
    QVERIFY(answer.user);
    QCOMPARE(answer.user->email, _email);
    // The verifier is kept while the link is outstanding. It has to be gone once the sign-in is
    // complete, which is checked at the end.
    QVERIFY(_fx->prefs().containsKey(BackendClient::verifierKey));

    {
        const BackendFailure error =
            failureOf(awaitTask(_fx->service().signIn(_email, "first-pass-1")));
        // The password is right here. The code tells this case from a wrong password, which has
        // status 400 as well.
        QCOMPARE(error.code, QStringLiteral("email_not_confirmed"));
        QCOMPARE(error.status, 400);
    }

    // A resend replaces the first link: the first one now fails and the error reaches the
    // listeners; the new one signs the user in.
    const QString firstLink = _fx->server.latestMail(_email, "signup").value(u"link").toString();
    ok(awaitTask(_fx->service().resendSignupConfirmation(_email)));
    // The mail arrives some time after the answer to the resend. The first link was read
    // beforehand because latestMail() gives only the newest one.
    QTRY_VERIFY(_fx->server.latestMail(_email, "signup").value(u"link").toString() != firstLink);

    // Cleared so that the waits below are met by new events and not by earlier ones.
    _fx->heard.clear();
    const QUrl stale = awaitTask(test_support::ServerProcess::openMailLink(QUrl(firstLink)));
    // True although the link carries an error: it was a sign-in result and was dealt with. The
    // failure itself reaches the listeners as an event.
    QVERIFY(awaitTask(_fx->client().handleIncomingLink(stale)));
    QTRY_VERIFY(_fx->heardEvent(Event::Error));
    QCOMPARE(_fx->heard.last().error->code(), QStringLiteral("otp_expired"));
    QVERIFY(!_fx->client().currentSession());

    openLatestMail(_email, "signup");
    QTRY_VERIFY(_fx->heardEvent(Event::SignedIn));
    const auto user = _fx->client().currentUser();
    QVERIFY(user);
    QCOMPARE(user->email, _email);
    // The language given at sign-up comes back with the confirmed user.
    QCOMPARE(user->userMetadata.value(u"language").toString(), QStringLiteral("de"));
    QVERIFY(!_fx->prefs().containsKey(BackendClient::verifierKey));
    QVERIFY(_fx->prefs().containsKey(_fx->client().sessionKey()));
}

void TestSignInLinks::wrongPasswordKeepsThePlatformsCode()
{
    ok(awaitTask(_fx->service().signOut()));
    {
        const BackendFailure error =
            failureOf(awaitTask(_fx->service().signIn(_email, "not-the-password")));
        QCOMPARE(error.code, QStringLiteral("invalid_credentials"));
        QCOMPARE(error.status, 400);
        QVERIFY(!error.message.isEmpty());
    }
    QVERIFY(!_fx->client().currentSession());
    // The failed attempt leaves the account usable, and the right password still works.
    const AuthResponse answer = ok(awaitTask(_fx->service().signIn(_email, "first-pass-1")));
    QVERIFY(answer.session);
}

void TestSignInLinks::guestTurnsIntoAnAccountThroughTheMail()
{
    ok(awaitTask(_fx->service().signOut()));
    const AuthResponse guest = ok(awaitTask(_fx->service().signInAsGuest()));
    QVERIFY(guest.session);
    QVERIFY(guest.session->user.isAnonymous);
    QVERIFY(_fx->service().isGuestSession());
    // Kept to show that the upgrade changes the same account and doesn't create a second one.
    const QString guestId = guest.session->user.id;

    const QString email = BackendFixture::uniqueEmail("guest");
    ok(awaitTask(_fx->service().linkGuestEmail(email)));
    QVERIFY(_fx->service().isGuestSession()); // until the link is opened
    // Set as soon as the address is linked. It stays set after the link is opened, until a
    // password is chosen.
    QVERIFY(_fx->client().currentUser()->userMetadata.value(u"needs_password").toBool());

    _fx->heard.clear();
    openLatestMail(email, "email_change");
    QTRY_VERIFY(_fx->heardEvent(Event::SignedIn));
    const auto linked = _fx->client().currentUser();
    QCOMPARE(linked->id, guestId);
    QCOMPARE(linked->email, email);
    QVERIFY(!linked->isAnonymous);
    QVERIFY(!_fx->service().isGuestSession());
    QVERIFY(linked->userMetadata.value(u"needs_password").toBool());

    ok(awaitTask(_fx->service().setPasswordAfterGuestLink("guest-pass-1")));
    // Compared with a JSON false and not through toBool(), which would also give false for a
    // missing key.
    QCOMPARE(_fx->client().currentUser()->userMetadata.value(u"needs_password"), QJsonValue(false));

    ok(awaitTask(_fx->service().signOut()));
    const AuthResponse again = ok(awaitTask(_fx->service().signIn(email, "guest-pass-1")));
    QCOMPARE(again.session->user.id, guestId);
}

void TestSignInLinks::passwordRecoveryThroughTheMail()
{
    ok(awaitTask(_fx->service().signOut()));
    ok(awaitTask(_fx->service().resetPasswordForEmail(_email)));

    _fx->heard.clear();
    openLatestMail(_email, "recovery");
    // Recovery has its own event, apart from SignedIn, but it brings a session too, and
    // updatePassword() works within that.
    QTRY_VERIFY(_fx->heardEvent(Event::PasswordRecovery));
    QVERIFY(_fx->client().currentSession());

    const AuthUser user = ok(awaitTask(_fx->service().updatePassword("second-pass-2")));
    QCOMPARE(user.email, _email);
    ok(awaitTask(_fx->service().signOut()));
    // Both halves matter: the old password is refused and the new one accepted.
    QCOMPARE(failureOf(awaitTask(_fx->service().signIn(_email, "first-pass-1"))).status, 400);
    QVERIFY(ok(awaitTask(_fx->service().signIn(_email, "second-pass-2"))).session);
}

void TestSignInLinks::aLinkThatIsNotASignInResultIsLeftAlone()
{
    // False tells the caller that the link was not a sign-in result, unlike the expired link
    // above, which is handled and returns true.
    QVERIFY(!awaitTask(_fx->client().handleIncomingLink(QUrl("wexo://m365-connected?status=ok"))));
}

WEXO_TEST_GUILESS_MAIN(TestSignInLinks)
#include "tst_sign_in_links.moc"
