/*
 * Drives the real program from the sign-in screen to the board against a test backend, with typed
 * input, clicks and mailed links. Each test makes a BackendFixture first and an AuthProgram over
 * it second, because the program's pages and seams are built from the fixture. A test then acts as
 * a user would and waits up to 20 seconds for the router's path or a notice box to change, since
 * the answers arrive through the event loop. The fixture's boolean decides whether a sign-up gives
 * a session at once (true) or first needs the mailed link (false).
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_notice_box.h"
#include "auth/auth_screen.h"
#include "backend_fixture.h"
#include "client/backend_client.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "links/app_link_source.h"
#include "program_seams.h"
#include "router/app_router.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString password = QStringLiteral("first-secret");

// The expected texts come from the same translation table as the screen's. The false asks for
// English, and the address fills the "email" placeholder of texts that name one.
QString e2eEn(const char *key, const QString &email = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, {{QStringLiteral("email"), email}});
}

// The program as its entry builds it, over a backend of the test: the real pages, session and
// link source, the state in English.
struct AuthProgram
{
    // A launch link has to be in the link source before start() runs; without one, a test can
    // still hand a link over later through links.deliver().
    explicit AuthProgram(BackendFixture &fixture, std::optional<QUrl> launchLink = std::nullopt)
        : session(fixture.service())
        , links(std::move(launchLink))
        , app(nullptr, programSeams(fixture, session, links))
    {
        // The factory, the fade and the language all come before start(), because the tests look
        // for the AuthScreen as soon as this constructor returns.
        app.setPageFactory(program_pages::pagesOver(*fixture.backend));
        app.setThemeFadeMs(0);
        app.state().settings().setLanguage(QStringLiteral("en"));
        // The controls speak English before anything can say something.
        app.state().settings().flushChanges();
        // The first page depends on the session the fixture already holds: confirmationLink()
        // finds /auth without one, the reset test finds /home-page after its sign-up.
        app.start(QString());
    }

    // Null as soon as another page is up, for example after landing on /home-page. The helpers
    // below use the result unchecked, so call them only while the path is /auth.
    AuthScreen *screen() const { return qobject_cast<AuthScreen *>(app.window().page()); }
    QString path() const { return app.router().path(); }

    QLineEdit *input(const char *name) const
    {
        return screen()->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // Clears first, so typing into a field a second time replaces its text instead of adding to
    // it. The text goes in as key clicks, which the field handles like a user's typing.
    void type(const char *name, const QString &text) const
    {
        QLineEdit *field = input(name);
        field->clear();
        QTest::keyClicks(field, text);
    }

    void submit() const
    {
        QTest::mouseClick(screen()->findChild<QPushButton *>(QStringLiteral("authSubmit")),
                          Qt::LeftButton);
    }

    // Clicks the middle of the second segment (index 1), which is the sign-up side. The boxes have
    // fractional coordinates, hence toPoint() for the mouse event.
    void switchToSignUp() const
    {
        auto *track = screen()->findChild<UiSegmentedTrack *>();
        QTest::mouseClick(track, Qt::LeftButton, {},
                          track->segmentBoxes().at(1).center().toPoint());
    }

    // The error box (0) or the info box (1) while shown.
    QString notice(int which) const
    {
        // The index relies on the order in which findChildren() returns the boxes. A hidden box
        // gives an empty string, so comparing with an expected text also proves that the box is on
        // show.
        const AuthNoticeBox *box = screen()->findChildren<AuthNoticeBox *>().at(which);
        return box->isVisible() ? box->text() : QString();
    }

    // The order matters: app is built from seams that take session and links, so both must be
    // declared before it, and they are then destroyed after it.
    ServiceSession session;
    AppLinkSource links;
    MyApp app;
};

} // namespace

class TestAuthScreenEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void signUpWithAutoConfirmLandsOnTheBoard()
    {
        BackendFixture fixture(true);
        AuthProgram program(fixture);
        QVERIFY(program.screen());
        program.switchToSignUp();
        program.type("email", BackendFixture::uniqueEmail(QStringLiteral("auth-e2e")));
        program.type("password", password);
        program.type("confirmation", password);
        program.submit();
        QTRY_COMPARE_WITH_TIMEOUT(program.path(), QStringLiteral("/home-page"), 20000);
        // The path shows only where the program went; this checks that the client really holds a
        // session.
        QVERIFY(fixture.client().currentSession());
    }

    void unconfirmedSignUpOffersTheResend()
    {
        BackendFixture fixture(false);
        AuthProgram program(fixture);
        const QString email = BackendFixture::uniqueEmail(QStringLiteral("auth-e2e"));
        program.switchToSignUp();
        program.type("email", email);
        program.type("password", password);
        program.type("confirmation", password);
        program.submit();
        QTRY_COMPARE_WITH_TIMEOUT(program.notice(1), e2eEn("auth_confirm_mail_sent", email), 20000);
        // A hidden confirmation field means the screen is back at signing in, so the next submit
        // tries the new account and not a second sign-up.
        QVERIFY(!program.input("confirmation")->isVisible());
        auto *resend = program.screen()->findChild<QPushButton *>(QStringLiteral("resend"));
        QVERIFY(resend->isVisible());

        // Only the password is typed again; the sign-in uses the address still standing in the
        // email field.
        program.type("password", password);
        program.submit();
        QTRY_COMPARE_WITH_TIMEOUT(program.notice(0), e2eEn("auth_error_email_not_confirmed"),
                                  20000);
        // The refused sign-in must not take the resend button away, since it is the way to a new
        // mail from here.
        QVERIFY(resend->isVisible());
        QCOMPARE(program.path(), QStringLiteral("/auth"));
        QTest::mouseClick(resend, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(program.notice(1), e2eEn("auth_confirm_mail_sent", email), 20000);
    }

    // The sign-up's mailed link, given to the program at its start or to the running one: it
    // signs in when this app asked for it, and else says why not on the sign-in screen. A sign-up's
    // password counts only at the exchange of the app that made it, so there the password alone
    // still does not sign in: whoever holds the link cannot make the account theirs.
    void confirmationLink_data()
    {
        // The four rows are every pairing of how the link arrives with whether this app holds the
        // sign-up's verifier.
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("requestedHere");
        QTest::newRow("at start") << true << true;
        QTest::newRow("handed over") << false << true;
        QTest::newRow("at start, asked for elsewhere") << true << false;
        QTest::newRow("handed over, asked for elsewhere") << false << false;
    }

    void confirmationLink()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, requestedHere);
        BackendFixture fixture(false);
        const QString email = BackendFixture::uniqueEmail(QStringLiteral("auth-link"));
        // The sign-up goes straight through the service before any program exists, so its verifier
        // lies in the fixture's prefs, where the program started later finds it.
        test_support::ok(test_support::awaitTask(
            fixture.service().signUp(email, password, QStringLiteral("en"))));
        QVERIFY(!fixture.client().currentSession());
        // Without the stored verifier the link looks to this app like one that another device
        // asked for.
        if (!requestedHere)
            fixture.prefs().remove(BackendClient::verifierKey);
        const QJsonObject mail = fixture.server.latestMail(email, QStringLiteral("signup"));
        QVERIFY(!mail.isEmpty());
        const QUrl back = test_support::awaitTask(
            test_support::ServerProcess::openMailLink(QUrl(mail.value(u"link").toString())));
        QVERIFY2(back.toString().startsWith(QLatin1String("wexo://login-callback")),
                 qPrintable(back.toString()));

        AuthProgram program(fixture, atStart ? std::optional<QUrl>(back) : std::nullopt);
        // Holds for a launch link too: its exchange is still under way when the constructor
        // returns, so the program starts on the sign-in screen.
        QCOMPARE(program.path(), QStringLiteral("/auth"));
        if (!atStart)
            program.links.deliver(back.toString());
        if (requestedHere) {
            QTRY_COMPARE_WITH_TIMEOUT(program.path(), QStringLiteral("/home-page"), 20000);
            QCOMPARE(fixture.client().currentUser()->email, email);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(program.notice(0), e2eEn("auth_error_link_not_requested_here"),
                                  20000);
        QCOMPARE(program.path(), QStringLiteral("/auth"));
        program.type("email", email);
        program.type("password", password);
        program.submit();
        // Ends once the link's notice is gone or replaced, whatever the new text is. What counts
        // is checked after it: no change of page and no session.
        QTRY_VERIFY_WITH_TIMEOUT(program.notice(0) != e2eEn("auth_error_link_not_requested_here"),
                                 20000);
        QCOMPARE(program.path(), QStringLiteral("/auth"));
        QVERIFY(!fixture.client().currentSession());
    }

    void resetLinkOpenedOnTheBoardAsksForTheNewPassword()
    {
        BackendFixture fixture(true);
        const QString email = BackendFixture::uniqueEmail(QStringLiteral("auth-e2e"));
        test_support::ok(test_support::awaitTask(
            fixture.service().signUp(email, password, QStringLiteral("en"))));
        // The sign-up above left a session in the fixture, so this program starts on the board,
        // and the link has to bring it back to /auth.
        AuthProgram program(fixture);
        QCOMPARE(program.path(), QStringLiteral("/home-page"));
        // The reset mail was asked for on this device earlier.
        test_support::ok(test_support::awaitTask(fixture.service().resetPasswordForEmail(email)));
        const QJsonObject mail = fixture.server.latestMail(email, QStringLiteral("recovery"));
        QVERIFY(!mail.isEmpty());
        const QUrl back = test_support::awaitTask(
            test_support::ServerProcess::openMailLink(QUrl(mail.value(u"link").toString())));
        program.links.deliver(back.toString());

        QTRY_VERIFY_WITH_TIMEOUT(program.screen(), 20000);
        QCOMPARE(program.path(), QStringLiteral("/auth"));
        // The reset form asks for the new password and its confirmation only; the account is known
        // from the link.
        QVERIFY(!program.input("email")->isVisible());
        const QString renewed = QStringLiteral("second-secret");
        program.type("password", renewed);
        program.type("confirmation", renewed);
        program.submit();
        QTRY_COMPARE_WITH_TIMEOUT(program.notice(1),
                                  e2eEn("auth_password_updated_successfully_now"), 20000);

        // After the change the screen takes an address again. Signing in with "second-secret"
        // proves that the backend stored the new password.
        program.type("email", email);
        program.type("password", renewed);
        program.submit();
        QTRY_COMPARE_WITH_TIMEOUT(program.path(), QStringLiteral("/home-page"), 20000);
    }
};

WEXO_WIDGET_TEST_MAIN(TestAuthScreenEndToEnd)
#include "tst_auth_screen_end_to_end.moc"
